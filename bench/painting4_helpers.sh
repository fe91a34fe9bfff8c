#!/usr/bin/env bash
# Painting 4 with and without its helper threads, on all processors and on one or two of them:
# the preview at zoom 100 % of the bench photo and full renders of a 1280 x 800 and the
# 4000 x 3000 photo, each with --helpers 0 and with the default helpers, runs interleaved.
# Prints one table row per case: wall time and processor time (user + system, all threads) of
# the render itself, median and range over the repeats, and checks that every run of a case
# gives the same picture and strokes.
#
#   bench/painting4_helpers.sh [REPEATS]          (default 3)
#   RENDER=path/to/atelvion-render CASES="preview full-1280 full-4000" CPUS="0 0,1 all"
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-3}
build=${BUILD_DIR:-build/release}
render=${RENDER:-$build/bench/atelvion-render}
cases=${CASES:-preview full-1280 full-4000}
cpus=${CPUS:-0 0,1 all}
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
      for h in 0 default; do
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

python3 - "$out/runs" "$cases" "$cpus" <<'EOF'
import re, statistics, sys
runs, cases, cpus = sys.argv[1], sys.argv[2].split(), sys.argv[3].split()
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
for c in cases:
    pictures = {(f["hash"], f.get("strokes"), f.get("svg")) for k, v in rows.items() if k[0] == c for f in v}
    if len(pictures) != 1:
        bad = True
        print("DIFFERENT PICTURES for %s: %s" % (c, sorted(pictures)), file=sys.stderr)
    for p in cpus:
        for h in ("0", "default"):
            v = rows.get((c, p, h), [])
            if not v:
                continue
            wall = [float(f["ms"]) for f in v]
            cpu = [float(f["cpu_ms"]) for f in v]
            fmt = lambda xs: "%.0f ms; %.0f to %.0f" % (statistics.median(xs), min(xs), max(xs)) if max(xs) < 10000 \
                else "%.1f s; %.1f to %.1f" % (statistics.median(xs) / 1000, min(xs) / 1000, max(xs) / 1000)
            print("| %s | %s | %s | %s | %s |" % (names[c], "all" if p == "all" else "taskset -c " + p,
                                                   "--helpers 0" if h == "0" else "default", fmt(wall), fmt(cpu)))
sys.exit(1 if bad else 0)
EOF
