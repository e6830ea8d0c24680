#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each, one after the other, for a
# bounded time: scripts/fuzz.sh [seconds per target, default 60] [target...]
# New inputs go to build-fuzz/corpus/<target>/ (the committed seeds in fuzz/corpus/<target>/ are
# read, never written); a crash leaves its input in build-fuzz/artifacts/<target>/ and stops.
#   WORKERS=N        N fuzzing processes side by side on one target, sharing its corpus folder,
#                    each with its own log (build-fuzz/fuzz-<target>-<k>.log); default 1
#   RECORD_TO_PDF_MAX_LEN=N   the longest RecordToPdf input (default 512)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-60}
shift || true
all=(PageNumbers Expressions RecordLine Script TagsWrap RecordToPdf)
targets=("${@:-${all[@]}}")

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCF_FUZZ=ON -DCF_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice cmake --build build-fuzz -j"${JOBS:-2}" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  artifacts=build-fuzz/artifacts/$t
  mkdir -p "$work" "$artifacts"
  log=build-fuzz/fuzz-$t.log
  echo "== $t: ${seconds}s (log $log)"
  extra=()
  workers=${WORKERS:-1}
  [ "$workers" -gt 1 ] && extra+=(-jobs="$workers" -workers="$workers")
  # The whole road runs on inputs of record size (a record is a few hundred bytes): a long input
  # costs a run as long as it is, and lines longer than the record buffer (10 240 bytes), where
  # they are cut, are the concern of RecordLine and of the long seed the replay test runs.
  # RECORD_TO_PDF_MAX_LEN=12288 takes the whole road past the cut.
  [ "$t" = RecordToPdf ] && extra+=(-max_len="${RECORD_TO_PDF_MAX_LEN:-512}")
  # Leaks are not looked for (see ASAN_OPTIONS): libFuzzer would otherwise run again every input
  # whose allocations and frees differ in number, as each one that fills a cache does.
  # Side by side, each worker writes fuzz-<k>.log where it runs: in a folder of the target's own.
  mkdir -p "build-fuzz/workers/$t"
  rm -f "build-fuzz/workers/$t"/fuzz-*.log
  status=0
  (cd "build-fuzz/workers/$t" && nice -n 19 ../../fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=30 \
     -rss_limit_mb=2048 -detect_leaks=0 "${extra[@]}" -print_final_stats=1 \
     -artifact_prefix="$root/$artifacts/" "$root/$work" "$root/fuzz/corpus/$t") >"$log" 2>&1 || status=$?
  logs=()
  for worker in "build-fuzz/workers/$t"/fuzz-*.log; do
    [ -e "$worker" ] || continue
    mv "$worker" "build-fuzz/fuzz-$t-$(basename "${worker#*fuzz-}")"
    logs+=("build-fuzz/fuzz-$t-$(basename "${worker#*fuzz-}")")
  done
  [ ${#logs[@]} -gt 0 ] || logs=("$log")
  if [ "$status" -ne 0 ]; then
    echo "$t: finding, see $log ${logs[*]} and $artifacts/" >&2
    exit 1
  fi
  for l in "${logs[@]}"; do
    grep -E '^#[0-9]+[[:space:]]+DONE' "$l" | tail -1 || true
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$l" || true
  done
done
