#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang and runs each for a
# while, new inputs going to the build folder's corpus (the tree keeps only
# the small seed corpora). A crash or a failed property stops with the input
# kept under BUILD/crashes/. docs/fuzzing.md has the long run.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]    (SECONDS per harness, default 60)
# FUZZ_BUILD (build-fuzz), FUZZ_JOBS (4) and FUZZ_CXX (clang++-14) can be set;
# FUZZ_RUNS ends each harness after that many executions (if sooner), and
# FUZZ_NO_BUILD=1 runs what is built (for several runs side by side).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
build="${FUZZ_BUILD:-build-fuzz}"
jobs="${FUZZ_JOBS:-4}"
cxx="${FUZZ_CXX:-clang++-14}"
cc="${cxx/clang++/clang}"
if ! command -v "$cxx" >/dev/null; then
    echo "fuzz: $cxx is missing (Debian: clang-14 libclang-rt-14-dev llvm-14)" >&2
    exit 1
fi

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    for f in tests/fuzz/*.cpp; do harnesses+=("$(basename "$f" .cpp)"); done
fi

# -O1 with line tables: quick to build, fast enough to fuzz, stacks with lines.
if [ -z "${FUZZ_NO_BUILD:-}" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_C_FLAGS="-O1 -gline-tables-only" \
        -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
        -DKIVVO_FUZZ=ON -DKIVVO_BENCH=OFF >/dev/null
    cmake --build "$build" -j "$jobs" --target "${harnesses[@]/#/kivvo-fuzz-}"
fi
runs=()
[ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export KIVVO_ASSETS_DIR="$PWD/assets"
mkdir -p "$build/crashes"
printf '%-16s %12s %10s %8s\n' harness executions "exec/s" result
status=0
for name in "${harnesses[@]}"; do
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    dict=()
    case "$name" in
        png) dict=(-dict=tests/fuzz/png.dict) ;;
        raw_page | strokes) ;;
        script) [ -f tests/fuzz/script.dict ] && dict=(-dict=tests/fuzz/script.dict) ;;
        *) dict=(-dict=tests/fuzz/json.dict) ;;
    esac
    log="$build/fuzz-$name.log"
    result=ok
    if ! "$build/kivvo-fuzz-$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
        -rss_limit_mb=2560 -max_len=65536 -artifact_prefix="$build/crashes/$name-" "${runs[@]}" "${dict[@]}" \
        "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
        result=FAILED
        status=1
    fi
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    printf '%-16s %12s %10s %8s\n' "$name" "${executed:-?}" "${rate:-?}" "$result"
    if [ "$result" = FAILED ]; then
        grep -E "ERROR|fuzz property failed|SUMMARY|Test unit written" "$log" | head -8 >&2 || true
    fi
done
exit $status
