#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "platform/sound_control.h"
#include "tests/kelm/sndlibrary_fixture.h"
#include "tools/sound/soundproject.h"

#include <cstring>

namespace
{
// A valid hall as the 232 property bytes of a reverb table entry (its words by entry offset).
std::vector<std::uint8_t> Hall()
{
    std::vector<std::uint8_t> properties(232, 0);
    auto put = [&](std::size_t at, auto value) {
        std::memcpy(properties.data() + at - 4, &value, 4);
    };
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

class RendererEaxTest : public SoundLibraryFixture
{
protected:
    void SetUp() override
    {
        SND_fn_bInitProjectSettings();
        tvm_tools::SoundProject project;
        project.reverbs = {{9, Hall()}};
        tables_ = tvm_tools::WriteSoundProjectTables(project);
        SND_fn_vLoadReverbTable(tables_.reverbs.data(), 1);
    }
    void TearDown() override
    {
        SoundLibraryFixture::TearDown();
        SND_fn_vDesInitProjectSettings();
    }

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
    SND_fn_vSetEffectSnd(9);
    EAXLISTENERPROPERTIES properties{};
    EXPECT_FALSE(PLAT_SoundGetEaxListener(RDSound3D::GetDSObject(), &properties));
}
} // namespace
