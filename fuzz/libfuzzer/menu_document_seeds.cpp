// Writes the menu documents' seed corpus into a folder: menu_document_seeds FOLDER.
#include "fuzz/targets/menu_document_target.h"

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
    for (const std::string& seed : FUZZ_MenuDocumentSeeds())
    {
        std::ofstream out(std::filesystem::path(argv[1]) / ("seed" + std::to_string(n++) + ".ZKM"),
                          std::ios::binary);
        out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
    }
    return 0;
}
