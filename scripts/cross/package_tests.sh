#!/usr/bin/env bash
# The Windows packages under Wine as a user meets them, on an X display without a window manager
# (windows_tests.sh runs this under xvfb-run): the zip unpacked into a folder whose path holds a
# space and Hangul, the program started from there and used; then the installer, the installed
# program stopped with a click during a run, the installer and the uninstaller refusing while it
# runs, and the uninstaller, all silent, with the settings the program kept under HKCU (never the
# password) and their removal; last the window's result marks at 120 and 144 DPI.
# Saves screenshots on the way: SCREENSHOT_PNG (the program as started, 96 DPI) and beside it the
# window with result marks, -100.png, -125.png and -150.png.
# STAND_IN_BROWSER is fake_browser.exe, put at Edge's place so that a run sits in its launch wait;
# MARKS_SCREENSHOT is marks_screenshot.exe in the build's folder, beside the DLLs it needs.
# Usage: scripts/cross/package_tests.sh ZIP SETUP_EXE SCREENSHOT_PNG STAND_IN_BROWSER MARKS_SCREENSHOT
set -euo pipefail
cd "$(dirname "$0")/../.."
zip_file=$(realpath "$1")
setup_exe=$(realpath "$2")
screenshot=$3
stand_in_browser=$(realpath "$4")
marks_screenshot=$(realpath "$5")
icon_file=$PWD/src/ui/icon/scan-addressbook.ico

source scripts/cross/wine_prefix.sh
# A command that fails outside the checks below still says where.
set -E
trap 'echo "package tests: FAILED at line $LINENO: $BASH_COMMAND" >&2' ERR
wine_prefix_start

app_title="Ricoh 이메일 스캔 주소록 등록기 (다중)"
shortcut_name="Ricoh 이메일 스캔 주소록 등록기"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\scan-addressbook'
settings_key='HKCU\Software\scan-addressbook\window'
# Typed into "관리자 PW"; no file or registry value of the prefix may hold it afterwards.
password=Pw-7f3k9Qx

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

# Closes the main window as a user does (Alt+F4) and waits for the program to end, 15 s or the
# seconds given. A window just shown may not take the focus yet (xdotool fails, or the key goes
# nowhere): asked again every 2 s.
close_program() {
  local window=$1 seconds=${2:-15} tick
  for tick in $(seq 0 $((seconds * 10 - 1))); do
    kill -0 "$program_pid" 2>/dev/null || return 0
    if ((tick % 20 == 0)); then
      timeout 5 xdotool windowfocus --sync "$window" key alt+F4 2>/dev/null || true
    fi
    sleep 0.1
  done
  fail "the program did not end when its window was closed"
}

# One row typed in, from the console pane (the row's e-mail and name come just before it).
type_row_from_console() {
  xdotool key shift+Tab shift+Tab
  xdotool type --delay 30 "Hong Gildong"
  xdotool key Tab
  xdotool type --delay 30 "hong@example.com"
}
# From the row's e-mail to Run: the console, "브라우저 표시", "실패해도 계속", "연결 확인", then Run
# ("중지" is off).
press_run_from_email() { xdotool key Tab Tab Tab Tab Tab space; }

windows_path_of() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unix_path_of() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
windows_env() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }

# --- the zip, unpacked into a folder whose path holds a space and Hangul
unpacked="$wine_scratch/내 프로그램/스캔 주소록"
mkdir -p "$unpacked"
unzip -q "$zip_file" -d "$unpacked"
exe=$(find "$unpacked" -name scan-addressbook.exe | head -n 1)
[ -n "$exe" ] || fail "the zip holds no scan-addressbook.exe"

python3 - "$exe" "$icon_file" <<'PY' || fail "the exe's resources lack its version, name, manifest or icon"
import sys
data = open(sys.argv[1], "rb").read()
for text in ("FileVersion", "Ricoh 이메일 스캔 주소록 등록기", "IDI_ICON1"):
    assert text.encode("utf-16-le") in data, text
