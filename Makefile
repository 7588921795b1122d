# Kinewipe: `make run` and `make test` do all the set-up on Debian 12.

BUILD_DIR    ?= build
ASAN_DIR     ?= build-asan
FUZZ_DIR     ?= build-fuzz
JOBS         ?= $(shell nproc)
CMAKE_FLAGS  ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_SECONDS ?= 30

# Sanitizer reports fail the test that produced them.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
                 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
                 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# configure_tree <dir> <cmake arguments> [<environment>]: configures <dir>
# when it has no build.ninja yet, and afresh (a new cache) when it was
# configured with other arguments, so that `make CMAKE_FLAGS=...` takes effect
# and dropping a -D drops its value too.
configure_tree = @if [ ! -f $(1)/build.ninja ]; then fresh=; \
	  elif [ "$$(cat $(1)/kinewipe-cmake-flags 2>/dev/null)" != "$(strip $(2))" ]; then fresh=--fresh; \
	  else exit 0; fi; \
	  $(3) cmake $$fresh -S . -B $(1) -G Ninja $(2) && printf '%s\n' "$(strip $(2))" > $(1)/kinewipe-cmake-flags

.PHONY: all deps configure build run test unit-tests companion companion-test sanitize-test fuzz fuzz-run bench soak clean

all: build

deps:
	@tools/install-deps

configure: deps
	$(call configure_tree,$(BUILD_DIR),$(CMAKE_FLAGS))

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@tools/run $(BUILD_DIR)

# Everything: the suite, the Companion module's tests, the suite again under
# ASan and UBSan, and a bounded run of each fuzzer.
test: unit-tests companion-test sanitize-test fuzz-run

unit-tests: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The Companion module, ready for Companion's developer modules folder: the
# motions' pictures rendered from assets/pictures by the project's own Qt,
# the dependencies pinned by package-lock.json. (The module base names Node
# 18 and 22 as its engines; on 20 npm warns, and the module runs the same.)
companion: build
	@cmake --build $(BUILD_DIR) --target assets-render-icon
	@companion/tools/render-pictures $(BUILD_DIR)/assets/assets-render-icon companion/pictures
	@cd companion && npm ci --no-audit --no-fund --loglevel=error

# The module against the real kinewipe on the virtual unit.
companion-test: companion
	@cd companion && KINEWIPE_BUILD=$(abspath $(BUILD_DIR)) node --test test/*.test.js

sanitize-test: deps
	$(call configure_tree,$(ASAN_DIR),$(CMAKE_FLAGS) -DKINEWIPE_SANITIZE=ON)
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	@$(SANITIZER_ENV) ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

fuzz-run: deps
	$(call configure_tree,$(FUZZ_DIR),$(CMAKE_FLAGS) -DKINEWIPE_FUZZ=ON,CC=clang CXX=clang++)
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@for f in $$(cat $(FUZZ_DIR)/tests/fuzz/fuzzers.txt); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$f; \
	  echo "fuzz: $$f for $(FUZZ_SECONDS) s"; \
	  $(SANITIZER_ENV) $(FUZZ_DIR)/tests/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 \
	    -artifact_prefix=$(FUZZ_DIR)/ $(FUZZ_DIR)/corpus/$$f tests/fuzz/seeds/$$f 2>$(FUZZ_DIR)/$$f.log \
	    || { tail -n 40 $(FUZZ_DIR)/$$f.log; exit 1; }; \
	done

fuzz:
	@$(MAKE) --no-print-directory fuzz-run FUZZ_SECONDS=600

# The soak at length: every motion, SOAK_ROUNDS rounds, faults at random,
# under ASan and UBSan. SOAK_SEED=<n> repeats an earlier soak.
SOAK_ROUNDS ?= 20
SOAK_SEED   ?=

soak: deps
	$(call configure_tree,$(ASAN_DIR),$(CMAKE_FLAGS) -DKINEWIPE_SANITIZE=ON)
	@cmake --build $(ASAN_DIR) -j $(JOBS) --target test_soak
	@$(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen KINEWIPE_SOAK_ROUNDS=$(SOAK_ROUNDS) KINEWIPE_SOAK_SEED=$(SOAK_SEED) \
	  $(ASAN_DIR)/tests/reliability/test_soak

# Builds what the benchmarks measure, runs them, prints the table and leaves
# it in $(BUILD_DIR)/bench.md.
bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target bench

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
