// The segmented rope natives: a segment object reaches its owner's rope, moving the grab point, the rope's
// length with the fallback to the object's own rope, and the swing ratio.
#include "engine/ai/natives/aimdfrope.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/rope.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "tests/engine/ai/rope_rig.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace aimdfrope_test
{
constexpr int kSegments = RopeRig::kSegments;
constexpr float kLength = RopeRig::kLength;

// The rig builds an owner with a rope of eight segments, 0.5 long each, and one object per
// segment. The tests set the kinds of the segments, call a native on a segment object or on the
// owner, and compare kinds and heights along the whole rope. The root is at height 0 and the rope
// hangs down, so segment i rests at -(i + 1) x 0.5.
class MdfRope : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_rig = std::make_unique<RopeRig>();
        ASSERT_TRUE(m_rig->loaded);
        // The kind lists in the tests are written out for eight segments, so a rope of another
        // size must stop the test here.
        ASSERT_EQ(R()->segmentCount, static_cast<std::uint32_t>(kSegments));
        m_owner = m_rig->owner;
        m_segments = m_rig->segments;
    }

    void TearDown() override
    {
        // The rig has to be gone before the balance is checked, or its own allocations would count
        // as left over.
        m_rig.reset();
        EXPECT_TRUE(m_balance.AtStart());
    }

    MDF_RopeData* R() { return m_rig->R(); }

    // The list needs an entry for each segment; its size is not checked.
    void SetKinds(const std::vector<std::uint32_t>& kinds)
    {
        for (int i = 0; i < kSegments; ++i)
        {
            R()->segments[i].kind = kinds[i];
        }
    }
    std::vector<std::uint32_t> Kinds()
    {
        std::vector<std::uint32_t> kinds;
        for (int i = 0; i < kSegments; ++i)
        {
            kinds.push_back(R()->segments[i].kind);
        }
        return kinds;
    }
    std::vector<float> Heights()
    {
        std::vector<float> heights;
        for (int i = 0; i < kSegments; ++i)
        {
            heights.push_back(MDF_Rope_Position(&R()->segments[i])->z);
        }
        return heights;
    }

    // Declared before the rig, so it is constructed first and notes the state before the rig
    // allocates anything.
    AllocBalance m_balance;
    std::unique_ptr<RopeRig> m_rig;
    // The owner and the segment objects belong to the rig. These are copies of its pointers and
    // are valid only until TearDown resets it.
    OBJ_GameObject* m_owner = nullptr;
    std::vector<OBJ_GameObject*> m_segments;
};

// One-letter names let a whole rope be written as a single row, from the root on the left to the
// free end.
constexpr std::uint32_t F = MDF_RS_FREE;
constexpr std::uint32_t H = MDF_RS_HELD;
constexpr std::uint32_t L = MDF_RS_FOLLOWER;

TEST_F(MdfRope, TheGrabPointMovesDownTheRopeWithItsFollowers)
{
    EXPECT_EQ(AI_Mdf_FatherRope(m_segments[2]), R());
    // This lookup goes only through the father. The length and owner natives further down add a
    // fallback to the object's own rope.
    EXPECT_EQ(AI_Mdf_FatherRope(m_owner), nullptr) << "the owner has no initial father";
    SetKinds({F, F, L, H, F, F, F, F});
    // 2.2 / 0.5 = 4.4, so segment 4 becomes the held one in place of 3, and segments 1 to 3 above
    // it are followers.
    AI_Mdf_SetRopeGrabDistance(m_segments[2], 2.2f);
    EXPECT_EQ(Kinds(), (std::vector<std::uint32_t>{F, L, L, L, H, F, F, F}));
    EXPECT_FLOAT_EQ(Heights()[4], -2.5f) << "(f + 1) x the segment length from the root";
    // The previous position is moved along with the current one, so the jump leaves no difference
    // between the two.
    EXPECT_FLOAT_EQ(R()->segments[4].previous.z, -2.5f);
    EXPECT_EQ(R()->grabDistance, 2.2f);
}

