// The 3-D interface from two threads: the game thread plays and stops events on many objects at 60 frames a
// second and unloads and reloads their bank, while a second thread pauses, resumes and runs the frame as the
// video layer does, and the renderer's tick mixes. Sanitizers and the CTest time-out watch.
#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndmicrophone3d.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "tests/kelm/sound3d/snd3d_fixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace sndsound3d_stress_test
{
using SndSound3DStressTest = Snd3DFixture;

TEST_F(SndSound3DStressTest, PlaysStopsUnloadsAndAVideoThreadMeetWithoutHarm)
{
    const std::vector<Snd3DEvent> events = {
        {0x10, 1, Resource(kLooping)},
        {0x20, 1, Resource(kOneShot, {{56, 0}})},
        {0x30, 1, Resource(kLooping3D, {{76, 1}, {20, SndWord(0.2)}})},
        {0x40, 2, {{8, EventRef(0)}, {12, SndWord(0.1)}}},
        {0x50, 4, {{8, EventRef(0)}, {12, EventRef(2)}, {16, SndWord(0.05)}}},
    };
    LoadEvents(events);
    ASSERT_EQ(SND_fn_hCreateMicrophone3D(), 1);
    const std::int32_t type = SND_fn_lRegisterSoundObjectType(nullptr, nullptr);

    std::atomic<bool> done{false};
    std::atomic<int> videoFrames{0};
    std::thread video(
        [&]
        {
            while (!done.load())
            {
                SND_fn_vPauseAll3D();
                SynchroSound();
                SND_fn_vResumeAll3D();
                SynchroSound();
                ++videoFrames;
                std::this_thread::yield();
            }
        });

    SndTestRandom random;
    std::vector<std::int32_t> handles;
    int plays = 0;
    for (int frame = 0; frame < 600; ++frame)
    {
        if (frame % 150 == 149)
        {
            // The bank goes while its sounds play, then comes back.
            ASSERT_NE(SND_fn_hUnLoadBankSnd("events"), nullptr);
            ASSERT_TRUE(ServeQueue());
            handles.clear();
            ASSERT_EQ(LoadBank("events"), 3);
        }
        for (int i = 0; i < 3; ++i)
        {
            const std::uint32_t id = 0x10 * (1 + random.Next(5));
            const std::int32_t handle =
                SND_fn_lPlayEvent3D(1 + random.Next(20), random.Next(2) != 0 ? type : 0, Event(id), 0, 0.0f, 0, 4095);
            plays += handle != -1;
            if (handle != -1)
            {
                handles.push_back(handle);
            }
        }
        if (!handles.empty() && random.Next(2) == 0)
        {
            const std::size_t at = random.Next(static_cast<std::uint32_t>(handles.size()));
            SND_fn_vStopPlayWithFade3D(handles[at], random.Next(2) != 0 ? 0.1f : 0.0f, 0);
            handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (frame % 60 == 30)
        {
            SND_fn_vStopObject3D(1 + random.Next(20), type, 0.05f, 0);
        }
        Frame(16);
        ASSERT_LE(SND_InstanceCount(), SND_kInstanceLimit);
    }
    done = true;
    video.join();
    EXPECT_GT(plays, 600);
    EXPECT_GT(videoFrames.load(), 0);
    SND_fn_vStopAll3D(0.0f, 0);
    EXPECT_EQ(SND_InstanceCount(), 0);
}

} // namespace sndsound3d_stress_test
