// The segmented rope: its block versions and refusals, segments without objects, the step (forces,
// integration, chain, stop plane, drift, sounds), the playback resume, grabs, hanging, swings, pushes and
// spins, the swing track's flags, the recorder's words, and a step that allocates nothing.
#include "engine/modifiers/rope.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"
#include "tools/archive/simblocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace rope_test
{
using Words = std::vector<std::uint32_t>;
// Single precision, so the expected phases and angles are rounded the same way as the float fields
// they are compared with.
constexpr float kPi = std::numbers::pi_v<float>;

// Blocks with the test fields of every version: force scale 1, swing 0.5 and 2, damping 0.1 and stiffness
// 20, reserves 11 and 0.25, no drift.
struct Block : tvm_tools::RopeBlockDesc
{
    // Overwrites the description's own defaults. A test then changes only the fields it is about,
    // and whatever is not set here, gravity for one, keeps the base's value.
    Block()
    {
        forceScale = 1.0f;
        swingAmplitude = 0.5f;
        swingQuarterPeriod = 2.0f;
        freeDamping = 0.1f;
        freeStiffness = 20.0f;
        reserveA = 11.0f;
        reserveB = 0.25f;
    }
    // The result counts 32-bit words, so callers multiply its size by 4 wherever bytes are needed.
    Words Build() const { return tvm_tools::RopeBlockWords(*this); }
};

// A rope of n segments over a group of n objects hanging straight down from the owner at the origin.
class Rope : public ::testing::Test
{
protected:
    // The math setup and the type registration come before the first object and modifier. The
    // clock is global, so its frame time is saved here and put back in TearDown.
    void SetUp() override
    {
        MATH_Init();
        MDF_RegisterModifierTypes();
        m_frameTime = TIM_Clock.frameTime;
        // Below the 1/30 limit of the integration step, so by default a step integrates the whole
        // frame.
        TIM_Clock.frameTime = 1.0f / 60.0f;
        m_owner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        for (int i = 0; i < 8; ++i)
        {
            m_objects.push_back(OBJ_GameObject_Create(OBJ_ID_BASE_DATA));
            // Object i sits at z = -(i + 1), from -1 down to -8, so neighbours lie 1 apart and
            // object 0 lies 1 from the owner. The link length checks rely on this.
            m_objects.back()->matrices->m[3][2] = -static_cast<float>(i + 1);
        }
        // The table points into the vector's own storage, so m_objects must not grow after this
        // line.
        m_table = {static_cast<std::uint32_t>(m_objects.size()), m_objects.data()};
        m_group = {&m_table, 0, 1};
        m_owner->extended->group = &m_group;
    }

    // The owner lets go of the group and the rope first: the group is a member of this fixture,
    // not an engine allocation, and the rope is destroyed here by hand. After a test that ended
    // with Drop, m_rope is null.
    void TearDown() override
    {
        m_owner->extended->group = nullptr;
        m_owner->extended->modifiers = nullptr;
        MDF_DestroyChain(m_rope);
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        OBJ_GameObject_Remove(m_owner, 0);
        TIM_Clock.frameTime = m_frameTime;
        SNDG_SoundOn = 0;
        // Has to stay last. The balance starts when the fixture is constructed, before SetUp, so
        // the owner and the eight objects count too and must be gone by now.
        EXPECT_TRUE(m_balance.AtStart());
    }

    // Segment i names object i of the group. firstKind changes segment 0 only; the rest are free.
    static Block Hanging(int count, std::uint32_t firstKind = MDF_RS_FREE)
    {
        Block block;
        for (int i = 0; i < count; ++i)
        {
            block.segments.push_back({i == 0 ? firstKind : MDF_RS_FREE, static_cast<std::uint32_t>(i)});
        }
        return block;
    }

    // Returns false when the cursor ran past the block. The modifier stays on the owner even then,
    // so Drop or TearDown still frees it. A second Load without a Drop between would lose the
    // first rope and upset the balance check.
    bool Load(const Block& block, bool reinit = true)
    {
        const Words words = block.Build();
        m_rope = MDF_CreateModifier(m_owner, MDF_TYPE_ROPE, nullptr);
        m_owner->extended->modifiers = m_rope;
        LOA_Cursor cursor = LOA_MakeCursor(words.data(), static_cast<std::uint32_t>(words.size() * 4));
        m_length = m_rope->type->load(m_rope, &cursor);
        // Skipped after an overrun, and on request when a test wants to see the values exactly as
        // the load left them.
        if (reinit && !cursor.overrun)
        {
            m_rope->type->reinit(m_rope);
        }
        return !cursor.overrun;
    }

    // Detaches the rope before destroying it so that the owner keeps no dangling pointer, and
    // clears m_rope so that TearDown does not destroy it twice.
    void Drop()
    {
        m_owner->extended->modifiers = nullptr;
        MDF_DestroyModifier(m_rope);
        m_rope = nullptr;
    }

    // Runs one frame. Its length comes from TIM_Clock.frameTime, which a test may change between
    // steps.
    void Step() { m_rope->type->apply(m_rope, nullptr); }
    MDF_RopeData* R() { return static_cast<MDF_RopeData*>(m_rope->data); }
    // A live reference: assigning to it moves the segment but leaves its previous position alone.
    // A test that wants the segment at rest has to set previous as well.
    MATH_Vector& At(int i) { return *MDF_Rope_Position(&R()->segments[i]); }

    // Declared first so that it is constructed before the other members.
    AllocBalance m_balance;
    float m_frameTime = 0.0f;
    OBJ_GameObject* m_owner = nullptr;
    std::vector<OBJ_GameObject*> m_objects;
    LST_ObjectTable m_table{};
    LST_TableRef m_group{};
    MDF_Modifier* m_rope = nullptr;
    std::uint32_t m_length = 0;
};

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// One description is written at four versions. Version 8 carries all the tested values. Version 4
// falls back to a period of 0.75 and a drift of 0.0005, version 3 also to an amplitude of a
// quarter of pi, and version 1 also to a damping of 0.05 and a reserve of 10.
TEST_F(Rope, VersionGates)
{
    struct Case
    {
        std::uint32_t version;
        float amplitude;
        float period;
        float damping;
        float drift;
        float reserveA;
    };
    const Case cases[] = {{8, 0.5f, 2.0f, 0.1f, 0.0f, 11.0f},
                          {4, 0.5f, 0.75f, 0.1f, 0.0005f, 11.0f},
                          {3, 0.7853982f, 0.75f, 0.1f, 0.0005f, 11.0f},
                          {1, 0.7853982f, 0.75f, 0.05f, 0.0005f, 10.0f}};
    for (const Case& c : cases)
    {
        Block block = Hanging(2);
        block.version = c.version;
        // Without the reinit, so the values compared are those the load itself stored.
        ASSERT_TRUE(Load(block, false)) << c.version;
        // The load reports its length in bytes. Equality with the whole block shows that it
        // expects exactly the words of that version, no more and no fewer.
        EXPECT_EQ(m_length, block.Build().size() * 4) << c.version;
        EXPECT_EQ(R()->swing.amplitude, c.amplitude) << c.version;
        EXPECT_EQ(R()->swing.period, c.period) << c.version;
        EXPECT_EQ(R()->freeDamping, c.damping) << c.version;
        EXPECT_EQ(R()->driftSpeed, c.drift) << c.version;
        EXPECT_EQ(R()->reserveA, c.reserveA) << c.version;
        EXPECT_EQ(R()->segmentCount, 2u) << c.version;
        EXPECT_EQ(m_rope->flags, MDF_FLAG_UPDATE);
        Drop();
    }
}

// If the loader read an index after the first kind, every later word would shift by one. The
// second segment arriving with index 3 and object 3 shows that the words stay aligned.
TEST_F(Rope, AKindEightSegmentHasNoIndexWord)
{
    Block block;
    block.segments = {{MDF_RS_OWN, 0}, {MDF_RS_FREE, 3}};
    ASSERT_TRUE(Load(block));
    EXPECT_EQ(R()->segments[1].index, 3u);
    EXPECT_EQ(R()->segments[1].object, m_objects[3]);
    EXPECT_EQ(R()->segments[0].object, nullptr);
}

TEST_F(Rope, ASegmentCountBeyondTheBlockIsRefused)
{
    Block block = Hanging(2);
    // With a kind and an index word each, this many segments take 2^32 bytes, which wraps to 0 in
    // 32 bits. A size check has to survive that, and the refused rope must end with a count of 0
    // and no array.
    block.segmentCount = 0x20000000;
    EXPECT_FALSE(Load(block));
    EXPECT_EQ(R()->segmentCount, 0u);
    EXPECT_EQ(R()->segments, nullptr);
}

TEST_F(Rope, SegmentsWithoutObjectsHaveTheirOwnPositionFromTheRoot)
{
    Block block;
    for (std::uint32_t kind : {MDF_RS_FREE, MDF_RS_FIXED, MDF_RS_HELD, MDF_RS_FOLLOWER})
    {
        // Indices from 40 upwards lie past the group's eight objects, so none of the four kinds
        // finds an object and each segment becomes MDF_RS_OWN.
        block.segments.push_back({kind, 40 + kind});
    }
    ASSERT_TRUE(Load(block));
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(R()->segments[i].object, nullptr);
        EXPECT_EQ(R()->segments[i].kind, MDF_RS_OWN);
    }
    for (int i = 0; i < 30; ++i)
    {
        Step();
    }
    EXPECT_TRUE(std::isfinite(At(3).z));
    EXPECT_NEAR(Distance(At(0), {0.0f, 0.0f, 0.0f}), 1.0f, 0.05f);
}

