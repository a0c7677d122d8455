/*
 * Checks EAX reverb through the library's public calls, down to the values the sound device holds.
 * SetUp loads one reverb effect into the project settings but does not start the library, so that
 * each test can first choose whether the EAX runtime is present and then call Start. After that,
 * time is advanced and the library is stepped by hand, and the room level is read back from the
 * device to see how far a transition has come.
 */
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "platform/sound_control.h"
#include "tests/kelm/sndlibrary_fixture.h"
#include "tools/sound/soundproject.h"

#include <cstring>

namespace rdeaxlistener_test
{
class RendererEaxTest : public SoundLibraryFixture
{
protected:
    void SetUp() override
    {
        SND_fn_bInitProjectSettings();
        tvm_tools::SoundProject project;
        project.reverbs = {{9, SndHallReverb()}};
        // The tables are kept in a member, so the bytes passed to the loader outlive SetUp.
        tables_ = tvm_tools::WriteSoundProjectTables(project);
        SND_fn_vLoadReverbTable(tables_.reverbs.data(), 1);
    }
    void TearDown() override
    {
        // The library is closed first, while the project settings it may still use are there;
        // those go last.
        SoundLibraryFixture::TearDown();
        SND_fn_vDesInitProjectSettings();
    }

    // Asks the device, not the renderer, so a value that was computed but never sent does not
    // pass. If the device has no listener values the expectation fails and 0 is returned.
    static LONG ListenerRoom()
    {
        EAXLISTENERPROPERTIES properties{};
        EXPECT_TRUE(PLAT_SoundGetEaxListener(RDSound3D::GetDSObject(), &properties));
        return properties.lRoom;
    }

    tvm_tools::SoundProjectTables tables_;
};

TEST_F(RendererEaxTest, NothingToAskBeforeTheDeviceExists)
{
    EXPECT_EQ(SND_IsEAXUsable(), 0);
    EXPECT_EQ(SND_ErrorReport(SND_ErrorReportCount() - 1).text,
              "Cannot check if EAX is compatible, DirectSound object is not created yet");
    EXPECT_EQ(SND_EnableEAX(1), 0);
    EXPECT_EQ(SND_ErrorReport(SND_ErrorReportCount() - 1).text,
              "Cannot enable EAX, DirectSound object is not created yet");
}

TEST_F(RendererEaxTest, AReverbEffectIsReachedThroughATransition)
{
    PLAT_SoundSetEaxRuntime(true);
    Start();
    ASSERT_EQ(SND_fn_bIsEaxCompatibleSnd(), 1);
    ASSERT_EQ(SND_EnableEAX(1), 1);
    EXPECT_EQ(ListenerRoom(), -10000);

    SND_fn_vSetEffectSnd(9);
    std::vector<LONG> rooms;
    // Stops when the target of -1000 is reached, or after 120 turns of 20 ms, which is 2.4
    // seconds. Just the changes are recorded, so the list holds the separate levels heard and not
    // one entry for each turn.
    for (int frame = 0; frame < 120 && (rooms.empty() || rooms.back() != -1000); ++frame)
    {
        RunMs(20);
        SND_fn_vReArbitrateSnd();
        if (rooms.empty() || rooms.back() != ListenerRoom())
        {
            rooms.push_back(ListenerRoom());
        }
    }
    ASSERT_FALSE(rooms.empty());
    EXPECT_EQ(rooms.back(), -1000);
    EXPECT_GE(rooms.size(), 5u); // heard in steps, not at once
    // The first and last entries are skipped: the last is the target itself, which the strict
    // comparison with -1000 would refuse.
    for (std::size_t i = 1; i + 1 < rooms.size(); ++i)
    {
        EXPECT_GT(rooms[i], rooms[i - 1]);
        EXPECT_LT(rooms[i], -1000);
    }

    SND_ClearErrorReports();
    SND_fn_vSetEffectSnd(77);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).text, "Invalid reverb effect Id.");

    EXPECT_EQ(SND_EnableEAX(0), 0);
    EXPECT_EQ(ListenerRoom(), -10000);
}

TEST_F(RendererEaxTest, WithoutTheEaxRuntimeEaxStaysOff)
{
    PLAT_SoundSetEaxRuntime(false);
    Start();
    EXPECT_EQ(SND_IsEAXUsable(), 0);
    SND_ClearErrorReports();
    EXPECT_EQ(SND_EnableEAX(1), 0);
    EXPECT_EQ(SND_ErrorReport(0).text, "Cannot enable EAX, EAX is not supported on this sound card");
    // Choosing an effect is allowed with EAX off, and it must not make listener values appear on
    // the device.
    SND_fn_vSetEffectSnd(9);
    EAXLISTENERPROPERTIES properties{};
    EXPECT_FALSE(PLAT_SoundGetEaxListener(RDSound3D::GetDSObject(), &properties));
}

} // namespace rdeaxlistener_test
