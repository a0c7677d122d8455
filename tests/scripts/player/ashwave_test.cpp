// The Ashwave object: its hits (each object once per wave, at most 25, the damage falling off to 0, never the
// main actor), its ramp and clock, the start-up only on a made wave (a loaded one stops its track),
// the start-up's rings at their scales with the screen distortion centred on the wave and the main
// behaviour of its mode, and the walk of a wave made as the player makes it: start, main behaviour, clock
// past 1.05 s, vanish, destroyed, with its rings kept out of the update and nothing reading it afterwards.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/kit/vars.h"
#include "scripts/player/ashwave.h"
#include "scripts/player/ashwave_vars.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/script_fixture.h"
#include "tests/support/stored_post_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace ashwave_test
{
// The start-up picks one of these two behaviours by the wave's mode: mode 0 goes to kMainAltKey,
// which the fixture binds to Main, and mode 1 to kMainKey, bound to OtherMain.
constexpr std::uint32_t kMainAltKey = 0x3D000437;
constexpr std::uint32_t kMainKey = 0x3D000438;
// A power of two, so adding it to the clock frame after frame gives exact sums, and a test can
// count on the frame in which a limit is passed.
constexpr float kFrame = 1.0f / 32.0f;
// The behaviours are plain functions without a fixture to write to, so they count in globals,
// which SetUp resets for each test.
int g_mainFrames = 0;
int g_otherMainFrames = 0;

// What the wave's main behaviour does each frame while it expands.
int Main()
{
    ++g_mainFrames;
    // The hits come before the clock moves, so a frame's hits belong to the time the frame began
    // with.
    Ashwave::fn_CollectHits(RefOf(AI_CurObject));
    Ashwave::fn_AdvanceClock(RefOf(AI_CurObject));
    return 1000;
}
// The main behaviour of the other mode, only counted.
int OtherMain()
{
    ++g_otherMainFrames;
    return 1000;
}

constexpr VarRow kHolderVars[] = {{"unused", type::Int, 0}};
constexpr KeyRow kHolderKeys[] = {{kMainAltKey, "the wave's main behaviour (the test's)"},
                                  {kMainKey, "the other mode's main behaviour (the test's)"}};
constexpr ModelDescription kHolder = {
    .name = "WaveMainHolder",
    .key = kOwnKeyFirst + 0x8C,
    .variablesKey = kOwnVariablesFirst + 0x8C,
    .blockSize = 4,
    .vars = kHolderVars,
    .keys = kHolderKeys,
    .data = {},
};

// Gives each test a scene with the wave model, the holder of the behaviour keys, and the two
// objects that waves share: the ring template and the core. Tests either let frames run the wave's
// track or call its functions directly.
class AshwaveTest : public ScriptTest
{
protected:
    // The rows are filled in the constructor so that they are there before SetUp opens the scene.
    AshwaveTest() { m_testRows = {{kAnyPosition, kMainAltKey, Main}, {kAnyPosition, kMainKey, OtherMain}}; }
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_ring = Plain();
        m_core = Plain();
        OpenScene({&Ashwave::kModel, &kHolder}, {Ashwave::kRingTemplateKey, Ashwave::kCoreKey});
        // The keys were announced to OpenScene above; here they get the objects they stand for,
        // before a wave looks them up.
        MapObject(Ashwave::kRingTemplateKey, m_ring);
        MapObject(Ashwave::kCoreKey, m_core);
        Actor(kHolder, false);
        // The current world is a global. The old value is kept so that TearDown can put it back
        // and the next test does not start with this fixture's world.
        m_previousWorld = WOR_CurrentWorld;
        WOR_CurrentWorld = World();
        g_mainFrames = 0;
        g_otherMainFrames = 0;
    }
    void TearDown() override
    {
        WOR_CurrentWorld = m_previousWorld;
        ScriptTest::TearDown();
    }
    // Reads the control bit that AI_Obj_SetUpdateDisabled switches. Tests clear it first wherever
    // they want to see the wave set it.
    static bool OutOfUpdate(OBJ_GameObject* object) { return (AI_Obj_GetControlFlags(object) & 0x200000) != 0; }
    // Zones 0 to 3 of the object at the point, queryable, its zone 2 with the user byte; a candidate of the
    // zone queries.
    void Zoned(OBJ_GameObject* object, const MATH_Vector& at, std::int32_t user)
    {
        AddOwnSphereZone(object, 0.3f, 4);
        COL_ZoneSet* set = COL_GetZoneSet(object);
        for (int i = 0; i < 4; ++i)
        {
            set->slots[i]->flags |= COL_ZF_QUERYABLE;
        }
        // The flags and the push onto the world's table below belong together: the zone walk finds
        // its candidates through that table. Call this once per object, since each call pushes the
        // object again.
        object->identityFlags |= OBJ_ID_ZONE_SET_B;
        object->secondFlags |= OBJ_SF_ACTIVE | 0x40000u;
        AI_Obj_SetPosition(object, at);
        AI_Col_SetZoneUserByte(object, 2, user);
        WOR_Table_Push(&World()->zoneSetB, object);
    }
    // A wave at the origin whose zone grows to the radius, hitting for 10 less 2 a metre.
    OBJ_GameObject* Wave(float radius)
    {
        OBJ_GameObject* wave = Actor(Ashwave::kModel, false);
        Zoned(wave, {0.0f, 0.0f, 0.0f}, 0);
        wave->secondFlags &= ~0x80u; // no collision map: the zone table is walked
        const ObjRef w = RefOf(wave);
        // The ramp runs from 0 to the radius between clock 0 and 1. With the clock set to 1 on the
        // next line it stands at its end, so the zone has its full radius without a frame having
        // run.
        Ashwave::fn_SetRamp1(w, 0.0f, 1.0f, radius, 0);
        setVar<float>(wave, "mf_Clock", 1.0f);
        // 77 is the owner, which arrives as the sender of the hit; 10 is the damage at the centre,
        // 2 the loss per metre, and 5 the value that arrives in i1.
        Ashwave::fn_SetHitParams(w, 77, 10, 2.0f, 5);
        return wave;
    }
    std::vector<ReceivedMessage> HitsOf(OBJ_GameObject* target) const
    {
        std::vector<ReceivedMessage> hits;
        for (const ReceivedMessage& m : Received())
        {
            if (m.receiver == target)
            {
                hits.push_back(m);
            }
        }
        return hits;
    }

    OBJ_GameObject* m_ring = nullptr;
    OBJ_GameObject* m_core = nullptr;
    WOR_World* m_previousWorld = nullptr;
};

