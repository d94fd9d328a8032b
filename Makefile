# The two commands of the README, plus the pieces they are made of.
#   make demo   installs what is missing, builds, and runs the demo through the bundle
#   make test   installs what is missing, builds (plain and sanitized) and runs every test
JOBS ?= $(shell nproc)

.PHONY: deps build build-asan build-tsan demo test bench clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

build-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)

demo: build
	./scripts/demo.sh build

test: build build-asan build-tsan
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

bench: build
	./scripts/bench.sh build

clean:
	rm -rf build build-asan build-tsan
