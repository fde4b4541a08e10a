#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz in the sanitizer build
# (scripts/configure-asan.sh) and runs each for a while, new inputs going to
# the build folder's corpus (the tree keeps only the small seed corpora). A
# crash or a failed property stops with the input kept under BUILD/crashes/.
# docs/fuzzing.md has the long run.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]    (SECONDS per harness, default 60)
# FUZZ_BUILD (build-asan), FUZZ_JOBS (build jobs, 4) and FUZZ_PARALLEL
# (harnesses run side by side, 1) can be set; FUZZ_RUNS ends each harness
# after that many executions (if sooner), and FUZZ_NO_BUILD=1 runs what is built.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
build="${FUZZ_BUILD:-build-asan}"
jobs="${FUZZ_JOBS:-4}"

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    for f in tests/fuzz/*.cpp; do harnesses+=("$(basename "$f" .cpp)"); done
fi

if [ -z "${FUZZ_NO_BUILD:-}" ]; then
    bash scripts/configure-asan.sh "$build"
    cmake --build "$build" -j "$jobs" --target "${harnesses[@]/#/kivvo-fuzz-}"
fi
runs=()
[ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export KIVVO_ASSETS_DIR="$PWD/assets"
mkdir -p "$build/crashes"
printf '%-16s %12s %10s %8s\n' harness executions "exec/s" result
fuzz_one() {  # NAME: runs one harness, its result line in BUILD/fuzz-NAME.result
    local name=$1 corpus="$build/corpus/$1" log="$build/fuzz-$1.log" result=ok dict=()
    mkdir -p "$corpus"
    case "$name" in
        png) dict=(-dict=tests/fuzz/png.dict) ;;
        raw_page | strokes) ;;
        script) [ -f tests/fuzz/script.dict ] && dict=(-dict=tests/fuzz/script.dict) ;;
        *) dict=(-dict=tests/fuzz/json.dict) ;;
    esac
    if ! "$build/kivvo-fuzz-$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
        -rss_limit_mb=2560 -max_len=65536 -artifact_prefix="$build/crashes/$name-" "${runs[@]}" "${dict[@]}" \
        "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
        result=FAILED
    fi
    local executed rate
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    printf '%-16s %12s %10s %8s\n' "$name" "${executed:-?}" "${rate:-?}" "$result" >"$build/fuzz-$name.result"
}

rm -f "$build"/fuzz-*.result
parallel="${FUZZ_PARALLEL:-1}"
pids=()
for name in "${harnesses[@]}"; do
    fuzz_one "$name" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$parallel" ]; then
        wait "${pids[0]}" || true
        pids=("${pids[@]:1}")
    fi
done
wait || true
status=0
for name in "${harnesses[@]}"; do
    cat "$build/fuzz-$name.result"
    if grep -q FAILED "$build/fuzz-$name.result"; then
        status=1
        grep -E "ERROR|fuzz property failed|SUMMARY|Test unit written" "$build/fuzz-$name.log" | head -8 >&2 || true
    fi
done
exit $status
