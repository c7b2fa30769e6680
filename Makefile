# make         builds dist/Velkor Sorvane.dll
# make demo    installs what is missing, builds, and shows the machine at work in a host under Wine
# make check   installs what is missing and runs every test, native and under Wine
# make bench   runs the benchmarks (native, release build)

DIST_DLL := dist/Velkor Sorvane.dll
FUZZ_SECONDS ?= 60

.PHONY: all setup dll demo check check-native check-windows check-fuzz bench clean

all: dll

setup:
	@tools/setup.sh

dll: setup
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j
	mkdir -p dist
	cp "build/windows/Velkor Sorvane.dll" "$(DIST_DLL)"

demo: dll
	xvfb-run -a tools/demo.sh

check: setup check-native check-windows check-fuzz

check-native: setup
	cmake --preset native >/dev/null
	cmake --build --preset native -j
	ctest --preset native

check-windows: dll
	xvfb-run -a ctest --preset windows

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
	build/bench/bench/keeper_bench

clean:
	rm -rf build dist
