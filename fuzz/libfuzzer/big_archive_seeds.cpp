// Writes a seed corpus into a folder: big_archive_seeds FOLDER (the engine archive's), or
// big_archive_seeds FOLDER ai (the AI model's).
#include "fuzz/targets/ai_model_target.h"
#include "fuzz/targets/big_archive_target.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const bool ai = argc == 3 && std::string(argv[2]) == "ai";
    if (argc != 2 && !ai)
    {
        std::fprintf(stderr, "usage: %s FOLDER [ai]\n", argv[0]);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    int n = 0;
    for (const std::vector<std::uint8_t>& seed : ai ? FUZZ_AiModelSeeds() : FUZZ_BigArchiveSeeds())
    {
        std::ofstream out(std::filesystem::path(argv[1]) / ("seed" + std::to_string(n++) + ".bf"),
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    }
    return 0;
}
