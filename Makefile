# Entry points of the README. Everything real is in CMake; this file only
# chains the steps.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: demo check check-all build deps sanitize m32 fuzz cross cross-s390x cross-aarch64 cross-armhf clean

demo: deps build
	sh examples/demo.sh build/bin

check: deps build
	ctest --test-dir build --output-on-failure -j $(JOBS)

# The three configurations and a short fuzzing run, as CI does.
check-all: check sanitize m32 fuzz

deps:
	sh scripts/install-deps

build:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

m32: deps
	cmake --preset m32
	cmake --build --preset m32 -j $(JOBS)
	ctest --preset m32 -j $(JOBS)

# The kit built with Debian's cross compilers, its suite run under qemu-user.
CROSS_ARCHES = s390x aarch64 armhf
cross: $(addprefix cross-,$(CROSS_ARCHES))

$(addprefix cross-,$(CROSS_ARCHES)): cross-%: deps
	cmake --preset $@
	cmake --build --preset $@ -j $(JOBS)
	ctest --preset $@ -j $(JOBS)

FUZZ_SECONDS ?= 20
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	sh tests/fuzz/run-all build-fuzz/bin $(FUZZ_SECONDS)

# Every build folder, so that any preset configures afresh (a folder made
# with another generator cannot be reused).
clean:
	rm -rf build build-sanitize build32 build-fuzz build-cross-*
