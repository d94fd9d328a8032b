#!/usr/bin/env bash
# Runs every benchmark program of the build tree, one after the other.
set -euo pipefail
build=${1:-build}
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
