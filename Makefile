# make help lists the targets. Every target installs what is missing first
# (tools/build/setup.sh says what before it does). Builds print one line a step; each
# step's whole output is kept in build/logs/ and shown when the step fails.

# The DLL's file name, which configuring the Windows build writes into
# build/windows/dll-name.txt (the top CMakeLists.txt names it). Read when a recipe
# runs, after configure-windows; a missing file stops make, loudly.
DLL_NAME_FILE := build/windows/dll-name.txt
dll_name = $(or $(shell cat $(DLL_NAME_FILE) 2>/dev/null),$(error $(DLL_NAME_FILE) is missing or empty: configuring the Windows build writes it))
dist_dll = dist/$(dll_name)
LOGS := build/logs
STEP := tools/build/run-step.sh
# The steps of make check, each a target below; tools/build/check-all.sh runs them.
CHECK_STEPS_FILE := tools/build/check-steps.txt
CHECK_STEPS := $(shell sed -n 's/^\(check-[a-z0-9-]*\)|.*/\1/p' $(CHECK_STEPS_FILE))
FUZZ_SECONDS ?= 60
# FUZZ_SECONDS=0 fuzzes nothing, so the fuzz targets are not built either.
FUZZ_BUILD := $(if $(filter 0,$(FUZZ_SECONDS)),,fuzz-build)
FUZZ32_BUILD := $(if $(filter 0,$(FUZZ_SECONDS)),,fuzz32-build)
# One core for the benchmarks, so that the figures are not spread over cores that
# others keep busy: core 13, or the last core of a computer with fewer; without
# taskset they run unpinned.
CORES := $(shell nproc 2>/dev/null || echo 1)
BENCH_CORE ?= $(shell [ $(CORES) -gt 13 ] && echo 13 || echo $$(($(CORES) - 1)))
BENCH_PIN := $(if $(shell command -v taskset 2>/dev/null),taskset -c $(BENCH_CORE))

# Every variable that a user may set is checked here, when make reads this file,
# before any step runs: each mistake is named with its variable, all of them at once.
shell_quoted = '$(subst ','\'',$(1))'
no_digits = $(subst 0,,$(subst 1,,$(subst 2,,$(subst 3,,$(subst 4,,$(subst 5,,$(subst 6,,$(subst 7,,$(subst 8,,$(subst 9,,$(1)))))))))))
# $(call whole_number,VALUE,LARGEST): "yes" when VALUE is a whole number from 0 to LARGEST.
whole_number = $(if $(and $(filter 1,$(words $(1))),$(if $(call no_digits,$(1)),,yes)),$(shell [ $(1) -le $(2) ] 2>/dev/null && echo yes))
FUZZ_SECONDS_LARGEST := 1000000
VARIABLE_FAULTS := \
  $(if $(call whole_number,$(FUZZ_SECONDS),$(FUZZ_SECONDS_LARGEST)),,FUZZ_SECONDS) \
  $(if $(call whole_number,$(BENCH_CORE),$(shell echo $$(($(CORES) - 1)))),,BENCH_CORE)
