// The sound library started as the game starts it: the options of a fresh folder (a "KELM.INI" given by
// the test), the thread layer and the playback layer over the headless device, on the fake clock; torn
// down in the reverse order. Sample resources are loaded from written descriptors and data.
#pragma once

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndload.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "platform/mmsystem.h"
#include "platform/sound_control.h"
#include "tests/kelm/sndlayers.h"
#include "tests/support/dialog_script.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/sounddescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

inline SndReal LibraryReal(double value)
{
    return SndTestReal(value);
}

class SoundLibraryFixture : public testing::Test
{
protected:
    // Starts the library with the given options file ("" for none).
    void Start(const std::string& options = "")
    {
        if (!options.empty())
        {
            folder_.Write("KELM.INI", options);
        }
        SndStartLayers(folder_.Path());
        started_ = true;
        ASSERT_EQ(SND_fn_bInitPlaybackSnd(nullptr), 1);
        SND_ClearErrorReports();
    }
    void TearDown() override
    {
        if (!started_)
        {
            return;
        }
        for (auto& sample : samples_)
        {
            SND_fn_vStopBeforeUnLoadResSnd(&sample->resource);
            SND_fn_vUnLoadResBinarySnd(&sample->resource);
        }
        SND_fn_vDesInitPlaybackSnd();
        SndStopLayers();
    }

    // A 16-bit sample of the given tone over its whole length, loaded.
    SndResource* Load(const tvm_tools::SoundSampleDescriptor& words, std::uint32_t frames, double tone = 440.0,
                      double level = 0.5)
    {
        std::unique_ptr<SndTestSample> sample = SndMakeToneSample(words, frames, tone, level);
        EXPECT_EQ(SND_fn_bLoadResSnd(&sample->descriptor, &sample->resource, sample->block.data(), sample->block.size(),
                                     nullptr, 0),
                  1);
        samples_.push_back(std::move(sample));
        return &samples_.back()->resource;
    }
    // A sample of encoded data, loaded.
    SndResource* LoadData(const tvm_tools::SoundSampleDescriptor& words, std::uint32_t frames,
                          const std::vector<std::uint8_t>& data)
    {
        std::unique_ptr<SndTestSample> sample = SndMakeSample(words, frames, data);
        EXPECT_EQ(SND_fn_bLoadResSnd(&sample->descriptor, &sample->resource, sample->block.data(), sample->block.size(),
                                     nullptr, 0),
                  1);
        samples_.push_back(std::move(sample));
        return &samples_.back()->resource;
    }
    static tvm_tools::SoundSampleDescriptor Mono(std::uint32_t id = 0x00010001)
    {
        tvm_tools::SoundSampleDescriptor s;
        s.id = id;
        return s;
    }
    static SndPar Flat(SndReal volume = 0)
    {
        SndPar par{};
        par.pitch = LibraryReal(1.0);
        par.volume = volume;
        par.pan = 64;
        par.flags = SND_C_PAR_2D;
        return par;
    }
    // Advances the clock 10 ms at a time, letting each mixing tick run.
    void RunMs(int milliseconds)
    {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
        {
            sound_.Clock().AdvanceMilliseconds(10);
            PLAT_WaitForDueTimers();
        }
    }

    // What the mixer wrote while the clock ran that long.
    std::vector<std::int16_t> Capture(int milliseconds)
    {
        PLAT_SoundCaptureBegin();
        RunMs(milliseconds);
        std::vector<std::int16_t> captured = PLAT_SoundCaptured();
        PLAT_SoundCaptureEnd();
        return captured;
    }

    // What the mixer wrote from before its first sound until `after` milliseconds of its clock past it. A
    // voice starts once its preparation job has run on its own thread, which takes real time whatever the
    // mixer's clock says: until something sounds, each 10 ms tick also waits a real millisecond (within
    // 1,000 ticks), so a loaded machine cannot push the start out of the capture.
    std::vector<std::int16_t> CaptureFromFirstSound(int after)
    {
        PLAT_SoundCaptureBegin();
        const auto sounds = [](std::int16_t sample) { return sample > 100 || sample < -100; };
        for (int tick = 0; tick < 1000; ++tick)
        {
            const std::vector<std::int16_t> sofar = PLAT_SoundCaptured();
            if (std::any_of(sofar.begin(), sofar.end(), sounds))
            {
                break;
            }
            RunMs(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        RunMs(after);
        std::vector<std::int16_t> captured = PLAT_SoundCaptured();
        PLAT_SoundCaptureEnd();
        return captured;
    }

    SoundScope sound_;
    DialogScript dialogs_;
    TempDir folder_;
    bool started_ = false;
    std::vector<std::unique_ptr<SndTestSample>> samples_;
};
