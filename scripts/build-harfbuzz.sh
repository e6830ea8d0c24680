#!/usr/bin/env bash
# Builds HarfBuzz (the shaper and the subsetter) as static archives, from Debian's source of the
# version the system has installed, for the batch front end to link in: a program started for
# every form then loads ten shared objects fewer (HarfBuzz, and through it GLib, PCRE2, graphite2,
# FreeType, libpng and brotli, whose own static archives Debian ships). The archives go to
#   ${CF_DEPS:-~/.cache/consentform}/harfbuzz-<Debian version>/
# where CMake looks for them; without them every program links the shared libraries, as before.
# Idempotent: nothing is fetched when the archives are there.
set -euo pipefail

version=$(dpkg-query -W -f='${Version}' libharfbuzz-dev) # such as 6.0.0+dfsg-3
version=${version%+b[0-9]*}                                # a binary-only rebuild has the same source
dest=${CF_DEPS:-$HOME/.cache/consentform}/harfbuzz-$version
[ -f "$dest/libharfbuzz.a" ] && [ -f "$dest/libharfbuzz-subset.a" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "building HarfBuzz $version as static archives into $dest" >&2
"$(dirname "$0")/debian-source.sh" h/harfbuzz harfbuzz "$version" "$work"
src=$(find "$work" -maxdepth 3 -path '*/src/harfbuzz.cc' -printf '%h\n' | head -1)
[ -n "$src" ] || { echo "no src/harfbuzz.cc in the HarfBuzz source" >&2; exit 1; }

# As Debian builds it, less GLib, graphite2, FreeType and ICU: the program shapes with HarfBuzz's
# own font functions and Unicode data. Position-independent, for the program's PIE.
flags=(-std=c++11 -O2 -g0 -fPIC -fno-exceptions -fno-rtti -fno-threadsafe-statics
       -fvisibility-inlines-hidden -DHAVE_PTHREAD=1 -DHAVE_MMAP=1 -DHAVE_SYS_MMAN_H=1
       -DHAVE_UNISTD_H=1 -DHAVE_ATEXIT=1 -DHAVE_ISATTY=1 -DHAVE_GETPAGESIZE=1 -DHAVE_SYSCONF=1
       -DHAVE_STDBOOL_H=1)
"${CXX:-g++}" "${flags[@]}" -c "$src/harfbuzz.cc" -o "$work/harfbuzz.o" &
shaper=$!
"${CXX:-g++}" "${flags[@]}" -c "$src/harfbuzz-subset.cc" -o "$work/harfbuzz-subset.o"
wait "$shaper"
mkdir -p "$work/out"
ar rcs "$work/out/libharfbuzz.a" "$work/harfbuzz.o"
ar rcs "$work/out/libharfbuzz-subset.a" "$work/harfbuzz-subset.o"
mkdir -p "$(dirname "$dest")"
rm -rf "$dest"
mv "$work/out" "$dest"
