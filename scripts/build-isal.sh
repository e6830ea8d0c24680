#!/usr/bin/env bash
# Builds ISA-L's deflate (igzip, with the checksums it uses) as a static archive, from Debian's
# source of the version the system has installed, for the batch front end to link in: a program
# started for every form then maps and relocates one shared object fewer. Debian ships only the
# shared library. The archive goes to
#   ${CF_DEPS:-~/.cache/consentform}/isal-<Debian version>/libisal.a
# where CMake looks for it; without it every program links the shared library, as before.
# Idempotent: nothing is fetched when the archive is there. Needs nasm.
set -euo pipefail

version=$(dpkg-query -W -f='${Version}' libisal-dev) # such as 2.30.0-5
version=${version%+b[0-9]*}                           # a binary-only rebuild has the same source
dest=${CF_DEPS:-$HOME/.cache/consentform}/isal-$version
[ -f "$dest/libisal.a" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "building ISA-L $version's deflate as a static archive into $dest" >&2
"$(dirname "$0")/debian-source.sh" libi/libisal libisal "$version" "$work"
src=$(find "$work" -maxdepth 2 -name Makefile.unx -printf '%h\n' | head -1)
[ -n "$src" ] || { echo "no Makefile.unx in the ISA-L source" >&2; exit 1; }

# Upstream's own makefile, for the deflate unit only (it brings the checksums along);
# position-independent C, for the program's PIE (the assembly is so already).
make -C "$src" -f Makefile.unx -j2 units=igzip CFLAGS_='-Wall -fPIC' bin/isa-l.a >"$work/build.log" 2>&1 ||
  { tail -20 "$work/build.log" >&2; exit 1; }
mkdir -p "$work/out"
cp "$src/bin/isa-l.a" "$work/out/libisal.a"
mkdir -p "$(dirname "$dest")"
rm -rf "$dest"
mv "$work/out" "$dest"
