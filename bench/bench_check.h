// A benchmark times only what it has first shown to be right: a side that computes something else stops
// the run, saying what differs.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void BENCH_Check(bool same, const char* what, const char* subject = "the two sides differ")
{
    if (!same)
    {
        std::fprintf(stderr, "%s: %s\n", subject, what);
        std::abort();
    }
}
