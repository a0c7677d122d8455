// Unpredictable words from the system's random source, for secrets a process keeps from its own data.
#pragma once

#include <cstdint>

// A word drawn from the kernel's random source (getrandom); should the kernel refuse, a word mixed from the
// clock, the process id and the stack's address, which data written before the process ran cannot know
// either.
std::uint64_t PLAT_RandomWord();
