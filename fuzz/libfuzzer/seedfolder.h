// What every seed program does: write each seed of a corpus as "seedN" plus an extension into a folder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

template <class Seeds> void FUZZ_WriteSeeds(const char* folder, const Seeds& seeds, const char* extension)
{
    std::filesystem::create_directories(folder);
    int n = 0;
    for (const auto& seed : seeds)
    {
        std::ofstream out(std::filesystem::path(folder) / ("seed" + std::to_string(n++) + extension), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    }
}

// The main of a program called as "NAME FOLDER".
template <class Seeds> int FUZZ_SeedProgram(int argc, char** argv, const Seeds& seeds, const char* extension)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    FUZZ_WriteSeeds(argv[1], seeds, extension);
    return 0;
}
