# Sourced by the Windows test scripts: a fresh, throwaway Wine prefix for this shell, removed
# when the shell exits.
#   wine_prefix_start      makes it (a few seconds)
#   wine_run PROGRAM ARGS  runs a Windows program in it
#   wine_wait              waits until every program in it has ended
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

wine_scratch=$(mktemp -d)
export WINEPREFIX="$wine_scratch/prefix" WINEDEBUG=-all
# No Mono or Gecko installers; shortcuts made inside the prefix write nothing into this machine's
# own menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine reads Unix file names in the locale's character set: Hangul paths need UTF-8.
export LC_ALL=C.UTF-8

wine_prefix_cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$wine_scratch"
}
trap wine_prefix_cleanup EXIT

wine_prefix_start() {
  local started=$SECONDS
  "$wine" wineboot --init >/dev/null 2>&1
  # Wine has no Windows fonts of its own here: the dialog fonts (Tahoma, MS Shell Dlg, and Segoe
  # UI and Malgun Gothic as a Korean Windows has them) become the system's Korean sans-serif, not
  # whatever fontconfig would pick for each.
  local font fonts_reg=$wine_scratch/fonts.reg
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n' >"$fonts_reg"
  for font in "MS Shell Dlg" "MS Shell Dlg 2" Tahoma "Segoe UI" "Malgun Gothic"; do
    printf '"%s"="NanumGothic"\n' "$font" >>"$fonts_reg"
  done
  # Windows' own fonts for ✅, ❌ and ⚠️, which the window draws in one colour as Windows does:
  # Symbola's outlines (the colour emoji font of this machine is bitmaps that Wine cannot draw).
  for font in "Segoe UI Emoji" "Segoe UI Symbol"; do
    printf '"%s"="Symbola"\n' "$font" >>"$fonts_reg"
  done
  "$wine" regedit /S "$fonts_reg" >/dev/null 2>&1
  "$wineserver" -w
  echo "windows: fresh Wine prefix made in $((SECONDS - started)) s"
}

wine_run() { "$wine" "$@"; }
wine_wait() { "$wineserver" -w; }
