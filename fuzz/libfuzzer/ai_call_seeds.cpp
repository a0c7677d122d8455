// Writes the event-track AI call target's seed corpus into a folder: ai_call_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/world/aicall_target.h"

int main(int argc, char** argv)
{
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const FUZZ_AiSeed& seed : FUZZ_AiCallSeeds())
    {
        seeds.push_back(seed.bytes);
    }
    return FUZZ_SeedProgram(argc, argv, seeds, ".bin");
}
