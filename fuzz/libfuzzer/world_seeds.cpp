// Writes the world loading's seed corpus into a folder: world_seeds FOLDER.
#include "fuzz/world/world_target.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    int n = 0;
    for (const std::vector<std::uint8_t>& seed : FUZZ_WorldSeeds())
    {
        std::ofstream out(std::filesystem::path(argv[1]) / ("seed" + std::to_string(n++) + ".bin"),
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    }
    return 0;
}
