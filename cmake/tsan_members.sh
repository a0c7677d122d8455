#!/bin/sh
# Prints the archive members that a link of the given objects against the given static libraries takes in:
# the members defining a symbol the objects leave undefined, then those that these members need, and so on,
# as the linker takes them. Each line is "archive member". Usage: tsan_members.sh OBJECT... -- ARCHIVE...
set -eu
objects=
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    objects="$objects $1"
    shift
done
[ $# -gt 0 ] && shift
{
    for object in $objects; do
        nm "$object" | awk '{ print "O", $(NF - 1), $NF }'
    done
    for archive in "$@"; do
        nm -A "$archive" 2>/dev/null | sed "s|^$archive:|A $archive |"
    done
} | awk '
    # "O type symbol": the objects linked whole; "A archive member:[address] type symbol": the archives.
    # Only global definitions count (upper-case types, and the unique, indirect and weak ones).
    $1 == "O" {
        if ($2 == "U") wanted[++nwanted] = $3; else if ($2 ~ /^[TDBRWVCuiG]$/) defined[$3] = 1
        next
    }
    $1 == "A" {
        split($3, at, ":"); member = $2 " " at[1]
        type = $(NF - 1); symbol = $NF
        if (type == "U") { needs[member] = needs[member] " " symbol }
        else if (type ~ /^[TDBRWVCuiG]$/) {
            defines[member] = defines[member] " " symbol
            if (!(symbol in provider)) provider[symbol] = member
        }
    }
    END {
        while (nwanted > 0) {
            symbol = wanted[nwanted--]
            if (symbol in defined) continue
            defined[symbol] = 1
            if (!(symbol in provider)) continue
            member = provider[symbol]
            if (member in taken) continue
            taken[member] = 1
            print member
            n = split(defines[member], given, " ")
            for (i = 1; i <= n; i++) defined[given[i]] = 1
            n = split(needs[member], more, " ")
            for (i = 1; i <= n; i++) if (!(more[i] in defined)) wanted[++nwanted] = more[i]
        }
    }'
