#!/usr/bin/env bash
# Qt 6 (qtbase) for 64-bit Windows, cross-built with MinGW-w64 from Debian's own qt6-base source,
# the same version as the host's Qt tools (moc, rcc, uic), which serve as its host tools.
#
# Built once per machine into a cache folder outside the clone, keyed by the Qt version and by
# this script's options, then found at once. Prints the installed prefix on stdout; everything
# else goes to stderr. A build that fails or is interrupted leaves nothing in the cache.
#
#   qt_prefix=$(scripts/cross/build_qt.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD

say() { echo "qt-mingw: $*" >&2; }
die() {
  say "error: $*"
  exit 1
}

scripts/install_missing.sh cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools \
  dpkg-dev xz-utils >&2 || die "could not install the packages the Qt build needs"

host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake
for need in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres cmake ninja apt-get dpkg-source; do
  command -v "$need" >/dev/null || die "$need is missing"
done
[ -x /usr/lib/qt6/libexec/moc ] || die "the host's moc (qt6-base-dev-tools) is missing"
[ -d "$host_cmake_dir/Qt6CoreTools" ] || die "the host's Qt CMake files ($host_cmake_dir/Qt6CoreTools) are missing"

# The source must be the host tools' own version: moc's output is tied to it.
qt_debian_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools)
qt_version=${qt_debian_version%%+*}

toolchain=$repo/cmake/mingw-w64-x86_64.cmake
options=(
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir"
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  # 6.4's Windows platform plugin does not compile without OpenGL; dynamic is Windows' default.
  -DFEATURE_opengl=ON -DINPUT_opengl=dynamic
  # Nothing from the host's /usr: every third-party library comes from Qt's own tree.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
  # Debian's source drops the bundled wintab headers that tablet events need.
  -DFEATURE_tabletevent=OFF
)
key=$({
  printf '%s\n' "$qt_debian_version" "${options[@]}"
  cat "$toolchain"
} | sha256sum | cut -c1-12)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/scan-addressbook
prefix=$cache/qt-$qt_version-mingw64-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
# One build at a time per cache; whoever waited finds the finished prefix.
exec 9>"$cache/.qt-build.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
# Holding the lock, any work folder left here is from a build that was killed.
rm -rf "$cache"/.qt-work-*
work=$(mktemp -d "$cache/.qt-work-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Each step runs in the background and is waited for, so that a signal reaches this script at
# once, not after a half-hour compile: the step is stopped and the work folder removed.
step_pid=""
on_signal() {
  [ -z "$step_pid" ] || kill "$step_pid" 2>/dev/null || true
  wait
  exit 130
}
trap on_signal INT TERM HUP
# step LOG WHAT COMMAND...: runs COMMAND with its output in LOG; on failure shows LOG's end.
step() {
  local log=$1 what=$2
  shift 2
  "$@" >"$log" 2>&1 &
  step_pid=$!
  local status=0
  wait "$step_pid" || status=$?
  step_pid=""
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    die "$what failed"
  fi
}

# The system's Debian binary sources (deb822 files and one-line sources.list entries), as deb-src.
deb_src_twins() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && /(^|\n)URIs:[^\n]*debian/ && !/(^|\n)Enabled:[ \t]*no/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
  done
  [ -f /etc/apt/sources.list ] || return 0
  awk '$1 == "deb" && /debian/ {
         i = 2; opts = ""
         if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
         printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
         for (j = i + 2; j <= NF; j++) printf " %s", $j
         if (opts ~ /signed-by=/) { match(opts, /signed-by=[^] ]*/); printf "\nSigned-By: %s", substr(opts, RSTART + 10, RLENGTH - 10) }
         printf "\n\n" }' /etc/apt/sources.list
}

say "building Qt $qt_debian_version for MinGW-w64 into $prefix (once per machine; about 30 minutes on two cores)"

# Debian's source, fetched by apt from a deb-src twin of this machine's own sources, with apt's
# state kept in the work folder so the system's apt setup is left as it is.
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/sources.list"
deb_src_twins >"$apt_dir/sources.list.d/deb-src.sources"
[ -s "$apt_dir/sources.list.d/deb-src.sources" ] || die "found no Debian apt source to take the Qt source from"
apt_options=(
  -o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts="$apt_dir/sources.list.d"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1
  -o APT::Sandbox::User="$(id -un)"
)
step "$work/apt.log" "reading the source index" apt-get "${apt_options[@]}" update
mkdir -p "$work/src"
cd "$work/src"
step "$work/apt.log" "downloading the qt6-base $qt_debian_version source" \
  apt-get "${apt_options[@]}" source --download-only "qt6-base=$qt_debian_version"
cd "$repo"

# apt checked the files against the signed index. Debian's patches are applied: they carry the
# security fixes Debian made to this version (the text layout among them).
dsc=$(find "$work/src" -maxdepth 1 -name 'qt6-base_*.dsc' | head -n 1)
[ -n "$dsc" ] || die "the qt6-base source has no .dsc file"
source_dir=$work/src/qtbase
step "$work/unpack.log" "unpacking the qt6-base source" dpkg-source --no-check -x "$dsc" "$source_dir"

cp "$toolchain" "$work/toolchain.cmake"
step "$work/configure.log" "Qt's configure" cmake -S "$source_dir" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}"
started=$SECONDS
step "$work/build.log" "Qt's build" ninja -C "$work/build" -j "$(nproc)"
stage=$work/stage
step "$work/install.log" "Qt's install" env DESTDIR="$stage" ninja -C "$work/build" install
say "built in $(((SECONDS - started) / 60)) min"

# The licence texts the packages must carry, and where the source came from: the source tree
# is gone once this script ends.
notices=$stage$prefix/share/licenses/qtbase
mkdir -p "$notices/3rdparty"
cp -r "$source_dir/LICENSES" "$notices/"
cp "$source_dir/debian/copyright" "$notices/debian-copyright"
for dir in "$source_dir"/src/3rdparty/*/; do
  [ -f "$dir/qt_attribution.json" ] || continue
  mkdir -p "$notices/3rdparty/$(basename "$dir")"
  find "$dir" -maxdepth 1 -type f \( -iname 'licen[cs]e*' -o -iname 'copying*' -o -iname 'copyright*' \
    -o -iname '*-license.txt' -o -name qt_attribution.json \) -exec cp {} "$notices/3rdparty/$(basename "$dir")/" \;
done
printf 'qt6-base %s, the source package of Debian 12, with Debian'"'"'s patches\nconfigure options: %s\n' \
  "$qt_debian_version" "${options[*]}" >"$notices/SOURCE"

# Qt's own toolchain (lib/cmake/Qt6/qt.toolchain.cmake) chain-loads the one Qt was built with:
# keep that in the prefix, so the cache never depends on the work folder or on where a clone is.
kept_toolchain=$prefix/share/scan-addressbook/mingw-w64-x86_64.cmake
mkdir -p "$stage$(dirname "$kept_toolchain")"
cp "$toolchain" "$stage$kept_toolchain"
grep -rlF "$work/toolchain.cmake" "$stage$prefix" | while read -r f; do
  sed -i "s|$work/toolchain.cmake|$kept_toolchain|g" "$f"
done

rm -rf "$prefix"
mv "$stage$prefix" "$prefix"
touch "$prefix/.complete"
echo "$prefix"
