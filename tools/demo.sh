#!/bin/sh
# Shows the machine at work in a host under Wine.
set -eu
cd "$(dirname "$0")/.."
echo "demo: not yet"
