# Sourced by the Wine scripts: the settings our users have — code page 932 (ja_JP.UTF-8), a
# private prefix inside the build tree, no debug chatter — and the prefix made once.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
export LC_ALL=ja_JP.UTF-8
# No Gecko/Mono installers, and no menu builder: it runs when a shortcut is made and would hold
# the test runner's output open.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

# The fonts our windows ask for, as a Japanese Windows has them, mapped to the IPA fonts
# (fonts-ipafont-gothic), which share their metrics: the same text takes the same width, so no
# control covers its neighbour's text. Without the mapping Wine picks a narrower font.
wine_map_fonts() {
  local key='HKCU\Software\Wine\Fonts\Replacements' face
  for face in "ＭＳ ゴシック" "MS Gothic"; do
    wine reg add "$key" /v "$face" /t REG_SZ /d "IPAGothic" /f >/dev/null 2>&1
  done
  for face in "ＭＳ Ｐゴシック" "ＭＳ Pゴシック" "MS PGothic" "MS UI Gothic"; do
    wine reg add "$key" /v "$face" /t REG_SZ /d "IPAPGothic" /f >/dev/null 2>&1
  done
}

# The first start makes the prefix (about 20 s); programs started side by side wait for it.
wine_prefix_ready() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.ready" ]; then
      wineboot --init >/dev/null 2>&1
      wineserver -w
      touch "$WINEPREFIX/.ready"
    fi
    if [ ! -f "$WINEPREFIX/.fonts-ipa" ]; then
      wine_map_fonts
      wineserver -w
      touch "$WINEPREFIX/.fonts-ipa"
    fi
  ) 9>"$WINEPREFIX.lock"
}
