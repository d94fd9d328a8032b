#!/usr/bin/env bash
# Opens the bundle's editor with our host tool as a DAW does and saves pictures of it at 100 % and
# 200 % into BUILD/demo. Needs an X display (scripts/demo.sh provides a virtual one when there is
# none). The update check is switched off: the pictures need no server.
set -euo pipefail
build=${1:-build}
mkdir -p "$build/demo"
for scale in 1 2; do
  "$build/tools/corvel-host" editor "$build/CorvelV2.vst3" --scale "$scale" --set "Online Update Check=Off" \
    --idle 5 --snapshot "$build/demo/editor-${scale}x.png" >/dev/null
done
