#include "fuzz/loader/scratch.h"

#include <fstream>
#include <map>
#include <random>

namespace
{
// Removes its folders at the process's exit (libFuzzer ends its runs through exit).
struct Folders
{
    std::map<std::string, std::filesystem::path> byPrefix;
    ~Folders()
    {
        for (const auto& [prefix, folder] : byPrefix)
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
};
} // namespace

std::filesystem::path FUZZ_ScratchFolder(const std::string& prefix)
{
    static Folders folders;
    auto found = folders.byPrefix.find(prefix);
    if (found == folders.byPrefix.end())
    {
        found = folders.byPrefix
                    .emplace(prefix,
                             std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device{}())))
                    .first;
    }
    // Made again when gone: a forked child that ended removed its parent's folders with its own.
    std::filesystem::create_directories(found->second);
    return found->second;
}

std::string FUZZ_WriteScratchArchive(const std::string& prefix, const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = FUZZ_ScratchFolder(prefix) / "Talvan.bf";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    return "C:" + file.string();
}
