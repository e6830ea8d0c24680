#!/usr/bin/env bash
# Builds the benchmarks (build-bench/, Release), runs every benchmark executable one benchmark at
# a time, times the bulk export of 500 consent forms (one worker, and one per core), and prints
# one table: median time and peak memory (maximum resident set of the process running that
# benchmark alone) of each, and the ratio of the whole road (BM_RecordToPdf) to the floor
# (BM_FloorJpeg + BM_FloorDeflate).
#   scripts/bench.sh            REPETITIONS=5 FORMS=500 by default
set -euo pipefail
cd "$(dirname "$0")/.."

reps=${REPETITIONS:-5}
forms=${FORMS:-500}
build=build-bench

scripts/install-deps.sh
cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DCF_BENCHMARKS=ON >/dev/null
benches=()
for src in bench/*.cpp; do benches+=("$(basename "${src%.cpp}")"); done
cmake --build $build -j"${JOBS:-2}" --target "${benches[@]}" consentform-export >/dev/null

export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for exe in "${benches[@]}"; do
  for name in $("$build/bench/$exe" --benchmark_list_tests); do
    /usr/bin/time -f '%M' -o "$scratch/$name.rss" "$build/bench/$exe" --benchmark_filter="^$name\$" \
      --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
      --benchmark_format=json --benchmark_out="$scratch/$name.json" >/dev/null 2>"$scratch/$name.err"
  done
done

# Bulk: 500 records in one call into one folder.
mkdir -p "$scratch/records"
for i in $(seq -w 1 "$forms"); do
  printf 'ALFA IFN;Guarantor %s Țăranu-Popescu;01.02.2018\r\n' "$i" >"$scratch/records/$i"
done
jobs=$(nproc)
for j in 1 "$jobs"; do
  rm -rf "$scratch/out"
  /usr/bin/time -f '%e %M' -o "$scratch/bulk-$j.time" "$build/consentform-export" --jobs "$j" \
    -o "$scratch/out" "$scratch"/records/* >/dev/null
  find "$scratch/out" -name '*.pdf' | wc -l >"$scratch/bulk-$j.count"
done

python3 - "$scratch" "$forms" "$jobs" <<'PY'
import glob, json, os, sys
scratch, forms, jobs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
rows, ms = [], {}
for path in sorted(glob.glob(os.path.join(scratch, "*.json"))):
    name = os.path.basename(path)[:-5]
    data = json.load(open(path))
    median = [b for b in data["benchmarks"] if b.get("aggregate_name") == "median"][0]
    ms[name] = median["real_time"] * scale[median["time_unit"]]
    rss = int(open(os.path.join(scratch, name + ".rss")).read().split()[-1]) / 1024
    rows.append((name, ms[name], rss))
print("| benchmark | median | peak memory |")
print("|---|---:|---:|")
for name, t, rss in rows:
    shown = f"{t * 1000:.1f} µs" if t < 1 else f"{t:.2f} ms"
    print(f"| {name} | {shown} | {rss:.0f} MB |")
bulk = {}
for j in sorted({1, jobs}):
    secs, kb = open(os.path.join(scratch, f"bulk-{j}.time")).read().split()
    written = int(open(os.path.join(scratch, f"bulk-{j}.count")).read())
    bulk[j] = float(secs)
    print(f"| bulk: {forms} records in one call, --jobs {j} ({written} PDFs) | {float(secs):.2f} s | "
          f"{int(kb) / 1024:.0f} MB |")
floor = ms.get("BM_FloorJpeg", 0) + ms.get("BM_FloorDeflate", 0)
if "BM_RecordToPdf" in ms and floor:
    print(f"\nwhole road / floor: {ms['BM_RecordToPdf']:.2f} ms / {floor:.2f} ms = "
          f"{ms['BM_RecordToPdf'] / floor:.2f}x (target 2.5x)")
else:
    print(f"\nwhole road / floor: BM_RecordToPdf not built yet; floor {floor:.2f} ms")
for j, secs in bulk.items():
    print(f"bulk --jobs {j}: {secs / max(forms, 1) * 1000:.1f} ms per form (target: 500 forms under 10 s)")
PY
