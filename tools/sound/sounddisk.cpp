/*
 * Collects the given sound files, in their order, into a named archive under lower-cased "sound/"
 * paths and returns its two-file layout from LayOutNamed.
 */
#include "tools/sound/sounddisk.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tvm_tools
{
namespace
{

std::string SoundDiskName(const std::string& file)
{
    std::string name = "sound/" + file;
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

} // namespace

NamedLayout LayOutSoundDisk(const std::vector<SoundFileOut>& files)
{
    NamedArchive archive;
    archive.namesEndWithNul = true;
    for (const SoundFileOut& file : files)
    {
        archive.files.push_back({SoundDiskName(file.name), file.bytes});
    }
    return LayOutNamed(archive, NamedForm::TwoFiles);
}

} // namespace tvm_tools
