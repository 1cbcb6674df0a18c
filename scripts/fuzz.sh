#!/usr/bin/env bash
# A long run of one fuzz target: scripts/fuzz.sh TARGET SECONDS [WORKERS]. It builds the target in
# build-fuzz (the sanitizer and fuzzer flags ./test.sh uses), adds the target's seeds, and runs it for
# SECONDS over build-fuzz/corpus/TARGET, which is kept between runs (./test.sh's short fuzz step uses
# the same corpus). WORKERS > 1 runs that many processes in libFuzzer's fork mode. Findings go to
# build-fuzz/artifacts/TARGET/; the log to build-fuzz/TARGET.long.log.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ] || [[ ! "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [WORKERS]   (targets: tests/fuzz/*_fuzz.cpp)" >&2
  exit 2
fi
target=$1
seconds=$2
workers=${3:-1}
if [ ! -f "tests/fuzz/$target.cpp" ]; then
  echo "fuzz.sh: no fuzz target $target (tests/fuzz/$target.cpp)" >&2
  exit 2
fi

./scripts/deps.sh
JOBS=${JOBS:-4}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKRB_SANITIZE=address,undefined -DKRB_FUZZ=ON >/dev/null
targets=("$target")
[ -f "tests/fuzz/${target}_seeds.cpp" ] && targets+=("${target}_seeds")
cmake --build build-fuzz -j "$JOBS" --target "${targets[@]}"

corpus=build-fuzz/corpus/$target
artifacts=build-fuzz/artifacts/$target
mkdir -p "$corpus" "$artifacts"
seeds=()
[ -d "tests/fuzz/corpus/$target" ] && seeds=("tests/fuzz/corpus/$target")
# the seed makers find committed files beside their source, by a path the compiler may have given
# relative to the build folder
if [ -x "build-fuzz/tests/fuzz/${target}_seeds" ]; then
  (cd build-fuzz && "tests/fuzz/${target}_seeds" "$(realpath "../$corpus")")
fi

options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
  -artifact_prefix="$artifacts/")
[ "$workers" -gt 1 ] && options+=(-fork="$workers")
log=build-fuzz/$target.long.log
echo "fuzzing $target for $seconds s over $corpus (log: $log)"
status=0
"build-fuzz/tests/fuzz/$target" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
grep -E "^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added)" "$log" || true
echo "corpus: $(find "$corpus" -type f | wc -l) inputs in $corpus"
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "fuzz.sh: $target found a fault (exit $status); the input is in $artifacts/" >&2
  exit 1
fi