// The gap is 3 and the link length 1, so 2 has to be corrected. The fixed segment takes none of
// it, and the second moves from -4 to -2. Equal positions and no gravity leave the chain as the
// only cause of motion.
TEST_F(Rope, AFixedFirstSegmentStaysAndTheSecondTakesTheCorrection)
{
    ASSERT_TRUE(Load(Hanging(2, MDF_RS_FIXED)));
    At(0) = {0.0f, 0.0f, -1.0f};
    At(1) = {0.0f, 0.0f, -4.0f};
    R()->segments[1].previous = At(1);
    R()->gravity = MATH_ZeroVector;
    Step();
    EXPECT_EQ(At(0).z, -1.0f);
    EXPECT_NEAR(At(1).z, -2.0f, 1e-5f);
}

// From rest, a gravity of 1 moves the segment by h * h in one step. A frame of 0.05 is cut to 1/30
// and gives about 0.00111, where the uncut frame would give 0.0025; a frame of 0.01 gives 0.0001.
TEST_F(Rope, IntegrationStepIsTheFrameTimeUpToAThirtieth)
{
    struct Case
    {
        float dt;
        float h;
    };
    const Case cases[] = {{0.05f, 0.033333335f}, {0.01f, 0.01f}};
    for (const Case& c : cases)
    {
        Block block = Hanging(1);
        block.gravity[0] = 1.0f;
        block.gravity[2] = 0.0f;
        // The objects outlive the rope of the previous row, which moved this one along x.
        m_objects[0]->matrices->m[3][0] = 0.0f;
        ASSERT_TRUE(Load(block));
        TIM_Clock.frameTime = c.dt;
        Step();
        EXPECT_NEAR(At(0).x, c.h * c.h, 1e-6f) << c.dt;
        Drop();
    }
}

