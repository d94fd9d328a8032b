#!/usr/bin/env bash
# The main job: drive the built bundle through our own VST 3 host. It shows what a host sees of the
# bundle (factory, classes, compatibility text, buses, parameters), then renders a test signal it
# makes itself through the bundle in every filter mode and prints the measured tilt and latency.
set -euo pipefail
build=${1:-build}
"$build/tools/corvel-host" info "$build/CorvelV2.vst3"
echo
"$build/tools/corvel-host" demo "$build/CorvelV2.vst3"
