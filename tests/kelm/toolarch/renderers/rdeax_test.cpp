/*
 * Checks the reverb and occlusion arithmetic behind EAX without a sound device. Interpolation
 * blends two sets of listener values, and RDEaxEnvironment uses a callback to send such values
 * out, either at once or as a timed transition. Here the callback records them in a list, so the
 * tests can count and compare what would have reached the device. The fixture loads one reverb
 * effect and two occlusion materials into the project settings, then marks the environment usable
 * and its device ready, which has to come before it can be enabled.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdeax.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "tools/sound/soundproject.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace rdeax_test
{
EAXLISTENERPROPERTIES Room(float decay, LONG room, float reflectionsDelay)
{
    // Both ends start from the same preset, so they differ just in the fields a test sets, and the
    // others should come through a blend unchanged.
    EAXLISTENERPROPERTIES p = SND_DisabledEaxPreset();
    p.flDecayTime = decay;
    p.lRoom = room;
    p.flReflectionsDelay = reflectionsDelay;
    return p;
}

TEST(SndEaxInterpolation, FieldsFollowTheirOwnLaw)
{
    const EAXLISTENERPROPERTIES start = Room(1.0f, -10000, 0.1f);
    EAXLISTENERPROPERTIES finish = Room(4.0f, 0, 0.3f);
    finish.ulFlags = 0x21;
    finish.vReverbPan = {3.0f, 0.0f, 0.0f};
    EAXLISTENERPROPERTIES out{};
    ASSERT_EQ(SND_InterpolateEAXListener(&start, &finish, 0.5f, &out, 0), 1);
    // The decay time is blended by ratio, not by difference: halfway from 1 to 4 is 2, where a
    // straight line would give 2.5. The room level two lines on does follow the straight line.
    EXPECT_NEAR(out.flDecayTime, 2.0f, 1e-5);
    EXPECT_EQ(out.lRoom, -5000);
    // The delays are blended geometrically too, but with 0.0001 added to both ends, so that a zero
    // delay does not hold the whole blend at zero. The tolerance is tight enough to notice the
    // offset: without it the result is 0.17321 instead of 0.17332.
    EXPECT_NEAR(out.flReflectionsDelay, std::sqrt(0.1001 * 0.3001), 1e-5);
    EXPECT_EQ(out.flEnvironmentSize, start.flEnvironmentSize);
    EXPECT_EQ(out.ulEnvironment, SND_kEaxEnvironmentGeneric);
    EXPECT_EQ(out.ulFlags, 0x21u);
    EXPECT_NEAR(out.vReverbPan.x, 0.5f, 1e-6); // (3, 0, 0) counts as the unit vector
    EXPECT_EQ(out.vReverbPan.y, 0.0f);

    // Ratios outside 0 to 1 are held at the ends. Unlimited, 1.5 would give a room of 5000 and -1
    // would give -20000.
    ASSERT_EQ(SND_InterpolateEAXListener(&start, &finish, 1.5f, &out, 0), 1);
    EXPECT_EQ(out.lRoom, 0);
    EXPECT_EQ(out.ulFlags, 0x21u);
    ASSERT_EQ(SND_InterpolateEAXListener(&start, &finish, -1.0f, &out, 0), 1);
    EXPECT_EQ(out.lRoom, -10000);

    EAXLISTENERPROPERTIES broken = finish;
    broken.flDecayTime = -1.0f;
    EXPECT_EQ(SND_InterpolateEAXListener(&start, &broken, 0.5f, &out, 1), 0);
}

TEST(SndEaxInterpolation, DelaysAreLimited)
{
    const EAXLISTENERPROPERTIES start = Room(1.0f, 0, 0.0f);
    EAXLISTENERPROPERTIES finish = Room(1.0f, 0, 2.0f);
    finish.flReverbDelay = 0.5f;
    EAXLISTENERPROPERTIES out{};
    // Unlimited, the reflections delay would be about 0.74: 0.0001 to the power 0.1 times 2.0001
    // to the power 0.9. The limit applies to the result, so an end value that is too large does
    // not make the call fail.
    ASSERT_EQ(SND_InterpolateEAXListener(&start, &finish, 0.9f, &out, 0), 1);
    EXPECT_EQ(out.flReflectionsDelay, 0.3f);
    EXPECT_EQ(out.flReverbDelay, 0.1f);
}

// The listener as the renderer would set it, recorded.
struct Listener
{
    std::vector<EAXLISTENERPROPERTIES> sets;
    // Static because the environment takes a plain function and a context pointer; the context is
    // the Listener to record into. It reports success each time, so a refusing device is not
    // covered here.
    static bool Apply(void* context, const EAXLISTENERPROPERTIES& p)
    {
        static_cast<Listener*>(context)->sets.push_back(p);
        return true;
    }
};

class SndEaxEnvironmentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SND_fn_bInitProjectSettings();
        tvm_tools::SoundProject project;
        std::vector<std::uint8_t> properties(232, 0);
        // Stores v with the low byte first, ending just before at: put(128) fills bytes 124 to
        // 127, and put(232) fills the last four of the 232.
        auto put = [&](std::size_t at, std::uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
            {
                properties[at - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
            }
        };
        put(128, static_cast<std::uint32_t>(-1000));
        put(144, std::bit_cast<std::uint32_t>(2.5f));
        put(196, std::bit_cast<std::uint32_t>(7.5f));
        put(232, 0x20);
        project.reverbs = {{9, properties}};
        project.occlusions = {{1, -2000, 0.5f, 1.0f, 0.25f}, {2, -4000, 1.0f, 0.5f, 0.5f}};
        const tvm_tools::SoundProjectTables tables = tvm_tools::WriteSoundProjectTables(project);
        SND_fn_vLoadReverbTable(tables.reverbs.data(), 1);
        SND_fn_vLoadOcclusionTable(tables.occlusions.data(), 2);
        environment.SetUsable(true);
        environment.DeviceReady();
        SND_ClearErrorReports();
    }
    void TearDown() override { SND_fn_vDesInitProjectSettings(); }

    Listener listener;
    RDEaxEnvironment environment{Listener::Apply, &listener};
};

TEST_F(SndEaxEnvironmentTest, AReverbEffectBecomesListenerValues)
{
    const EAXLISTENERPROPERTIES p = SND_EaxListenerOfReverb(*SND_fn_pstGetReverbEffect(9));
    EXPECT_EQ(p.lRoom, -1000);
    EXPECT_EQ(p.flDecayTime, 2.5f);
    EXPECT_EQ(p.flEnvironmentSize, 7.5f);
    EXPECT_EQ(p.ulFlags, 0x20u);
    EXPECT_EQ(p.ulEnvironment, SND_kEaxEnvironmentGeneric);
}

TEST_F(SndEaxEnvironmentTest, AnEffectChosenWhileDisabledIsSetAtOnceWhenEnabled)
{
    // While disabled, the choice is accepted and remembered, but nothing is sent and no transition
    // is left waiting.
    ASSERT_TRUE(environment.SetEnvironment(SND_fn_pstGetReverbEffect(9)));
    EXPECT_TRUE(listener.sets.empty());
    EXPECT_FALSE(environment.IsTransitionPending());
    EXPECT_EQ(environment.Enable(true), 1);
    ASSERT_EQ(listener.sets.size(), 1u);
    EXPECT_EQ(listener.sets[0].lRoom, -1000);
    // Enabling twice sends nothing more, so a caller may repeat the call freely. Disabling does
    // send a set, with the room at -10000, to silence the reverb.
    EXPECT_EQ(environment.Enable(true), 1);
    EXPECT_EQ(listener.sets.size(), 1u);
    EXPECT_EQ(environment.Enable(false), 0);
    EXPECT_EQ(listener.sets.back().lRoom, -10000);
}

TEST_F(SndEaxEnvironmentTest, ATransitionTakesTenStepsThenTheTarget)
{
    ASSERT_EQ(environment.Enable(true), 1);
    // Drops whatever enabling sent, so that the count of 11 below covers the transition alone.
    listener.sets.clear();
    ASSERT_TRUE(environment.SetEnvironment(SND_fn_pstGetReverbEffect(9)));
    double now = 5.0;
    environment.TransitionStep(now);
    for (int frame = 0; frame < 200 && environment.IsTransitionPending(); ++frame)
    {
        now += 1.0 / 60.0;
        environment.TransitionStep(now);
    }
    EXPECT_FALSE(environment.IsTransitionPending());
    ASSERT_EQ(listener.sets.size(), 11u);
    for (std::size_t i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        // The ratios run from 0.1 to 1.0, so the rooms go from -9100 to -1000. The tenth step
        // already reaches the target's room, and the eleventh set sends the target itself.
        const float ratio = static_cast<float>(i + 1) / 10.0f;
        EXPECT_EQ(listener.sets[i].lRoom, static_cast<LONG>((1.0f - ratio) * -10000.0f + ratio * -1000.0f));
    }
    EXPECT_EQ(listener.sets[10].lRoom, -1000);
    EXPECT_EQ(environment.Current().lRoom, -1000);
}

TEST_F(SndEaxEnvironmentTest, NothingWithoutEaxAndUnknownEffectsAreLeftToTheCaller)
{
    // Neither SetUsable nor DeviceReady is called on this one, unlike the fixture's environment.
    RDEaxEnvironment unusable{Listener::Apply, &listener};
    EXPECT_FALSE(unusable.SetEnvironment(nullptr));
    EXPECT_EQ(unusable.Enable(true), 0);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).text, "Cannot enable EAX, EAX is not supported on this sound card");
    // Without EAX the answer to false is 1, whereas switching off an enabled environment gives 0,
    // so the result cannot be read simply as the new state.
    EXPECT_EQ(unusable.Enable(false), 1);
    EXPECT_TRUE(listener.sets.empty());
}

TEST_F(SndEaxEnvironmentTest, OcclusionWeighsMaterialsAndBlendsPaths)
{
    SndOcclusionData data{};
    data.pathCount = 2;
    data.blend = 0.25f;
    data.segmentCount[0] = 1;
    data.segments[0][0] = {1, 1.0f};
    data.segmentCount[1] = 2;
    data.segments[1][0] = {2, 1.0f};
    // Material 0 is not in the table, yet it is no error and adds nothing, whatever its weight. An
    // unknown number such as 77 below makes the whole call fail.
    data.segments[1][1] = {0, 5.0f};
    data.obstruction = 0.5f;
    SndEaxBufferState state{};
    // Set to what this data amounts to, so that the path does not count as new: 1 + 2 segments,
    // and a weight of 1 + 1 with material 0 left out.
    state.lastSegments = 3; // no glide
    state.lastWeight = 2.0f;
    ASSERT_TRUE(SND_ComputeOcclusion(state, data, 0.0));
    // The blend is the share of the second path: 0.75 * -2000 is -1500 and 0.25 * -4000 is -1000.
    // The low-frequency ratio is weighed the same way, 0.75 * 0.5 + 0.25 * 1.0.
    EXPECT_EQ(state.occlusion.lOcclusion, -1500 - 1000);
    EXPECT_FLOAT_EQ(state.occlusion.flOcclusionLFRatio, 0.375f + 0.25f);
    EXPECT_TRUE(state.occlusionChanged);
    EXPECT_TRUE(state.obstructionChanged);
    EXPECT_EQ(SND_EaxObstruction(0.5f).lObstruction, -3250);

    data.segments[0][0].material = 77;
    // Kept to show that a failed call leaves the previous occlusion in place.
    const EAXOCCLUSIONPROPERTIES before = state.occlusion;
    EXPECT_FALSE(SND_ComputeOcclusion(state, data, 0.0));
    EXPECT_EQ(SND_ErrorReport(SND_ErrorReportCount() - 1).text, "Invalid occlusion material Id.");
    EXPECT_EQ(state.occlusion.lOcclusion, before.lOcclusion);
}

TEST_F(SndEaxEnvironmentTest, ANewPathGlidesOverAQuarterSecond)
{
    SndOcclusionData data{};
    data.pathCount = 1;
    data.segmentCount[0] = 1;
    data.segments[0][0] = {2, 1.0f};
    SndEaxBufferState state{};
    // The fresh state has no segments, so this path is new and its glide starts at time 10 from 0.
    // At 10.125 half of the quarter second has passed, giving -2000 of -4000; at 10.5 the glide is
    // over and the full value stays.
    ASSERT_TRUE(SND_ComputeOcclusion(state, data, 10.0));
    EXPECT_EQ(state.occlusion.lOcclusion, 0);
    ASSERT_TRUE(SND_ComputeOcclusion(state, data, 10.125));
    EXPECT_EQ(state.occlusion.lOcclusion, -2000);
    ASSERT_TRUE(SND_ComputeOcclusion(state, data, 10.5));
    EXPECT_EQ(state.occlusion.lOcclusion, -4000);
    EXPECT_FALSE(state.gliding);
}

} // namespace rdeax_test
