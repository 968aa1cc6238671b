#!/usr/bin/env bash
# Builds the release artefacts from this tree into build/release/:
#   zelko-VERSION-win32.zip  Zelko.exe (stripped, the decryption stub appended), Zelko.chm, the
#                            Japanese readme (Shift-JIS, CRLF), the licence and SHA256SUMS.txt
#   zelko_VERSION_amd64.deb  the command-line tool, its manual page, copyright and changelog
# The same commit gives the same bytes anywhere: every date is the last commit's, the build's
# own path is mapped out of the binaries, archive members are sorted and owned by root.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
JOBS=${JOBS:-2}

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export TZ=UTC LC_ALL=C.UTF-8
umask 022

out=build/release
rm -rf "$out"
mkdir -p "$out"

# Only the targets the artefacts need: no tests, no benchmarks.
cmake -S . -B "$out/win" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DBUILD_TESTING=OFF -DZELKO_RELEASE=ON
cmake --build "$out/win" --target Zelko -j "$JOBS"
cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DZELKO_RELEASE=ON -DCMAKE_CXX_FLAGS="-fstack-protector-strong -D_FORTIFY_SOURCE=2" \
  -DCMAKE_EXE_LINKER_FLAGS="-s -Wl,-z,relro -Wl,-z,now"
cmake --build "$out/native" --target zelko -j "$JOBS"

version=$("$out/native/cli/zelko" --version | sed -n 's/^zelko //p')
[ -n "$version" ] || { echo "release: no version from zelko --version" >&2; exit 1; }

# Fixed metadata of a staged tree: the commit's time, owner-writable only.
settle() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -exec chmod 0644 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# --- the Windows zip
zipname=zelko-$version-win32
stage=$out/stage/$zipname
mkdir -p "$stage"
cp "$out/win/Zelko.exe" "$out/win/Zelko.chm" "$stage/"
perl scripts/chm-fix-time.pl "$stage/Zelko.chm" "$SOURCE_DATE_EPOCH"
iconv -f UTF-8 -t CP932 "$out/win/packaging/readme.txt" | sed 's/$/\r/' > "$stage/readme.txt"
sed 's/$/\r/' LICENSE > "$stage/LICENSE.txt"
(cd "$stage" && sha256sum LICENSE.txt Zelko.chm Zelko.exe readme.txt > SHA256SUMS.txt)
settle "$out/stage"
exe_size=$(stat -c %s "$stage/Zelko.exe")
if [ "$exe_size" -gt 450000 ]; then
  echo "release: Zelko.exe is $exe_size bytes, more than 450000" >&2
  exit 1
fi
if [ "$(tail -c 8 "$stage/Zelko.exe")" != ZELKSTUB ]; then
  echo "release: Zelko.exe carries no decryption stub" >&2
  exit 1
fi
(cd "$out/stage" && zip -X -D -9 -q "$root/$out/$zipname.zip" \
  $(printf '%s\n' "$zipname"/* | LC_ALL=C sort))

# --- the Debian package
deb=$out/stage/deb
mkdir -p "$deb/usr/bin"
objcopy --remove-section=.comment "$out/native/cli/zelko" "$deb/usr/bin/zelko"   # compiler banners
mkdir -p "$deb/usr/share/man/man1" "$deb/usr/share/doc/zelko" "$deb/DEBIAN"
gzip -9n < "$out/native/packaging/zelko.1" > "$deb/usr/share/man/man1/zelko.1.gz"
gzip -9n < "$out/native/packaging/deb/changelog" > "$deb/usr/share/doc/zelko/changelog.gz"
cp packaging/deb/copyright "$deb/usr/share/doc/zelko/copyright"
# The libraries the tool links, as the package's dependencies (dpkg-shlibdeps reads a control
# file of a source package: a minimal one in a scratch folder).
shl=$out/stage/shlibdeps
mkdir -p "$shl/debian"
printf 'Source: zelko\n\nPackage: zelko\nArchitecture: any\n' > "$shl/debian/control"
depends=$(cd "$shl" && dpkg-shlibdeps -O "$root/$deb/usr/bin/zelko" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "release: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# Installed-Size in KiB as dpkg counts it: each file rounded up, one for each folder.
size=$(find "$deb" -path "$deb/DEBIAN" -prune -o -type f -printf '%s\n' |
       awk '{ k += int(($1 + 1023) / 1024) } END { print k }')
size=$((size + $(find "$deb" -path "$deb/DEBIAN" -prune -o -type d -print | wc -l)))
sed -e "s/%INSTALLED_SIZE%/$size/" -e "s/%DEPENDS%/$depends/" \
  "$out/native/packaging/deb/control" > "$deb/DEBIAN/control"
(cd "$deb" && find usr -type f | LC_ALL=C sort | xargs md5sum > DEBIAN/md5sums)
settle "$deb"
chmod 0755 "$deb/usr/bin/zelko"
debname=zelko_${version}_amd64.deb
dpkg-deb --root-owner-group -Zxz --build "$deb" "$out/$debname" >/dev/null

if command -v lintian >/dev/null; then
  lintian --fail-on error "$out/$debname"
fi

echo "release $version ($(date -u -d "@$SOURCE_DATE_EPOCH" +%F)):"
(cd "$out" && for f in "$zipname.zip" "$debname"; do
  printf '  %-32s %9s bytes  sha256 %s\n' "$f" "$(stat -c %s "$f")" "$(sha256sum < "$f" | cut -c1-64)"
done)
echo "  Zelko.exe in the zip: $exe_size bytes"
