// The sound library started (SoundLibraryFixture) with synth resources made by the descriptor writer and
// a sound texture table given by the test: {id, damping, rate, sample}. The tear-down stops every synth
// before the resources and samples they read go.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndsynth.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"
#include "tests/kelm/sndlibrary_fixture.h"
#include "tools/archive/lebytes.h"
#include "tools/sound/sounddescriptor.h"

#include <memory>
#include <vector>

// The sample is a plain pointer that the table does not own; it has to outlive its use by the
// synths.
struct SndTestTexture
{
    std::int32_t id;
    float damping;
    float rate;
    SndResource* sample;
};

class SynthFixture : public SoundLibraryFixture
{
protected:
    void TearDown() override
    {
        // Skipped when the library did not start, as there is then nothing to stop or unload. The
        // base tear-down runs in both cases, and last, because the calls above it still need the
        // library.
        if (started_)
        {
            SND_fn_vDesInitSynthSnd();
            for (auto& synth : synths_)
            {
                SND_fn_vUnLoadResBinarySnd(&synth->resource);
            }
            SND_fn_vLoadSoundTextureTable(nullptr, 0);
        }
        SoundLibraryFixture::TearDown();
    }

    // Writes the descriptor, reads it back and loads the resource from it with the extra block. A
    // failed step is recorded but does not stop the test, and the entry is kept and returned all
    // the same.
    SndResource* LoadSynth(const tvm_tools::SoundSynthDescriptor& words)
    {
        auto synth = std::make_unique<Synth>();
        const tvm_tools::SoundSynthWritten written = tvm_tools::WriteSynthDescriptor(words, 0);
        EXPECT_TRUE(SND_ReadDescriptor(written.descriptor.data(), written.descriptor.size(), &synth->descriptor));
        synth->block = written.extra;
        EXPECT_EQ(SND_fn_bLoadResSnd(&synth->descriptor, &synth->resource, nullptr, 0, synth->block.data(),
                                     synth->block.size()),
                  1);
        synths_.push_back(std::move(synth));
        return &synths_.back()->resource;
    }

    // A software-mixed looping tone at 22050 Hz for the grain players.
    SndResource* GrainSample(std::uint32_t id, double tone = 440.0)
    {
        tvm_tools::SoundSampleDescriptor words = Mono(id);
        words.software = true;
        words.looping = true;
        words.decoder = 1;
        words.frequency = 22050;
        return Load(words, 2205, tone);
    }

    // Stores five 32-bit words for each texture, with rate before damping, the reverse of their
    // order in SndTestTexture.
    static void SetTextures(const std::vector<SndTestTexture>& textures)
    {
        std::vector<std::uint8_t> stored;
        for (const SndTestTexture& t : textures)
        {
            tvm_tools::PutU32(stored, static_cast<std::uint32_t>(t.id));
            tvm_tools::PutU32(stored, 0);
            tvm_tools::PutU32(stored, 0);
            tvm_tools::PutU32(stored, tvm_tools::SoundFloatWord(t.rate));
            tvm_tools::PutU32(stored, tvm_tools::SoundFloatWord(t.damping));
        }
        SND_fn_vLoadSoundTextureTable(stored.data(), static_cast<std::uint32_t>(textures.size()));
        const SndSoundTextureList* list = SND_fn_pstGetSoundTextureList();
        for (std::uint32_t i = 0; i < list->count; ++i)
        {
            // A pointer has no place in the stored words, so the samples are attached after the
            // load, by position: the list must keep the order of the given textures.
            list->textures[i].resource = textures[i].sample;
        }
    }

    // A slot of one mode of that frequency.
    static tvm_tools::SoundSynthSlot OneMode(std::int32_t key, float frequency, float decay = -30.0f)
    {
        tvm_tools::SoundSynthSlot slot;
        slot.key = key;
        slot.modes = {{frequency, 1.0f, decay}};
        slot.coefficients = {1.0f, -0.5f};
        return slot;
    }

private:
    // Keeps what one loaded synth needs together for as long as its resource is loaded.
    struct Synth
    {
        SndResDescriptor descriptor{};
        std::vector<std::uint8_t> block;
        SndResource resource{};
    };
    // Held by pointer because LoadSynth hands out the address of the resource: growing the vector
    // moves the pointers, not the synths.
    std::vector<std::unique_ptr<Synth>> synths_;
};