TEST_F(AshwaveTest, EachObjectInTheWaveIsHitOnceWithADamageFallingOffToZero)
{
    OBJ_GameObject* wave = Wave(10.0f);
    OBJ_GameObject* near = Receiver();
    OBJ_GameObject* far = Receiver();
    OBJ_GameObject* unhittable = Receiver();
    OBJ_GameObject* main = Receiver();
    // At 2 m the damage is 10 - 2 * 2 = 6. At 8 m it would be 10 - 16 = -6, which is raised to 0,
    // but the object still gets its message and counts as hit.
    Zoned(near, {2.0f, 0.0f, 0.0f}, 0x01);
    Zoned(far, {0.0f, 8.0f, 0.0f}, 0x40);
    // Closer than both objects that are hit, so its user byte and not its distance keeps it out.
    Zoned(unhittable, {1.0f, 0.0f, 0.0f}, 0x04);
    // 0x43 contains the bits 0x01 and 0x40 that let the other two be hit, so being the main actor
    // is the one thing that spares it.
    Zoned(main, {0.0f, 1.0f, 0.0f}, 0x43);
    AI_Glob_SetObject(main, 0);
    // Three passes without a change of clock or place: the second and third meet the same objects
    // again and must skip them.
    for (int i = 0; i < 3; ++i)
    {
        Ashwave::fn_CollectHits(RefOf(wave));
    }
    Frame(kFrame); // the receivers record what they were sent
    const std::vector<ReceivedMessage> nearHits = HitsOf(near);
    ASSERT_EQ(nearHits.size(), 1u) << "once per wave";
    EXPECT_EQ(nearHits[0].message.id, 1);
    EXPECT_EQ(nearHits[0].message.i1, 5);
    EXPECT_EQ(nearHits[0].message.sender, 77u);
    EXPECT_FLOAT_EQ(nearHits[0].message.f1, 6.0f);
    const std::vector<ReceivedMessage> farHits = HitsOf(far);
    ASSERT_EQ(farHits.size(), 1u);
    EXPECT_EQ(farHits[0].message.f1, 0.0f) << "never negative";
    EXPECT_TRUE(HitsOf(unhittable).empty());
    EXPECT_TRUE(HitsOf(main).empty()) << "the main actor is never hit";
    // The near and the far object; the one with damage 0 takes a place in the list too.
    EXPECT_EQ(var<std::int32_t>(wave, "mi_HitCount"), 2);
}

