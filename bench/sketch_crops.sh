#!/usr/bin/env bash
# Bench-only: the seven sketches beside OpenCV's pencilSketch and ImageMagick's -charcoal 2 on
# one photo, at full size and as 100 % crops, with the measures of bench/sketch_measures.py.
#
#   bench/sketch_crops.sh PHOTO OUTDIR [CROP]     CROP as WxH+X+Y (default 300x300+100+100)
#
# Writes OUTDIR/<effect>.png (full size), OUTDIR/crop-<effect>.png and OUTDIR/crops.png (all
# crops in a row, the photo's first). Installs python3-opencv and imagemagick when missing;
# never part of ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { sed -n '2,9p' "$0"; exit 2; }
photo=$1 out=$2 crop=${3:-300x300+100+100}
sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
if [ ! -x /usr/bin/convert ]; then
  echo "Installing imagemagick for the bench peers"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq imagemagick >/dev/null
fi
build=${BUILD_DIR:-build/test}
render=$build/bench/atelvion-render
[ -x "$render" ] || cmake --build "$build" --target atelvion-render
mkdir -p "$out"
/usr/bin/convert "$photo" -strip +repage "PNG24:$out/photo.png"
names=(photo)
for e in 0 1 2 3 21 23 24; do
  "$render" --effect "$e" "$out/photo.png" "$out/e$e.png" >/dev/null
  names+=("e$e")
done
bench/peers.sh render pencil "$out/photo.png" "$out/opencv-pencil.png" >/dev/null
/usr/bin/convert "$out/photo.png" -charcoal 2 "$out/charcoal.png"
names+=(opencv-pencil charcoal)
crops=()
for n in "${names[@]}"; do
  /usr/bin/convert "$out/$n.png" -crop "$crop" +repage "$out/crop-$n.png"
  crops+=("$out/crop-$n.png")
  [ "$n" = photo ] || echo "$n $(/usr/bin/python3 bench/sketch_measures.py "$out/photo.png" "$out/$n.png")"
done
/usr/bin/convert "${crops[@]}" -bordercolor '#808080' -border 2 +append "$out/crops.png"
echo "$out/crops.png"
