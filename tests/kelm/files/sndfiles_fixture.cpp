#include "tests/kelm/files/sndfiles_fixture.h"

#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/mountentry.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "engine/loading/snddisk.h"

#include "platform/directories.h"

#include "tests/support/gated_file.h"
#include "tests/support/patterned_file.h"
#include "tests/support/winpath.h"
#include "tools/archive/filebytes.h"
#include "tools/archive/namedwriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
std::int32_t g_archiveOnly = 1;

std::int32_t ArchiveOnly()
{
    return g_archiveOnly;
}
}

std::string SndFilesTest::Pattern(std::uint64_t offset, std::size_t size)
{
    return PatternBytes(offset, size);
}

void SndFilesTest::SetUp()
{
    GetCurrentDirectoryA(sizeof m_previous, m_previous);
    ASSERT_TRUE(SetCurrentDirectoryA(WindowsPath(dir.Path()).c_str()));
    FileManager* files = FileManager::GetInstance();
    char folder[256];
    FileManager::NativeToVirtual(WindowsPath(dir.Path()).c_str(), folder, sizeof folder - 1);
    std::strcat(folder, "/");
    ASSERT_EQ(files->SetCurrentDirectory(folder), FileManager::kDone);
    MountEntry* disks = nullptr;
    ASSERT_EQ(files->FindMount("/disks/", &disks), FileManager::kDone);
    device = disks->GetDevice();
    disks->Release();
    cvn::AsyncReader::Create(device);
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
    tvm_tools::NamedArchive archive;
    archive.namesEndWithNul = true;
    for (const SndArchiveFile& file : files)
    {
        archive.files.push_back({file.name, {file.bytes.begin(), file.bytes.end()}});
    }
    const tvm_tools::NamedLayout layout = tvm_tools::LayOutNamed(archive, tvm_tools::NamedForm::TwoFiles);
    std::filesystem::create_directories((dir.Path() / name).parent_path());
    tvm_tools::SaveFile(dir.Path() / (name + ".FAT"), layout.indexFile);
    tvm_tools::SaveFile(dir.Path() / (name + ".BIG"), layout.bigFile);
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
    delete disk->data;
    auto* gated = new GatedFile(device, dir.Path() / "Sound/Sound.BIG", 262144);
    disk->data = gated;
    return gated;
}
