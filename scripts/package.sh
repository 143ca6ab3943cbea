#!/usr/bin/env bash
# Builds the Debian package quillby_VERSION_ARCH.deb from a clean clone of the committed tree,
# checks it with lintian and its AppStream metainfo with appstreamcli, and tries it in a
# scratch root: the installed program must find its installed lessons and check them without a
# fault. The package is left in out/ (or $OUT).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
out=${OUT:-$PWD/out}
version=$(sed -n 's/^project(quillby VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ "$(dpkg-parsechangelog -S Version)" != "$version" ]; then
    echo "debian/changelog is at $(dpkg-parsechangelog -S Version), CMakeLists.txt at $version"
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

git clone -q . "$work/quillby"
(cd "$work/quillby" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) || {
    tail -40 "$work/build.log"
    exit 1
}
mkdir -p "$out"
rm -f "$out"/quillby_*.deb
cp "$work"/quillby_*.deb "$out"/
deb=$(ls "$out"/quillby_*.deb)
echo "built $deb"

lintian --fail-on error,warning --tag-display-limit 0 "$deb"

# Unpack into a scratch root and run the installed program from somewhere else.
root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/quillby usr/share/quillby/LESSONS/LEARN.1 usr/share/quillby/LESSONS-UK/LEARN.1 \
    usr/share/man/man6/quillby.6.gz \
    usr/share/applications/quillby.desktop usr/share/icons/hicolor/scalable/apps/quillby.svg \
    usr/share/metainfo/io.github.quillby.Quillby.metainfo.xml \
    usr/share/doc/quillby/lessons.md.gz usr/share/doc/quillby/examples/LEARN.4; do
    [ -e "$root/$f" ] || { echo "package lacks /$f"; exit 1; }
done
# The reading font's copyright and licence go with the letters drawn from it.
compgen -G "$root/usr/share/doc/quillby/reading-font-copyright*" >/dev/null ||
    { echo "package lacks the reading font's copyright and licence"; exit 1; }
# What a software centre reads: the metainfo, with the desktop entry it launches, as installed.
appstreamcli validate-tree --no-net --explain "$root"
(cd "$work" && "$root/usr/bin/quillby" --check) | tail -1
(cd "$work" && "$root/usr/bin/quillby" --check LESSONS-UK) | tail -1
echo "package: $(basename "$deb") passes lintian and appstreamcli, and checks its installed lessons"
