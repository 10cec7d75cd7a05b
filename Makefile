# Front door. `make play` and `make test` do all the set-up a fresh machine needs.
PRESET ?= dev
JOBS ?= $(shell nproc)

.PHONY: setup build play test test-asan bench format clean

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

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@# The frame benchmark draws with GL: without a display it runs under a virtual one.
	@for b in build/release/bench/bench_*; do \
	  if [ "$${b##*/}" = bench_frame ] && [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	    xvfb-run -a $$b; else $$b; fi; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
