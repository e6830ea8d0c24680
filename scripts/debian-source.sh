#!/usr/bin/env bash
# Fetches the upstream source of a Debian source package at a version, checks it against the
# checksum its .dsc gives, and unpacks it into a folder:
#   scripts/debian-source.sh POOL-FOLDER SOURCE-PACKAGE VERSION INTO
# such as `h/harfbuzz harfbuzz 6.0.0+dfsg-3 /tmp/work`. DEBIAN_POOL names another mirror's pool.
set -euo pipefail

folder=$1 package=$2 version=$3 into=$4
upstream=${version#*:}
upstream=${upstream%-*}
pool=${DEBIAN_POOL:-http://deb.debian.org/debian/pool/main}/$folder
curl -fsSL --retry 3 -o "$into/$package.dsc" "$pool/${package}_${version#*:}.dsc"
curl -fsSL --retry 3 -o "$into/$package.tar.xz" "$pool/${package}_$upstream.orig.tar.xz"
# The source package's own checksum of the tarball.
sum=$(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && /\.orig\.tar\.xz$/ { print $1 }' \
  "$into/$package.dsc")
[ -n "$sum" ] || { echo "no checksum of the $package source in its .dsc" >&2; exit 1; }
echo "$sum  $into/$package.tar.xz" | sha256sum -c --quiet
tar -xJf "$into/$package.tar.xz" -C "$into"
