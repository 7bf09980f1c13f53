# Thin wrapper over CMake; the real build is in CMakeLists.txt.
BUILD ?= build
SAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
JOBS ?= $(shell nproc)
# Tests run with LANG unset, as on CI, so locale-dependent faults show here too.
TEST_ENV := env -u LANG -u LANGUAGE -u LC_ALL

.PHONY: all deps configure build run test test-asan test-fuzz bench package clean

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

test: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)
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

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
