# Entry points of the README. Everything real is in CMake; this file only
# chains the steps. Each step first installs the Debian packages of its tier
# (scripts/install-deps), when any is missing.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Extra configure arguments for every build, e.g.
# CMAKE_ARGS=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON
CMAKE_ARGS ?=

.PHONY: demo check check-all build deps style sanitize m32 fuzz cross cross-s390x cross-aarch64 \
	cross-armhf cross-win32 cross-win64 clean

# build/ is the default preset's folder, or a by-hand build's of any
# generator (cmake -S . -B build), which is then reused as it is. The
# recipes that use it are silent and show the one cmake command it runs.
configure_build = if [ -f build/CMakeCache.txt ] && \
	  ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' build/CMakeCache.txt; then \
	  set -x; cmake -S . -B build $(1) $(CMAKE_ARGS); \
	else set -x; cmake --preset default $(1) $(CMAKE_ARGS); fi

# What the demo runs; it builds its own copy of debug for its server.
DEMO_TARGETS = test_program srcsplit platdefs optdemo

# A first build configures without the test suite (GoogleTest is the test
# tier's); a folder configured before keeps its settings.
demo:
	sh scripts/install-deps build
	@if [ -f build/CMakeCache.txt ]; then $(call configure_build,); \
	else $(call configure_build,-DKIT_TESTS=OFF); fi
	cmake --build build --target $(DEMO_TARGETS) -j $(JOBS)
	sh examples/demo.sh build/bin

check:
	sh scripts/install-deps test
	@$(call configure_build,-DKIT_TESTS=ON)
	cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)

# The three configurations and a short fuzzing run, as CI does.
check-all: check sanitize m32 fuzz

# Every package of every step.
deps:
	sh scripts/install-deps full

build:
	sh scripts/install-deps test
	@$(call configure_build,)
	cmake --build build -j $(JOBS)

# clang-format and shellcheck over the tracked files; changes nothing.
style:
	sh scripts/install-deps style
	sh scripts/check-style

sanitize:
	sh scripts/install-deps test
	cmake --preset sanitize $(CMAKE_ARGS)
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

m32:
	sh scripts/install-deps m32
	cmake --preset m32 $(CMAKE_ARGS)
	cmake --build --preset m32 -j $(JOBS)
	ctest --preset m32 -j $(JOBS)

# The kit built with Debian's cross compilers, its suite run under qemu-user;
# or with MinGW-w64 for Windows (win32, win64), its suite run under wine in a
# prefix inside the build folder, whose server the suite's last test stops.
CROSS_ARCHES = s390x aarch64 armhf
cross: $(addprefix cross-,$(CROSS_ARCHES))

$(addprefix cross-,$(CROSS_ARCHES) win32 win64): cross-%:
	sh scripts/install-deps $(if $(filter win%,$*),win,cross)
	cmake --preset $@ $(CMAKE_ARGS)
	cmake --build --preset $@ -j $(JOBS)
	ctest --preset $@ -j $(JOBS)

# Every target in build-fuzz/bin for FUZZ_SECONDS each; an input that takes
# longer than FUZZ_TIMEOUT seconds is a finding too.
FUZZ_SECONDS ?= 20
FUZZ_TIMEOUT ?= 10
fuzz:
	sh scripts/install-deps fuzz
	cmake --preset fuzz $(CMAKE_ARGS)
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_TIMEOUT=$(FUZZ_TIMEOUT) sh tests/fuzz/run-all build-fuzz/bin $(FUZZ_SECONDS)

# Every build folder, so that any preset configures afresh (a folder made
# with another generator cannot be reused).
clean:
	rm -rf build build-sanitize build32 build-fuzz build-cross-*