ifneq ($(filter FUZZ_SECONDS,$(VARIABLE_FAULTS)),)
$(info make: FUZZ_SECONDS is '$(FUZZ_SECONDS)': give the seconds of each fuzz campaign as a whole number from 0 to $(FUZZ_SECONDS_LARGEST), such as 60 (0 fuzzes nothing))
endif
ifneq ($(filter BENCH_CORE,$(VARIABLE_FAULTS)),)
$(info make: BENCH_CORE is '$(BENCH_CORE)': give the core for the benchmarks as a whole number from 0 to $(shell echo $$(($(CORES) - 1))), one of this computer's $(CORES) cores)
endif
# WINEPREFIX, for the targets that run Wine: tools/build/wine-run says what is wrong with it.
ifneq ($(filter check check-windows demo,$(MAKECMDGOALS)),)
WINEPREFIX_FAULT := $(shell $(if $(WINEPREFIX),WINEPREFIX=$(call shell_quoted,$(WINEPREFIX))) tools/build/wine-run --prefix 2>&1 >/dev/null)
ifneq ($(WINEPREFIX_FAULT),)
$(info make: $(WINEPREFIX_FAULT))
VARIABLE_FAULTS += WINEPREFIX
endif
endif
# DEMO_BUILD, DEMO_DLL and DEMO_OUT, for make demo: tools/demo/demo.sh checks them as it would use them.
ifneq ($(filter demo,$(MAKECMDGOALS)),)
DEMO_FAULT := $(shell DEMO_BUILD=$(call shell_quoted,$(DEMO_BUILD)) DEMO_DLL=$(call shell_quoted,$(DEMO_DLL)) \
  DEMO_OUT=$(call shell_quoted,$(DEMO_OUT)) tools/demo/demo.sh --check 2>&1 >/dev/null)
ifneq ($(DEMO_FAULT),)
$(info make: $(DEMO_FAULT))
VARIABLE_FAULTS += DEMO
endif
endif
ifneq ($(strip $(VARIABLE_FAULTS)),)
$(error nothing was run: set the variables above right, or unset them for their defaults)
endif

# A build of a preset in its folder: $(call build,FOLDER,PRESET[,ARGS]). Under make -jN
# its lines start with + and the build joins make's job slots; under plain make it
# takes one job a core. Builds in one folder run one at a time, since make -j runs
# steps side by side and two builds in one CMake folder would write the same files.
build_jobs = $(if $(findstring --jobserver,$(MAKEFLAGS)),,-j$(CORES))
build = flock build/$(1)/.build-lock cmake --build --preset $(2) $(build_jobs) $(3)

MAKE_PID := $(shell echo $$PPID)

CONFIGURES := configure-windows configure-native configure-threads configure-release configure-fuzz configure-fuzz32 configure-bench

.PHONY: all help setup $(CONFIGURES) dll block-check dist demo check $(CHECK_STEPS) check-fuzz \
        fuzz-build fuzz32-build bench clean

all: dll block-check

help:
	@echo "make              builds the machine's DLL in dist/ (stripped, as it ships) and the block checker"
	@echo "make dist         builds the release in dist/: the DLL, its .debug file, the zip and SHA256SUMS"
	@echo "                  (make and make dist replace only their own files in dist/, by name)"
	@echo "make demo         builds what the demo needs (the DLL, the demo host, the block checker) and shows"
	@echo "                  the machine at work in a host under Wine"
	@echo "make block-check  builds the block checker, build/release/tools/block-check"
	@echo "make check        runs every test (about 13 minutes, 3 of them fuzzing: FUZZ_SECONDS=5 make check"
	@echo "                  for less) and ends with a summary; its steps, each a target of its own:"
	@awk -F'|' '/^check-/ { printf "  %-28s%s\n", $$1, $$2 }' $(CHECK_STEPS_FILE)
	@echo "  check-fuzz                  the fuzz steps together, FUZZ_SECONDS (default 60) each"
	@echo "                              FUZZ_SECONDS=0 fuzzes nothing and builds no fuzz target"
	@echo "make bench        runs the benchmarks (see BENCHMARKS.md), pinned to core $(BENCH_CORE) (BENCH_CORE=n)"
	@echo "make setup        installs what building and testing need"
	@echo "make clean        removes build/, and with it the tree's Wine prefix (build/wineprefix, which everything"
	@echo "                  here that runs Wine uses unless WINEPREFIX is set), and from dist/ the files make put there"
	@echo "make help         this list"

setup:
	@tools/build/setup.sh

# Each preset is configured once in a make run, quietly, by the one target that
# every step building in its folder depends on.
$(CONFIGURES): configure-%: setup
	@$(STEP) $(LOGS)/configure-$*.log "configuring the $* build" cmake --preset $*

dll: configure-windows
	+@$(STEP) $(LOGS)/dll.log "building $(dll_name)" $(call build,windows,windows,--target velkor_sorvane_release)
	@tools/release/to_dist.py build/windows dist "$(dll_name)"
	@echo "built $(dist_dll)"

block-check: configure-release
	+@$(STEP) $(LOGS)/block-check.log "building the block checker" $(call build,release,release)
	@echo "built build/release/tools/block-check"

dist: dll
	+@$(STEP) $(LOGS)/dist.log "building the release" $(call build,windows,dist)
	@tools/release/to_dist.py build/windows/package dist
	@cd dist && sha256sum -c SHA256SUMS
	@tools/release/check_dll.py --with-debug "$(dist_dll)"
	@echo "built the release in dist/; $(dll_name) has $$(stat -c %s "$(dist_dll)") bytes"

# The DLL, the demo host and the block checker's Windows build, which the demo
# runs, and the block checker's native build, for a look at the demo's block
# afterwards: nothing else. tools/demo/demo.sh brings its build up to date itself: it
# does so in the folder's turn, and outside make's job slots.
demo: dll block-check
	+@$(STEP) $(LOGS)/demo-build.log "building the demo host and the block checker for Windows" \
	  $(call build,windows,windows,--target demo-host block-check)
	@MAKEFLAGS= DEMO_DLL=$(call shell_quoted,$(or $(DEMO_DLL),$(dist_dll))) flock build/windows/.build-lock \
	  xvfb-run -a tools/demo/demo.sh

# check-all.sh watches this make (its process, the parent of $(shell)'s shell), so
# that an interrupt of it alone stops the steps too; FUZZ_SECONDS=0 leaves the
# fuzz steps not run.
check: setup
	@MAKE="$(MAKE)" CHECK_MAKE_PID=$(MAKE_PID) FUZZ_SECONDS=$(FUZZ_SECONDS) tools/build/check-all.sh

check-native: configure-native
	+@$(STEP) $(LOGS)/native.log "building the native tests" $(call build,native,native)
	ctest --preset native

check-threads: configure-threads
	+@$(STEP) $(LOGS)/threads.log "building the unit tests with ThreadSanitizer" $(call build,threads,threads)
	ctest --preset threads

check-windows: dll
	+@$(STEP) $(LOGS)/windows.log "building the Windows tests" $(call build,windows,windows)
	xvfb-run -a ctest --preset windows

# Each example of README.md and of the guides in docs/ that starts with "$ " runs as
# written, from the top of the tree, and must print what the file shows; every link
# of those files and of BENCHMARKS.md must lead to a file and heading of the tree.
# It lists each file it ran.
check-readme: dist block-check
	tools/build/readme_examples.py README.md BENCHMARKS.md $(sort $(wildcard docs/*.md))

check-reproducible: setup
	tools/release/check_reproducible.py

# Every tool against each hostile input of tools/tests/hostile/table.txt, one row a
# case: first what the rows run (the release, both block checkers' builds, the demo
# host, the fuzz targets, whatever FUZZ_SECONDS is), then the rows, on a display of
# their own for the demo host.
check-hostile: dist block-check configure-native fuzz-build
	+@$(STEP) $(LOGS)/hostile-native.log "building the block checker's test build" \
	  $(call build,native,native,--target block-check)
	+@$(STEP) $(LOGS)/hostile-windows.log "building the demo host and the block checker for Windows" \
	  $(call build,windows,windows,--target demo-host block-check)
	xvfb-run -a tools/tests/hostile_inputs.py

# Both fuzz targets at 64 bits; the saved block's again as a 32-bit program, as wide
# as the DLL's sizes and addresses. Each campaign's log is in build/fuzz*/fuzz/logs/.
check-fuzz: check-fuzz-saved-block check-fuzz-block-check check-fuzz-saved-block-32

fuzz-build: configure-fuzz
	+@$(STEP) $(LOGS)/fuzz.log "building the fuzz targets (64-bit)" $(call build,fuzz,fuzz)

fuzz32-build: configure-fuzz32
	+@$(STEP) $(LOGS)/fuzz32.log "building the fuzz target (32-bit)" $(call build,fuzz32,fuzz32)

check-fuzz-saved-block: $(FUZZ_BUILD)
	@FUZZ_TARGETS=saved_block_fuzz tools/build/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

check-fuzz-block-check: $(FUZZ_BUILD)
	@FUZZ_TARGETS=block_check_fuzz tools/build/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

check-fuzz-saved-block-32: $(FUZZ32_BUILD)
	@FUZZ_TARGETS=saved_block_fuzz tools/build/run-fuzz.sh build/fuzz32 $(FUZZ_SECONDS)

bench: configure-bench
	+@$(STEP) $(LOGS)/bench.log "building the benchmarks" $(call build,bench,bench)
	$(BENCH_PIN) build/bench/bench/against_plain_list
	$(BENCH_PIN) build/bench/bench/keeper_bench --benchmark_filter='TickAfterRestore|Save' --benchmark_min_time=0.2

# dist/ loses only the files that make put there; whatever else it holds stays.
clean:
	tools/release/to_dist.py --remove dist
	rm -rf build
