/*
 * Writes a byte buffer out as sound files and drives the sound library's project, bank and map
 * loaders over them. Each run first writes a well-formed project that names the files, so the
 * input gets as far as the bank or map loader behind it. The file names are fixed and relative to
 * the current folder, so runs that share a folder overwrite each other's files and must not
 * overlap. The seed functions build their inputs with the writers, in the layout that the run
 * functions take apart.
 */
#include "fuzz/sound/data_target.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"
#include "Extern/Kelm/private/engine/common/src/maps/sndmapscheme.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "tools/archive/lebytes.h"
#include "tools/archive/patch.h"
#include "tools/sound/soundbank.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/sounddescriptor.h"
#include "tools/sound/soundeventnames.h"
#include "tools/sound/soundmaps.h"
#include "tools/sound/soundproject.h"

#include <fstream>
#include <string>

namespace
{
// A bank load that has not ended after this many steps is a hang.
constexpr int kStepLimit = 1000000;

// Truncates, so nothing of a longer file from an earlier run stays behind a shorter input.
void WriteFile(const char* name, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Both targets share one table of contents; only the load type and the event name flag differ, and
// the caller writes the files it needs beside the project.
void WriteProject(const char* loadType, std::uint32_t eventNames)
{
    tvm_tools::SoundProject project;
    project.loadType = loadType;
    project.eventNames = eventNames;
    project.toc = {{"fuzz.sb0", false}, {"maps.sm0", false}, {"gamesnd.et0", false}};
    const std::vector<std::uint8_t> bytes = tvm_tools::WriteSoundProject(project);
    WriteFile("sound/gamesnd.sp0", bytes.data(), bytes.size());
}

std::vector<std::uint8_t> Tone(std::uint32_t frames)
{
    return tvm_tools::SoundTone({44100, 1, 16}, 440.0, 0.5, frames);
}

// The sizes must match Tone with the same frame count: mono 16-bit samples take two bytes a frame,
// so 300 frames give 600 bytes.
std::vector<std::uint8_t> ToneDescriptor(std::uint32_t id, std::uint32_t frames)
{
    tvm_tools::SoundSampleDescriptor words;
    words.id = id;
    words.totalBytes = frames * 2;
    words.totalFrames = frames;
    words.kind2Right = 2; // sub-block 0
    return tvm_tools::WriteSampleDescriptor(words);
}

std::vector<std::uint8_t> Silence(std::uint32_t id)
{
    return tvm_tools::WriteSoundDescriptor(id, 8, 0, 0, {{24, 0x10000}});
}
} // namespace

void FUZZ_StartSoundPlayback()
{
    // A static local is initialised once per process, so later calls do not start the layer again.
    static const bool started = SND_fn_bInitPlaybackSnd(nullptr) != 0;
    (void)started;
}

int FUZZ_SoundBank(const std::uint8_t* data, std::size_t size)
{
    WriteProject("BANK", 0);
    WriteFile("sound/fuzz.sb0", data, size);
    // A project that loaded is unloaded below whether its bank loaded, failed or was refused, so
    // no state passes to the next input.
    if (SND_fn_bLoadProjectSnd("gamesnd"))
    {
        if (SndBank* bank = SND_fn_hLoadBankSnd("fuzz", 1))
        {
            // Loading advances only as the queue is processed here. A failed load is as good an
            // end as a finished one, since damaged input is expected to fail.
            for (int step = 0;
                 step < kStepLimit && bank->state != SND_kBankLoaded && bank->state != SND_kBankLoadFailed; ++step)
            {
                SND_fn_vProcessBankQueue();
            }
            if (bank->state != SND_kBankLoaded && bank->state != SND_kBankLoadFailed)
            {
                // Stops the process, so that the fuzzer records a load that does not end as a
                // crash and keeps its input.
                __builtin_trap();
            }
        }
        SND_fn_bUnLoadProjectSnd();
    }
    return 0;
}

int FUZZ_SoundMaps(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t names = 0;
    // An input under four bytes has no size word: the name table is then empty and all its bytes
    // become the map file.
    if (size >= 4)
    {
        names = tvm_tools::GetU32({data, size}, 0);
        data += 4;
        size -= 4;
    }
    // Keeps the split inside the input: for 10 bytes that start with 0xFFFFFFFF, size is 6 by now,
    // so names becomes 6 and the map file is empty.
    names = names > size ? static_cast<std::uint32_t>(size) : names;
    WriteProject("MAP ", 1);
    WriteFile("sound/gamesnd.et0", data, names);
    WriteFile("sound/maps.sm0", data + names, size - names);
    if (SND_fn_bLoadProjectSnd("gamesnd"))
    {
        // The results are ignored on purpose of coverage: the later calls run even when a map was
        // refused, so they also meet a project with nothing loaded.
        SND_fn_bLoadMapByNameSnd("Fix");
        SND_fn_bLoadMapByNameSnd("level1");
        SND_fn_lChangeSubMapSnd(7);
        SND_fn_lChangeSubMapSnd(-2);
        SND_fn_bUnLoadProjectSnd();
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> FUZZ_SoundBankSeeds()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    // The smallest seed, a bank without contents; the full bank follows as seeds[1], which the
    // damage loop below copies.
    seeds.push_back(tvm_tools::WriteSoundBank({}));
    tvm_tools::SoundBank bank;
    bank.events = {tvm_tools::WriteSoundEvent(1, 1, {{8, 0}}), tvm_tools::WriteSoundEvent(2, 2, {{8, 0}}),
                   tvm_tools::WriteSoundEvent(3, 4, {{8, 0}, {12, 1}}),
                   tvm_tools::WriteSoundEvent(4, 11, {{16, 0}, {20, 0}, {24, 1}})};
    bank.descriptors = {ToneDescriptor(0x00010000, 300), Silence(0x00010001),
                        tvm_tools::WriteSoundDescriptor(0x00010002, 2, 0, 0, {{40, 1}})};
    bank.extra = {0, 0, 0, 0, 1, 0, 0, 0};
    // The sub-blocks differ widely in size (600, 40000 and 3 bytes) and stand in the order 0, 2,
    // 1. Sub-block 0 holds the 300 frames that the first descriptor announces.
    bank.subBlocks = {{0, Tone(300)}, {2, std::vector<std::uint8_t>(40000, 7)}, {1, {1, 2, 3}}};
    seeds.push_back(tvm_tools::WriteSoundBank(bank));
    const tvm_tools::SoundBankLayout layout = tvm_tools::SoundBankLayoutOf(bank);
    // Each pass damages one word of a fresh copy, so the three seeds reach separate checks with
    // the rest of the bank intact: a huge event count, a huge sub-block count, and a huge word
    // four bytes into the sub-block table.
    for (const std::size_t word :
         {tvm_tools::bank_word::kEventCount, tvm_tools::bank_word::kSubBlockCount, layout.subBlockTable + 4})
    {
        std::vector<std::uint8_t> damaged = seeds[1];
        tvm_tools::Damage(damaged, {tvm_tools::U32Patch(word, 0xFFFFFFF0)});
        seeds.push_back(damaged);
    }
    return seeds;
}

std::vector<std::vector<std::uint8_t>> FUZZ_SoundMapsSeeds()
{
    tvm_tools::SoundMap fix;
    fix.name = "Fix";
    fix.fixed = 1;
    fix.id = 1;
    fix.events = {tvm_tools::WriteSoundEvent(0x500, 1, {{8, 0x80000000u}})};
    fix.descriptors = {Silence(0x00020000)};
    fix.submaps = {{-1, {}, {}}};
    tvm_tools::SoundMap level;
    level.name = "level1";
    level.id = 2;
    level.events = {tvm_tools::WriteSoundEvent(0x600, 1, {{8, 0}}), tvm_tools::WriteSoundEvent(0x601, 1, {{8, 1}})};
    level.descriptors = {ToneDescriptor(0x00010000, 300), Silence(0x00010001)};
    level.extra.assign(8, 0);
    // Submap 7 is one the target asks for; -2, its other request, has no submap entry here.
    level.submaps = {{-1, {}, {}}, {7, {{0, 0}, {0xFFFFFFFEu, 0}}, {{0, Tone(300), 0}, {2, {1, 2}, 0}}}};
    const std::vector<std::uint8_t> names =
        tvm_tools::WriteSoundEventNames({{"Fix", {{"fix_event", 0x500}}}, {"level1", {{"tone", 0x600}}}});
    const std::vector<std::uint8_t> maps = tvm_tools::WriteSoundMaps({fix, level});
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const bool withNames : {false, true})
    {
        std::vector<std::uint8_t> seed;
        // The size word that the target reads back. Zero sends everything after it to the map file
        // and leaves the name table empty, though the project still announces event names.
        tvm_tools::PutU32(seed, withNames ? tvm_tools::NarrowU32(names.size()) : 0);
        if (withNames)
        {
            seed.insert(seed.end(), names.begin(), names.end());
        }
        seed.insert(seed.end(), maps.begin(), maps.end());
        seeds.push_back(seed);
    }
    return seeds;
}
