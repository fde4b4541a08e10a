#!/usr/bin/env bash
# Configures the sanitizer build: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, the libFuzzer harnesses of tests/fuzz included.
# The same build serves `make test-asan` and `make fuzz`.
#   scripts/configure-asan.sh [BUILD]    (default build-asan; ASAN_CXX: clang++-14)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-asan}"
cxx="${ASAN_CXX:-clang++-14}"
cc="${cxx/clang++/clang}"
if ! command -v "$cxx" >/dev/null; then
    echo "configure-asan: $cxx is missing (Debian: clang-14 libclang-rt-14-dev llvm-14)" >&2
    exit 1
fi
# -O1 with line tables: quick to build, fast enough to test and fuzz, stacks with lines.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_C_FLAGS="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DKIVVO_FUZZ=ON -DKIVVO_BENCH=OFF >/dev/null
