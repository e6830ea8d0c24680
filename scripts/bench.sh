#!/usr/bin/env bash
# Builds the benchmarks (build-bench/, Release), runs every benchmark executable one benchmark at
# a time, times the bulk export of 500 consent forms (one worker, and one per core), and prints
# one table: median time and peak memory (maximum resident set of the process running that
# benchmark alone) of each, and the ratio of the whole road (BM_RecordToPdf, to a disk folder and
# to a tmpfs folder) to the floor (BM_FloorJpeg + BM_FloorDeflate). Then a second table: the whole process, record file to closed
# PDF, of consentform-export (each road it has) and of the comparison tools in ../shared/peers,
# timed by hyperfine in rounds that run every command in turn, with the ratio of each to the
# default road as the median of the rounds' ratios (the machine's load drifts; paired ratios hold).
# The native peers (PEERS/native: cairo + Pango, Qt 6's QTextDocument on QPdfWriter, libharu) are
# built from their sources into a scratch folder, and the floor (PEERS/floor: start, read the
# record, write a prepared PDF of the vector road's size durably, end) takes part in the same rounds.
#   scripts/bench.sh            REPETITIONS=5 FORMS=500 by default
#   PEERS=DIR                   the peers' folder (default ../shared/peers beside the repository)
#   PEER_NAMES='wkhtmltopdf reportlab'   the peers timed; ROUNDS=10 RUNS=3 per command and round
#   NATIVE_NAMES='cairo-pango qt6'       the native peers timed (also libharu)
#   WHOLE_ONLY=1                only the whole-process table
set -euo pipefail
cd "$(dirname "$0")/.."

reps=${REPETITIONS:-5}
forms=${FORMS:-500}
build=build-bench
peers_dir=${PEERS:-../shared/peers}
peer_names=${PEER_NAMES:-wkhtmltopdf reportlab}
native_names=${NATIVE_NAMES:-cairo-pango qt6}
rounds=${ROUNDS:-10}
runs=${RUNS:-3}