// Each frame adds 0.0005 / 50 * 0.5 = 0.000005 to the root's y, so three frames give 0.000015,
// while the counter reaches 6. With the swing about x the counter stands still.
TEST_F(Rope, TheRootDriftsAlongYAndTheCounterCountsTwicePerFrame)
{
    ASSERT_TRUE(Load(Hanging(2)));
    R()->driftSpeed = 0.0005f;
    TIM_Clock.frameTime = 1.0f / 60.0f;
    for (int i = 0; i < 3; ++i)
    {
        Step();
    }
    EXPECT_NEAR(m_owner->matrices->m[3][1], 3.0f * 0.0005f / 50.0f * 0.5f, 1e-8f);
    EXPECT_EQ(R()->driftCounter, 6u);
    R()->flags |= MDF_ROPE_SWING_ABOUT_X;
    Step();
    EXPECT_EQ(R()->driftCounter, 6u);
}

// The normal points along -y, so the allowed side is y <= 0, and gravity pushes straight against
// it. Unchecked, the first step alone would carry a segment to 30 / 3600, about 0.008, far above
// the tolerance.
TEST_F(Rope, TheStopPlaneKeepsSegmentsOnItsSide)
{
    Block block = Hanging(2);
    block.flags = MDF_ROPE_PLANE;
    block.gravity[1] = 30.0f;
    block.gravity[2] = 0.0f;
    ASSERT_TRUE(Load(block));
    EXPECT_EQ(R()->planeNormal.y, -1.0f);
    for (int i = 0; i < 30; ++i)
    {
        Step();
        EXPECT_LE(At(0).y, 1e-5f);
        EXPECT_LE(At(1).y, 1e-5f);
    }
}

