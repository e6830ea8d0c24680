#!/bin/sh
# Checks that each library's object code refers to no symbol defined only in a library above it.
# Usage: check-layers.sh NAME=ARCHIVE... -- NAME:BELOW,BELOW... ...
# A rule names a library and every library it may use (directly or through others).
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    name=${1%%=*}
    archive=${1#*=}
    [ -f "$archive" ] || { echo "no archive $archive for $name" >&2; exit 2; }
    names="$names $name"
    nm --defined-only -P "$archive" 2>/dev/null | awk 'NF >= 2 && $2 != "U" { print $1 }' |
        sort -u >"$work/$name.def"
    nm --undefined-only -P "$archive" 2>/dev/null | awk 'NF >= 2 { print $1 }' | sort -u |
        comm -23 - "$work/$name.def" >"$work/$name.undef"
    shift
done
[ $# -gt 0 ] && shift

failed=0
for rule in "$@"; do
    lib=${rule%%:*}
    below=$(printf '%s' "${rule#*:}" | tr ',' ' ')
    : >"$work/allowed"
    for dep in $below; do cat "$work/$dep.def" >>"$work/allowed"; done
    sort -u -o "$work/allowed" "$work/allowed"
    comm -23 "$work/$lib.undef" "$work/allowed" >"$work/open"
    for other in $names; do
        case " $lib $below " in *" $other "*) continue ;; esac
        comm -12 "$work/open" "$work/$other.def" >"$work/hits"
        if [ -s "$work/hits" ]; then
            failed=1
            echo "$lib refers to symbols defined only in $other:"
            c++filt <"$work/hits" | sed 's/^/  /'
        fi
    done
done
[ "$failed" -eq 0 ] && echo "every library refers only to libraries below it"
exit "$failed"
