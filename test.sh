#!/usr/bin/env bash
# Every test: the ordinary build and ctest, the non-GUI tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the thread tests under ThreadSanitizer, and each fuzz target for a
# bounded time. FUZZ_SECONDS sets the time per fuzz target (default 20).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh

JOBS=${JOBS:-$(nproc)}  # JOBS=4 on a shared machine
FUZZ_SECONDS=${FUZZ_SECONDS:-20}

step() { printf '\n=== %s\n' "$*"; }

# Qt's code generation keeps a stamp per library and does not notice a class header that came in with a
# new checkout into an existing build folder (the link then misses its vtable); without the stamps it
# looks at every header again and regenerates only what changed.
forget_moc_stamps() {  # dir
  find "$1" -path '*_autogen/timestamp' -delete 2>/dev/null || true
}

configure_and_build() {  # dir, cmake options...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  forget_moc_stamps "$dir"
  cmake --build "$dir" -j "$JOBS"
}

step "layers: no lower layer includes a header of a higher one"
./scripts/check_layers.sh

step "build and test"
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest -j "$JOBS" --timeout 600 --output-on-failure)

step "non-GUI tests under AddressSanitizer + UndefinedBehaviorSanitizer"
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKRB_SANITIZE=address,undefined
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j "$JOBS" --timeout 900 -LE gui --output-on-failure)

step "thread tests under ThreadSanitizer"
configure_and_build build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKRB_SANITIZE=thread
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -j "$JOBS" --timeout 900 -L thread --output-on-failure)

step "fuzz targets, ${FUZZ_SECONDS} s each"
configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKRB_SANITIZE=address,undefined -DKRB_FUZZ=ON
shopt -s nullglob
targets=(build-fuzz/tests/fuzz/*_fuzz)
# seed makers are named *_fuzz_seeds and do not match the pattern
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets yet"
fi
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fuzz/corpus/$name" ] && seeds=("tests/fuzz/corpus/$name")
  # a seed maker "<target>_seeds DIR", when there is one, writes starting inputs first
  [ -x "build-fuzz/tests/fuzz/${name}_seeds" ] && "build-fuzz/tests/fuzz/${name}_seeds" "$corpus"
  echo "fuzzing $name"
  if ! "$t" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 "$corpus" "${seeds[@]}" \
      >"build-fuzz/$name.log" 2>&1; then
    tail -n 60 "build-fuzz/$name.log"
    exit 1
  fi
  tail -n 1 "build-fuzz/$name.log"
done

step "all tests passed"