TEST_F(Rope, TheChainHoldsItsLengthWhileItSwings)
{
    Block block = Hanging(8);
    block.gravity[0] = 5.0f;
    block.gravity[1] = 2.0f;
    ASSERT_TRUE(Load(block));
    for (int i = 0; i < 120; ++i)
    {
        Step();
        // Starts at the root, so the link from the owner to segment 0 is checked too. This holds
        // only while the root stays at the origin, which the block ensures by having no drift.
        MATH_Vector before{0.0f, 0.0f, 0.0f};
        for (int s = 0; s < 8; ++s)
        {
            EXPECT_NEAR(Distance(before, At(s)), 1.0f, 0.05f) << i << " " << s;
            before = At(s);
        }
    }
}

TEST_F(Rope, ResumeAfterPlaybackReversesTheMotion)
{
    ASSERT_TRUE(Load(Hanging(1)));
    R()->segments[0].previous = {0.0f, 0.0f, -1.0f};
    At(0) = {0.1f, 0.0f, -1.0f};
    R()->swing.previous = 0.2f;
    R()->swing.value = 0.3f;
    TIM_Clock.frameTime = 0.0f;
    MDF_Rope_ResumeAfterPlayback(R(), 0.0f); // k = 1, not 0 / 0
    EXPECT_EQ(At(0).x, 0.0f);
    EXPECT_FLOAT_EQ(R()->segments[0].previous.x, 0.1f);
    EXPECT_FLOAT_EQ(R()->swing.value, 0.2f);
    EXPECT_FLOAT_EQ(R()->swing.previous, 0.3f);
}

TEST_F(Rope, SoundsPlayNearTheMiddleAndFadeWhenSettled)
{
    SNDG_SoundOn = 1;
    ASSERT_TRUE(Load(Hanging(2)));
    // Empties the call log, so the later comparison sees only what the steps play.
    SNDG_TakeGlueCalls();
    // Set again before each step that needs it, because a step may move the swing on.
    const auto nearTheMiddle = [this]()
    {
        R()->swing.value = 0.05f;
        R()->swing.previous = 0.0f;
    };
    R()->flags |= MDF_ROPE_FROZEN;
    nearTheMiddle();
    Step();
    EXPECT_EQ(R()->soundHandle, -1); // frozen: no swing sound
    R()->flags &= ~MDF_ROPE_FROZEN;
    nearTheMiddle();
    Step();
    EXPECT_NE(R()->soundHandle, -1);
    EXPECT_EQ(SNDG_TakeGlueCalls(), std::vector<std::string>{"PlayEventById object 2 0x60076 0"});
    // Marks a crossing. The rope drops its handle, and the empty call log shows that no stop was
    // sent.
    R()->swing.turned = 1;
    Step();
    EXPECT_EQ(R()->soundHandle, -1); // forgotten on the crossing, not stopped
    EXPECT_TRUE(SNDG_TakeGlueCalls().empty());
    // Free and settled: the held sound fades.
    R()->soundHandle = 5;
    // A held segment whose previous position equals its current one and a swing at 0 make the rope
    // settled; the handle of 5 set above stands in for a sound still playing.
    R()->segments[1].kind = MDF_RS_HELD;
    R()->flags |= MDF_ROPE_FREE;
    R()->swing.value = R()->swing.previous = 0.0f;
    R()->segments[1].previous = At(1);
    Step();
    EXPECT_EQ(R()->soundHandle, -1);
}

