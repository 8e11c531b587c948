#!/usr/bin/env bash
# Whether the C++ of src/, tests/, bench/ and fuzz/ is as the root's .clang-format writes it, by
# Debian's clang-format 14. Names each file that differs and fails when one does; to mend them:
#   clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_missing.sh clang-format-14
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
  'fuzz/*.cpp' 'fuzz/*.h')
differ=()
for file in "${files[@]}"; do
  clang-format-14 --dry-run -Werror "$file" >/dev/null 2>&1 || differ+=("$file")
done
if ((${#differ[@]})); then
  printf '%s\n' "${differ[@]}" >&2
  echo "format: ${#differ[@]} of ${#files[@]} files differ from .clang-format" >&2
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format writes them"
