#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Idempotent: packages already present are left alone, so repeated runs are quick.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries the product calls
  libtinyxml-dev libcurl4-openssl-dev
  # host tool: audio files
  libsndfile1-dev
  # editor: drawing with Cairo (fonts through FreeType), the X11 window, the devices' own motion
  # and the monitors for knob drags, and the fonts it ships
  libcairo2-dev libfontconfig-dev libx11-dev libxi-dev libxinerama-dev fonts-roboto fonts-dejavu-core
  # editor tests and snapshots: a private X server, synthetic input through it and the cursor's
  # image read back
  xvfb xauth libxtst-dev libxfixes-dev
  # the pointer on a desk of monitors: a private Xorg with the dummy video driver, laid out through
  # RandR
  xserver-xorg-core xserver-xorg-video-dummy libxrandr-dev
  # a window manager on that server, for the tests of keyboard focus as desktops give it
  openbox
  # fuzzing (libFuzzer comes with clang's runtime)
  clang libclang-rt-14-dev
  # a real VST 3 host for the integration tests
  ardour
  # benchmark peers (used by bench/ only)
  libfftw3-dev libzita-convolver-dev sox lv2file x42-plugins
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