// The rows agree with one rule: each of the two flags turns the direction's sign over, and a
// negative result starts at phase pi. Both flags cancel out, so direction 1 gives 0; with one flag
// it gives pi, and so does direction -1 with none.
TEST_F(Rope, TheStartSwingSignRule)
{
    struct Case
    {
        std::uint32_t flags;
        int direction;
        float phase;
    };
    const Case cases[] = {{MDF_ROPE_SWING_ABOUT_Y | MDF_ROPE_REVERSED, 1, 0.0f},
                          {MDF_ROPE_SWING_ABOUT_Y, 1, kPi},
                          {MDF_ROPE_REVERSED, 1, kPi},
                          {0, -1, kPi}};
    ASSERT_TRUE(Load(Hanging(3)));
    for (const Case& c : cases)
    {
        R()->flags = c.flags;
        MDF_Rope_StartSwing(R(), c.direction, 1.0f, 0.0f, 0.75f);
        EXPECT_FLOAT_EQ(R()->swing.phase, c.phase) << c.flags;
    }
}

// The expected numbers fit a quarter turn: 0.75 is 0.5 * (2 - 0.5), and a / 8 is half of a times
// 0.5 squared, the angle covered during the push.
TEST_F(Rope, APushSetsItsAccelerationAndLimitOrIsRefused)
{
    ASSERT_TRUE(Load(Hanging(3)));
    const MATH_Vector along{0.0f, 1.0f, 0.0f};
    R()->flags |= MDF_ROPE_SWING_ABOUT_Y;
    MDF_Rope_SetupPush(R(), &along, 2.0f, 0.5f);
    const float a = (kPi / 2.0f) / 0.75f;
    EXPECT_NEAR(R()->spinAcceleration, a, 1e-5f);
    EXPECT_NEAR(R()->spinLimit, a / 8.0f, 1e-6f);
    EXPECT_TRUE(MDF_Rope_IsPushActive(R()));
    struct Case
    {
        float total;
        float push;
    };
    // Both pairs make push * (total - push) zero, which leaves no finite acceleration. The 7
    // written beforehand shows that a refusal leaves the old value in place.
    for (const Case& c : {Case{2.0f, 0.0f}, Case{0.5f, 0.5f}})
    {
        R()->flags &= ~MDF_ROPE_SPIN;
        R()->spinAcceleration = 7.0f;
        MDF_Rope_SetupPush(R(), &along, c.total, c.push);
        EXPECT_FALSE(MDF_Rope_IsPushActive(R())) << c.total << " " << c.push;
        EXPECT_EQ(R()->spinAcceleration, 7.0f);
    }
}

// At speed 3 a step of 0.1 would turn 0.3, but only 0.01 is left to the quarter turn. The owner,
// unturned so far, must therefore show a turn of exactly that remainder, and the push must end.
TEST_F(Rope, ASpinPassingAQuarterTurnStopsThere)
{
    ASSERT_TRUE(Load(Hanging(3)));
    R()->segments[1].kind = MDF_RS_HELD;
    R()->flags |= MDF_ROPE_SPIN;
    R()->spinGain = 1.0f;
    R()->spinAngle = kPi / 2.0f - 0.01f;
    R()->spinSpeed = 3.0f;
    R()->spinLimit = 0.0f;
    R()->spinAcceleration = 0.0f;
    MDF_Rope_Spin(R(), 0.1f);
    EXPECT_FALSE(MDF_Rope_IsPushActive(R()));
    const MATH_Matrix* m = m_owner->matrices;
    EXPECT_NEAR(std::atan2(m->m[0][1], m->m[0][0]), 0.01f, 1e-4f);
}

// Segment 0 is the telling one: a new grab of object 4 would have made it a follower, yet it stays
// free. Only the other held segment and its follower are let go.
TEST_F(Rope, GrabbingTheHeldObjectReleasesTheOthersAndGrabsNothing)
{
    ASSERT_TRUE(Load(Hanging(6)));
    R()->segments[1].kind = MDF_RS_HELD;
    R()->segments[2].kind = MDF_RS_FOLLOWER;
    R()->segments[4].kind = MDF_RS_HELD;
    const MATH_Vector direction{1.0f, 0.0f, 0.0f};
    MDF_Rope_Grab(R(), m_objects[4], &direction);
    EXPECT_EQ(R()->segments[1].kind, MDF_RS_FREE);
    EXPECT_EQ(R()->segments[2].kind, MDF_RS_FREE);
    EXPECT_EQ(R()->segments[4].kind, MDF_RS_HELD);
    EXPECT_EQ(R()->segments[0].kind, MDF_RS_FREE);
}

