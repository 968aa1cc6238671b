#!/usr/bin/env bash
# Shows that a release is reproducible: clones the last commit twice into fresh folders, runs
# `make release` in each, and compares the artefacts byte for byte. The artefacts of the first
# clone are kept in build/reproducible/ (its Zelko.exe is what `make test-release` tries out).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=$(mktemp -d /tmp/zelko-repro.XXXXXX)
trap 'rm -rf "$work"' EXIT

for n in a b; do
  git clone -q --no-hardlinks "$root" "$work/$n"
  echo "check-reproducible: make release in $work/$n"
  make -C "$work/$n" release > "$work/$n.log" 2>&1 || { tail -40 "$work/$n.log"; exit 1; }
done

status=0
count=0
for f in "$work"/a/build/release/*.zip "$work"/a/build/release/*.deb; do
  name=$(basename "$f")
  count=$((count + 1))
  if cmp "$f" "$work/b/build/release/$name"; then
    echo "  same: $name ($(stat -c %s "$f") bytes)"
  else
    echo "  DIFFERENT: $name" >&2
    status=1
    case "$name" in *.zip)   # which member
      mkdir -p "$work/ua" "$work/ub"
      unzip -q -o "$f" -d "$work/ua" && unzip -q -o "$work/b/build/release/$name" -d "$work/ub"
      diff -r "$work/ua" "$work/ub" >&2 || true ;;
    esac
  fi
done
if [ "$count" -ne 2 ]; then
  echo "check-reproducible: expected a zip and a deb, found $count artefacts" >&2
  status=1
fi
rm -rf build/reproducible
mkdir -p build/reproducible
cp "$work"/a/build/release/*.zip "$work"/a/build/release/*.deb build/reproducible/
exit $status
