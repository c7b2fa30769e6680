#!/bin/sh
# Installs whatever this Debian machine lacks for building and testing: the
# MinGW-w64 cross compiler, Wine (32-bit) with a virtual display, CMake, clang
# with libFuzzer and the 32-bit C and C++ libraries its i386 fuzz build links,
# GoogleTest, Google Benchmark and pefile. The package names are Debian 12's
# (bookworm): some carry its compiler versions (clang 14, gcc 12).
set -eu

# The release whose package names are listed below.
debian_release=bookworm

usage() {
    cat <<'EOF'
usage: tools/build/setup.sh
Installs, with apt-get, the Debian packages that building and testing need and
that this machine lacks; says which ones before it installs them. The package
names are those of Debian 12 (bookworm). On another Debian release it says so and
tries the same names: apt-get then names any that the release lacks, and nothing
is installed. Installing needs root (it uses sudo when not run as root) and the
Debian package mirror (apt-get update, then apt-get install); it adds the i386
architecture for Wine's 32-bit part. A machine without apt-get is told what to
install by hand. When nothing is missing it installs nothing and needs neither.
Exit status 0 when everything is there, 2 for a wrong call, 1 without apt-get;
else apt-get's status.
EOF
}

for arg in "$@"; do
    case $arg in
    --help | -h)
        if [ $# -gt 1 ]; then
            other=$1
            [ "$other" != "$arg" ] || other=$2
            echo "setup.sh: $arg takes no other word, not $other (tools/build/setup.sh --help shows the usage)" >&2
            exit 2
        fi
        usage; exit 0 ;;
    -*) echo "setup.sh: unknown option $arg (tools/build/setup.sh --help shows the usage)" >&2; exit 2 ;;
    *) echo "setup.sh: it takes no argument, not $arg (tools/build/setup.sh --help shows the usage)" >&2; exit 2 ;;
    esac
done

# Each package, and what it is for.
packages="
make|the build
cmake|the build
g++|the native unit tests
clang|the fuzz targets (libFuzzer)
lld|the host built in Microsoft's C++ ABI
libclang-rt-14-dev|the fuzz targets' runtime
googletest|GoogleTest's sources, built for Windows
libgtest-dev|the native unit tests
libbenchmark-dev|the benchmarks
lib32stdc++-12-dev|the 32-bit fuzz build
lib32gcc-12-dev|the 32-bit fuzz build
libc6-dev-i386|the 32-bit fuzz build
g++-mingw-w64-i686|the 32-bit Windows DLL and test programs
wine|running the Windows programs
wine32:i386|running the 32-bit Windows programs
xvfb|a virtual display for the tests that open windows
xauth|a virtual display for the tests that open windows
python3|the release and the checks of the built DLL
python3-pefile|the checks of the built DLL and tools/symbolize/symbolize
procps|ps, by which make check finds the processes of a step to stop when its make is interrupted"

missing=""
described=""
newline='
'
IFS="$newline"
for entry in $packages; do
    package=${entry%%|*}
    why=${entry#*|}
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" && continue
    missing="$missing $package"
    described="$described  $package  ($why)$newline"
done
unset IFS
[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "set-up: these Debian packages are missing, and this machine has no apt-get to install them:" >&2
    printf '%s' "$described" >&2
    echo "set-up: install their counterparts by hand (the names are Debian 12's)." >&2
    exit 1
fi
release=$( (. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}") || true)
if [ "$release" != "$debian_release" ]; then
    echo "set-up: the package names below are Debian 12's ($debian_release), and this machine runs" \
         "${release:-another system}: apt-get names any that it does not know, and then installs nothing." >&2
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "set-up: these packages are missing; installing them now with ${sudo:+sudo }apt-get:"
printf '%s' "$described"
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q $missing
echo "set-up: installed:$missing"
