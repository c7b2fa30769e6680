# make help lists the targets. Every target installs what is missing first
# (tools/setup.sh says what before it does). Builds print one line a step; each
# step's whole output is kept in build/logs/ and shown when the step fails.

# The DLL's file name, as the top CMakeLists.txt names it.
DLL_NAME := $(shell sed -n 's/^set(KEEPER_DLL_NAME "\(.*\)")$$/\1/p' CMakeLists.txt)
DIST_DLL := dist/$(DLL_NAME)
LOGS := build/logs
STEP := tools/run-step.sh
FUZZ_SECONDS ?= 60
# One core for the benchmarks, so that the figures are not spread over cores that
# others keep busy: core 13, or the last core of a computer with fewer; without
# taskset they run unpinned.
CORES := $(shell nproc 2>/dev/null || echo 1)
BENCH_CORE ?= $(shell [ $(CORES) -gt 13 ] && echo 13 || echo $$(($(CORES) - 1)))
BENCH_PIN := $(if $(shell command -v taskset 2>/dev/null),taskset -c $(BENCH_CORE))

.PHONY: all help setup dll block-check dist demo check check-native check-threads check-windows check-readme \
        check-reproducible check-fuzz check-fuzz-saved-block check-fuzz-block-check check-fuzz-saved-block-32 \
        bench clean

all: dll block-check

help:
	@echo "make              builds $(DIST_DLL) (stripped, as it ships) and the block checker"
	@echo "make dist         builds the release in dist/: the DLL, its .debug file, the zip and SHA256SUMS"
	@echo "make demo         builds what the demo needs (the DLL, the demo host, the block checker) and shows"
	@echo "                  the machine at work in a host under Wine"
	@echo "make block-check  builds the block checker, build/native/tools/block-check"
	@echo "make check        runs every test (about 6 minutes, 3 of them fuzzing: FUZZ_SECONDS=5 make check"
	@echo "                  for less) and ends with a summary; its steps, each a target of its own:"
	@echo "  check-native                native unit tests, with AddressSanitizer and UBSan"
	@echo "  check-threads               native unit tests with ThreadSanitizer: ticks against the user interface"
	@echo "  check-windows               the tests under Wine, on a virtual display"
	@echo "  check-readme                the README's command examples, as written"
	@echo "  check-reproducible          the release built twice in two folders, the same bytes"
	@echo "  check-fuzz                  the three fuzz campaigns of FUZZ_SECONDS (default 60) each:"
	@echo "    check-fuzz-saved-block      the machine reading a saved block, 64-bit"
	@echo "    check-fuzz-block-check      the block checker held against the machine's reader, 64-bit"
	@echo "    check-fuzz-saved-block-32   the machine reading a saved block, 32-bit as the DLL"
	@echo "make bench        runs the benchmarks (see BENCHMARKS.md), pinned to core $(BENCH_CORE) (BENCH_CORE=n)"
	@echo "make setup        installs what building and testing need"
	@echo "make clean        removes build/ and dist/"
	@echo "make help         this list"

setup:
	@tools/setup.sh

# Configures a preset, quietly: $(call configure,PRESET)
configure = @$(STEP) $(LOGS)/configure-$(1).log "configuring the $(1) build" cmake --preset $(1)

dll: setup
	$(call configure,windows)
	@$(STEP) $(LOGS)/dll.log "building $(DLL_NAME)" cmake --build --preset windows -j --target velkor_sorvane_release
	@mkdir -p dist
	@cp "build/windows/$(DLL_NAME)" "$(DIST_DLL)"
	@echo "built $(DIST_DLL)"

block-check: setup
	$(call configure,native)
	@$(STEP) $(LOGS)/block-check.log "building the block checker" cmake --build --preset native -j --target block-check
	@echo "built build/native/tools/block-check"

dist: setup
	$(call configure,windows)
	@$(STEP) $(LOGS)/dist.log "building the release" cmake --build --preset dist -j
	@rm -rf dist
	@cp -r build/windows/package dist
	@cd dist && sha256sum -c SHA256SUMS
	@tools/check_dll.py "$(DIST_DLL)"
	@echo "built the release in dist/"

# The DLL, the demo host and the block checker's Windows build, which the demo
# runs, and the block checker's native build, for a look at the demo's block
# afterwards: nothing else.
demo: dll block-check
	@$(STEP) $(LOGS)/demo-build.log "building the demo host and the block checker for Windows" \
	  cmake --build --preset windows -j --target demo-host block-check
	@DEMO_DLL="$(DIST_DLL)" xvfb-run -a tools/demo.sh

check: setup
	@MAKE="$(MAKE)" tools/check-all.sh

check-native: setup
	$(call configure,native)
	@$(STEP) $(LOGS)/native.log "building the native tests" cmake --build --preset native -j
	ctest --preset native

check-threads: setup
	$(call configure,threads)
	@$(STEP) $(LOGS)/threads.log "building the unit tests with ThreadSanitizer" cmake --build --preset threads -j
	ctest --preset threads

check-windows: dll
	@$(STEP) $(LOGS)/windows.log "building the Windows tests" cmake --build --preset windows -j
	xvfb-run -a ctest --preset windows

# Each example of the README that starts with "$ " runs as written, from the top of
# the tree, and must print what the README shows.
check-readme: dist block-check
	tools/tests/readme_examples.py README.md

check-reproducible: setup
	tools/check_reproducible.py

# Both fuzz targets at 64 bits; the saved block's again as a 32-bit program, as wide
# as the DLL's sizes and addresses. Each campaign's log is in build/fuzz*/fuzz/logs/.
check-fuzz: check-fuzz-saved-block check-fuzz-block-check check-fuzz-saved-block-32

fuzz-build: setup
	$(call configure,fuzz)
	@$(STEP) $(LOGS)/fuzz.log "building the fuzz targets (64-bit)" cmake --build --preset fuzz -j

fuzz32-build: setup
	$(call configure,fuzz32)
	@$(STEP) $(LOGS)/fuzz32.log "building the fuzz target (32-bit)" cmake --build --preset fuzz32 -j

check-fuzz-saved-block: fuzz-build
	@FUZZ_TARGETS=saved_block_fuzz tools/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

check-fuzz-block-check: fuzz-build
	@FUZZ_TARGETS=block_check_fuzz tools/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

check-fuzz-saved-block-32: fuzz32-build
	@FUZZ_TARGETS=saved_block_fuzz tools/run-fuzz.sh build/fuzz32 $(FUZZ_SECONDS)

bench: setup
	$(call configure,bench)
	@$(STEP) $(LOGS)/bench.log "building the benchmarks" cmake --build --preset bench -j
	$(BENCH_PIN) build/bench/bench/against_plain_list
	$(BENCH_PIN) build/bench/bench/keeper_bench --benchmark_filter='TickAfterRestore|Save' --benchmark_min_time=0.2

clean:
	rm -rf build dist