TEST_F(AshwaveTest, TheTwentySixthObjectOfAWaveIsIgnoredAndReported)
{
    OBJ_GameObject* wave = Wave(10.0f);
    std::vector<OBJ_GameObject*> hit;
    for (int i = 0; i < 25; ++i)
    {
        hit.push_back(Receiver());
        // The objects stand from x = 0 to 2.4 at y = 1, so the farthest is 2.6 m from the centre
        // and all 25 lie well inside the radius of 10.
        Zoned(hit.back(), {0.1f * static_cast<float>(i), 1.0f, 0.0f}, 0x02);
    }
    Ashwave::fn_CollectHits(RefOf(wave));
    Frame(kFrame);
    EXPECT_EQ(var<std::int32_t>(wave, "mi_HitCount"), 25);
    EXPECT_EQ(Received().size(), 25u);
    for (OBJ_GameObject* object : hit)
    {
        // At about 70.7 m they are far outside, yet they keep their places in the wave's list.
        // That is why it is still full when the next object comes.
        AI_Obj_SetPosition(object, {50.0f, 50.0f, 0.0f}); // out of the zone
    }
    OBJ_GameObject* last = Receiver();
    Zoned(last, {1.0f, 1.0f, 0.0f}, 0x02);
    // Emptied so that the comparison below proves the report was made exactly once and nothing
    // else was reported.
    m_diagnostics.clear();
    Ashwave::fn_CollectHits(RefOf(wave));
    Frame(kFrame);
    EXPECT_TRUE(HitsOf(last).empty());
    EXPECT_EQ(m_diagnostics,
              (std::vector<std::string>{"Ashwave : Too many objects hit during attack. Ignoring excedent ones"}));
    // A count from the data past the list is full too, never an index past it.
    setVar<std::int32_t>(wave, "mi_HitCount", 1000);
    Ashwave::fn_CollectHits(RefOf(wave));
    EXPECT_TRUE(HitsOf(last).empty());
    setVar<std::int32_t>(wave, "mi_HitFlags", -1);
    // The count goes back to 0 so that a full list cannot be the reason why nothing is hit; what
    // remains is the flags value of -1.
    setVar<std::int32_t>(wave, "mi_HitCount", 0);
    Ashwave::fn_CollectHits(RefOf(wave));
    EXPECT_TRUE(HitsOf(last).empty()) << "flags -1 hit nothing";
}