TEST_F(Rope, AGrabMakesTheHeldSegmentAndItsFollowers)
{
    ASSERT_TRUE(Load(Hanging(6)));
    const MATH_Vector direction{1.0f, 0.0f, 0.0f};
    MDF_Rope_Grab(R(), m_objects[3], &direction);
    // Raw numbers in place of the names also pin the values: 18 is a follower, 2 the held segment,
    // 0 a free one. Every segment above the held one follows; those below stay free.
    const std::uint32_t expected[] = {18, 18, 18, 2, 0, 0};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(R()->segments[i].kind, expected[i]) << i;
    }
    EXPECT_TRUE(R()->flags & MDF_ROPE_SWING_ABOUT_Y);
    EXPECT_EQ(MDF_Rope_GetHangPoint(R(), 0.0f).z, 0.0f); // grab distance 0: the root
}

// Three refusals come first, each leaving no held segment: the root itself, a link length of 0,
// and a point 9 down on a rope 4 long. A point 2.5 down then lies between segments 1 and 2, so the
// lower one is held; it stays at -3 while the grab distance keeps the 2.5.
TEST_F(Rope, ProjectionsOnTheRootOrWithoutLengthAreRefused)
{
    ASSERT_TRUE(Load(Hanging(4)));
    const MATH_Vector direction{1.0f, 0.0f, 0.0f};
    const MATH_Vector root{0.0f, 0.0f, 0.0f};
    MDF_Rope_ProjectAndGrab(R(), &root, &direction);
    EXPECT_EQ(MDF_Rope_FindHeld(R()), nullptr);
    R()->segmentLength = 0.0f;
    const MATH_Vector below{0.0f, 0.0f, -2.5f};
    MDF_Rope_ProjectAndGrab(R(), &below, &direction);
    EXPECT_EQ(MDF_Rope_FindHeld(R()), nullptr);
    R()->segmentLength = 1.0f;
    const MATH_Vector far{0.0f, 0.0f, -9.0f};
    MDF_Rope_ProjectAndGrab(R(), &far, &direction);
    EXPECT_EQ(MDF_Rope_FindHeld(R()), nullptr);
    MDF_Rope_ProjectAndGrab(R(), &below, &direction);
    ASSERT_EQ(MDF_Rope_FindHeld(R()), &R()->segments[2]);
    EXPECT_FLOAT_EQ(At(2).z, -3.0f);
    EXPECT_EQ(R()->grabDistance, 2.5f);
    EXPECT_NEAR(MDF_Rope_GetHangPoint(R(), 0.0f).z, -2.5f, 1e-4f);
}

TEST_F(Rope, TheHangPointWithoutAHeldSegmentIsZero)
{
    ASSERT_TRUE(Load(Hanging(3)));
    // Moves the root off the origin, so that an answer falling back on the root would show up as x
    // = 5.
    m_owner->matrices->m[3][0] = 5.0f;
    const MATH_Vector point = MDF_Rope_GetHangPoint(R(), 0.1f);
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.z, 0.0f);
}

// With three segments, index 3 is the first one out of range. The calls with valid indices show
// that the same functions do work, and that placing a segment also sets its previous position, so
// it does not fly off on the next step.
TEST_F(Rope, ScriptIndicesPastTheCountDoNothing)
{
    ASSERT_TRUE(Load(Hanging(3)));
    const MATH_Vector point{1.0f, 2.0f, 3.0f};
    MDF_Rope_SetSegmentKindBits(R(), 3, 0x2, 1);
    MDF_Rope_SetSegmentPosition(R(), 99, &point);
    EXPECT_EQ(MDF_Rope_HolderDistance(R(), 3), 0.0f);
    MDF_Rope_SetSegmentKindBits(R(), 2, 0x2, 1);
    EXPECT_EQ(R()->segments[2].kind, MDF_RS_HELD);
    MDF_Rope_SetSegmentPosition(R(), 0, &point);
    EXPECT_EQ(At(0).y, 2.0f);
    EXPECT_EQ(R()->segments[0].previous.z, 3.0f);
    EXPECT_EQ(MDF_Rope_FindFixedBelow(R(), m_objects[0]), 1);
    R()->segments[2].kind = MDF_RS_FIXED;
    EXPECT_EQ(MDF_Rope_FindFixedBelow(R(), m_objects[1]), 3);
}

