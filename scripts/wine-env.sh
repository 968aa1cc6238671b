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
  ) 9>"$WINEPREFIX.lock"
}