for text in ('requestedExecutionLevel level="asInvoker"', 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'):
    assert text.encode() in data, text
# The icon's largest picture (a PNG inside the .ico) stands in the exe as it is.
icon = open(sys.argv[2], "rb").read()
assert icon[icon.index(b"\x89PNG"):] in data, "icon"
PY
pass "the exe carries its version, description, manifest (asInvoker, common controls 6) and icon"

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

# The password (its field at the right of the top bar), then one row typed in, then Run.
xdotool mousemove --window "$window" 812 22 click 1
xdotool type --delay 30 "$password"
xdotool mousemove --window "$window" 480 480 click 1
type_row_from_console
import -window "$window" "$screenshot"
press_run_from_email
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

# What the window kept of this user's choices, under HKCU; nowhere the password.
wine_wait
for value in "admin_id=admin" "printers=192.168.0.100" "keep_going=false" "headful=true" "size=@Size(960 700)"; do
  "$wine" reg query "$settings_key" /v "${value%%=*}" 2>/dev/null | tr -d '\r' | grep -qF "    ${value#*=}" ||
    fail "the window did not keep ${value%%=*} as ${value#*=} under $settings_key: $("$wine" reg query "$settings_key" 2>&1 | tr -d '\r')"
done
# The user's profile and the registry as Wine keeps them on disk.
python3 - "$password" "$WINEPREFIX/drive_c/users" "$WINEPREFIX"/*.reg "$stdout_file" <<'PY' ||
import os, sys
password, roots = sys.argv[1], sys.argv[2:]
needles = (password.encode(), password.encode("utf-16-le"))
files = [root for root in roots if os.path.isfile(root)]
for root in roots:
    files += [os.path.join(folder, name) for folder, _, names in os.walk(root) for name in names]
for path in files:
    if os.path.isfile(path) and not os.path.islink(path):
        if any(needle in open(path, "rb").read() for needle in needles):
            sys.exit(f"found in {path}")
PY
  fail "the password is kept in the prefix"
pass "the window kept its choices under $settings_key; neither the user's profile nor the registry nor the log holds the password"

# --- the installer, silent, per user
"$wine" "$setup_exe" /S
wine_wait
installed=$(unix_path_of "$(windows_env LOCALAPPDATA)\\Programs\\scan-addressbook")
[ -f "$installed/scan-addressbook.exe" ] || fail "nothing installed in $installed"
[ -f "$installed/uninstall.exe" ] || fail "no uninstall.exe in $installed"
[ -f "$installed/scan-addressbook-cli.exe" ] || fail "no scan-addressbook-cli.exe in $installed"
cli_says=$("$wine" "$installed/scan-addressbook-cli.exe" --version 2>&1 | tr -d '\r') || fail "the installed console program failed: $cli_says"
[[ "$cli_says" == "scan-addressbook-cli "[0-9]* ]] || fail "the installed console program says: $cli_says"
shipped=$(unzip -Z1 "$zip_file" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
present=$(cd "$installed" && find . -type f ! -name uninstall.exe ! -name installed-files.txt | sed 's|^\./||' | sort)
[ "$shipped" = "$present" ] || fail "the installed files differ from the zip's: $(diff <(echo "$shipped") <(echo "$present"))"
shortcut="$(unix_path_of "$(windows_env APPDATA)")/Microsoft/Windows/Start Menu/Programs/$shortcut_name.lnk"
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
"$wine" reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry $uninstall_key"
version=$(basename "$zip_file" -win64.zip)
version=${version#scan-addressbook-}
for value in "DisplayVersion=$version" \
  "Publisher=scan-addressbook developers" "DisplayIcon=$(windows_path_of "$installed/scan-addressbook.exe")"; do
  "$wine" reg query "$uninstall_key" /v "${value%%=*}" 2>/dev/null | tr -d '\r' | grep -qF "    ${value#*=}" ||
    fail "the uninstall entry's ${value%%=*} is not ${value#*=}"
done
python3 - "$shortcut" <<'PY' || fail "the shortcut does not take its icon from the exe"
import struct, sys
data = open(sys.argv[1], "rb").read()
has_icon_location = 0x40
assert struct.unpack_from("<I", data, 0x14)[0] & has_icon_location
assert "scan-addressbook.exe".encode("utf-16-le") in data
PY
pass "the installer put the program, its console program, the shortcut (with the program's icon) and the uninstall entry (version, publisher, icon) in place"

# --- the installed program, with a stand-in at Edge's place that starts and never answers
edge_folder=$(unix_path_of "C:\\Program Files (x86)\\Microsoft\\Edge\\Application")
mkdir -p "$edge_folder"
cp "$stand_in_browser" "$edge_folder/msedge.exe"
installed_stdout=$wine_scratch/installed-stdout.txt
FAKE_BROWSER_SILENT=1 start_program "$installed/scan-addressbook.exe" "$installed_stdout"
window=$(find_window "$app_title")
[ -n "$window" ] || fail "the installed program shows no window"
xprop -id "$window" _NET_WM_ICON | grep -q "Icon (16 x 16)" || fail "the window shows no icon of 16 x 16"
pass "the installed program starts, its window with the program's icon"

# While it runs, neither the installer nor the uninstaller may touch its files. The uninstaller
# runs in place (_?=), so that its exit code is its own.
uninstaller_time=$(stat -c %Y "$installed/uninstall.exe")
sleep 1.1
status=0
"$wine" "$setup_exe" /S || status=$?
[ "$status" = 2 ] || fail "the installer went on while the program runs (exit code $status)"
[ "$(stat -c %Y "$installed/uninstall.exe")" = "$uninstaller_time" ] || fail "the installer replaced files while the program runs"
status=0
"$wine" "$installed/uninstall.exe" /S "_?=$(windows_path_of "$installed")" || status=$?
[ "$status" = 2 ] || fail "the uninstaller went on while the program runs (exit code $status)"
[ -f "$installed/scan-addressbook.exe" ] && [ -f "$shortcut" ] && "$wine" reg query "$uninstall_key" >/dev/null 2>&1 ||
  fail "the uninstaller removed something while the program runs"
pass "the installer and the uninstaller refuse while the program runs, and leave every file"

# A run of one row; it sits in the launch wait of the stand-in, which never answers.
xdotool mousemove --window "$window" 480 480 click 1
type_row_from_console
press_run_from_email
for _ in $(seq 300); do
  grep -qF "시스템 브라우저 사용: edge (" "$installed_stdout" && break
  sleep 0.1
done
grep -qF "시스템 브라우저 사용: edge (" "$installed_stdout" ||
  fail "the run did not start the stand-in browser: $(tr -d '\r' <"$installed_stdout" | tail -n 5)"
sleep 1
stop_line="⏹ 중지 요청됨: 현재 항목을 마친 뒤 중지합니다"
! grep -qF "$stop_line" "$installed_stdout" || fail "the stop line came before the click"
# "중지", left of "연결 확인" and "실행(등록 시작)" in the bottom bar. Heard during the launch wait, the stop line
# comes before the line of the wait's end (its time-out, 15 s); heard only after it, or never, it
# does not.
xdotool mousemove --window "$window" 746 678 click 1
for _ in $(seq 600); do
  grep -qF -e "$stop_line" -e "❌" "$installed_stdout" && break
  sleep 0.1
done
line_of() { { grep -nF "$1" "$installed_stdout" || true; } | head -n 1 | cut -d: -f1; }
stopped_at=$(line_of "$stop_line")
ended_at=$(line_of "❌")
[ -n "$stopped_at" ] && { [ -z "$ended_at" ] || ((stopped_at < ended_at)); } ||
  fail "the click on 중지 was not heard during the launch wait: $(tr -d '\r' <"$installed_stdout" | tail -n 5)"
pass "a click on 중지 during the launch wait is logged before the wait ends"

# Closed during the run, the window goes when the launch wait has ended.
close_program "$window" 90
tr -d '\r' <"$installed_stdout" | grep -qF "⏹ 창 닫기 요청" || fail "the close request is not in standard output"
pass "closed during the run, the program ends when the run has"
wine_wait

# Closed, the installer does its work again.
sleep 1.1
"$wine" "$setup_exe" /S || fail "the installer failed after the program was closed"
wine_wait
(($(stat -c %Y "$installed/uninstall.exe") > uninstaller_time)) || fail "the installer did not replace the files after the program was closed"
pass "after the program has closed the installer works"

# NSIS's uninstaller copies itself to the temporary folder and returns at once: wait for it. The
# user's configuration folder holds what the program keeps there (the confirmed certificates).
"$wine" reg query "$settings_key" /v admin_id >/dev/null 2>&1 || fail "no settings under $settings_key before the uninstall"
config_folder="$(unix_path_of "$(windows_env APPDATA)")/scan-addressbook"
mkdir -p "$config_folder"
printf 'kept' >"$config_folder/certificates"
"$wine" "$installed/uninstall.exe" /S
wine_wait
[ ! -e "$installed" ] || fail "the uninstaller left $(cd "$installed" && find . | head -n 20)"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left $uninstall_key"
! "$wine" reg query 'HKCU\Software\scan-addressbook' >/dev/null 2>&1 || fail "the uninstaller left the program's settings"
[ ! -e "$config_folder" ] || fail "the uninstaller left $config_folder"
pass "the uninstaller removed every file, the shortcut, the uninstall entry and the program's settings"

# --- an upgrade over an older version that shipped files this one does not
older=$wine_scratch/older/scan-addressbook-0.0.1
mkdir -p "$older"
unzip -q "$zip_file" -d "$wine_scratch/older/unpacked"
cp -r "$wine_scratch/older/unpacked/"*/. "$older/"
printf 'old' >"$older/old-helper.dll"
mkdir -p "$older/old-plugins"
printf 'old' >"$older/old-plugins/old-style.dll"
scripts/cross/package/make_installer.sh "$older" 0.0.1 "$wine_scratch/older/setup-0.0.1.exe" 2>/dev/null
"$wine" "$wine_scratch/older/setup-0.0.1.exe" /S
wine_wait
[ -f "$installed/old-helper.dll" ] && [ -f "$installed/old-plugins/old-style.dll" ] ||
  fail "the older version did not install its own files"
# The list is in a folder the user can write to: names that lead outside it, or that Delete would
# take for wildcards, are skipped. What they name stays.
kept_beside="$(dirname "$installed")/kept-beside.txt"
kept_absolute=$wine_scratch/kept-absolute.txt
kept_rooted="$(unix_path_of 'C:\')/kept-rooted.txt"
kept_inside=$installed/kept-inside.dat
for file in "$kept_beside" "$kept_absolute" "$kept_rooted" "$kept_inside"; do printf 'kept' >"$file"; done
{
  iconv -f UTF-16LE -t UTF-8 "$installed/installed-files.txt"
  printf '%s\r\n' '..\kept-beside.txt' "$(windows_path_of "$kept_absolute")" '\kept-rooted.txt' 'kept-*.dat' \
    'old-plugins\..\..\kept-beside.txt'
} | iconv -f UTF-8 -t UTF-16LE >"$wine_scratch/older/list" && cp "$wine_scratch/older/list" "$installed/installed-files.txt"
"$wine" "$setup_exe" /S || fail "the upgrade failed"
wine_wait
[ ! -e "$installed/old-helper.dll" ] && [ ! -e "$installed/old-plugins" ] ||
  fail "the upgrade left what the older version listed: $(cd "$installed" && ls -d old-* 2>/dev/null)"
for file in "$kept_beside" "$kept_absolute" "$kept_rooted" "$kept_inside"; do
  [ -f "$file" ] || fail "the upgrade removed $file, which a name in the list led to"
done
rm -f "$kept_beside" "$kept_absolute" "$kept_rooted" "$kept_inside"
present=$(cd "$installed" && find . -type f ! -name uninstall.exe ! -name installed-files.txt | sed 's|^\./||' | sort)
[ "$shipped" = "$present" ] || fail "after the upgrade the files differ from the zip's: $(diff <(echo "$shipped") <(echo "$present"))"
"$wine" reg query "$uninstall_key" /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -qF "    $version" ||
  fail "after the upgrade the uninstall entry does not say $version"
cli_says=$("$wine" "$installed/scan-addressbook-cli.exe" --version 2>&1 | tr -d '\r') || fail "the upgraded console program failed: $cli_says"
[[ "$cli_says" == "scan-addressbook-cli $version" ]] || fail "the upgraded console program says: $cli_says"
start_program "$installed/scan-addressbook.exe" "$wine_scratch/upgraded-stdout.txt"
window=$(find_window "$app_title")
[ -n "$window" ] || fail "the upgraded program shows no window"
close_program "$window"
"$wine" "$installed/uninstall.exe" /S
wine_wait
[ ! -e "$installed" ] || fail "the uninstaller left $(cd "$installed" && find . | head -n 20) after the upgrade"
pass "an upgrade removes what the older version listed (and nothing a name in its list leads to outside), installs its own, and the program starts"

# --- the result marks at 100 %, 125 % and 150 %: the system DPI, as the display settings set it
for dpi in 96 120 144; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  percent=$((dpi * 100 / 96))
  shot=$(realpath -m "${screenshot%.png}-$percent.png")
  (cd "$(dirname "$marks_screenshot")" && "$wine" "$marks_screenshot" "$(windows_path_of "$shot")") ||
    fail "marks_screenshot failed at $dpi DPI"
  wine_wait
  size=$(identify -format '%wx%h' "$shot")
  [ "$size" = "$((960 * dpi / 96))x$((700 * dpi / 96))" ] || fail "at $dpi DPI the window is $size"
  pass "the window with its result marks at $dpi DPI: $shot ($size)"
done
