#!/usr/bin/env bash
# The main job: drive the built bundle through our own VST 3 host.
set -euo pipefail
build=${1:-build}
"$build/tools/corvel-host" info "$build/CorvelV2.vst3"
