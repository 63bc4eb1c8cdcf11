#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang 14 with ASan and UBSan) and runs each for a bounded
# time from its committed seeds, then prints how many inputs each ran. A crash, a leak, undefined behaviour or
# a time-out fails the run and leaves the input that caused it in build-fuzz/findings/.
#   tools/fuzz.sh [seconds per target, default 60] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_answers fuzz_backend_requests fuzz_table_store fuzz_png)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${JOBS:-$(nproc)}"

build=build-fuzz
mkdir -p "$build/findings"
failed=0
summary=""
for target in "${targets[@]}"; do
  seeds="tests/fuzz/corpus/${target#fuzz_}"
  work="$build/corpus/$target"  # what the run finds grows here, never in the committed seeds
  mkdir -p "$work"
  dict=()
  [ -f "tests/fuzz/${target#fuzz_}.dict" ] && dict=(-dict="tests/fuzz/${target#fuzz_}.dict")
  log="$build/findings/$target.log"
  status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "${dict[@]}" "$work" "$seeds" \
    >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz: $target FAILED (exit $status); see $log" >&2
    grep -E "ERROR|runtime error|SUMMARY" "$log" | head -5 >&2 || true
  fi
  summary+=$(printf '%-24s %12s inputs in %ss\n' "$target" "${runs:-?}" "$seconds")$'\n'
done
printf 'fuzz: executions per target\n%s' "$summary"
exit $failed
