// A folder made current for the test with the two sound archives of the sound library ("Sound/Sound" and
// "Sound/SoundLocal") and loose files beside them, the read-ahead reader over the disks' device, and the
// shell's archive-only flag set by the test.
#pragma once

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class FileDevice;
class GatedFile;

struct SndArchiveFile
{
    std::string name;
    std::string bytes;
};

class SndFilesTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes an archive ("Sound/Sound" or "Sound/SoundLocal"), its index and data.
    void SaveArchive(const std::string& name, const std::vector<SndArchiveFile>& files);
    // Both archives with their usual files: "fx/shot.wav" and "music/theme.ogg" in the main one,
    // "voice/hello.wav" in the localised one.
    void SaveArchives();
    void SetArchiveOnly(std::int32_t flag);
    // Cuts the main archive's data file to that many bytes.
    void CutMainArchive(std::uintmax_t size);
    // Gates the block reads of the open main archive; open it before, its files after.
    GatedFile* GateMainArchive();

    static std::string Shot() { return Pattern(3, 3000); }
    static std::string Theme() { return Pattern(11, 600000); }
    static std::string Hello() { return Pattern(5, 1000); }
    static std::string Pattern(std::uint64_t offset, std::size_t size);

    TempDir dir;
    FileDevice* device = nullptr;

private:
    char m_previous[256] = {};
};
