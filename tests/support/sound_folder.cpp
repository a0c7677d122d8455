/*
 * Writes two-file sound archives to disk, then points the process and the file manager at the
 * folder that holds them. UseSoundFolder finds the device behind the /disks/ mount, starts the
 * asynchronous reader on it and returns it.
 */
#include "tests/support/sound_folder.h"

#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/mountentry.h"
#include "platform/directories.h"
#include "tests/support/winpath.h"
#include "tools/archive/filebytes.h"

#include <cstring>

void SaveSoundArchive(const std::filesystem::path& folder, const std::string& name,
                      const std::vector<tvm_tools::NamedFile>& files)
{
    tvm_tools::NamedArchive archive;
    archive.namesEndWithNul = true;
    archive.files = files;
    const tvm_tools::NamedLayout layout = tvm_tools::LayOutNamed(archive, tvm_tools::NamedForm::TwoFiles);
    std::filesystem::create_directories((folder / name).parent_path());
    tvm_tools::SaveFile(folder / (name + ".FAT"), layout.indexFile);
    tvm_tools::SaveFile(folder / (name + ".BIG"), layout.bigFile);
}

FileDevice* UseSoundFolder(const std::filesystem::path& folder)
{
    if (!SetCurrentDirectoryA(WindowsPath(folder).c_str()))
    {
        return nullptr;
    }
    FileManager* files = FileManager::GetInstance();
    char name[256];
    // The limit passed is 255, one less than the buffer, which leaves a byte for the slash
    // appended next.
    FileManager::NativeToVirtual(WindowsPath(folder).c_str(), name, sizeof name - 1);
    std::strcat(name, "/");
    MountEntry* disks = nullptr;
    if (files->SetCurrentDirectory(name) != FileManager::kDone ||
        files->FindMount("/disks/", &disks) != FileManager::kDone)
    {
        return nullptr;
    }
    // Take the device while the mount entry is still held: disks must not be used after Release.
    FileDevice* device = disks->GetDevice();
    disks->Release();
    cvn::AsyncReader::Create(device);
    return device;
}
