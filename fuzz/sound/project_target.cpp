/*
 * Turns the input into a project file on disk and sends it through the sound library's load and
 * unload. The start function must have run first: it makes the scratch folder with its sound
 * subfolder current and brings the library up, and the per-input function writes to a path
 * relative to that folder without looking for it. The seeds come from the project writer: an empty
 * project, a full one, a variant of it and damaged copies.
 */
#include "fuzz/sound/project_target.h"

#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/mountentry.h"
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndtoc.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "fuzz/loader/scratch.h"
#include "platform/directories.h"
#include "tools/archive/patch.h"
#include "tools/sound/soundproject.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
std::int32_t LooseFiles()
{
    return 0;
}

// Gives each table at least one row, with empty cases next to the filled ones: a bank set with an
// empty list and a renderer block of no bytes.
tvm_tools::SoundProject Full()
{
    tvm_tools::SoundProject project;
    project.maxStreams = 4;
    project.reverbs = {{1, {1, 2}}};
    project.occlusions = {{2, -100, 0.5f, 0.5f, 0.5f}};
    project.channels = {{"music", 3}};
    project.textures = {{4, 5, 1.0f, 1.0f}};
    project.bankSets = {{"0x00000001", {"demo", "more"}}, {"empty", {}}};
    project.toc = {{"demo.sb0", false}, {"voice.sb0", true}};
    project.rendererKind = 2;
    project.rendererData = {std::vector<std::uint8_t>{1, 2, 3}, std::vector<std::uint8_t>{}};
    return project;
}
} // namespace

void FUZZ_StartSound()
{
    // The static's initialiser does the set-up on the first call alone; later calls find it done.
    static const bool started = []
    {
        const std::filesystem::path folder = FUZZ_ScratchFolder("tvm-sound-fuzz-");
        std::filesystem::create_directories(folder / "sound");
        SetCurrentDirectoryA(folder.string().c_str());
        char path[256];
        FileManager::NativeToVirtual(folder.string().c_str(), path, sizeof path - 1);
        std::string current = std::string(path) + "/";
        FileManager* files = FileManager::GetInstance();
        files->SetCurrentDirectory(current.c_str());
        MountEntry* disks = nullptr;
        if (files->FindMount("/disks/", &disks) == FileManager::kDone)
        {
            cvn::AsyncReader::Create(disks->GetDevice());
            disks->Release();
        }
        SND_SetFileHooks({LooseFiles});
        SND_fn_vInitThreadSnd();
        QuitCriticalSectionTool();
        SND_fn_vQuitCriticalSectionThreadSnd();
        SND_fn_bInitProjectSettings();
        SND_fn_bInitSndToc();
        SND_fn_vSetMasterDirectory("sound/");
        return true;
    }();
    (void)started;
}

int FUZZ_SoundProject(const std::uint8_t* data, std::size_t size)
{
    {
        // The inner block closes the stream before the load, so the bytes are written out by then;
        // trunc drops the tail of a longer earlier input.
        std::ofstream out("sound/gamesnd.sp0", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SND_fn_bLoadProjectSnd("gamesnd");
    SND_fn_bUnLoadProjectSnd();
    return 0;
}

std::vector<std::vector<std::uint8_t>> FUZZ_SoundProjectSeeds()
{
    namespace w = tvm_tools::project_word;
    std::vector<std::vector<std::uint8_t>> seeds;
    seeds.push_back(tvm_tools::WriteSoundProject({}));
    seeds.push_back(tvm_tools::WriteSoundProject(Full()));
    tvm_tools::SoundProject maps = Full();
    maps.loadType = "MAP ";
    maps.localised = 1;
    seeds.push_back(tvm_tools::WriteSoundProject(maps));
    // Each damaged seed is the full project, seeds[1], with one word set to 0xFFFFFFF0. That is 16
    // short of the 32-bit wrap, so adding 16 to it in 32 bits gives 0, which a plain upper bound
    // would let through.
    for (const std::size_t word : {w::kReverbs + 4, w::kChannels, w::kBankSets + 4, w::kTocOffset, w::kDataSize})
    {
        std::vector<std::uint8_t> damaged = seeds[1];
        tvm_tools::Damage(damaged, {tvm_tools::U32Patch(word, 0xFFFFFFF0)});
        seeds.push_back(damaged);
    }
    return seeds;
}
