// tvm-sound: writes a sound project, its banks, maps and streamed samples from a text description
// (tools/sound/sounddescription.h), as loose files in a folder or as the entries of a sound disk.
#include "tools/archive/filebytes.h"
#include "tools/sound/sounddisk.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace
{

constexpr const char* kUsage = "usage: tvm-sound files DESCRIPTION FOLDER\n"
                               "       tvm-sound disk DESCRIPTION OUTPUT.FAT OUTPUT.BIG\n";

int Run(std::string_view kind, const std::filesystem::path& description, char** outputs, int outputCount)
{
    // Each kind has one valid output count. Both are settled before the description is loaded, so
    // a usage error touches no file and the indexing of outputs below stays in range.
    const bool files = kind == "files" && outputCount == 1;
    const bool disk = kind == "disk" && outputCount == 2;
    if (!files && !disk)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::vector<uint8_t> bytes = tvm_tools::LoadFile(description);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Both kinds share this list of named files; they differ only in whether the entries are saved
    // one by one or laid out as a disk.
    const std::vector<tvm_tools::SoundFileOut> written =
        tvm_tools::SoundDescriptionFiles(tvm_tools::ParseSoundDescription(text, description.parent_path()));
    if (files)
    {
        std::filesystem::create_directories(outputs[0]);
        for (const tvm_tools::SoundFileOut& file : written)
        {
            tvm_tools::SaveFile(std::filesystem::path(outputs[0]) / file.name, file.bytes);
        }
        return 0;
    }
    const tvm_tools::NamedLayout layout = tvm_tools::LayOutSoundDisk(written);
    // Both parent folders are made before either file is saved, so a folder that cannot be created
    // stops the run with neither output written. A bare file name has an empty parent path, and
    // there is nothing to create for it.
    for (int i = 0; i < 2; ++i)
    {
        if (const std::filesystem::path parent = std::filesystem::path(outputs[i]).parent_path(); !parent.empty())
        {
            std::filesystem::create_directories(parent);
        }
    }
    tvm_tools::SaveFile(outputs[0], layout.indexFile);
    tvm_tools::SaveFile(outputs[1], layout.bigFile);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return tvm_tools::RunDescriptionTool("tvm-sound", kUsage, argc, argv, Run);
}
