#!/usr/bin/env bash
# The main job: drive the built bundle through our own VST 3 host. It shows what a host sees of the
# bundle (factory, classes, compatibility text, buses, parameters), then renders a test signal it
# makes itself through the bundle in every filter mode and prints the measured tilt and latency.
# Last it takes pictures of the editor: on the desktop's display when there is one, else on a
# virtual one (xvfb-run, Debian xvfb).
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")
"$build/tools/corvel-host" info "$build/CorvelV2.vst3"
echo
"$build/tools/corvel-host" demo "$build/CorvelV2.vst3"
echo
if [ -n "${DISPLAY:-}" ]; then
  "$here/editor-snapshots.sh" "$build"
elif command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1920x1200x24" "$here/editor-snapshots.sh" "$build"
else
  echo "No X display and no xvfb-run: no pictures of the editor (install Debian's xvfb)."
  exit 0
fi
echo "The editor as a host shows it: $build/demo/editor-1x.png (100 %) and $build/demo/editor-2x.png (200 %)"