// The swing track keeps the recorder-era flags: a reinitialised rope's track is started (the lock), so a
// hang or release must unlock it before an eased swing starts.
TEST_F(Rope, AHangIsPlacedWhileFrozenUntilItsDecayStops)
{
    ASSERT_TRUE(Load(Hanging(4)));
    const MATH_Vector direction{1.0f, 0.0f, 0.0f};
    MDF_Rope_Grab(R(), m_objects[2], &direction);
    MDF_Rope_SetFrozen(R(), 1);
    R()->swing.value = 0.3f;
    MDF_Rope_Hang(R(), 0.5f);
    EXPECT_TRUE(R()->flags & MDF_ROPE_HANG_STARTING);
    EXPECT_TRUE(R()->flags & MDF_ROPE_FROZEN);
    int steps = 0;
    // The limit of 600 steps, ten seconds of frames, turns a decay that never stops into a failed
    // check instead of an endless loop.
    while ((R()->flags & MDF_ROPE_HANG_STARTING) && steps < 600)
    {
        At(2) = {9.0f, 9.0f, 9.0f};
        Step();
        EXPECT_NE(R()->segments[2].previous.x, 0.0f); // placed: the previous position took (9, 9, 9)
        ++steps;
    }
    EXPECT_EQ(R()->swing.stopped, 1u);
    EXPECT_FALSE(R()->flags & MDF_ROPE_HANG_STARTING);
    At(2) = {9.0f, 9.0f, 9.0f};
    // Differs from the 9 above, so a placement, which copies the position into previous, could not
    // go unnoticed.
    R()->segments[2].previous = {7.0f, 7.0f, 7.0f};
    Step();
    EXPECT_EQ(R()->segments[2].previous.x, 7.0f); // frozen: no longer placed
}

// The rise time tells the outcomes apart: 1 means that the call was ignored, 5.5 that the eased
// swing started, and 2 that the explicit start was kept. That explicit start locks the track
// again, so each pass needs its own unlock.
TEST_F(Rope, AnEasedSwingNeedsAnUnlockEveryTime)
{
    ASSERT_TRUE(Load(Hanging(4)));
    const MATH_Vector direction{1.0f, 0.0f, 0.0f};
    MDF_Rope_Grab(R(), m_objects[2], &direction);
    R()->flags &= ~MDF_ROPE_FREE;
    MDF_Rope_EaseSwing(R(), 1.0f);
    EXPECT_EQ(R()->swing.riseTime, 1.0f); // still at rest: the reset left the track started
    using Unlock = void (*)(MDF_RopeData*);
    // Hang takes a second argument and needs a wrapper to fit the pointer type; the other two fit
    // as they are.
    const Unlock unlocks[] = {[](MDF_RopeData* r) { MDF_Rope_Hang(r, 1.0f); }, MDF_Rope_Release, MDF_Rope_Reset};
    for (Unlock unlock : unlocks)
    {
        unlock(R());
        R()->flags &= ~MDF_ROPE_FREE;
        MDF_Rope_EaseSwing(R(), 1.0f);
        EXPECT_EQ(R()->swing.riseTime, 5.5f);
        EXPECT_EQ(R()->swing.envelope, 0.0f);
        MDF_Rope_StartSwing(R(), 1, 2.0f, 0.25f, 0.75f);
        MDF_Rope_EaseSwing(R(), 1.0f);
        EXPECT_EQ(R()->swing.riseTime, 2.0f); // the start's ramp stays: no second eased start
    }
}

// A direction of 0.5 becomes 0, which has no sign to turn over, so the phase is 0. Rounded up to
// 1, it would give pi with this flag. The release is there to unlock the track.
TEST_F(Rope, EaseSwingTruncatesItsDirection)
{
    ASSERT_TRUE(Load(Hanging(4)));
    R()->flags = MDF_ROPE_SWING_ABOUT_Y;
    MDF_Rope_Release(R());
    R()->flags &= ~MDF_ROPE_FREE;
    MDF_Rope_EaseSwing(R(), 0.5f);
    EXPECT_EQ(R()->swing.phase, 0.0f);
}

