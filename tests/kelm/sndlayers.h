// What the sound library's suites share: its lower layers as the library's start leaves them (the options
// of a folder and the thread layer, both mutexes released by the starting thread) and their stop, which
// holds the sound mutex while it ends the thread layer; 16.16 values; sample resources made by the writers.
#pragma once

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"
#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/sounddescriptor.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

inline void SndStartLayers(const std::filesystem::path& folder)
{
    SND_fn_vSetSoftDirectory(folder.string().c_str());
    SND_fn_vLoadOptionsSnd();
    SND_fn_vInitThreadSnd();
    QuitCriticalSectionTool();
    SND_fn_vQuitCriticalSectionThreadSnd();
}

inline void SndStopLayers()
{
    SND_fn_vEnterCriticalSectionThreadSnd_();
    SND_fn_vDesInitThreadSnd();
}

// The 15-bit generator of the game, so a run is repeatable.
struct SndTestRandom
{
    std::uint32_t state = 12345;
    std::uint32_t Next(std::uint32_t below)
    {
        state = state * 214013 + 2531011;
        return ((state >> 16) & 0x7FFF) % below;
    }
};

// A valid hall as the 232 property bytes of a reverb table entry (its words by entry offset).
inline std::vector<std::uint8_t> SndHallReverb()
{
    std::vector<std::uint8_t> properties(232, 0);
    auto put = [&](std::size_t at, auto value) { std::memcpy(properties.data() + at - 4, &value, 4); };
    put(128, std::int32_t{-1000});
    put(132, std::int32_t{-100});
    put(136, std::int32_t{0});
    put(140, 0.0f);
    put(144, 1.49f);
    put(148, 0.83f);
    put(152, 1.0f);
    put(156, std::int32_t{-2602});
    put(160, 0.007f);
    put(176, std::int32_t{200});
    put(180, 0.011f);
    put(196, 7.5f);
    put(200, 1.0f);
    put(204, 0.25f);
    put(208, 0.0f);
    put(212, 0.25f);
    put(216, 0.0f);
    put(220, 5000.0f);
    put(224, 250.0f);
    put(228, -5.0f);
    put(232, std::uint32_t{0x3F});
    return properties;
}

inline SndReal SndTestReal(double value)
{
    return static_cast<SndReal>(std::lround(value * 65536.0));
}

// The stored descriptor of a 16-bit mono sample of that many frames whose data lies in sub-block 0 at `offset`.
inline std::vector<std::uint8_t> SndToneDescriptor(std::uint32_t id, std::uint32_t frames, std::uint32_t offset,
                                                   bool looping, bool is3D)
{
    tvm_tools::SoundSampleDescriptor words;
    words.id = id;
    words.totalBytes = frames * 2;
    words.totalFrames = frames;
    words.dataOffset = offset;
    words.looping = looping;
    words.is3D = is3D;
    words.kind2Right = 2; // the data is in sub-block 0
    return tvm_tools::WriteSampleDescriptor(words);
}

// A sample resource to load: its descriptor and the block that holds its data.
struct SndTestSample
{
    SndResDescriptor descriptor{};
    std::vector<std::uint8_t> block;
    SndResource resource{};
};

// A sample of a tone over its whole length, at `lead` bytes into its block (the descriptor's data offset);
// the sizes come from the frames.
// A sample of the given data (of `frames` frames once decoded), at `lead` bytes into its block.
inline std::unique_ptr<SndTestSample> SndMakeSample(tvm_tools::SoundSampleDescriptor words, std::uint32_t frames,
                                                    const std::vector<std::uint8_t>& data, std::uint32_t lead = 0)
{
    auto sample = std::make_unique<SndTestSample>();
    words.totalBytes = static_cast<std::uint32_t>(data.size());
    words.totalFrames = frames;
    words.attackFrames = words.attackBytes / (words.channels * words.bits / 8);
    words.dataOffset = lead;
    const std::vector<std::uint8_t> bytes = tvm_tools::WriteSampleDescriptor(words);
    SND_ReadDescriptor(bytes.data(), bytes.size(), &sample->descriptor);
    sample->block.assign(lead, 0);
    sample->block.insert(sample->block.end(), data.begin(), data.end());
    return sample;
}

inline std::unique_ptr<SndTestSample> SndMakeToneSample(tvm_tools::SoundSampleDescriptor words, std::uint32_t frames,
                                                        double tone, double level, std::uint32_t lead = 0)
{
    return SndMakeSample(
        words, frames, tvm_tools::SoundTone({words.frequency, words.channels, words.bits}, tone, level, frames), lead);
}
