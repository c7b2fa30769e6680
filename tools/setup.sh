#!/bin/sh
# Installs whatever this Debian machine lacks for building and testing: the
# MinGW-w64 cross compiler, Wine (32-bit) with a virtual display, CMake, clang
# with libFuzzer and the 32-bit C and C++ libraries its i386 fuzz build links,
# GoogleTest, Google Benchmark and pefile.
set -eu

packages="make cmake g++ clang lld libclang-rt-14-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
lib32stdc++-12-dev lib32gcc-12-dev libc6-dev-i386
g++-mingw-w64-i686 wine wine32:i386 xvfb xauth python3 python3-pefile"

missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
$sudo apt-get update -q
$sudo apt-get install -y -q $missing
