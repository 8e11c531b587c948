#!/usr/bin/env bash
# The one-way rule of src/: a folder includes only from itself and the folders below it, only the
# window knows Qt, and inside browser/ the protocol plumbing includes nothing of the query
# machinery built on it. Prints each include that breaks the rule; fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each folder may include besides itself.
declare -A below=(
  [common]=""
  [platform]="common"
  [browser]="platform common"
  [automation]="browser platform common"
  [user_list]="automation browser platform common"
  [cli]="user_list automation browser platform common"
  [ui]="user_list automation browser platform common"
)

broken=0
for folder in "${!below[@]}"; do
  allowed="$folder ${below[$folder]}"
  while IFS=: read -r file line include; do
    target=$(sed -E 's/^#include "([a-z_]+)\/.*/\1/' <<<"$include")
    [[ " $allowed " == *" $target "* ]] && continue
    echo "$file:$line: $folder includes $target: $include"
    broken=1
  done < <(grep -rnE '^#include "[a-z_]+/' "src/$folder" || true)
done

# Qt's headers only in the window and its entry point.
if grep -rnE '^#include <Q' src --include='*.h' --include='*.cpp' | grep -vE '^src/(ui/|main\.cpp)'; then
  broken=1
fi

# browser/protocol is the plumbing; browser/query is built on it.
if grep -rn '#include "browser/query' src/browser/protocol; then
  broken=1
fi

[ "$broken" = 0 ] && echo "layout: every include points one way"
exit "$broken"