TEST_F(MdfRope, GrabDistancesThatChangeNothing)
{
    struct Case
    {
        const char* name;
        float distance;
        std::vector<std::uint32_t> kinds;
        float segmentLength = kLength;
        // The default differs from the distances in the cases that use it, so only the first case
        // can stop because the distance is already current.
        float grabDistance = 0.0f;
    };
    // Beyond the rope means index 8, from 4.0 / 0.5, where the last segment is 7. A distance of
    // -0.6 falls before the first segment, and a segment length of 0 or less gives no usable
    // index.
    const Case cases[] = {
        {"the current grab distance", 1.2f, {F, F, L, H, F, F, F, F}, kLength, 1.2f},
        {"beyond the rope", 4.0f, {F, F, L, H, F, F, F, F}},
        {"no held segment", 1.2f, {F, F, L, L, F, F, F, F}},
        {"a negative distance", -0.6f, {F, F, L, H, F, F, F, F}},
        {"a segment length of 0", 1.2f, {F, F, L, H, F, F, F, F}, 0.0f},
        {"a negative segment length", 1.2f, {F, F, L, H, F, F, F, F}, -0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetKinds(c.kinds);
        R()->segmentLength = c.segmentLength;
        R()->grabDistance = c.grabDistance;
        const std::vector<float> heights = Heights();
        AI_Mdf_SetRopeGrabDistance(m_segments[0], c.distance);
        EXPECT_EQ(Kinds(), c.kinds);
        EXPECT_EQ(Heights(), heights);
        // A rejected call does not record its distance either, so a later call with the same
        // distance is not mistaken for the current one.
        EXPECT_EQ(R()->grabDistance, c.grabDistance);
    }
    // The last case left a negative segment length, which would stop the next call before the held
    // segment is looked at.
    R()->segmentLength = kLength;
    SetKinds({F, F, L, H, F, F, F, F});
    // Lifts the held segment to the height of the root, so its distance from the root is 0.
    m_segments[3]->matrices->m[3][2] = 0.0f;
    AI_Mdf_SetRopeGrabDistance(m_segments[0], 1.2f);
    EXPECT_EQ(Kinds(), (std::vector<std::uint32_t>{F, F, L, H, F, F, F, F})) << "held segment at the root";
    // Without an object there is no rope to reach; the call only has to return.
    AI_Mdf_SetRopeGrabDistance(nullptr, 1.2f);
}

TEST_F(MdfRope, TheSameSegmentOnlyMoves)
{
    SetKinds({F, F, L, H, F, F, F, F});
    // 1.9 / 0.5 = 3.8 still gives segment 3, so no kind changes. The segment is placed at 4 x 0.5
    // below the root and the new distance is recorded.
    AI_Mdf_SetRopeGrabDistance(m_segments[0], 1.9f);
    EXPECT_EQ(Kinds(), (std::vector<std::uint32_t>{F, F, L, H, F, F, F, F}));
    EXPECT_FLOAT_EQ(Heights()[3], -2.0f);
    EXPECT_EQ(R()->grabDistance, 1.9f);
}

TEST_F(MdfRope, LengthOfTheOwnersRopeOrTheObjectsOwn)
{
    // Eight segments of 0.5 make 4.0.
    EXPECT_EQ(AI_Mdf_GetStrandLength(m_segments[5]), 4.0f);
    EXPECT_EQ(AI_Mdf_GetStrandLength(m_owner), 4.0f) << "the owner's own rope";
    // This object has no father and no rope of its own, so both steps of the lookup fail and the
    // length is 0.
    OBJ_GameObject* plain = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
    EXPECT_EQ(AI_Mdf_GetStrandLength(plain), 0.0f);
    EXPECT_EQ(AI_Mdf_GetStrandLength(nullptr), 0.0f);
    OBJ_GameObject_Remove(plain, 0);
}

// The owner and the grab test follow the same lookup as the length: the father's rope, else the object's.
TEST_F(MdfRope, TheStrandOwnerAndWhetherItCanBeGrabbed)
{
    OBJ_GameObject* plain = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
    struct Case
    {
        OBJ_GameObject* object;
        OBJ_GameObject* owner;
    };
    // Two segments reach the owner through their father, the owner through its own rope, and the
    // last two reach nothing. The grab test answers 1 exactly where an owner is found.
    for (const Case& c : {Case{m_segments[5], m_owner}, Case{m_segments[0], m_owner}, Case{m_owner, m_owner},
                          Case{plain, nullptr}, Case{nullptr, nullptr}})
    {
        EXPECT_EQ(AI_Mdf_GetStrandOwner(c.object), c.owner);
        EXPECT_EQ(AI_Mdf_IsStrandGrabbable(c.object), c.owner ? 1 : 0);
    }
    OBJ_GameObject_Remove(plain, 0);
}

TEST_F(MdfRope, SegmentsAreTouchedOnlyForIndicesOfTheRope)
{
    struct Case
    {
        std::int32_t index;
        bool changes;
    };
    // The indices on both sides of each end: -1 and 8 must change nothing, 0 and 7 must work.
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{kSegments - 1, true}, Case{kSegments, false}})
    {
        SCOPED_TRACE(c.index);
        SetKinds({F, F, F, F, F, F, F, F});
        // Taken anew in each round, because a round that moves a segment leaves it at 7.0 for the
        // next one.
        const std::vector<float> heights = Heights();
        AI_Mdf_SetRopeSegmentKindBits(m_owner, c.index, 0x4, 1);
        AI_Mdf_SetRopeSegmentPosition(m_owner, c.index, {0.0f, 0.0f, 7.0f});
        std::vector<std::uint32_t> kinds(kSegments, F);
        std::vector<float> expected = heights;
        if (c.changes)
        {
            kinds[c.index] = 0x4;
            expected[c.index] = 7.0f;
            // Setting a position also sets the previous one, as the grab move does.
            EXPECT_EQ(R()->segments[c.index].previous.z, 7.0f);
        }
        EXPECT_EQ(Kinds(), kinds);
        EXPECT_EQ(Heights(), expected);
    }
    AI_Mdf_SetRopeSegmentKindBits(m_segments[2], 2, 0x4 | 0x1, 1);
    EXPECT_EQ(R()->segments[2].kind, 0x5u) << "a segment object reaches the owner's rope";
    // A last argument of 0 clears the given bits and leaves the others: 0x5 without 0x4 is 0x1.
    AI_Mdf_SetRopeSegmentKindBits(m_segments[2], 2, 0x4, 0);
    EXPECT_EQ(R()->segments[2].kind, 0x1u);
}

