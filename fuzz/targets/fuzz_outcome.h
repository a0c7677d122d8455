// What every fuzzing target tells of an input: how far it got, so that a replay can check each seed's fate
// and not only that it ended cleanly. A libFuzzer entry ignores it and returns 0.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

enum class FUZZ_Outcome : std::uint8_t
{
    Refused, // its reader refused it (or there was nothing to read)
    Read,    // read, not run: the target's later stage did not take it
    Ran,     // read and run through the target's every stage
    Stopped, // a run ended early: a stop, a refusal inside the run, or input that ran out inside a step
};

struct FUZZ_Seed
{
    std::string name;
    std::vector<std::uint8_t> bytes;
    FUZZ_Outcome expected;
};

// A seed: the selector byte, then the bytes.
inline std::vector<std::uint8_t> FUZZ_SeedBytes(std::uint8_t selector, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> seed(bytes.size() + 1);
    seed[0] = selector;
    std::copy(bytes.begin(), bytes.end(), seed.begin() + 1);
    return seed;
}

// The seeds' bytes alone, as a seed program writes them.
inline std::vector<std::vector<std::uint8_t>> FUZZ_CorpusOf(const std::vector<FUZZ_Seed>& seeds)
{
    std::vector<std::vector<std::uint8_t>> corpus;
    for (const FUZZ_Seed& seed : seeds)
    {
        corpus.push_back(seed.bytes);
    }
    return corpus;
}
