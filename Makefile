# Thin wrapper over CMake; the real build is in CMakeLists.txt.
BUILD ?= build
SAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
REL_BUILD ?= build-release
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
JOBS ?= $(shell nproc)
# Tests run with LANG unset, as on CI, so locale-dependent faults show here too.
TEST_ENV := env -u LANG -u LANGUAGE -u LC_ALL
# Only `make screenshots` retakes the user guide's pictures; the test run
# takes them into the build folder, so it changes no tracked file.
SHOTS_ENV := KELVORRO_SCREENSHOTS=$(CURDIR)/docs/images
# Developer builds stop on a warning; a plain cmake build (a packager's) does not.
DEV_FLAGS := -DKELVORRO_WERROR=ON
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run demo test test-asan test-release test-tsan fuzz-build test-fuzz fuzz bench package screenshots clean

all: build

deps:
	@./scripts/install-deps

# Configured every time (quick once cached) so new folders are picked up.
configure: deps
	@cmake -S . -B $(BUILD) -G "$(GENERATOR)" $(DEV_FLAGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/bin && ./kelvorro

# The window preset to a sample memory served by kelvor-emulator (scripts/demo).
demo: build
	./scripts/demo $(BUILD)/bin

test: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-fuzz

# Fuzz targets need clang's libFuzzer: a separate build folder, short smoke
# runs side by side (one per core).
fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G "$(GENERATOR)" $(DEV_FLAGS) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORRO_SANITIZE=ON -DKELVORRO_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all

test-fuzz: fuzz-build
	cd $(FUZZ_BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) -L fuzz

# Every fuzz target for FUZZ_SECONDS from its corpus (kept in the fuzz build
# folder between runs): executions and crashes per target.
fuzz: fuzz-build
	@cd $(FUZZ_BUILD) && $(TEST_ENV) KELVORRO_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  ctest -j $(JOBS) -L fuzz -V --timeout $$(($(FUZZ_SECONDS) + 300)) >fuzz.log 2>&1; rc=$$?; \
	  sed -n 's/^[0-9]*: fuzz /fuzz /p' fuzz.log; grep -E 'tests passed|tests failed' fuzz.log; exit $$rc

# The unit tests under AddressSanitizer + UndefinedBehaviorSanitizer; only
# their programs are built, as only they run here.
test-asan: deps
	cmake -S . -B $(SAN_BUILD) -G "$(GENERATOR)" $(DEV_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DKELVORRO_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS) --target unit_programs
	cd $(SAN_BUILD) && $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -L unit

# The Debian package, build/kelvorro_<version>_amd64.deb (cmake/Package.cmake).
package: build
	cd $(BUILD) && cpack -G DEB

# Only the user guide's pictures (docs/images), without the other tests.
screenshots: build
	cd $(BUILD) && $(TEST_ENV) $(SHOTS_ENV) ctest --output-on-failure -R '^screenshot_tests$$'

# The unit tests once more as an optimised Release build (-O3): some compiler
# warnings show only there.
test-release: deps
	cmake -S . -B $(REL_BUILD) -G "$(GENERATOR)" $(DEV_FLAGS) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(REL_BUILD) -j $(JOBS) --target unit_programs
	cd $(REL_BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) -L unit

# Device reads under ThreadSanitizer: every test program labelled tsan (the
# worker contract, the library's sessions, whole reads, cancels, reconnects
# and continued reads against the emulator, Ctrl-C in kelvorro-cli), with the
# libraries, emulator and programs they start built with TSan too.
TSAN_FLAGS := -fsanitize=thread -fno-omit-frame-pointer -Wno-tsan
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G "$(GENERATOR)" $(DEV_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELVORRO_HARDENING=OFF \
	  "-DCMAKE_CXX_FLAGS=$(TSAN_FLAGS)" "-DCMAKE_C_FLAGS=$(TSAN_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread"
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target tsan_programs
	cd $(TSAN_BUILD) && $(TEST_ENV) TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --output-on-failure -L tsan

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) $(REL_BUILD)
