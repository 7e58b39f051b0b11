#!/usr/bin/env bash
# Installs what building needs on Debian 12 (with --test also what the tests
# need, with --bench what bench/ needs), and unpacks the CImg header into
# third_party/. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

build_pkgs=(build-essential cmake pkg-config libfltk1.3-dev fluid libgl-dev libglu1-mesa-dev
  libgl1-mesa-dri libegl-dev libpng-dev libjpeg-dev zlib1g-dev libx11-dev
  libtinygltf-dev nlohmann-json3-dev libstb-dev libmeshoptimizer-dev
  libavcodec-dev libavformat-dev libavfilter-dev libswscale-dev libavutil-dev)
test_pkgs=(libgtest-dev libbenchmark-dev xvfb xauth xdotool xclip fonts-dejavu-core clang
  libclang-rt-14-dev util-linux locales libtinyobjloader-dev parallel python3-yaml blender python3-numpy assimp-utils
  ffmpeg chromium)

bench_pkgs=(libbenchmark-dev xvfb xauth fonts-dejavu-core valgrind)

pkgs=("${build_pkgs[@]}")
tests=0
for arg in "$@"; do
  case "$arg" in
    --test) pkgs+=("${test_pkgs[@]}"); tests=1 ;;
    --bench) pkgs+=("${bench_pkgs[@]}") ;;
    *) echo "usage: $0 [--test] [--bench]" >&2; exit 2 ;;
  esac
done

# The web pages carry three.js, an npm package, and the tests read glTF
# files with the Khronos validator, another, run with node; Debian's node
# and npm serve unless the machine has its own.
if ! command -v npm >/dev/null; then pkgs+=(nodejs npm); fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# CImg is one header, but the cimg-dev package pulls in OpenCV's development
# packages. Debian's own package is downloaded and only its header unpacked.
if [ ! -f third_party/cimg/usr/include/CImg.h ] && [ ! -f /usr/include/CImg.h ]; then
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get download cimg-dev >/dev/null 2>&1) || {
    $sudo apt-get update -qq && (cd "$tmp" && apt-get download cimg-dev)
  }
  mkdir -p third_party/cimg
  dpkg -x "$tmp"/cimg-dev_*.deb third_party/cimg
  rm -rf "$tmp"
fi

# three.js goes where the build looks for it, third_party/node_modules.
if [ ! -f third_party/node_modules/three/build/three.core.js ]; then
  npm install --prefix third_party --no-audit --no-fund --loglevel=error three@0.188.0
fi

# The validator goes where the tests look for it, third_party/node_modules.
if [ $tests -eq 1 ] && [ ! -f third_party/node_modules/gltf-validator/package.json ]; then
  npm install --prefix third_party --no-audit --no-fund --loglevel=error gltf-validator@2.0.0-dev.3.10
fi
