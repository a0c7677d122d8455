// A started renderer (its mixing thread stopped: tests drive the ticks) over the thread layer and the
// options of a fresh folder, on the fake clock; sample resources made from written descriptors and data.
#pragma once

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "platform/sound_control.h"
#include "tests/kelm/sndlayers.h"
#include "tests/support/dialog_script.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/sounddescriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

inline SndReal VoiceReal(double value)
{
    return SndTestReal(value);
}

using VoiceSample = SndTestSample;

class VoiceFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        SndStartLayers(folder_.Path());
        ASSERT_EQ(SND_CreateRenderer(&renderer_, &kOutput, nullptr), 0);
        renderer_->StopThread();
        // Reports of earlier suites' options (a debugging library asked for) are not this test's.
        SND_ClearErrorReports();
    }
    void TearDown() override
    {
        for (auto& sample : samples_)
        {
            renderer_->ReleaseResourceData(&sample->resource);
        }
        SND_DestroyRenderer(&renderer_);
        SND_SetLegacyMode(0);
        SndStopLayers();
    }

    // A 16-bit sample of a tone at 16 bytes into its block.
    VoiceSample* Make(const tvm_tools::SoundSampleDescriptor& words, std::uint32_t frames, double tone = 440.0)
    {
        samples_.push_back(SndMakeToneSample(words, frames, tone, 0.5, 16));
        return samples_.back().get();
    }
    // Made and handed to the renderer at once.
    SndResource* Load(const tvm_tools::SoundSampleDescriptor& words, std::uint32_t frames, double tone = 440.0)
    {
        VoiceSample* sample = Make(words, frames, tone);
        EXPECT_TRUE(renderer_->PrepareResource(sample->descriptor, &sample->resource, sample->block.data(),
                                               sample->block.size()));
        return &sample->resource;
    }

    static tvm_tools::SoundSampleDescriptor Mono(std::uint32_t rate = 44100)
    {
        tvm_tools::SoundSampleDescriptor s;
        s.id = 0x00010001;
        s.frequency = rate;
        return s;
    }
    static SndPar Flat()
    {
        SndPar par{};
        par.pitch = VoiceReal(1.0);
        par.pan = 64;
        par.flags = SND_C_PAR_2D;
        return par;
    }
    static PLAT_SoundBufferState State(DSBufferEx* buffer)
    {
        PLAT_SoundBufferState state{};
        EXPECT_TRUE(PLAT_SoundGetBufferState(buffer->buffer, &state));
        return state;
    }

    static constexpr SndFormat kOutput{1, 16, 2, 44100};
    SoundScope sound_;
    DialogScript dialogs_;
    TempDir folder_;
    RDSound3D* renderer_ = nullptr;
    std::vector<std::unique_ptr<VoiceSample>> samples_;
};
