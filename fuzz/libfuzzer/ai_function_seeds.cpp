// Writes the AI function target's seed corpus into a folder: ai_function_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/targets/ai_function_target.h"

int main(int argc, char** argv)
{
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const FUZZ_AiSeed& seed : FUZZ_AiFunctionSeeds())
    {
        seeds.push_back(seed.bytes);
    }
    return FUZZ_SeedProgram(argc, argv, seeds, ".bin");
}