// The held segment lies 2 from the pivot, 0.2 radians off the vertical, and its previous position
// hangs straight down, so the swing must restart with 0.2 and 0. The sign depends on the axis and
// is left out of the check.
TEST_F(Rope, StartSwingAfterTheDecayStoppedRecomputesFromTheHeldSegment)
{
    ASSERT_TRUE(Load(Hanging(4)));
    const MATH_Vector direction{1.0f, 0.0f, 0.0f};
    MDF_Rope_Grab(R(), m_objects[1], &direction);
    R()->flags &= ~MDF_ROPE_FREE;
    R()->swing.stopped = 1;
    R()->pivot = {0.0f, 0.0f, 0.0f};
    R()->segments[1].previous = {0.0f, 0.0f, -2.0f};
    At(1) = {2.0f * std::sin(0.2f), 0.0f, -2.0f * std::cos(0.2f)};
    MDF_Rope_StartSwing(R(), 1, 0.0f, 0.0f, 0.75f);
    EXPECT_NEAR(std::fabs(R()->swing.value), 0.2f, 1e-5f);
    EXPECT_EQ(R()->swing.previous, 0.0f);
}

TEST_F(Rope, TheRecorderWordsRestoreARopeInTheMiddleOfAGrab)
{
    ASSERT_TRUE(Load(Hanging(6)));
    const MATH_Vector direction{0.0f, 1.0f, 0.0f};
    MDF_Rope_Grab(R(), m_objects[3], &direction);
    R()->driftCounter = 17;
    std::uint32_t words[MDF_ROPE_RECORD_WORDS] = {};
    std::uint32_t kinds[20] = {};
    MDF_Rope_CaptureWords(R(), words, kinds, 20);
    const std::uint32_t flags = R()->flags;
    // Reset and the two lines after it spoil what was captured, so the checks below can pass only
    // if the words bring it back. The kinds buffer has 20 entries for six segments.
    MDF_Rope_Reset(R());
    R()->driftCounter = 0;
    R()->segmentLength = 5.0f;
    MDF_Rope_RestoreWords(R(), words, kinds, 20);
    EXPECT_EQ(R()->flags, flags);
    EXPECT_EQ(R()->driftCounter, 17u);
    EXPECT_EQ(R()->segmentLength, 1.0f);
    EXPECT_EQ(R()->owner, m_owner);
    EXPECT_EQ(R()->segments[3].kind, MDF_RS_HELD);
    EXPECT_EQ(R()->segments[0].kind, MDF_RS_FOLLOWER);
}

// The copy has its own segment array but shares the objects. The holder and the target start empty
// even though the source has a target. The copy is never linked to the owner, so the test destroys
// it itself.
TEST_F(Rope, ACopyOwnsItsSegmentsWithoutHoldersOrTargets)
{
    ASSERT_TRUE(Load(Hanging(3)));
    R()->segments[1].target = {1.0f, 1.0f, 1.0f};
    MDF_Modifier* copy = MDF_CreateModifier(m_owner, MDF_TYPE_ROPE, m_rope->data);
    const auto* data = static_cast<const MDF_RopeData*>(copy->data);
    ASSERT_EQ(data->segmentCount, 3u);
    EXPECT_NE(data->segments, R()->segments);
    EXPECT_EQ(data->segments[1].holder, nullptr);
    EXPECT_EQ(data->segments[1].target.x, 0.0f);
    EXPECT_EQ(data->segments[1].object, m_objects[1]);
    MDF_DestroyModifier(copy);
}

TEST_F(Rope, AHundredFramesOfAGrabbedRopeAllocateNothing)
{
    ASSERT_TRUE(Load(Hanging(8)));
    const MATH_Vector direction{1.0f, 0.0f, 0.0f};
    MDF_Rope_Grab(R(), m_objects[4], &direction);
    MDF_Rope_Hang(R(), 1.0f);
    MDF_Rope_StartSwing(R(), 1, 1.0f, 0.0f, 0.75f);
    // Created after the load, the grab and the swing start, which may allocate; only the steps are
    // counted. They run with a held segment, a hang and a swing under way.
    CountingAllocator counting;
    for (int i = 0; i < 100; ++i)
    {
        Step();
    }
    EXPECT_EQ(counting.Calls(), 0);
    for (int s = 0; s < 8; ++s)
    {
        EXPECT_TRUE(std::isfinite(At(s).x) && std::isfinite(At(s).z)) << s;
    }
}

} // namespace rope_test