scripts/install-deps.sh
cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DCF_BENCHMARKS=ON >/dev/null
benches=()
for src in bench/*.cpp; do benches+=("$(basename "${src%.cpp}")"); done
cmake --build $build -j"${JOBS:-2}" --target "${benches[@]}" consentform-export >/dev/null

export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
exe_flags=("")
"$build/consentform-export" --help | grep -q -- '--vector-text' && exe_flags+=("--vector-text")
"$build/consentform-export" --help | grep -q -- '--embed-fonts' && exe_flags+=("--vector-text --embed-fonts")

if [ -z "${WHOLE_ONLY:-}" ]; then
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
for flag in "" "--vector-text"; do
  for j in 1 "$jobs"; do
    tag=$j${flag:+-vector}
    rm -rf "$scratch/out"
    # shellcheck disable=SC2086 # an empty flag is no argument
    /usr/bin/time -f '%e %M' -o "$scratch/bulk-$tag.time" "$build/consentform-export" $flag \
      --jobs "$j" -o "$scratch/out" "$scratch"/records/* >/dev/null
    find "$scratch/out" -name '*.pdf' | wc -l >"$scratch/bulk-$tag.count"
  done
done

# ReportLab's in-process loop (its documents written to a disk folder, not synced) in the same
# run as our in-process figures, by the system's Python as the peers' own scripts run it.
if [ -f "$peers_dir/reportlab/loop.py" ]; then
  /usr/bin/python3 "$peers_dir/reportlab/loop.py" "$peers_dir/record.txt" "$scratch/reportlab-loop" 200 \
    >"$scratch/reportlab-loop.txt" 2>&1 ||
    echo "ReportLab's loop failed: $(tail -1 "$scratch/reportlab-loop.txt")" >"$scratch/reportlab-loop.txt"
fi

python3 - "$scratch" "$forms" "$jobs" <<'PY'
import glob, json, os, re, sys
scratch, forms, jobs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
rows, ms, sizes = [], {}, {}
for path in sorted(glob.glob(os.path.join(scratch, "*.json"))):
    name = os.path.basename(path)[:-5]
    data = json.load(open(path))
    median = [b for b in data["benchmarks"] if b.get("aggregate_name") == "median"][0]
    ms[name] = median["real_time"] * scale[median["time_unit"]]
    if "pdf_bytes" in median:
        sizes[name] = median["pdf_bytes"]
    rss = int(open(os.path.join(scratch, name + ".rss")).read().split()[-1]) / 1024
    rows.append((name, ms[name], rss))
print("| benchmark | median | peak memory | file |")
print("|---|---:|---:|---:|")
for name, t, rss in rows:
    shown = f"{t * 1000:.1f} µs" if t < 1 else f"{t:.2f} ms"
    size = f"{sizes[name] / 1024:.1f} KB" if name in sizes else ""
    print(f"| {name} | {shown} | {rss:.0f} MB | {size} |")
bulk = {}
for path in sorted(glob.glob(os.path.join(scratch, "bulk-*.time"))):
    tag = os.path.basename(path)[5:-5]
    secs, kb = open(path).read().split()
    written = int(open(os.path.join(scratch, f"bulk-{tag}.count")).read())
    j, vector = tag.split("-")[0], tag.endswith("-vector")
    bulk[tag] = (float(secs), vector)
    road = ", --vector-text" if vector else ""
    print(f"| bulk: {forms} records in one call, --jobs {j}{road} ({written} PDFs) | "
          f"{float(secs):.2f} s | {int(kb) / 1024:.0f} MB |")
# Each road twice: to a disk folder (synced: the file is durable when the run ends) and to a
# tmpfs folder (the same work without the wait for the disk).
where = {"": "to disk, synced", "Tmpfs": "to tmpfs, no disk wait"}
floor = ms.get("BM_FloorJpeg", 0) + ms.get("BM_FloorDeflate", 0)
print()
for suffix, label in where.items():
    road = ms.get("BM_RecordToPdf" + suffix)
    if road and floor:
        print(f"whole road / floor ({label}): {road:.2f} ms / {floor:.2f} ms = "
              f"{road / floor:.2f}x (target 1.5x)")
for suffix, label in where.items():
    picture, vector = ms.get("BM_RecordToPdf" + suffix), ms.get("BM_RecordToPdfVectorText" + suffix)
    if picture and vector:
        print(f"picture road / vector road, in process ({label}): {picture:.2f} ms / "
              f"{vector:.2f} ms = {picture / vector:.1f}x "
              "(target at least 10x, the vector road under 3 ms)")
loop = os.path.join(scratch, "reportlab-loop.txt")
if os.path.exists(loop):
    text = open(loop).read().strip()
    print(text)
    found = re.search(r"median ([0-9.]+)", text)
    for suffix, label in where.items():
        vector = ms.get("BM_RecordToPdfVectorText" + suffix)
        if found and vector:
            print(f"ReportLab in process / vector road ({label}): {float(found.group(1)):.2f} ms / "
                  f"{vector:.2f} ms = {float(found.group(1)) / vector:.1f}x")
for tag, (secs, vector) in bulk.items():
    target = "2 s" if vector else "10 s"
    print(f"bulk {tag}: {secs / max(forms, 1) * 1000:.2f} ms per form "
          f"(target: {forms} forms under {target} with one worker)")
PY
fi

# Whole process, record file to closed PDF: our program and the peers in turn, in rounds.
if [ ! -x "$peers_dir/run-all.sh" ]; then
  echo "no peers at $peers_dir (set PEERS=DIR): whole-process table left out" >&2
  exit 0
fi
peers_dir=$(cd "$peers_dir" && pwd)
record="$peers_dir/record.txt"
mkdir -p "$scratch/drive/FIR" "$scratch/peers"
cp "$record" "$scratch/drive/FIR/N"
export CONSENTFORM_DRIVE_C="$scratch/drive"
names=() commands=()
for flag in "${exe_flags[@]}"; do
  names+=("consentform-export${flag:+ $flag}")
  # shellcheck disable=SC2001 # the flags as a file name
  commands+=("$PWD/$build/consentform-export $flag -o $scratch/peers/consentform$(sed 's/ *--/-/g' <<<"$flag").pdf")
done
# The floor writes a file of the vector road's size.
mkdir -p "$scratch/native"
cc -O2 -o "$scratch/native/floor" "$peers_dir/floor/floor.c"
"$build/consentform-export" --vector-text -o "$scratch/floor-template.pdf" >/dev/null
names+=("floor")
commands+=("$scratch/native/floor $record $scratch/peers/floor.pdf $scratch/floor-template.pdf")
# The native peers, each built by its own build script in a copy of its folder.
for peer in $native_names; do
  folder=$peer
  [ "$peer" = libharu ] || [ "$peer" = cairo-pango ] || [ "$peer" = qt6 ] ||
    { echo "no native peer $peer" >&2; exit 1; }
  cp -r "$peers_dir/native/$folder" "$scratch/native/"
  if ! "$scratch/native/$folder/build.sh" >"$scratch/$peer.err" 2>&1; then
    echo "native peer $peer left out: it does not build: $(tail -1 "$scratch/$peer.err")" >&2
    continue
  fi
  program=$(find "$scratch/native/$folder" -maxdepth 1 -type f -name 'consent-*' -perm -u+x | head -1)
  command="$program $record $scratch/peers/$peer.pdf"
  # shellcheck disable=SC2086 # the command is words
  if ! $command >/dev/null 2>"$scratch/$peer.err"; then
    echo "native peer $peer left out: $(tail -1 "$scratch/$peer.err")" >&2
    continue
  fi
  names+=("$peer")
  commands+=("$command")
done
listing=$(OUT="$scratch/peers" "$peers_dir/run-all.sh" --list "$record")
for peer in $peer_names; do
  line=$(grep "^$peer: " <<<"$listing") || { echo "no peer $peer in $peers_dir" >&2; exit 1; }
  # A peer whose tool is not installed (see the peers' README) is left out, with the reason.
  # shellcheck disable=SC2086 # the listed command is words
  if ! ${line#"$peer: "} >/dev/null 2>"$scratch/$peer.err"; then
    echo "peer $peer left out: $(tail -1 "$scratch/$peer.err")" >&2
    continue
  fi
  names+=("$peer")
  commands+=("${line#"$peer: "}")
done
args=()
for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${commands[$i]}"); done
for r in $(seq 1 "$rounds"); do
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$scratch/whole-$r.json" \
    "${args[@]}" >/dev/null
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$scratch" "$rounds" <<'PY'
import json, os, statistics, sys
scratch, rounds = sys.argv[1], int(sys.argv[2])
times = {}  # name -> list of per-round medians (s)
for r in range(1, rounds + 1):
    for result in json.load(open(os.path.join(scratch, f"whole-{r}.json")))["results"]:
        times.setdefault(result["command"], []).append(statistics.median(result["times"]))
names = list(times)
base = names[0]
print("\n| whole process, record file to closed PDF | median | min of round medians | "
      "× the default road (median of paired rounds) |")
print("|---|---:|---:|---:|")
for name in names:
    ratio = statistics.median(t / b for t, b in zip(times[name], times[base]))
    print(f"| {name} | {statistics.median(times[name]) * 1000:.1f} ms | "
          f"{min(times[name]) * 1000:.1f} ms | {ratio:.2f} |")
roads = [n for n in names if n.startswith("consentform-export")]
for name in names[1:]:
    if name in roads:
        continue
    for road in roads:
        ratio = statistics.median(p / o for p, o in zip(times[name], times[road]))
        if name == "floor":
            print(f"{road} takes {1 / ratio:.2f}x the floor's time (paired over {rounds} rounds)")
        else:
            print(f"{road} is {ratio:.2f}x faster than {name} (paired over {rounds} rounds)")
PY
