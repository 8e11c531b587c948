#!/usr/bin/env bash
# The per-user installer (installer.nsi) of a folder that ships: its file lists, written here, say
# what the installer puts in place, what the uninstaller removes and what the installed folder
# lists for the next version's installer (installed-files.txt), which removes those files first.
# Usage: scripts/cross/package/make_installer.sh FOLDER VERSION OUTFILE
set -euo pipefail
cd "$(dirname "$0")/../../.."
folder=$(realpath "$1")
version=$2
outfile=$(realpath -m "$3")

lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
windows_name() { echo "${1//\//\\}"; }
windows_path() { [ "$1" = . ] && echo '$INSTDIR' || echo "\$INSTDIR\\$(windows_name "$1")"; }
(
  cd "$folder"
  find . -type d | sed 's|^\./||' | sort | while read -r dir; do
    echo "SetOutPath \"$(windows_path "$dir")\""
    find "$dir" -maxdepth 1 -type f | sort | while read -r file; do echo "File \"$folder/${file#./}\""; done
  done >"$lists/install.nsh"
  # Files, then folders deepest first, so that each folder is empty when its turn comes.
  find . -type f | sed 's|^\./||' | sort >"$lists/files"
  find . -mindepth 1 -type d | sed 's|^\./||' | sort -r >"$lists/folders"
  {
    while read -r file; do echo "Delete \"$(windows_path "$file")\""; done <"$lists/files"
    while read -r dir; do echo "RMDir \"$(windows_path "$dir")\""; done <"$lists/folders"
  } >"$lists/uninstall.nsh"
  # The same list for the next installer, which reads it line by line: names inside the folder,
  # a folder's with a trailing "\". UTF-16LE, as NSIS reads it whatever the code page.
  {
    while read -r file; do printf '%s\r\n' "$(windows_name "$file")"; done <"$lists/files"
    while read -r dir; do printf '%s\\\r\n' "$(windows_name "$dir")"; done <"$lists/folders"
  } | iconv -f UTF-8 -t UTF-16LE >"$lists/installed-files.txt"
)
size_kb=$(du -sk "$folder" | cut -f1)
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DLISTS="$lists" -DSIZE_KB="$size_kb" \
  -DICON="$PWD/src/ui/icon/scan-addressbook.ico" -DOUTFILE="$outfile" scripts/cross/package/installer.nsi >&2
