#!/bin/sh
# Checks the install rules and the Debian package of a build folder: both programs, the
# manual pages and the README installed; the installed export program runs and finds its
# modules; every option its --help lists is in its manual page; the .deb holds the programs and
# the modules and depends on the runtime libraries and the fonts; the manual pages' footer names
# the package's version.
# Usage: check-package.sh BUILD-DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/consentform bin/consentform-export; do
    [ -x "$work/prefix/$f" ] || fail "$f not installed"
done
for f in share/man/man1/consentform.1.gz share/man/man1/consentform-export.1.gz \
    share/doc/consentform/README.md; do
    [ -s "$work/prefix/$f" ] || fail "$f not installed"
done

"$work/prefix/bin/consentform-export" --help >"$work/help" || fail "consentform-export --help failed"
# The installed program finds its modules: an AES-256 file needs the cryptography module.
mkdir -p "$work/drive/FIR"
printf 'Fund;Guarantor;13.12.2026' >"$work/drive/FIR/N"
CONSENTFORM_DRIVE_C="$work/drive" "$work/prefix/bin/consentform-export" --encryption aes256 \
    --user-password secret -o "$work/aes.pdf" >/dev/null 2>"$work/aes.err" ||
    fail "the installed consentform-export cannot write an AES-256 file: $(cat "$work/aes.err")"
qpdf --check --password=secret "$work/aes.pdf" >/dev/null ||
    fail "the installed consentform-export wrote an AES-256 file that does not open"
gzip -dc "$work/prefix/share/man/man1/consentform-export.1.gz" | sed 's/\\-/-/g' >"$work/man"
grep -oE -- '(^|[[:space:]])--?[a-z][a-z-]*' "$work/help" | tr -d ' \t' | sort -u |
while read -r option; do
    grep -q -- "$option" "$work/man" || fail "the manual page does not describe $option"
done

cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/deb/consentform_*.deb) || fail "cpack made no .deb"
depends=$(dpkg-deb --field "$deb" Depends)
for needed in libqt6gui6 libharfbuzz fonts-liberation2; do
    case "$depends" in *"$needed"*) ;; *) fail "Depends lacks $needed: $depends" ;; esac
done
recommends=$(dpkg-deb --field "$deb" Recommends)
for wanted in fonts-dejavu-core fonts-wqy-microhei fonts-symbola; do
    case "$recommends" in *"$wanted"*) ;; *) fail "Recommends lacks $wanted: $recommends" ;; esac
done
for f in ./usr/bin/consentform ./usr/bin/consentform-export \
    ./usr/share/man/man1/consentform-export.1.gz; do
    dpkg-deb --contents "$deb" | grep -q " $f\$" || fail "$deb lacks $f"
done
for f in consentform-qt.so consentform-crypto.so; do
    dpkg-deb --contents "$deb" | grep -q " \./usr/lib/.*consentform/$f\$" || fail "$deb lacks $f"
done
# Each manual page's footer names the package's version.
version=$(dpkg-deb --field "$deb" Version)
[ -n "$version" ] || fail "$deb has no version"
for page in consentform consentform-export; do
    gzip -dc "$work/prefix/share/man/man1/$page.1.gz" | head -1 | grep -qF "\"consentform $version\"" ||
        fail "the manual page $page.1 does not name version $version: $(gzip -dc "$work/prefix/share/man/man1/$page.1.gz" | head -1)"
done
echo "installed and packaged: $(basename "$deb")"
echo "Depends: $depends"