TEST_F(MdfRope, SwingRatioBySignRuleAndZeroDivisors)
{
    struct Case
    {
        std::uint32_t flags;
        float value, ramp, amplitude, expected;
    };
    // The ratio is value / (ramp x amplitude): 0.5 / (0.5 x 2) = 0.5, and with a ramp of 1 it is
    // 0.25. Each of the two flags turns the sign, so both together cancel out. A ramp or amplitude
    // of 0 answers 0 and no division takes place.
    const Case cases[] = {
        {0, 0.5f, 0.5f, 2.0f, 0.5f},
        {MDF_ROPE_SWING_ABOUT_Y, 0.5f, 0.5f, 2.0f, -0.5f},
        {MDF_ROPE_REVERSED, 0.5f, 0.5f, 2.0f, -0.5f},
        {MDF_ROPE_SWING_ABOUT_Y | MDF_ROPE_REVERSED, 0.5f, 0.5f, 2.0f, 0.5f},
        {0, 0.5f, 1.0f, 2.0f, 0.25f},
        {0, 0.5f, 0.5f, 0.0f, 0.0f},
        {0, 0.5f, 0.0f, 2.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        R()->flags = c.flags;
        R()->swing.value = c.value;
        R()->swing.envelope = c.ramp;
        R()->swing.amplitude = c.amplitude;
        EXPECT_EQ(AI_Mdf_GetRopeSwingRatio(m_segments[1]), c.expected)
            << c.flags << " " << c.ramp << " " << c.amplitude;
    }
    EXPECT_EQ(AI_Mdf_GetRopeSwingRatio(m_owner), 0.0f) << "the owner reaches no rope without the fallback";
}

} // namespace aimdfrope_test
