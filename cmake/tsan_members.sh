#!/bin/sh
# Prints the archive members that links of the given programs' objects against the given static libraries
# take in: for each program, the members defining a symbol its objects leave undefined, then those that
# these members need, and so on, as the linker takes them. Each line is "archive member", each member once.
# Usage: tsan_members.sh ARCHIVE... -- OBJECT... [-- OBJECT...]...  (one group of objects a program)
set -eu
archives=
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    archives="$archives $1"
    shift
done
{
    for archive in $archives; do
        nm -A "$archive" 2>/dev/null | sed "s|^$archive:|A $archive |"
    done
    group=0
    for argument in "$@"; do
        if [ "$argument" = -- ]; then
            group=$((group + 1))
        else
            nm "$argument" | awk -v group=$group '{ print "O", group, $(NF - 1), $NF }'
        fi
    done
} | awk '
    # "A archive member:[address] type symbol": the archives; "O group type symbol": the objects of a program.
    # Only global definitions count (upper-case types, and the unique, indirect and weak ones).
    $1 == "A" {
        split($3, at, ":"); member = $2 " " at[1]
        type = $(NF - 1); symbol = $NF
        if (type == "U") needs[member] = needs[member] " " symbol
        else if (type ~ /^[TDBRWVCuiG]$/) {
            defines[member] = defines[member] " " symbol
            if (!(symbol in provider)) provider[symbol] = member
        }
        next
    }
    $1 == "O" {
        groups[$2] = 1
        if ($3 == "U") wants[$2] = wants[$2] " " $4
        else if ($3 ~ /^[TDBRWVCuiG]$/) gives[$2] = gives[$2] " " $4
    }
    END {
        for (g in groups) {
            delete defined; delete taken; nwanted = 0
            n = split(gives[g], list, " ")
            for (i = 1; i <= n; i++) defined[list[i]] = 1
            n = split(wants[g], list, " ")
            for (i = 1; i <= n; i++) wanted[++nwanted] = list[i]
            while (nwanted > 0) {
                symbol = wanted[nwanted--]
                if (symbol in defined) continue
                defined[symbol] = 1
                if (!(symbol in provider)) continue
                member = provider[symbol]
                if (member in taken) continue
                taken[member] = 1
                if (!(member in printed)) { printed[member] = 1; print member }
                n = split(defines[member], list, " ")
                for (i = 1; i <= n; i++) defined[list[i]] = 1
                n = split(needs[member], list, " ")
                for (i = 1; i <= n; i++) if (!(list[i] in defined)) wanted[++nwanted] = list[i]
            }
        }
    }'
