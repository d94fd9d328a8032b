#!/usr/bin/env bash
# Builds only what the demo runs: the bundle (with its images, fonts and manual) and the host tool;
# the test programs and benchmarks are left to `make test` and `make bench`. Prints one line per
# finished target as the build goes; when the build fails, its whole log.
set -euo pipefail
preset=${1:-default}
jobs=${2:-$(nproc)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

if ! cmake --preset "$preset" >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
echo "Building the bundle and the host tool ..."
set +e
cmake --build --preset "$preset" -j "$jobs" --target corvel_demo 2>&1 |
  tee "$log" | grep --line-buffered -E '^\[ *[0-9]+%\] Built target '
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  cat "$log"
  exit "$status"
fi
