#!/bin/bash
# Runs the sanitized tree's tests. LeakSanitizer's stop-the-world tracer, which checks for leaks as
# a test program exits, now and then crashes itself on a loaded machine ("Tracer caught signal 11",
# then "LeakSanitizer has encountered a fatal error") after the program's tests have passed. Only
# when every failed test ended that way are those tests run once more; any other failure fails.
set -u -o pipefail
jobs=${1:-$(nproc)}
log=build-asan/Testing/ctest-asan.log
mkdir -p build-asan/Testing
ctest --preset asan -j "$jobs" 2>&1 | tee "$log" && exit 0

failed_list=build-asan/Testing/Temporary/LastTestsFailed.log
failed=$(wc -l < "$failed_list" 2>/dev/null || echo 0)
crashes=$(grep -c "LeakSanitizer has encountered a fatal error" "$log")
if [ "$failed" -eq 0 ] || [ "$crashes" -lt "$failed" ]; then
  exit 1
fi
echo "LeakSanitizer's tracer crashed in $crashes test program(s) after their tests passed; running them again"
ctest --preset asan --rerun-failed
