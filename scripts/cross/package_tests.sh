#!/usr/bin/env bash
# The Windows packages under Wine as a user meets them, on an X display without a window manager
# (windows_tests.sh runs this under xvfb-run): the zip unpacked into a folder whose path holds a
# space and Hangul, the program started from there and used; then the installer, the installed
# program and the uninstaller, all silent. Saves a screenshot of the window on the way.
# Usage: scripts/cross/package_tests.sh ZIP SETUP_EXE SCREENSHOT_PNG
set -euo pipefail
cd "$(dirname "$0")/../.."
zip_file=$(realpath "$1")
setup_exe=$(realpath "$2")
screenshot=$3

source scripts/cross/wine_prefix.sh
# A command that fails outside the checks below still says where.
set -E
trap 'echo "package tests: FAILED at line $LINENO: $BASH_COMMAND" >&2' ERR
wine_prefix_start

app_title="Ricoh 이메일 스캔 주소록 등록기 (다중)"
shortcut_name="Ricoh 이메일 스캔 주소록 등록기"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\scan-addressbook'

fail() {
  echo "package tests: FAILED: $*" >&2
  exit 1
}
pass() { echo "package tests: ok: $*"; }

# The id of the first shown window whose title is exactly this, or nothing after a minute. A search
# fails now and then when a window goes away while it looks (an X error), so it is simply repeated.
find_window() {
  local pattern id
  pattern="^$(printf '%s' "$1" | sed 's/[][()\\.*+?^$|{}]/\\&/g')\$"
  for _ in $(seq 120); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
}

# What the focused widget copies to the clipboard (Ctrl+C), as the X clipboard shows it.
copied_text() {
  xclip -selection clipboard -i </dev/null
  xdotool key ctrl+c
  local text=""
  for _ in $(seq 50); do
    text=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r') || true
    [ -n "$text" ] && break
    sleep 0.1
  done
  printf '%s' "$text"
}

program_pid=""
# Starts the program from its own folder, as a double-click does, with standard output in a file.
start_program() {
  local exe=$1 out=$2
  (cd "$(dirname "$exe")" && exec "$wine" "$exe" >"$out" 2>&1) &
  program_pid=$!
}

# Closes the main window as a user does (Alt+F4) and waits for the program to end. A window just
# shown may not take the focus yet (xdotool fails, or the key goes nowhere): asked again every 2 s.
close_program() {
  local window=$1 tick
  for tick in $(seq 0 149); do
    kill -0 "$program_pid" 2>/dev/null || return 0
    if ((tick % 20 == 0)); then
      timeout 5 xdotool windowfocus --sync "$window" key alt+F4 2>/dev/null || true
    fi
    sleep 0.1
  done
  fail "the program did not end when its window was closed"
}

windows_path_of() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unix_path_of() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
windows_env() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }

# --- the zip, unpacked into a folder whose path holds a space and Hangul
unpacked="$wine_scratch/내 프로그램/스캔 주소록"
mkdir -p "$unpacked"
unzip -q "$zip_file" -d "$unpacked"
exe=$(find "$unpacked" -name scan-addressbook.exe | head -n 1)
[ -n "$exe" ] || fail "the zip holds no scan-addressbook.exe"

python3 - "$exe" <<'PY' || fail "the exe's file properties do not carry its version and name"
import sys
data = open(sys.argv[1], "rb").read()
for text in ("FileVersion", "Ricoh 이메일 스캔 주소록 등록기"):
    assert text.encode("utf-16-le") in data, text
PY
pass "the exe carries its version and description"

stdout_file=$wine_scratch/stdout.txt
start_program "$exe" "$stdout_file"
window=$(find_window "$app_title")
[ -n "$window" ] || fail "no window titled \"$app_title\" appeared (program output: $(head -c 2000 "$stdout_file"))"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 960 ] && [ "$HEIGHT" = 700 ] || fail "the window is ${WIDTH}x$HEIGHT, not 960x700"
pass "the window \"$app_title\" shows at 960x700, started from $(windows_path_of "$exe")"

# Wine's PowerShell knows no printer ports: the list holds the fallback address alone.
tr -d '\r' <"$stdout_file" | grep -q "IP 목록 로드: 192\.168\.0\.100$" ||
  fail "standard output lacks the printer list line: $(head -c 2000 "$stdout_file")"
pass "standard output has the printer list line"

# The console pane shows it too: click into it, select all and copy.
xdotool mousemove --window "$window" 480 480 click 1
xdotool key ctrl+a
console=$(copied_text)
grep -q "IP 목록 로드: 192\.168\.0\.100" <<<"$console" || fail "the console pane does not show the printer list line: $console"
pass "the console pane shows the printer list line"

# One row typed in (from the console, the row's e-mail and name come just before it), then Run.
xdotool key shift+Tab shift+Tab
xdotool type --delay 30 "Hong Gildong"
xdotool key Tab
xdotool type --delay 30 "hong@example.com"
import -window "$window" "$screenshot"
xdotool key Tab Tab Tab space
box=$(find_window "오류")
[ -n "$box" ] || fail "no error box after Run"
box_text=$(copied_text)
grep -qF "이 PC에서 Edge 또는 Chrome을 찾지 못했습니다." <<<"$box_text" &&
  grep -qF "Edge/Chrome 설치 후 다시 실행하세요." <<<"$box_text" ||
  fail "the error box says something else: $box_text"
pass "Run without a browser in the prefix shows the missing-browser box"
xdotool key Return
close_program "$window"
tr -d '\r' <"$stdout_file" | grep -qF "❌ 오류: 이 PC에서 Edge 또는 Chrome을 찾지 못했습니다." || fail "the run's failure is not in standard output"
pass "the program's log and exit"

# --- the installer, silent, per user
"$wine" "$setup_exe" /S
wine_wait
installed=$(unix_path_of "$(windows_env LOCALAPPDATA)\\Programs\\scan-addressbook")
[ -f "$installed/scan-addressbook.exe" ] || fail "nothing installed in $installed"
[ -f "$installed/uninstall.exe" ] || fail "no uninstall.exe in $installed"
shipped=$(unzip -Z1 "$zip_file" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
present=$(cd "$installed" && find . -type f ! -name uninstall.exe | sed 's|^\./||' | sort)
[ "$shipped" = "$present" ] || fail "the installed files differ from the zip's: $(diff <(echo "$shipped") <(echo "$present"))"
shortcut="$(unix_path_of "$(windows_env APPDATA)")/Microsoft/Windows/Start Menu/Programs/$shortcut_name.lnk"
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
"$wine" reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry $uninstall_key"
pass "the installer put the program, the shortcut and the uninstall entry in place"

start_program "$installed/scan-addressbook.exe" "$wine_scratch/installed-stdout.txt"
window=$(find_window "$app_title")
[ -n "$window" ] || fail "the installed program shows no window"
close_program "$window"
pass "the installed program starts"

# NSIS's uninstaller copies itself to the temporary folder and returns at once: wait for it.
"$wine" "$installed/uninstall.exe" /S
wine_wait
[ ! -e "$installed" ] || fail "the uninstaller left $(cd "$installed" && find . | head -n 20)"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left $uninstall_key"
pass "the uninstaller removed every file, the shortcut and the uninstall entry"
