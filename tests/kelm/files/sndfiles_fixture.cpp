/*
 * Gives a test its own sound folder, fills it with archives of patterned bytes and controls the
 * process-wide state around it: current directory, file hook, open archives and error reports.
 * SetUp saves the old directory before the folder becomes current. TearDown closes the archives
 * and drops the hook before it changes back.
 */
#include "tests/kelm/files/sndfiles_fixture.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "engine/loading/snddisk.h"

#include "platform/directories.h"

#include "tests/support/gated_file.h"
#include "tests/support/patterned_file.h"
#include "tests/support/sound_folder.h"

#include <filesystem>

namespace
{
// The hook is a bare function address and carries no state, so the flag lives at file scope; it
// outlasts a test, and SetUp sets it to 1 again.
std::int32_t g_archiveOnly = 1;

std::int32_t ArchiveOnly()
{
    return g_archiveOnly;
}
} // namespace

std::string SndFilesTest::Pattern(std::uint64_t offset, std::size_t size)
{
    return PatternBytes(offset, size);
}

void SndFilesTest::SetUp()
{
    GetCurrentDirectoryA(sizeof m_previous, m_previous);
    device = UseSoundFolder(dir.Path());
    ASSERT_NE(device, nullptr);
    SND_CloseSoundArchives();
    SetArchiveOnly(1);
    SND_ClearErrorReports();
}

void SndFilesTest::TearDown()
{
    SND_CloseSoundArchives();
    SND_SetFileHooks({});
    SetCurrentDirectoryA(m_previous);
}

void SndFilesTest::SaveArchive(const std::string& name, const std::vector<SndArchiveFile>& files)
{
    std::vector<tvm_tools::NamedFile> named;
    for (const SndArchiveFile& file : files)
    {
        named.push_back({file.name, {file.bytes.begin(), file.bytes.end()}});
    }
    SaveSoundArchive(dir.Path(), name, named);
}

void SndFilesTest::SaveArchives()
{
    SaveArchive("Sound/Sound", {{"fx/shot.wav", Shot()}, {"music/theme.ogg", Theme()}});
    SaveArchive("Sound/SoundLocal", {{"voice/hello.wav", Hello()}});
}

void SndFilesTest::SetArchiveOnly(std::int32_t flag)
{
    g_archiveOnly = flag;
    SND_SetFileHooks({&ArchiveOnly});
}

void SndFilesTest::CutMainArchive(std::uintmax_t size)
{
    std::filesystem::resize_file(dir.Path() / "Sound/Sound.BIG", size);
}

GatedFile* SndFilesTest::GateMainArchive()
{
    SND_Disk* disk = SND_GetMainSoundArchive();
    // The disk's reader is swapped in place, so a stream that already took the old one would be
    // left with a deleted pointer.
    delete disk->data;
    auto* gated = new GatedFile(device, dir.Path() / "Sound/Sound.BIG", 262144);
    disk->data = gated;
    return gated;
}
