#!/bin/sh
# The compiler launcher: ccache runs every compile, with the sloppiness it needs to take a precompiled
# header. A precompiled header records the absolute paths of the headers it holds, so one cached for
# another checkout (ccache rewrites paths under its base directory) would defeat the include guards of
# this one: it is always compiled here.
compiler_cache=$1
shift
case "$*" in
*cmake_pch.hxx.cxx*)
    CCACHE_DISABLE=1
    export CCACHE_DISABLE
    ;;
esac
CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_SLOPPINESS
exec "$compiler_cache" "$@"
