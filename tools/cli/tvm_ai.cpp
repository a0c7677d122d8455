// tvm-ai: writes the AI files of a text description, and an archive description fragment for tvm-archive.
#include "tools/ai/aidescription.h"
#include "tools/archive/filebytes.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    // A wrong argument count ends with status 2, while an exception during the work ends with 1,
    // so a script can tell misuse from a failed run.
    if (argc != 3)
    {
        std::fputs("usage: tvm-ai DESCRIPTION FOLDER\n", stderr);
        return 2;
    }
    try
    {
        const std::vector<uint8_t> bytes = tvm_tools::LoadFile(argv[1]);
        const tvm_tools::AiDescriptionOutput out =
            tvm_tools::BuildAiDescription(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        const std::filesystem::path folder = argv[2];
        // The files are built in memory before this point, so an exception while loading or
        // building leaves no new folder behind.
        std::filesystem::create_directories(folder);
        for (const auto& [key, file] : out.files)
        {
            tvm_tools::SaveFile(folder / tvm_tools::AiFileName(key), file);
        }
        // The fragment goes through the same byte-vector save as the binary files, hence the copy.
        tvm_tools::SaveFile(folder / "ai.description", std::vector<uint8_t>(out.fragment.begin(), out.fragment.end()));
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tvm-ai: %s\n", e.what());
        return 1;
    }
}
