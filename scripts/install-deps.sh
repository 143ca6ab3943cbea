#!/usr/bin/env bash
# Install the Debian packages that building, running and testing Quillby need; with the
# argument "web", those that the browser build and its tests need (scripts/web.sh).
# Packages already present are skipped; sudo is used when not running as root.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    libncurses-dev libsdl2-dev libx11-dev libstb-dev console-data fonts-sil-andika otf2bdf
    libespeak-ng-dev espeak-ng-data
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    tmux xvfb xdotool xterm libxtst-dev vim clang libclang-rt-14-dev clang-format clang-tidy shellcheck
    imagemagick sqlite3 openssl libcurl4-openssl-dev
    debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream
)
# The record store's test runs on node (a node that comes with its own npm needs no Debian npm).
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)
if [ "${1:-}" = web ]; then
    # poppler-utils: pdfinfo and pdftoppm, for the worksheets printed by bench/worksheet_sheets.sh
    packages=(cmake make console-data fonts-sil-andika otf2bdf emscripten chromium gzip zopfli libxml2-utils poppler-utils)
    # A node that comes with its own npm conflicts with Debian's npm package.
    command -v npm > /dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
