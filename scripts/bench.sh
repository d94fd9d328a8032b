#!/usr/bin/env bash
# Runs every benchmark program of the build tree, one after the other. The editor's benchmark also
# measures its view through the bundle, which needs an X display: without one it runs under
# xvfb-run (Debian xvfb).
set -euo pipefail
build=${1:-build}
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if [ "$(basename "$b")" = editor_bench ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1920x1200x24" "$b"
  else
    "$b"
  fi
done
