#!/bin/sh
# Checks that includes point one way: inside the browser layer, the protocol plumbing knows nothing
# of the queries built on it; between the libraries, no folder includes one that depends on it.
# Prints each offending line and exits 1 if there is any. Run from anywhere in the tree.
set -u
cd "$(dirname "$0")/.." || exit 2

found=0

# forbid FOLDER PREFIX...: FOLDER's sources include nothing under src/PREFIX.
forbid() {
    folder=$1
    shift
    for prefix in "$@"; do
        if grep -rn "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$prefix/" "src/$folder"; then
            found=1
        fi
    done
}

forbid browser/protocol browser/query
forbid common platform browser automation user_list ui cli
forbid platform browser automation user_list ui cli
forbid browser automation user_list ui cli
forbid automation user_list ui cli
forbid user_list browser ui cli
forbid ui cli
forbid cli ui

if [ "$found" -ne 0 ]; then
    echo "check_layers: an include points the wrong way (see the lines above)" >&2
    exit 1
fi
echo "check_layers: every include points one way"
