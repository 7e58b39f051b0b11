#!/usr/bin/env bash
# The web page's load time in headless Chromium (software GL): from
# navigation to its first frame drawn, for the posed figure's page and a
# walk loop's, beside the floor of a page that only marks itself drawn.
# Usage: bench/render/page_load.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [RUNS]}
runs=${2:-3}
here=$(cd "$(dirname "$0")/../.." && pwd)
frames="$here/tests/support/page_frames.js"
dir=$(mktemp -d /tmp/quorin-page-bench-XXXXXX)
trap 'rm -rf "$dir"' EXIT

echo '<!DOCTYPE html><html><body><script>document.body.dataset.drawn = "yes";</script></body></html>' >"$dir/floor.html"
"$build/app/quorin-render" -o "$dir/still.html"
"$build/app/quorin-render" -o "$dir/still.glb"
"$build/app/quorin-render" --walk 1 --frames 124 -o "$dir/walk.html"
"$build/app/quorin-render" --walk 1 --frames 124 -o "$dir/walk.glb"

for page in floor still walk; do
  total=0
  for ((i = 0; i < runs; ++i)); do
    ms=$(node "$frames" "file://$dir/$page.html#ui=0" 340 296 "$dir/shot" | sed 's/.*"loadMs":\([0-9]*\).*/\1/')
    total=$((total + ms))
  done
  bytes=$(stat -c %s "$dir/$page.html")
  glb=""
  [ -f "$dir/$page.glb" ] && glb=", its .glb $(stat -c %s "$dir/$page.glb") bytes"
  echo "$page.html: $((total / runs)) ms to the first frame (mean of $runs), $bytes bytes$glb"
done
