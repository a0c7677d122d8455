// Writes a seed corpus into a folder: big_archive_seeds FOLDER (the engine archive's), or
// big_archive_seeds FOLDER ai (the AI model's).
#include "fuzz/targets/ai_model_target.h"
#include "fuzz/targets/big_archive_target.h"

#include "fuzz/libfuzzer/seedfolder.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const bool ai = argc == 3 && std::string(argv[2]) == "ai";
    if (argc != 2 && !ai)
    {
        std::fprintf(stderr, "usage: %s FOLDER [ai]\n", argv[0]);
        return 2;
    }
    if (ai)
    {
        FUZZ_WriteSeeds(argv[1], FUZZ_AiModelSeeds(), ".bf");
    }
    else
    {
        FUZZ_WriteSeeds(argv[1], FUZZ_BigArchiveSeeds(), ".bf");
    }
    return 0;
}