TEST_F(AshwaveTest, RampOneIsUnclampedAndARampWithoutLengthIsAtItsEnd)
{
    OBJ_GameObject* wave = Actor(Ashwave::kModel, false);
    const ObjRef w = RefOf(wave);
    struct Case
    {
        float start, end, amplitude;
        std::int32_t reverse;
        float clock, expected;
    };
    // The value is (clock - start) / (end - start) * amplitude, and reversed it is one minus that
    // share. Clock 0 on 0.5..1.5 gives -0.5 * 10 = -5, clock 2.5 gives 2 * 10 = 20, and reversed
    // at 0.25 it is 0.75 * 25 = 18.75. With start equal to end there is no division: the share
    // counts as 1 whatever the clock, so the results are 255, or 0 when reversed.
    const Case cases[] = {
        {0.0f, 1.0f, 25.0f, 0, 0.5f, 12.5f}, {0.0f, 1.0f, 25.0f, 1, 0.25f, 18.75f}, {0.5f, 1.5f, 10.0f, 0, 0.0f, -5.0f},
        {0.5f, 1.5f, 10.0f, 0, 2.5f, 20.0f}, {0.3f, 0.3f, 255.0f, 0, 0.0f, 255.0f}, {0.3f, 0.3f, 255.0f, 1, 0.9f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Ashwave::fn_SetRamp1(w, c.start, c.end, c.amplitude, c.reverse);
        setVar<float>(wave, "mf_Clock", c.clock);
        float r = 0.0f;
        Ashwave::fn_GetRamp1(w, &r);
        EXPECT_FLOAT_EQ(r, c.expected) << c.start << ".." << c.end << " at " << c.clock;
    }
    Ashwave::fn_SetHitParams(w, 7, 40, 2.5f, 3);
    EXPECT_EQ(var<std::uint32_t>(wave, "mo_Owner"), 7u);
    EXPECT_EQ(var<std::int32_t>(wave, "mi_HitParam"), 40);
    EXPECT_EQ(var<float>(wave, "mf_HitParam2"), 2.5f);
    EXPECT_EQ(var<std::int32_t>(wave, "mi_HitFlags"), 3);
    Ashwave::fn_SetDuration(w, 1.5f, 2);
    // The flag goes in as an integer and is kept as a float, so it is read back as 2.0.
    EXPECT_EQ(var<float>(wave, "mf_DurationFlag"), 2.0f);
}

TEST_F(AshwaveTest, ALoadedWaveOnlyStopsItsTrack)
{
    OBJ_GameObject* wave = Actor(Ashwave::kModel);
    Frame(kFrame);
    // No ring was taken, so the start-up did not get as far as setting up the wave.
    EXPECT_EQ(var<std::uint32_t>(wave, "mo_Ring0"), kNoObject);
    EXPECT_EQ(g_mainFrames, 0);
    // One more frame shows that the track is really stopped and not just one frame late.
    Frame(kFrame);
    EXPECT_EQ(g_mainFrames, 0);
}

// Each ring at its own start scale and the core at its scale, the distortion's nine parameters centred on
// the wave's screen position (no view here: the projection gives the origin), and the mode's behaviour.
TEST_F(AshwaveTest, TheStartUpScalesTheRingsCentresTheDistortionAndHandsOverToItsModesBehaviour)
{
    constexpr float kRingScale[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f};
    for (const std::int32_t mode : {0, 1})
    {
        StoredPostEffects post;
        g_mainFrames = 0;
        g_otherMainFrames = 0;
        // The pattern for the copy below. It is the copy that counts as a made wave, and only such
        // a wave goes through its start-up.
        OBJ_GameObject* loaded = Actor(Ashwave::kModel, false, OBJ_ID_AI);
        OBJ_GameObject* wave = AI_Obj_Duplicate(loaded, {1.0f, 2.0f, 3.0f}, nullptr);
        ASSERT_NE(wave, nullptr);
        AI_Instance* block = AI_InstanceOfObject(wave);
        for (std::size_t i = 0; i < std::size(kRingScale); ++i)
        {
            // The scales and the mode are written to the copy's own instance before its first
            // frame, because the start-up reads them then.
            Set(block, Ashwave::kRingScales[i], kRingScale[i]);
        }
        Set(block, Ashwave::mf_CoreScale, 3.0f);
        Set(block, Ashwave::mi_Mode, mode);
        // Enough frames for the start-up and for the behaviour it hands over to, so that one of
        // the two counters has moved.
        Frames(2, kFrame);

        const auto scaleOf = [](OBJ_GameObject* object)
        {
            MATH_Vector scale{};
            MATH_MatrixGetScale(&scale, object->matrices);
            return scale;
        };
        for (std::size_t i = 0; i < std::size(Ashwave::kRings); ++i)
        {
            OBJ_GameObject* ring = ObjectOf(Get(block, Ashwave::kRings[i]));
            ASSERT_NE(ring, nullptr) << i;
            const MATH_Vector scale = scaleOf(ring);
            EXPECT_FLOAT_EQ(scale.x, kRingScale[i]) << mode << " ring " << i;
            EXPECT_FLOAT_EQ(scale.y, kRingScale[i]) << mode << " ring " << i;
            EXPECT_FLOAT_EQ(scale.z, kRingScale[i]) << mode << " ring " << i;
            MATH_Vector at{};
            AI_Obj_GetPosition(ring, &at);
            EXPECT_FLOAT_EQ(at.z, 3.05f) << "just above the wave";
        }
        EXPECT_FLOAT_EQ(scaleOf(m_core).x, 3.0f);

        const MATH_Vector screen = Get(block, Ashwave::mv_ScreenPos);
        EXPECT_EQ(DISP_IsRenderOptionOn(17), 1);
        // Parameters 3 and 4 are the wave's screen position less 0.5, so a wave at screen 0 gives
        // -0.5. Number 8 is not checked.
        const std::pair<int, float> parameters[] = {{0, 10.0f},           {1, 0.0f}, {2, 0.0f}, {3, screen.x - 0.5f},
                                                    {4, screen.y - 0.5f}, {5, 0.0f}, {6, 0.3f}, {7, 1.0f},
                                                    {9, 255.0f}};
        for (const auto& [number, value] : parameters)
        {
            EXPECT_FLOAT_EQ(DISP_GetRenderOptionParam(17, number), value) << mode << " parameter " << number;
        }
        // Exactly one counter may move: Main for mode 0, OtherMain for mode 1. A hand-over to the
        // wrong behaviour fails both lines.
        EXPECT_EQ(g_mainFrames > 0, mode == 0) << mode;
        EXPECT_EQ(g_otherMainFrames > 0, mode == 1) << mode;
        // The wave goes before the next mode is tried, so that its track does not run on and
        // disturb the counters.
        AI_Obj_Destroy(wave);
        AI_Obj_ClearDestroyedList();
    }
}

TEST_F(AshwaveTest, AMadeWaveStartsRunsItsClockPastItsEndAndDestroysItself)
{
    OBJ_GameObject* loaded = Actor(Ashwave::kModel, false, OBJ_ID_AI);
    // Set on the pattern this time, since the copy takes its values from there.
    setVar<float>(loaded, "mf_CoreScale", 2.0f);
    setVar<float>(loaded, "mf_Ring0Scale", 1.0f);
    // With -1 the wave hits nothing, so Main's collecting has no effect here and the test is about
    // the wave's life alone.
    setVar<std::int32_t>(loaded, "mi_HitFlags", -1);
    OBJ_GameObject* wave = AI_Obj_Duplicate(loaded, {1.0f, 2.0f, 3.0f}, nullptr);
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(wave->identityFlags & OBJ_ID_GENERATED, 0u);
    AI_Instance* block = AI_InstanceOfObject(wave);
    ASSERT_NE(block, nullptr);
    Frame(kFrame);
    // The first ring is the shared template itself and the other four are copies of it. The
    // clean-up has to keep this difference.
    EXPECT_EQ(Get(block, Ashwave::kRings[0]), RefOf(m_ring));
    for (std::size_t i = 1; i < std::size(Ashwave::kRings); ++i)
    {
        OBJ_GameObject* ring = ObjectOf(Get(block, Ashwave::kRings[i]));
        ASSERT_NE(ring, nullptr);
        EXPECT_NE(ring, m_ring);
        EXPECT_FALSE(OutOfUpdate(ring));
    }
    // The pointers are collected while the wave lives, because its block must not be read once it
    // is destroyed.
    std::vector<OBJ_GameObject*> rings;
    for (const Var<std::uint32_t> ring : Ashwave::kRings)
    {
        rings.push_back(ObjectOf(Get(block, ring)));
    }

    // The clock runs in the main behaviour; it vanishes on the first frame past 1.05 s.
    int frames = 0;
    // The limit of 100 makes a wave that never vanishes fail at the assertion below instead of
    // looping for ever.
    while (!AI_Obj_WasDestroyed(wave) && frames < 100)
    {
        Frame(kFrame);
        ++frames;
    }
    ASSERT_TRUE(AI_Obj_WasDestroyed(wave));
    // After 33 frames the clock is at 1.03125, still below 1.05; the 34th takes it to 1.0625, and
    // the wave leaves its main behaviour.
    EXPECT_EQ(g_mainFrames, 34) << "1.05 s is 33.6 frames of 1/32 s";
    for (OBJ_GameObject* ring : rings)
    {
        // Looked at before the destroyed list is cleared, since a ring that went with the wave may
        // be gone after that.
        EXPECT_TRUE(OutOfUpdate(ring));
    }
    EXPECT_TRUE(OutOfUpdate(m_core));
    AI_Obj_ClearDestroyedList();
    Frames(3, kFrame); // nothing of the wave is read again
    EXPECT_EQ(g_mainFrames, 34);
}

// A registered function of the wave run on it, as its track runs it.
int RunOn(OBJ_GameObject* wave, int (*function)())
{
    // The behaviours take no argument and find their wave through these two globals, so both must
    // name the same object. They stay set after the call. The behaviour's own return code is
    // handed back for the tests to check.
    AI_CurObject = wave;
    AI_CurInstance = AI_InstanceOfObject(wave);
    return function();
}

MATH_Vector ScaleOf(OBJ_GameObject* object)
{
    MATH_Vector scale{};
    MATH_MatrixGetScale(&scale, object->matrices);
    return scale;
}

TEST_F(AshwaveTest, TheExpansionGrowsTheCoreHurtsOnlyWithAHurtKindAndEndsByItsHandOver)
{
    struct Case
    {
        const char* what;
        std::int32_t hurtKind;
        float handOver;
        bool hurt;
    };
    const Case cases[] = {
        {"hurt kind -1 grows but hurts nothing", -1, 1.0f, false},
        {"a hurting wave that hands over", 5, 1.0f, true},
        {"a hurting wave that stops its objects", 5, 0.0f, true},
    };
    // One receiver serves all three cases. Each wave has its own list of objects already hit, so a
    // new wave can hit it again.
    Zoned(Receiver(), {2.0f, 0.0f, 0.0f}, 0x1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* wave = Wave(10.0f);
        AI_Instance* block = AI_InstanceOfObject(wave);
        const ObjRef w = RefOf(wave);
        // Replaces the hurt kind that Wave() set; the other values stay the same.
        Ashwave::fn_SetHitParams(w, 77, 10, 2.0f, c.hurtKind);
        Ashwave::fn_SetDuration(w, 1.0f, static_cast<std::int32_t>(c.handOver));
        Ashwave::fn_SetRamp2(w, 0.0f, 1.0f, 255.0f, 0);
        // Half of the ramp from 0 to 1 with amplitude 10, so the radius is 5 and the receiver at 2
        // m is already inside.
        Set(block, Ashwave::mf_Clock, 0.5f);
        // The case before may have left the core out of the update, so it is put back to make the
        // last check show what this wave did.
        AI_Obj_SetUpdateDisabled(m_core, 0);
        // No frame runs in this test, so the time by which the behaviour moves its clock has to be
        // set by hand.
        TIM_Clock.frameTime = kFrame;
        EXPECT_EQ(RunOn(wave, Ashwave::bhv_Expand), 1000);
        EXPECT_FLOAT_EQ(ScaleOf(m_core).x, 5.0f) << "half way: half the radius";
        EXPECT_EQ(Get(block, Ashwave::mi_HitCount), c.hurt ? 1 : 0);
        RunOn(wave, Ashwave::bhv_Expand);
        EXPECT_EQ(Get(block, Ashwave::mi_HitCount), c.hurt ? 1 : 0) << "once per wave";
        // 0.999 + 1/32 = 1.03025 passes the duration of 1, so this call is the one that ends the
        // expansion.
        Set(block, Ashwave::mf_Clock, 0.999f);
        RunOn(wave, Ashwave::bhv_Expand);
        // The hand-over sets the clock back to 0 for the next behaviour; without it the clock
        // keeps its advanced value.
        EXPECT_FLOAT_EQ(Get(block, Ashwave::mf_Clock), c.handOver != 0.0f ? 0.0f : 0.999f + kFrame);
        EXPECT_EQ(OutOfUpdate(m_core), c.handOver == 0.0f) << "without the hand-over its objects stop";
        AI_Obj_Destroy(wave);
        AI_Obj_ClearDestroyedList();
    }
}

TEST_F(AshwaveTest, TheCollapseDistortsInItsWindowsAndShrinksTheShellsOneAfterTheOther)
{
    StoredPostEffects post;
    OBJ_GameObject* wave = Actor(Ashwave::kModel, false);
    AI_Instance* block = AI_InstanceOfObject(wave);
    std::vector<OBJ_GameObject*> shells;
    for (const Var<std::uint32_t> ring : Ashwave::kRings)
    {
        shells.push_back(Plain());
        Set(block, ring, RefOf(shells.back()));
    }
    // Puts the clock straight to a moment and runs one step of the collapse there. The expected
    // values use t itself, so the step works with the clock as it finds it.
    const auto at = [&](float t)
    {
        Set(block, Ashwave::mf_Clock, t);
        RunOn(wave, Ashwave::bhv_Collapse);
    };
    at(0.4f);
    EXPECT_EQ(DISP_IsRenderOptionOn(17), 1);
    // The window starts at 0.322 and lasts 0.378, so at 0.4 the share is 0.206 and the parameter
    // about -0.041.
    EXPECT_FLOAT_EQ(DISP_GetRenderOptionParam(17, 5), (0.4f - 0.322f) / 0.378f * -0.2f) << "the later window";
    // Shell E starts to shrink at 0.07 and takes 0.595, so it would reach 0 at 0.665. This is a
    // thousandth of a second before.
    const float eLast = 0.07f + 0.595f - 0.001f;
    at(eLast);
    EXPECT_NEAR(ScaleOf(shells[4]).x, 0.001f / 0.595f * 35.0f, 1e-3f) << "shell E just above 0";
    // Shell A starts at 0.35 and so has done 0.314 of its 0.595 here, which leaves a scale of
    // about 16.5 out of 35.
    EXPECT_FLOAT_EQ(ScaleOf(shells[0]).x, (1.0f - (eLast - 0.35f) / 0.595f) * 35.0f) << "shell A later";
    at(0.75f);
    EXPECT_EQ(DISP_IsRenderOptionOn(17), 0) << "off past 0.735";
    // At 0.75 shell E's time is over and its scale is no longer written, so it keeps the 0.059
    // from the step before instead of reaching 0 or turning negative.
    EXPECT_NEAR(ScaleOf(shells[4]).x, 0.001f / 0.595f * 35.0f, 1e-3f) << "E's last scale stays";
}

TEST_F(AshwaveTest, TheCleanUpDestroysTheShellCopiesKeepsTheRingTemplateOrWithoutShellAOnlyStopsTheSharedObject)
{
    for (const bool withShells : {true, false})
    {
        SCOPED_TRACE(withShells);
        OBJ_GameObject* wave = Actor(Ashwave::kModel, false);
        AI_Instance* block = AI_InstanceOfObject(wave);
        std::vector<OBJ_GameObject*> shells;
        for (const Var<std::uint32_t> ring : Ashwave::kRings)
        {
            shells.push_back(Plain());
            // The objects are made in both cases, but without shells the wave's slots stay empty.
            // The same objects then show that nothing was destroyed.
            Set(block, ring, withShells ? RefOf(shells.back()) : kNoObject);
        }
        // The core starts in the update, so finding it out of it afterwards is the work of the
        // clean-up.
        AI_Obj_SetUpdateDisabled(m_core, 0);
        EXPECT_EQ(RunOn(wave, Ashwave::bhv_Cleanup), 1000);
        EXPECT_TRUE(OutOfUpdate(m_core));
        for (OBJ_GameObject* shell : shells)
        {
            EXPECT_EQ(AI_Obj_WasDestroyed(shell), withShells);
        }
        AI_Obj_ClearDestroyedList();
    }
    // A wave the player made: shell A is the ring template itself, which stays for the next wave, out of the
    // update; its four copies go.
    {
        OBJ_GameObject* wave = Actor(Ashwave::kModel, false);
        AI_Instance* block = AI_InstanceOfObject(wave);
        std::vector<OBJ_GameObject*> shells = {m_ring};
        Set(block, Ashwave::kRings[0], RefOf(m_ring));
        for (std::size_t i = 1; i < std::size(Ashwave::kRings); ++i)
        {
            shells.push_back(Plain());
            Set(block, Ashwave::kRings[i], RefOf(shells.back()));
        }
        // The template begins in the update for the same reason as the core above.
        AI_Obj_SetUpdateDisabled(m_ring, 0);
        EXPECT_EQ(RunOn(wave, Ashwave::bhv_Cleanup), 1000);
        EXPECT_FALSE(AI_Obj_WasDestroyed(m_ring));
        EXPECT_TRUE(OutOfUpdate(m_ring));
        for (std::size_t i = 1; i < shells.size(); ++i)
        {
            EXPECT_TRUE(AI_Obj_WasDestroyed(shells[i])) << i;
        }
        AI_Obj_ClearDestroyedList();
        AI_Obj_SetUpdateDisabled(m_ring, 0);
    }
    // A shell that is the wave itself: the destroy's answer ends the clean-up at once.
    OBJ_GameObject* wave = Actor(Ashwave::kModel, false);
    AI_Instance* block = AI_InstanceOfObject(wave);
    for (const Var<std::uint32_t> ring : Ashwave::kRings)
    {
        Set(block, ring, RefOf(wave));
    }
    // 6 instead of the usual 1000. The remaining slots name the wave too, so going on would mean
    // working with an object that has just been destroyed.
    EXPECT_EQ(RunOn(wave, Ashwave::bhv_Cleanup), 6);
    AI_Obj_ClearDestroyedList();
}

} // namespace ashwave_test
