# Front door. `make play` and `make test` do all the set-up a fresh machine needs.
PRESET ?= dev
JOBS ?= $(shell nproc)

.PHONY: setup build play test test-asan test-tsan golden bench fuzz fuzz-build fuzz-ci format format-check clean
.PHONY: soak-build soak soak-ci kill-test

setup:
	@scripts/setup

build: setup
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	@build/$(PRESET)/app/snaprope

test: build
	@ctest --preset $(PRESET)

test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# The tests labelled `threads`, under ThreadSanitizer (the tsan presets build only those).
test-tsan:
	@$(MAKE) --no-print-directory test PRESET=tsan

# Rewrites tests/golden/hashes.json from this tree's runs: after a change that is meant to
# move trajectories or the harness's output.
golden: build
	@SNAPROPE_UPDATE_GOLDEN=1 ctest --preset $(PRESET) -R '^Golden\.'

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@# The frame benchmark draws with GL: without a display it runs under a virtual one.
	@for b in build/release/bench/bench_*; do \
	  if [ "$${b##*/}" = bench_frame ] && [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	    xvfb-run -a $$b; else $$b; fi; done

# The fuzz targets (clang, libFuzzer, address and undefined-behaviour sanitizers), each run on
# its corpus for FUZZ_SECONDS; fails naming what any of them found (docs/fuzzing.md).
FUZZ_SECONDS ?= 60
fuzz-build: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	@fuzz/run.sh $(FUZZ_SECONDS)

# CI's shorter run.
fuzz-ci: fuzz-build
	@fuzz/run.sh 15

# Every level played by random input under the address and UB sanitizers (scripts/soak);
# fails on a crash, a sanitizer report, an assertion, a non-finite position or a hang.
soak-build: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target snaprope

soak: soak-build
	@scripts/soak --seeds 20 --seconds 180 --timeout 180

# The short soak CI runs after the sanitizer tests.
soak-ci: soak-build
	@scripts/soak --seeds 4 --seconds 60 --timeout 60

# The kill test with many more rounds than the suite's 30.
kill-test: build
	@SNAPROPE_KILL_ROUNDS=$${SNAPROPE_KILL_ROUNDS:-300} build/$(PRESET)/tests/scenario_kill_test

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails naming every tracked source that `make format` would change.
format-check: setup
	@bad=$$(git ls-files -z '*.cpp' '*.h' | xargs -0 -P $(JOBS) -n 16 sh -c \
	  'for f; do clang-format --dry-run --Werror "$$f" >/dev/null 2>&1 || echo "$$f"; done' sh); \
	if [ -n "$$bad" ]; then \
	  echo "format-check: not formatted (run make format):"; echo "$$bad" | sed 's/^/  /'; exit 1; \
	fi; \
	echo "format-check: $$(git ls-files '*.cpp' '*.h' | wc -l) files formatted"

clean:
	@rm -rf build
