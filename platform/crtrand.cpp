#include "platform/crtrand.h"

#include <cstdint>

namespace
{
// Each thread draws on its own state, as the C library keeps it: the sound threads' draws never move the
// main thread's sequence.
thread_local std::uint32_t g_state = 1;
} // namespace

int crt_rand()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void crt_srand(unsigned int seed)
{
    g_state = seed;
}
