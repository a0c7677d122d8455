#!/bin/sh
# Fails when a function or datum is defined in two object files of the given static libraries. A linker
# takes the first definition it meets in an archive and drops the other without a word, so a placeholder
# left beside the real procedure would silently win in some programs.
set -eu
stamp=$1
shift
found=$(for lib in "$@"; do
    nm --defined-only "$lib" 2>/dev/null | awk -v lib="$(basename "$lib")" '
        /:$/ { obj = lib "(" substr($1, 1, length($1) - 1) ")"; next }
        $2 ~ /^[TD]$/ && $3 !~ /^_ZGV|^_ZTI|^_ZTS|^_ZTV/ { print $3 "\t" obj }'
done | sort | awk -F'\t' '$1 == prev && $2 != prevobj { print prevobj " and " $2 ": " $1 } { prev = $1; prevobj = $2 }')
if [ -n "$found" ]; then
    echo "Symbols defined twice in the scripts libraries:" >&2
    echo "$found" | c++filt >&2
    exit 1
fi
touch "$stamp"
