/*
 * Asks the kernel for eight random bytes and, when that yields anything but a full word, mixes one
 * from the clock, the process id and a stack address.
 */
#include "platform/random_source.h"

#include <cerrno>
#include <ctime>
#include <sys/random.h>
#include <unistd.h>

namespace
{
// Spreads the bits of a word over all 64 (the finaliser of the splitmix64 generator).
std::uint64_t Mix(std::uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
} // namespace

std::uint64_t PLAT_RandomWord()
{
    std::uint64_t word = 0;
    ssize_t got;
    // EINTR means a signal interrupted the call, so it is repeated; another error falls through to
    // the mix.
    do
    {
        got = getrandom(&word, sizeof word, 0);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof word))
    {
        return word;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto stack = reinterpret_cast<std::uintptr_t>(&word);
    return Mix(static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(now.tv_sec) << 32 ^
               static_cast<std::uint64_t>(getpid()) << 16 ^ stack);
}
