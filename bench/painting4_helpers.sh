#!/usr/bin/env bash
# Painting 4 with and without its helper threads, on all processors and on one or two of them:
# the preview at zoom 100 % of the bench photo and full renders of a 1280 x 800 and the
# 4000 x 3000 photo, each with --helpers 0 and with the default helpers (or any other counts
# given in HELPERS), runs interleaved. Prints one table row per case: wall time and processor
# time (user + system, all threads) of the render itself, median and range over the repeats,
# and checks that every run of a case gives the same picture and strokes. Where more counts
# than 0 were run, a line per case and processors names the fastest count whose processor time
# is at most 1.5 times that of --helpers 0 and how the default compares with it.
#
#   bench/painting4_helpers.sh [REPEATS]          (default 3)
#   RENDER=path/to/atelvion-render CASES="preview full-1280 full-4000" CPUS="0 0,1 all"
#   HELPERS="0 1 2 3 4 5 6 7 default"
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-3}
build=${BUILD_DIR:-build/release}
render=${RENDER:-$build/bench/atelvion-render}
cases=${CASES:-preview full-1280 full-4000}
cpus=${CPUS:-0 0,1 all}
counts=${HELPERS:-0 default}
[ -x "$render" ] || cmake --build "$build" --target atelvion-render
[ -f bench/data/photo-4000x3000.png ] || BUILD_DIR=$build bench/make-photo.sh >/dev/null
if [ ! -f bench/data/photo-1280x800.png ]; then
  [ -x "$build/bench/make-bench-photo" ] || cmake --build "$build" --target make-bench-photo
  "$build/bench/make-bench-photo" /usr/share/libjxl-testdata/jxl/flower/flower.png bench/data/photo-1280x800.png 1280 800
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

args_of() {
  case $1 in
    preview) echo "--preview --repeat 5 bench/data/photo-4000x3000.png" ;;
    full-1280) echo "bench/data/photo-1280x800.png" ;;
    full-4000) echo "bench/data/photo-4000x3000.png" ;;
    *) echo "unknown case $1" >&2; exit 2 ;;
  esac
}

for ((r = 1; r <= repeats; r++)); do
  for c in $cases; do
    for p in $cpus; do
      for h in $counts; do
        pin=()
        [ "$p" = all ] || pin=(taskset -c "$p")
        helpers=()
        [ "$h" = default ] || helpers=(--helpers "$h")
        # shellcheck disable=SC2046
        line=$("${pin[@]}" "$render" --effect 7 "${helpers[@]}" $(args_of "$c") "$out/picture.png")
        echo "$c $p $h $line" | tee -a "$out/runs" >&2
      done
    done
  done
done

python3 - "$out/runs" "$cases" "$cpus" "$counts" <<'EOF'
import re, statistics, sys
runs, cases, cpus, counts = sys.argv[1], sys.argv[2].split(), sys.argv[3].split(), sys.argv[4].split()
rows = {}
for line in open(runs):
    c, p, h, rest = line.split(" ", 3)
    f = dict(re.findall(r"(\w+)=(\S+)", rest))
    rows.setdefault((c, p, h), []).append(f)
names = {"preview": "preview 100 % (bench photo)", "full-1280": "full render 1280 x 800",
         "full-4000": "full render 4000 x 3000"}
print("| Case | Processors | Helpers | Wall (median; range) | Processor time (median; range) |")
print("|---|---|---|---|---|")
bad = False
verdicts = []
for c in cases:
    pictures = {(f["hash"], f.get("strokes"), f.get("svg")) for k, v in rows.items() if k[0] == c for f in v}
    if len(pictures) != 1:
        bad = True
        print("DIFFERENT PICTURES for %s: %s" % (c, sorted(pictures)), file=sys.stderr)
    for p in cpus:
        medians = {}
        for h in counts:
            v = rows.get((c, p, h), [])
            if not v:
                continue
            wall = [float(f["ms"]) for f in v]
            cpu = [float(f["cpu_ms"]) for f in v]
            medians[h] = (statistics.median(wall), statistics.median(cpu))
            fmt = lambda xs: "%.0f ms; %.0f to %.0f" % (statistics.median(xs), min(xs), max(xs)) if max(xs) < 10000 \
                else "%.1f s; %.1f to %.1f" % (statistics.median(xs) / 1000, min(xs) / 1000, max(xs) / 1000)
            print("| %s | %s | %s | %s | %s |" % (names[c], "all" if p == "all" else "taskset -c " + p,
                                                   "default" if h == "default" else "--helpers " + h, fmt(wall), fmt(cpu)))
        fixed = {h: m for h, m in medians.items() if h != "default"}
        if "0" in medians and "default" in medians and len(fixed) > 1:
            allowed = {h: m for h, m in fixed.items() if m[1] <= 1.5 * medians["0"][1]}
            best = min(allowed, key=lambda h: allowed[h][0])
            ratio = medians["default"][0] / allowed[best][0]
            verdicts.append("%s, %s: fastest within 1.5 times the processor time of --helpers 0: --helpers %s, "
                            "%.1f s; the default %.1f s, %.2f times that (%s)"
                            % (names[c], "all" if p == "all" else "taskset -c " + p, best, allowed[best][0] / 1000,
                               medians["default"][0] / 1000, ratio, "within 10 %" if ratio <= 1.1 else "SLOWER"))
for v in verdicts:
    print(v)
sys.exit(1 if bad else 0)
EOF
