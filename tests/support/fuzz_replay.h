// The replay of a fuzzing target's seed corpus: each seed must meet the fate it was written for, then its
// copies cut short and with bytes turned must run cleanly (to whatever fate). Header-only, beside the
// target's test.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <set>
#include <vector>

inline void PrintTo(FUZZ_Outcome outcome, std::ostream* out)
{
    static const char* const kNames[] = {"Refused", "Read", "Ran", "Stopped"};
    *out << kNames[static_cast<int>(outcome)];
}

// How the copies are damaged: cut at every `cutStep`-th length, and from byte `firstTurned` on, every
// `turnStep`-th byte XORed with each of `turns`.
struct FuzzDamage
{
    std::size_t cutStep = 1;
    std::size_t firstTurned = 1;
    std::size_t turnStep = 1;
    std::vector<std::uint8_t> turns{0xFF};
};

// The fates the seeds met.
template <class Target>
std::set<FUZZ_Outcome> FUZZ_Replay(const std::vector<FUZZ_Seed>& seeds, Target target, const FuzzDamage& damage)
{
    std::set<FUZZ_Outcome> fates;
    for (const FUZZ_Seed& seed : seeds)
    {
        SCOPED_TRACE(seed.name);
        const FUZZ_Outcome fate = target(seed.bytes.data(), seed.bytes.size());
        EXPECT_EQ(fate, seed.expected);
        fates.insert(fate);
        for (std::size_t size = 1; size < seed.bytes.size(); size += damage.cutStep)
        {
            target(seed.bytes.data(), size);
        }
        for (std::size_t at = damage.firstTurned; at < seed.bytes.size(); at += damage.turnStep)
        {
            for (const std::uint8_t turn : damage.turns)
            {
                std::vector<std::uint8_t> damaged = seed.bytes;
                damaged[at] ^= turn;
                target(damaged.data(), damaged.size());
            }
        }
    }
    return fates;
}
