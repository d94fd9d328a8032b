# The two commands of the README, plus the pieces they are made of.
#   make demo   installs what is missing, builds, and runs the demo through the bundle
#   make test   installs what is missing, builds (plain and sanitized) and runs every test, then
#               each fuzz target for FUZZ_SECONDS
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30

.PHONY: deps build build-asan build-tsan build-fuzz demo test bench clean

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

build-fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

demo: build
	./scripts/demo.sh build

test: build build-asan build-tsan build-fuzz
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)
	./scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

bench: build
	./scripts/bench.sh build

clean:
	rm -rf build build-asan build-tsan build-fuzz
