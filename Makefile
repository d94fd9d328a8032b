# The two commands of the README, plus the pieces they are made of.
#   make demo      installs what is missing, builds, and runs the demo through the bundle
#   make test      installs what is missing, builds (plain and sanitized) and runs every test, then
#                  each fuzz target for FUZZ_SECONDS
#   make install   builds and installs the bundle into ~/.vst3, or into PREFIX when given
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
PREFIX ?=

# CMake's own make runs below this one; it need not announce every folder it enters.
MAKEFLAGS += --no-print-directory

.PHONY: deps build build-asan build-tsan build-fuzz demo test install bench clean

deps:
	@./scripts/install-deps.sh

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

# The demo builds only what it runs, the bundle and the host tool, with a line per finished target
# (the whole log when the build fails); the test programs are built by `make test`.
demo: deps
	@./scripts/build-demo.sh default $(JOBS)
	@./scripts/demo.sh build

test: build build-asan build-tsan build-fuzz
	ctest --preset default -j $(JOBS)
	./scripts/ctest-asan.sh $(JOBS)
	ctest --preset tsan -j $(JOBS)
	./scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

install: build
	cmake --install build $(if $(PREFIX),--prefix "$(PREFIX)")

bench: build
	./scripts/bench.sh build

clean:
	rm -rf build build-asan build-tsan build-fuzz
