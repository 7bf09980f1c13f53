# Thin wrapper over CMake; the real build is in CMakeLists.txt.
BUILD ?= build
SAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
JOBS ?= $(shell nproc)
# Tests run with LANG unset, as on CI, so locale-dependent faults show here too.
TEST_ENV := env -u LANG -u LANGUAGE -u LC_ALL
# The test run retakes the user guide's pictures from the program it built.
SHOTS_ENV := KELVORRO_SCREENSHOTS=$(CURDIR)/docs/images

.PHONY: all deps configure build run demo test test-asan test-tsan test-fuzz bench package screenshots clean

all: build

deps:
	@./scripts/install-deps

# Configured every time (quick once cached) so new folders are picked up.
configure: deps
	@cmake -S . -B $(BUILD) -G "$(GENERATOR)" >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/bin && ./kelvorro

# The window preset to a sample memory served by kelvor-emulator (scripts/demo).
demo: build
	./scripts/demo $(BUILD)/bin

test: build
	cd $(BUILD) && $(TEST_ENV) $(SHOTS_ENV) ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-fuzz

# Fuzz targets need clang's libFuzzer: a separate build folder, short smoke runs.
test-fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G "$(GENERATOR)" \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORRO_SANITIZE=ON -DKELVORRO_FUZZ=ON >/dev/null
	@if cmake --build $(FUZZ_BUILD) --target help | grep -q '^fuzz_all'; then \
	  cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all && \
	  cd $(FUZZ_BUILD) && $(TEST_ENV) ctest --output-on-failure -L fuzz; \
	fi

test-asan: deps
	cmake -S . -B $(SAN_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DKELVORRO_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -L unit

# The Debian package, build/kelvorro_<version>_amd64.deb (cmake/Package.cmake).
package: build
	cd $(BUILD) && cpack -G DEB

# Only the user guide's pictures (docs/images), without the other tests.
screenshots: build
	cd $(BUILD) && $(TEST_ENV) $(SHOTS_ENV) ctest --output-on-failure -R '^screenshot_tests$$'

# Device reads under ThreadSanitizer: the worker contract, the library's
# sessions (repeats, a link brought back, cancel), whole reads and cancels
# against the emulator, reconnects after a restarted device, interrupted
# reads continued (the resume question crosses threads), Ctrl-C in
# kelvorro-cli (libraries, emulator and programs built with TSan too).
TSAN_FLAGS := -fsanitize=thread -fno-omit-frame-pointer -Wno-tsan
TSAN_READS := PrinterRead.EachReader*:PrinterRead.CancelInEachPhase:KapraRead.*:CliRead.CtrlC*:LinkFaults.Restarted*:LinkFaults.CancelReaches*:ResumeRead.*
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS=$(TSAN_FLAGS)" "-DCMAKE_C_FLAGS=$(TSAN_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread"
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target reads_tests drivers_tests read_e2e_tests incremental_read_tests
	cd $(TSAN_BUILD)/tests && $(TEST_ENV) TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  sh -c './reads_tests && ./drivers_tests --gtest_filter="Session.*" && ./read_e2e_tests --gtest_filter="$(TSAN_READS)" && ./incremental_read_tests --gtest_filter="*IncrementalRead.*"'

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
