/*
 * Puts the playback layer through three full lives, each with four loaded samples, one microphone,
 * one hardware stream tool and 60 frames of random calls. The layers under it start once before
 * the cycles and stop once after them. Playback calls are made under the sound lock and stream
 * tool calls under the tool lock; where both are held, the sound lock is taken first. Each cycle
 * tears down what it built and then expects no play handle to be left in use.
 */
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndload.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/chwstreamtoolpc.h"
#include "platform/sound_control.h"
#include "tests/kelm/sndlayers.h"
#include "tests/kelm/toolarch/nodes/fake_source.h"
#include "tests/support/dialog_script.h"
#include "tests/support/temp_dir.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/sounddescriptor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace sndstress_test
{
// The game thread plays, updates, pauses, resumes and stops about 200 sounds a second at 60 frames a
// second on the real clock, arbitrating every frame, while the mixing tick runs and a hardware stream tool
// streams; the whole playback layer starts and stops in a loop. Sanitizers and the CTest time-out watch.
TEST(SoundStress, TheGameThreadAndTheTickMeetWithoutHarm)
{
    PLAT_SoundResetControls();
    DialogScript dialogs;
    TempDir folder;
    folder.Write("KELM.INI", "[Sound Manager Options]\nNB_AUDIBLE_VOICES=6\n");
    SndStartLayers(folder.Path());

    tvm_tools::SoundSampleDescriptor oneShot;
    oneShot.id = 0x00010001;
    // The descriptors are made by copying, so each copy needs an id of its own or it would share
    // 0x00010001.
    tvm_tools::SoundSampleDescriptor looping = oneShot;
    looping.id = 0x00010002;
    looping.looping = true;
    looping.attackBytes = 4410;
    tvm_tools::SoundSampleDescriptor spatial = oneShot;
    spatial.id = 0x00010003;
    spatial.is3D = true;
    spatial.pairs = 2;
    // Copied from the looping one, so it also loops with the same attack, and adds a limit of two
    // voices.
    tvm_tools::SoundSampleDescriptor limited = looping;
    limited.id = 0x00010004;
    limited.voiceLimit = 2;

    // Lives outside the cycle loop, so each cycle carries on the random sequence instead of
    // repeating the first one.
    SndTestRandom random;
    int operations = 0;
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        // Held by pointer so that the descriptors and resources keep their addresses while the
        // vector grows. Loading is given those addresses, so the samples must outlive the unload
        // at the end of the cycle.
        std::vector<std::unique_ptr<SndTestSample>> samples;
        samples.push_back(SndMakeToneSample(oneShot, 4410, 330.0, 0.2));
        samples.push_back(SndMakeToneSample(looping, 22050, 330.0, 0.2));
        samples.push_back(SndMakeToneSample(spatial, 8820, 330.0, 0.2));
        samples.push_back(SndMakeToneSample(limited, 11025, 330.0, 0.2));
        {
            SND_M_LOCK_SOUND();
            ASSERT_EQ(SND_fn_bInitPlaybackSnd(nullptr), 1);
            for (auto& sample : samples)
            {
                ASSERT_EQ(SND_fn_bLoadResSnd(&sample->descriptor, &sample->resource, sample->block.data(),
                                             sample->block.size(), nullptr, 0),
                          1);
            }
        }
        // Two seconds of mono at 44100 Hz, about twice the 60 * 16667 us that a cycle's frames
        // last. The source and the owner are locals of the cycle, so the tool that was given their
        // addresses is destroyed before they go.
        FakeSource streamed(1, 44100, Constant(44100 * 2, 500));
        int owner = 0;
        CHWStreamTool* tool = nullptr;
        {
            SND_M_LOCK_TOOL();
            tool = reinterpret_cast<CHWStreamTool*>(SND_CreateHWStreamTool(&streamed, &owner, 0));
            // A failed creation is told by a special value, not by null, so the comparison is with
            // that value.
            ASSERT_NE(tool, reinterpret_cast<CHWStreamTool*>(SND_kInvalidStreamTool));
        }
        const SndMicrophoneData at{{0, 0, 0}, {0, 0, 0}, {0x10000, 0, 0}, {0, 0x10000, 0}};
        SndMicrophone* microphone = nullptr;
        {
            SND_M_LOCK_SOUND();
            microphone = SND_fn_hCreateMicrophoneSnd(&at);
        }
        std::vector<SndPlayHandle*> handles;
        // An absolute deadline moved on by a fixed step: a frame that runs late shortens the next
        // sleep and does not push back the frames after it.
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 60; ++frame)
        {
            {
                SND_M_LOCK_SOUND();
                for (int n = 0; n < 4; ++n, ++operations)
                {
                    SndPar par{};
                    // Pitches from 0.5 to 2.0: steps above one frame also reach one-shot buffers' ends.
                    par.pitch = 0x8000 + static_cast<SndReal>(random.Next(0x18000));
                    // Next(n) answers below n, as its use as an index shows, so the volume runs
                    // from 0 down to -19 in 16.16.
                    par.volume = -static_cast<SndReal>(random.Next(20) << 16);
                    par.pan = static_cast<std::uint8_t>(random.Next(128));
                    par.position = {static_cast<SndReal>(random.Next(8) << 16), 0x20000, 0};
                    // Drawn without regard to the sample picked below, so the 3D sample also gets
                    // played with the 2D flag and the others without it.
                    par.flags = random.Next(2) != 0 ? SND_C_PAR_2D : 0;
                    par.microphoneCount = 1;
                    par.microphones[0] = {microphone, 1};
                    // With no handle to work on, the only choice is to play. Otherwise 0 plays, 1
                    // updates, 2 pauses, 3 resumes, 4 asks for the status and 5 stops.
                    const std::uint32_t what = handles.empty() ? 0 : random.Next(6);
                    const std::size_t pick =
                        handles.empty() ? 0 : random.Next(static_cast<std::uint32_t>(handles.size()));
                    switch (what)
                    {
                    case 0:
                    {
                        SndResource* resource = &samples[random.Next(4)]->resource;
                        SndPlayHandle* handle =
                            SND_fn_vPlaySnd(resource, -1, &par, static_cast<std::int32_t>(random.Next(8)), 0, nullptr);
                        if (handle != SND_C_INVALID_PLAY_HANDLE)
                        {
                            handles.push_back(handle);
                        }
                        break;
                    }
                    case 1:
                        // A false answer means the handle is no longer usable, so it leaves the
                        // list. Pause, resume and status do not prune the list, so they can meet a
                        // handle whose sound has already ended.
                        if (!SND_fn_vUpdateSnd(handles[pick], &par, nullptr))
                        {
                            handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(pick));
                        }
                        break;
                    case 2:
                        SND_fn_vPauseSnd(handles[pick]);
                        break;
                    case 3:
                        SND_fn_vResumeSnd(handles[pick]);
                        break;
                    case 4:
                        SND_fn_rGetSndStatus(handles[pick]);
                        break;
                    default:
                        SND_fn_vStopSnd(handles[pick]);
                        handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(pick));
                        break;
                    }
                }
                SND_fn_vSynchroPlaybackSnd();
                SND_fn_vReArbitrateSnd();
                {
                    // Taken inside the sound lock, as in the teardown below. Code that took the
                    // two in the opposite order could deadlock with this thread.
                    SND_M_LOCK_TOOL();
                    SND_UpdateHWStreamTool(tool,
                                           SndPar{0x10000, 0, 64, {0x10000, 0, 0}, {}, 0, 0, {}, {}, {}, 0, {}, {}});
                }
            }
            // The wait comes after the block that holds the locks, so the other threads can take
            // them between frames.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        {
            // The whole teardown is one hold of the sound lock, and its order matters: sounds stop
            // and the tool goes before the sample data is unloaded, and the microphone is removed
            // while the playback layer is still up.
            SND_M_LOCK_SOUND();
            for (SndPlayHandle* handle : handles)
            {
                SND_fn_vStopSnd(handle);
            }
            {
                SND_M_LOCK_TOOL();
                SND_DestroyHWStreamTool(tool);
            }
            for (auto& sample : samples)
            {
                SND_fn_vStopBeforeUnLoadResSnd(&sample->resource);
                SND_fn_vUnLoadResBinarySnd(&sample->resource);
            }
            SND_fn_vRemoveMicrophoneSnd(microphone);
            SND_fn_vDesInitPlaybackSnd();
        }
        EXPECT_EQ(SND_PlayHandlesInUse(), 0);
    }
    // Each pass of the inner loop counts, whatever call it made, so a full run gives 3 * 60 * 4 =
    // 720, well over the 540 asked for.
    EXPECT_GE(operations, 3 * 60 * 3);
    SndStopLayers();
    PLAT_SoundResetControls();
}

} // namespace sndstress_test
