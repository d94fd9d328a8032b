#!/usr/bin/env bash
# The main job: drive the built bundle through our own VST 3 host. For now it shows what a host
# sees of the bundle: factory, classes, compatibility text, buses, parameters and latency.
set -euo pipefail
build=${1:-build}
"$build/tools/corvel-host" info "$build/CorvelV2.vst3"
