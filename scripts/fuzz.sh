#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, starting from a seed corpus that
# the product writes. Crash inputs are kept in BUILD/fuzz-artifacts/.
#   scripts/fuzz.sh [BUILD] [SECONDS]     (defaults: build-fuzz, 30 seconds per target)
set -euo pipefail

build="${1:-build-fuzz}"
seconds="${2:-30}"
bin="$build/tests/fuzz"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Plug-ins keep their data folder under the temporary folder, never in the home folder.
export XDG_DATA_HOME="$work/data-home"
mkdir -p "$XDG_DATA_HOME" "$build/fuzz-artifacts"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

"$bin/fuzz_seed_corpus" "$work/seeds"
for target in set_state preset_file; do
  echo "fuzzing $target for ${seconds}s"
  mkdir -p "$work/corpus-$target"
  "$bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$target-" "$work/corpus-$target" "$work/seeds/$target"
done
