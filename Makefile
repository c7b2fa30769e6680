# make         builds dist/Velkor Sorvane.dll (stripped, as it ships)
# make dist    builds the release in dist/: the DLL, its .debug file, the zip and SHA256SUMS
# make demo    installs what is missing, builds, and shows the machine at work in a host under Wine
# make check   installs what is missing and runs every test, native and under Wine, and
#              builds the release twice in two folders to compare the bytes
# make bench   runs the benchmarks (native, release build): the machine against a plain
#              list, side by side, then tick and save; BENCH_CORE=n pins them to core n

DIST_DLL := dist/Velkor Sorvane.dll
FUZZ_SECONDS ?= 60
# One core for the benchmarks, so that the figures are not spread over cores that
# others keep busy; without taskset they run unpinned.
BENCH_CORE ?= 13
BENCH_PIN := $(if $(shell command -v taskset 2>/dev/null),taskset -c $(BENCH_CORE))

.PHONY: all setup dll dist demo check check-native check-windows check-reproducible check-fuzz bench clean

all: dll

setup:
	@tools/setup.sh

dll: setup
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j
	mkdir -p dist
	cp "build/windows/Velkor Sorvane.dll" "$(DIST_DLL)"

dist: setup
	cmake --preset windows >/dev/null
	cmake --build --preset dist -j
	rm -rf dist
	cp -r build/windows/package dist
	@cd dist && sha256sum -c SHA256SUMS
	@/usr/bin/python3 tools/check_dll.py "$(DIST_DLL)"

demo: dll
	xvfb-run -a tools/demo.sh

check: setup check-native check-windows check-reproducible check-fuzz

check-native: setup
	cmake --preset native >/dev/null
	cmake --build --preset native -j
	ctest --preset native

check-windows: dll
	xvfb-run -a ctest --preset windows

check-reproducible: setup
	tools/check_reproducible.py

# Both fuzz targets at 64 bits; the saved block's again as a 32-bit program, as wide
# as the DLL's sizes and addresses.
check-fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j
	tools/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)
	cmake --preset fuzz32 >/dev/null
	cmake --build --preset fuzz32 -j
	FUZZ_TARGETS=saved_block_fuzz tools/run-fuzz.sh build/fuzz32 $(FUZZ_SECONDS)

bench: setup
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j
	$(BENCH_PIN) build/bench/bench/against_plain_list
	$(BENCH_PIN) build/bench/bench/keeper_bench --benchmark_filter='TickAfterRestore|Save' --benchmark_min_time=0.2

clean:
	rm -rf build dist
