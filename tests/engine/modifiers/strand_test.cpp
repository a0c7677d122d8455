// The strand: its block forms and their refusals, binding to the owner's matrix array, the frame step's
// clamps, wind and noise, Verlet integration, links, planes and their contact damping, targets, copies,
// and a step that allocates nothing.
#include "engine/modifiers/strand.h"
#include "engine/modifiers/stranddescent.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/restpositions.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/counting_allocator.h"
#include "tools/archive/simblocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace strand_test
{
using Words = std::vector<std::uint32_t>;

// Blocks without collision with nearby objects unless a test says otherwise.
struct Block : tvm_tools::StrandBlockDesc
{
    Block() { flags = MDF_STRAND_NO_OBJECTS; }
    Words Build() const { return tvm_tools::StrandBlockWords(*this); }
};

// The fixture owns one object with four bones and at most one strand at a time. A test calls Load,
// then Reinit, which binds the points to the bones, then Step. Data() reads through m_strand, so
// it is valid after Load and until the modifier is destroyed.
class Strand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MATH_Init();
        MDF_RegisterModifierTypes();
        // The clock is global state shared with other tests, so its frame time is kept here and
        // put back in TearDown.
        m_frameTime = TIM_Clock.frameTime;
        TIM_Clock.frameTime = 1.0f / 30.0f;
        m_owner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        OBJ_AllocBoneArray(m_owner, 4, false);
    }

    void TearDown() override
    {
        // The owner's list is emptied first so that it holds no pointer to a modifier that the
        // next call destroys. Tests that destroy the strand themselves set m_strand to null, and
        // the chain call then gets null.
        if (m_owner->extended)
        {
            m_owner->extended->modifiers = nullptr;
        }
        MDF_DestroyChain(m_strand);
        OBJ_GameObject_Remove(m_owner, 0);
        TIM_Clock.frameTime = m_frameTime;
        // m_balance is constructed with the fixture, before SetUp allocates anything, so the
        // comparison has to come after the strand and the owner are gone.
        EXPECT_TRUE(m_balance.AtStart());
    }

    MATH_Matrix& Bone(std::uint32_t i) { return static_cast<MATH_Matrix*>(m_owner->base->bones->entries)[i]; }
    // The translation row of the bone's matrix is viewed as a vector. Writing through the
    // reference therefore moves the bone itself, and a strand point bound to that bone sees the
    // change.
    MATH_Vector& At(std::uint32_t i) { return *reinterpret_cast<MATH_Vector*>(&Bone(i).m[3][0]); }

    // Loads the block into a new modifier in the owner's list; false when the block was refused.
    bool Load(const Block& block)
    {
        const Words words = block.Build();
        // The modifier exists before the block is read, so a refused block still leaves one to
        // destroy. m_strand is overwritten without a check: a test that loads repeatedly must
        // destroy the old strand and clear the pointer first.
        m_strand = MDF_CreateModifier(m_owner, MDF_TYPE_STRAND, nullptr);
        m_owner->extended->modifiers = m_strand;
        // The cursor counts bytes while the block is built in 32-bit words, hence the factor of
        // four.
        LOA_Cursor cursor = LOA_MakeCursor(words.data(), static_cast<std::uint32_t>(words.size() * 4));
        m_length = m_strand->type->load(m_strand, &cursor);
        return !cursor.overrun;
    }

    // A smoothing of 1 makes smoothedStep equal the clamped frame time at once, so tests can
    // predict a step exactly. It is written after reinit so that whatever reinit leaves in the
    // field does not matter.
    void Reinit(float smoothing = 1.0f)
    {
        m_strand->type->reinit(m_strand);
        Data()->stepSmoothing = smoothing;
    }
    void Step() { m_strand->type->apply(m_strand, nullptr); }
    MDF_StrandData* Data() { return static_cast<MDF_StrandData*>(m_strand->data); }

    AllocBalance m_balance;
    float m_frameTime = 0.0f;
    OBJ_GameObject* m_owner = nullptr;
    MDF_Modifier* m_strand = nullptr;
    std::uint32_t m_length = 0;
};

// Three points on bones 0, 1 and 2 hang from the fixed first one by two links of length 1. The
// bones start together at the origin unless a test moves them.
Block Chain()
{
    Block block;
    block.points = {{MDF_SP_FIXED, 0}, {0, 1}, {0, 2}};
    block.links = {{0, 1, 1.0f}, {1, 2, 1.0f}};
    return block;
}

TEST_F(Strand, DefaultsAndAVersionZeroBlock)
{
    Block block;
    block.version = 0;
    ASSERT_TRUE(Load(block));
    // Eight bytes are two words, too few to hold even the gravity vector, so the values checked
    // below are defaults and were not read from the block.
    EXPECT_EQ(m_length, 8u);
    const MDF_StrandData* data = Data();
    EXPECT_EQ(data->pointCount, 0u);
    EXPECT_EQ(data->points, nullptr);
    EXPECT_EQ(data->relaxationPasses, 2u);
    EXPECT_EQ(data->gravity.z, -30.0f);
    EXPECT_EQ(data->slidingDamping, 0.95f);
    EXPECT_EQ(data->targetChannel, MDF_STRAND_NO_CHANNEL);
    EXPECT_EQ(data->owner, m_owner);
    EXPECT_EQ(m_strand->flags, MDF_FLAG_DISPLAY);
}

// A damaged pass count would make one step loop for hours: stream counts stop at 64.
TEST_F(Strand, StreamPassCountsAreCapped)
{
    struct Row
    {
        std::uint32_t relaxation, link, keptRelaxation, keptLink;
    };
    // The rows sit on both sides of the cap: 64 is kept and 65 becomes 64. The two counts are
    // limited separately, as 65 and 1 give 64 and 1. 0x80000002 would be negative if read as
    // signed, and must also end at 64.
    for (const Row& row : {Row{0, 0, 0, 0}, Row{2, 3, 2, 3}, Row{64, 64, 64, 64}, Row{65, 1, 64, 1},
                           Row{0x80000002, 0xFFFFFFFF, 64, 64}})
    {
        Block block = Chain();
        block.relaxationPasses = row.relaxation;
        block.linkPasses = row.link;
        ASSERT_TRUE(Load(block));
        EXPECT_EQ(Data()->relaxationPasses, row.keptRelaxation) << row.relaxation;
        EXPECT_EQ(Data()->linkPasses, row.keptLink) << row.link;
        // The strand is unhooked, destroyed and its pointer cleared before the next Load,
        // otherwise the list would keep a dead modifier and TearDown would destroy the last one a
        // second time.
        m_owner->extended->modifiers = nullptr;
        MDF_DestroyModifier(m_strand);
        m_strand = nullptr;
    }
}

TEST_F(Strand, VersionFiveAndLaterTakeTheFixedDescentConstants)
{
    for (std::uint32_t version : {5u, 6u})
    {
        Block block = Chain();
        block.version = version;
        ASSERT_TRUE(Load(block)) << version;
        const MDF_StrandDescent& d = Data()->descent;
        EXPECT_EQ(d.distance, 6.0f);
        EXPECT_EQ(d.startSpeed, 1.5f);
        EXPECT_EQ(d.acceleration, 3.0f);
        EXPECT_EQ(d.swingAmplitude[0], 20.0f);
        EXPECT_EQ(d.swingAmplitude[1], 1.5f);
        EXPECT_EQ(d.sidewaysLimit, 1.5f);
        // The length reported by load must match the whole block, which shows that no word at its
        // end was left unread.
        EXPECT_EQ(m_length, block.Build().size() * 4);
        m_owner->extended->modifiers = nullptr;
        MDF_DestroyModifier(m_strand);
        m_strand = nullptr;
    }
}

TEST_F(Strand, PartnersAreLinkedBothWaysFromVersionFour)
{
    Block block;
    // The last number of a track point is the index of its partner. Points 1 and 2 name each
    // other, and the loader must turn these indices into pointers into the strand's own point
    // array. Point 3 names none and gets null.
    block.points = {{MDF_SP_FIXED, 0}, {MDF_SP_TRACK, 1, 0.0f, 0.0f, 2}, {MDF_SP_TRACK, 2, 0.0f, 0.0f, 1}, {0, 3}};
    ASSERT_TRUE(Load(block));
    const MDF_StrandData* data = Data();
    EXPECT_EQ(data->trackPointCount, 2u);
    EXPECT_EQ(data->points[1].partner, &data->points[2]);
    EXPECT_EQ(data->points[2].partner, &data->points[1]);
    EXPECT_EQ(data->points[3].partner, nullptr);
}

TEST_F(Strand, BlocksWhoseCountsOrIndicesDoNotFitAreRefused)
{
    struct Case
    {
        const char* what;
        Block block;
    };
    Block tooManyPoints = Chain();
    // At even four bytes a point this count needs 0x100000000 bytes, which wraps to 0 in 32 bits.
    // The count must be checked against the data left before a size is computed from it.
    tooManyPoints.pointCount = 0x40000000;
    Block linkBeyond = Chain();
    // The chain has points 0 to 2, so index 3 is the first one out of range.
    linkBeyond.links.push_back({1, 3, 1.0f});
    Block partnerBeyond;
    partnerBeyond.points = {{MDF_SP_TRACK, 0, 0.0f, 0.0f, 7}};
    Block missingPlane = Chain();
    // The block announces one plane but carries no words for it, so reading must stop at the end
    // of the data.
    missingPlane.planeCount = 1;
    const Case cases[] = {{"point count", tooManyPoints},
                          {"link end", linkBeyond},
                          {"partner index", partnerBeyond},
                          {"short plane", missingPlane}};
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Load(c.block)) << c.what;
        // A refusal leaves a count of zero and a null array, so nothing can walk half-read points
        // and the modifier can still be destroyed normally.
        EXPECT_EQ(Data()->pointCount, 0u) << c.what;
        EXPECT_EQ(Data()->points, nullptr) << c.what;
        m_owner->extended->modifiers = nullptr;
        MDF_DestroyModifier(m_strand);
        m_strand = nullptr;
    }
}

TEST_F(Strand, TheFrameStepIsClamped)
{
    struct Case
    {
        float frameTime;
        float step;
    };
    // The step is held between 0.005 and 0.033333302. The upper limit lies slightly below 1/30, so
    // the fixture's own frame time is clamped too, and a frame time of zero still gives a step of
    // 0.005.
    const Case cases[] = {{0.001f, 0.005f}, {0.1f, 0.033333302f}, {0.02f, 0.02f}, {0.0f, 0.005f}};
    ASSERT_TRUE(Load(Chain()));
    for (const Case& c : cases)
    {
        Reinit();
        TIM_Clock.frameTime = c.frameTime;
        Step();
        EXPECT_EQ(Data()->smoothedStep, c.step) << c.frameTime;
    }
}

// Verlet integration takes the velocity from the last two positions. With h = 0.02 the first step
// falls 30 * 0.0004 = 0.012. The second repeats that move and adds another 0.012, so the total is
// 0.036, three times the first fall.
TEST_F(Strand, AFreePointFallsByGravityTimesTheStepSquared)
{
    ASSERT_TRUE(Load(Chain()));
    // Zeroing the count hides the links from the step while their array stays allocated. The
    // points start on top of one another, and a link would pull at them as soon as they separate.
    Data()->linkCount = 0; // gravity alone
    Reinit();
    TIM_Clock.frameTime = 0.02f;
    Step();
    EXPECT_NEAR(At(1).z, -30.0f * 0.02f * 0.02f, 1e-6f);
    EXPECT_EQ(At(0).z, 0.0f);
    Step();
    EXPECT_NEAR(At(1).z, -3.0f * 30.0f * 0.02f * 0.02f, 1e-5f);
}

TEST_F(Strand, NoiseOffsetsMoveOnlyWithUnequalWindsAndWrapBelow512)
{
    ASSERT_TRUE(Load(Chain()));
    Reinit();
    TIM_Clock.frameTime = 0.02f;
    Step();
    EXPECT_EQ(Data()->noiseOffset[0], 0.0f);
    Data()->windHigh = {0.0f, 1.0f, 0.0f};
    // The offset is placed just below the wrap. It advances by 1.2 * 0.033333302, about 0.04, so
    // 511.99 becomes 512.03 and then 0.03. The frame time of 0.1 counts as the clamped step.
    Data()->noiseOffset[0] = 511.99f;
    TIM_Clock.frameTime = 0.1f;
    Step();
    // Floats near 512 are about 0.00003 apart, so this sum needs a wider tolerance than the second
    // offset, which starts from zero.
    EXPECT_NEAR(Data()->noiseOffset[0], 511.99f + 1.2f * 0.033333302f - 512.0f, 1e-3f);
    EXPECT_NEAR(Data()->noiseOffset[1], 1.2f * 0.033333302f, 1e-6f);
}

TEST_F(Strand, LinksMoveTheSecondPointOfAFixedPairAndIgnoreZeroLength)
{
    Block block;
    block.points = {{MDF_SP_FIXED, 0}, {MDF_SP_FIXED, 1}, {0, 2}, {0, 3}};
    block.links = {{0, 1, 1.0f}, {2, 3, 1.0f}};
    ASSERT_TRUE(Load(block));
    // The pair is 2 apart with a link of length 1. As both ends are fixed, the first keeps its
    // place and the second is brought from x = 2 to x = 1.
    At(1) = {2.0f, 0.0f, 0.0f};
    // Two points in one place give the link no direction, and normalising the zero difference
    // would divide by zero. Such a link must leave both points alone.
    At(2) = At(3) = {5.0f, 5.0f, 5.0f};
    Reinit();
    Data()->gravity = MATH_ZeroVector;
    Step();
    EXPECT_EQ(At(0).x, 0.0f);
    EXPECT_NEAR(At(1).x, 1.0f, 1e-6f);
    EXPECT_EQ(At(2).x, 5.0f);
    EXPECT_EQ(At(3).x, 5.0f);
}

TEST_F(Strand, PlaneContactsKeepHalfOrMostOfTheVelocity)
{
    struct Case
    {
        MATH_Vector velocity;
        float kept;
    };
    // The downward speed is the same in the three rows, so the sideways speed picks the factor: 0
    // and 0.005 count as slow and keep half, 0.5 counts as sliding and keeps 0.95.
    const Case cases[] = {{{0.0f, 0.0f, -1.0f}, 0.5f}, {{0.005f, 0.0f, -1.0f}, 0.5f}, {{0.5f, 0.0f, -1.0f}, 0.95f}};
    ASSERT_TRUE(Load(Chain()));
    for (const Case& c : cases)
    {
        MDF_StrandPoint point{};
        MATH_Vector position{0.0f, 0.0f, 0.0f};
        point.position = &position;
        point.previous = MATH_Vector{0.0f, 0.0f, 0.0f};
        // The position is the origin, so previous = -velocity encodes the wanted speed. The
        // response rewrites previous and scales the normal part as well: in the last row x goes
        // from -0.5 to -0.475 and z from 1 to 0.95.
        point.previous.x = -c.velocity.x;
        point.previous.y = -c.velocity.y;
        point.previous.z = -c.velocity.z;
        const MATH_Vector up{0.0f, 0.0f, 1.0f};
        MDF_Strand_ContactResponse(Data(), &point, &up);
        EXPECT_NEAR(point.previous.x, -c.velocity.x * c.kept, 1e-6f);
        EXPECT_NEAR(point.previous.z, -c.velocity.z * c.kept, 1e-6f);
    }
}

TEST_F(Strand, APlaneHoldsAFallingPointOnItsSide)
{
    Block block = Chain();
    // The plane faces up and lies at z = -0.1, so the points start above it and fall onto it
    // within the 60 steps. Point 0 is fixed and is left out of the check.
    block.planes = {{{0.0f, 0.0f, 1.0f}, -0.1f}};
    ASSERT_TRUE(Load(block));
    Reinit();
    for (int i = 0; i < 60; ++i)
    {
        Step();
        for (std::uint32_t p = 1; p < 3; ++p)
        {
            EXPECT_GE(At(p).z, -0.1f - 1e-5f);
        }
    }
}

TEST_F(Strand, APointWithoutAMatrixIsFixedAndNeverWritten)
{
    Block block;
    // The owner has four bones, so index 9 finds no matrix and the point's position stays null. It
    // is not marked as fixed in the block, yet the step, the plane and the two links that touch it
    // must cope with the null.
    block.points = {{0, 9}, {0, 1}, {MDF_SP_FIXED, 0}};
    block.links = {{0, 1, 1.0f}, {1, 2, 1.0f}, {2, 0, 1.0f}};
    block.planes = {{{0.0f, 0.0f, 1.0f}, 0.0f}};
    ASSERT_TRUE(Load(block));
    Reinit();
    EXPECT_EQ(Data()->points[0].position, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        Step();
    }
    EXPECT_GE(At(1).z, -1e-5f);
    EXPECT_TRUE(std::isfinite(At(1).x));
    // A comparison with NaN is false, so this also fails when the mean is not a number.
    EXPECT_EQ(MDF_Strands_GetMeanDisplacement(m_owner) >= 0.0f, true);
}

TEST_F(Strand, TheReinitialisationTurnsTheBonesToTheGeometrysRestPositions)
{
    OBJ_Visual visual{};
    DISP_Geometry* geometry = DISP_Geometry_Create(1, 0, 0, 0);
    // The visual lives on the stack and is lent to the owner. The identity flag tells the engine
    // that the pointer beside it is in use, so both are set here and both are taken back at the
    // end.
    visual.graphicObject = &geometry->header;
    m_owner->identityFlags |= OBJ_ID_VISUAL;
    m_owner->base->visual = &visual;
    ASSERT_TRUE(Load(Chain()));
    struct Case
    {
        const char* what;
        std::vector<MATH_Vector> rest;
        MATH_Vector expected[4];
        bool marked[4];
    };
    // In the second case bone 0 takes (1, 2, 3) and is then negated to (-1, -2, -3). Bone 2 has no
    // entry, so its own (2, 0, 0) is negated instead. Just the bones that took an entry get the
    // translation flag.
    const Case cases[] = {
        {"no table: the bones stay", {}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {}},
        {"two entries: those bones take them, every bone is turned round",
         {{1, 2, 3}, {4, 5, 6}},
         {{-1, -2, -3}, {-4, -5, -6}, {-2, 0, 0}, {-3, 0, 0}},
         {true, true, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            // The previous case has changed both the flags and the positions, so they are reset to
            // make the results depend on this case alone.
            Bone(i).flags = 0;
            At(i) = {static_cast<float>(i), 0, 0};
        }
        DISP_SetRestPositions(geometry, c.rest);
        Reinit();
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(At(i).x, c.expected[i].x) << i;
            EXPECT_EQ(At(i).y, c.expected[i].y) << i;
            EXPECT_EQ(At(i).z, c.expected[i].z) << i;
            EXPECT_EQ((Bone(i).flags & MATH_MF_TRANSLATION) != 0, c.marked[i]) << i;
        }
    }
    m_owner->identityFlags &= ~OBJ_ID_VISUAL;
    m_owner->base->visual = nullptr;
    // Contents and header are released in two calls. The check between them can still read the
    // geometry, because its own memory goes with the second call.
    DISP_Geometry_FreeContents(geometry);
    EXPECT_TRUE(DISP_GetRestPositions(geometry).empty()) << "the table goes with the geometry's contents";
    DISP_FreeGraphicObject(&geometry->header);
}

TEST_F(Strand, AStrandThatCannotBindIsNotApplied)
{
    OBJ_GameObject* bare = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    // This owner has neither base data nor bones, so there is no matrix to bind to. The strand is
    // not entered in the owner's list and must be destroyed by the test.
    MDF_Modifier* strand = MDF_CreateModifier(bare, MDF_TYPE_STRAND, nullptr);
    const Words words = Chain().Build();
    LOA_Cursor cursor = LOA_MakeCursor(words.data(), static_cast<std::uint32_t>(words.size() * 4));
    strand->type->load(strand, &cursor);
    strand->type->reinit(strand);
    auto* data = static_cast<MDF_StrandData*>(strand->data);
    EXPECT_EQ(data->bound, 0u);
    // An applied step would clear the collided object and smooth the step time.
    data->collidedObject = bare;
    const float smoothed = data->smoothedStep;
    TIM_Clock.frameTime = 0.02f;
    strand->type->apply(strand, nullptr);
    TIM_Clock.frameTime = 0.0f;
    EXPECT_EQ(data->collidedObject, bare);
    EXPECT_EQ(data->smoothedStep, smoothed);
    data->collidedObject = nullptr;
    MDF_DestroyModifier(strand);
    OBJ_GameObject_Remove(bare, 0);
}

TEST_F(Strand, TheMeanDisplacementIsZeroWithoutAStrandOrAFrameTime)
{
    EXPECT_EQ(MDF_Strands_GetMeanDisplacement(m_owner), 0.0f);
    EXPECT_EQ(MDF_Strands_GetMeanDisplacement(nullptr), 0.0f);
    Block block = Chain();
    // Without links the two free points fall independently, which keeps the expected mean simple.
    block.links.clear();
    ASSERT_TRUE(Load(block));
    Reinit();
    TIM_Clock.frameTime = 0.02f;
    Step();
    // Both free points fell g h^2 with h = dt.
    EXPECT_NEAR(MDF_Strands_GetMeanDisplacement(m_owner), 30.0f, 1e-3f);
    TIM_Clock.frameTime = 0.0f;
    EXPECT_EQ(MDF_Strands_GetMeanDisplacement(m_owner), 0.0f);
}

TEST_F(Strand, SetWindReachesTheFirstStrand)
{
    ASSERT_TRUE(Load(Chain()));
    const MATH_Vector low{1.0f, 0.0f, 0.0f};
    const MATH_Vector high{2.0f, 0.0f, 0.0f};
    // The call gets the owner and finds the strand through its modifier list, so it relies on Load
    // having entered the modifier there.
    MDF_Strand_SetWind(m_owner, &low, &high);
    EXPECT_EQ(Data()->windLow.x, 1.0f);
    EXPECT_EQ(Data()->windHigh.x, 2.0f);
    EXPECT_EQ(MDF_Strand_FindData(m_owner), Data());
    EXPECT_EQ(MDF_Strand_GetCollidedObject(m_owner), nullptr);
}

TEST_F(Strand, SettingATargetTwiceLeavesTheStrandDetached)
{
    ASSERT_TRUE(Load(Chain()));
    OBJ_GameObject* target = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    MDF_Strand_SetTarget(m_strand, target);
    EXPECT_TRUE(m_owner->identityFlags & OBJ_ID_ATTACHED);
    EXPECT_EQ(Data()->target, target);
    EXPECT_EQ(Data()->detachPending, 1u);
    // The second call acts as a toggle: although the same target is passed, the strand lets go of
    // it and clears both the owner's attached flag and its own.
    MDF_Strand_SetTarget(m_strand, target);
    EXPECT_FALSE(m_owner->identityFlags & OBJ_ID_ATTACHED);
    EXPECT_EQ(Data()->flags & MDF_STRAND_ATTACHED, 0u);
    EXPECT_EQ(Data()->target, nullptr);
    OBJ_GameObject_Remove(target, 0);
}

TEST_F(Strand, FollowFactorOneLeavesTheFreePointsWhereTheStepPutThem)
{
    Block block = Chain();
    ASSERT_TRUE(Load(block));
    OBJ_GameObject* target = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    Reinit();
    Data()->gravity = MATH_ZeroVector;
    Data()->target = target;
    Data()->targetChannel = 0;
    Data()->followFactor = 1.0f;
    // The limit is far above the owner's move of 3, so it has no part in the result.
    Data()->maxStepDisplacement = 100.0f;
    Data()->resyncMatrix = 1;
    At(1) = {0.0f, 0.0f, -1.0f};
    At(2) = {0.0f, 0.0f, -2.0f};
    // The points were moved after Reinit, so their previous positions must follow. Otherwise the
    // integration would take the jump of 1 and 2 units for speed. Their spacing equals the link
    // length, so the links do not pull either.
    Data()->points[1].previous = At(1);
    Data()->points[2].previous = At(2);
    m_owner->matrices[0].m[3][0] = 3.0f; // the owner moves; the points go with it
    Step();
    EXPECT_NEAR(At(1).z, -1.0f, 1e-5f);
    EXPECT_NEAR(At(2).z, -2.0f, 1e-5f);
    EXPECT_NEAR(At(2).x, 0.0f, 1e-5f);
    // The target was written straight into the data, so it is taken out by hand before the object
    // is removed.
    Data()->target = nullptr;
    OBJ_GameObject_Remove(target, 0);
}

TEST_F(Strand, ACopyOwnsItsArraysAndItsPartners)
{
    Block block;
    block.points = {{MDF_SP_FIXED, 0}, {MDF_SP_TRACK, 1, 0.0f, 0.0f, 2}, {MDF_SP_TRACK, 2, 0.0f, 0.0f, 1}};
    block.links = {{0, 1, 1.0f}};
    block.planes = {{{0.0f, 0.0f, 1.0f}, -5.0f}};
    ASSERT_TRUE(Load(block));
    Reinit();
    MDF_Modifier* copy = MDF_CreateModifier(m_owner, MDF_TYPE_STRAND, m_strand->data);
    const auto* data = static_cast<const MDF_StrandData*>(copy->data);
    ASSERT_EQ(data->pointCount, 3u);
    EXPECT_NE(data->points, Data()->points);
    EXPECT_NE(data->links, Data()->links);
    EXPECT_NE(data->planes, Data()->planes);
    // A partner must point into the copy's own array, since a pointer into the source would dangle
    // once the source is destroyed. The descent's track pointers follow the same rule.
    EXPECT_EQ(data->points[1].partner, &data->points[2]);
    EXPECT_EQ(data->planes[0].distance, -5.0f);
    EXPECT_EQ(data->descent.trackCount, 2u);
    EXPECT_EQ(data->descent.track[0], &data->points[1]);
    // The flag set by Block is not carried over, so a copy does not simply repeat the flags of its
    // source.
    EXPECT_EQ(data->flags & MDF_STRAND_NO_OBJECTS, 0u);
    // The copy has the same owner and therefore drives the same bones, and it is bound without a
    // call to reinit.
    EXPECT_EQ(data->points[1].position, &At(1));
    MDF_DestroyModifier(copy);
}

TEST_F(Strand, AHundredStepsAllocateNothing)
{
    Block block = Chain();
    block.planes = {{{0.0f, 0.0f, 1.0f}, -0.5f}};
    ASSERT_TRUE(Load(block));
    Reinit();
    Data()->windHigh = {1.0f, 0.0f, 0.0f};
    // Counting starts after loading and binding, which may allocate. The plane and the unequal
    // winds are there so that contacts and noise run within the counted steps.
    CountingAllocator counting;
    for (int i = 0; i < 100; ++i)
    {
        Step();
    }
    EXPECT_EQ(counting.Calls(), 0);
}

// Four pairs of track points in a column at z = 0, -1, -2, -3 (x = 0, y = 0.5); the top pair is fixed.
class Descent : public Strand
{
protected:
    void SetUp() override
    {
        Strand::SetUp();
        OBJ_AllocBoneArray(m_owner, 8, false);
        Block block;
        for (std::uint32_t i = 0; i < 8; ++i)
        {
            // Flipping the lowest bit pairs 0 with 1, 2 with 3 and so on, so partners name each
            // other.
            block.points.push_back({MDF_SP_TRACK, i, 0.0f, 0.0f, i ^ 1u});
            // The integer division puts both points of a pair at one height: 4 and 5 go to z = -2.
            // This must precede Reinit, which takes the rest heights from the positions.
            At(i) = {0.0f, 0.5f, -static_cast<float>(i / 2)};
        }
        ASSERT_TRUE(Load(block));
        Reinit();
        Data()->gravity = MATH_ZeroVector;
        TIM_Clock.frameTime = 1.0f / 30.0f;
    }

    MDF_StrandDescent& D() { return Data()->descent; }

    // Grabs the track at height z from the side and starts a descent of the given kind.
    void StartAt(float z, int kind)
    {
        const MATH_Vector point{0.0f, -4.0f, z};
        const MATH_Vector direction{0.0f, 1.0f, 0.0f};
        // The order matters: the projection finds the grabbed point and the descent point, the
        // mode is chosen next, and the start then works from both.
        MDF_Strand_ProjectOnTrack(Data(), &point, &direction);
        MDF_Strand_SetDescentMode(Data(), kind);
        MDF_Strand_StartDescent(Data());
    }
};

TEST_F(Descent, TheResetSortsTheTrackAndFixesTheTopPair)
{
    ASSERT_EQ(D().trackCount, 8u);
    for (std::uint32_t i = 1; i < 8; ++i)
    {
        // The track is sorted upwards, from -3 at index 0 to 0 at the end. The flag checks below
        // compare whole values, so fixing the top pair also removes its track bit.
        EXPECT_LE(D().track[i - 1]->restHeight, D().track[i]->restHeight);
    }
    EXPECT_EQ(D().top->restHeight, 0.0f);
    EXPECT_EQ(D().top->flags, MDF_SP_FIXED);
    EXPECT_EQ(D().top->partner->flags, MDF_SP_FIXED);
    EXPECT_EQ(D().speed, 1.5f);
}

TEST_F(Descent, TheProjectionInterpolatesBetweenTrackPoints)
{
    const MATH_Vector point{0.0f, -4.0f, -1.25f};
    const MATH_Vector direction{0.0f, 1.0f, 0.0f};
    // The height -1.25 lies between the pairs at -1 and -2, so the result is interpolated, while
    // the grab is an existing track point, here one at -1. The owner sits at the origin, so world
    // and owner space agree.
    const MATH_Vector world = MDF_Strand_ProjectOnTrack(Data(), &point, &direction);
    EXPECT_FLOAT_EQ(world.z, -1.25f);
    EXPECT_FLOAT_EQ(world.y, 0.5f);
    ASSERT_NE(D().grab, nullptr);
    EXPECT_EQ(D().grab->restHeight, -1.0f);
}

TEST_F(Descent, ModeOneGoesStraightDownAtConstantAcceleration)
{
    StartAt(0.0f, 0);
    m_strand->type->apply(m_strand, nullptr);
    // The speed grows before it is used: 1.5 + 3/30 = 1.6, and 1.6/30 is a move of about 0.0533.
    // Moving first would give 0.05.
    EXPECT_NEAR(D().point.z, -(1.5f + 0.1f) / 30.0f, 1e-5f);
    EXPECT_NEAR(D().point.z, -0.0533f, 1e-4f);
    for (int i = 0; i < 10; ++i)
    {
        m_strand->type->apply(m_strand, nullptr);
        EXPECT_EQ(D().point.x, 0.0f);
        EXPECT_EQ(D().point.y, 0.5f);
        EXPECT_EQ(D().speedFactor, 1.0f);
    }
    EXPECT_NEAR(D().speed, 1.5f + 11.0f * 3.0f / 30.0f, 1e-4f);
}

TEST_F(Descent, SwingLimitsShrinkToTheSidewaysLimit)
{
    struct Case
    {
        float length;
        float limit;
    };
    // The limit is the smaller of the amplitude and the angle whose sideways reach is 1.5. At
    // length 3 that angle is asin(0.5) = 30 degrees, so 20 degrees stay. At length 6 it is
    // asin(0.25), about 14.5 degrees, which wins.
    const Case cases[] = {{3.0f, 20.0f * 0.017453292f}, {6.0f, std::asin(0.25f)}};
    for (const Case& c : cases)
    {
        D().point.z = -c.length;
        MDF_Strand_StartDescent(Data());
        EXPECT_NEAR(D().swingLimit[0], c.limit, 1e-6f) << c.length;
        EXPECT_NEAR(D().swingLimit[1], 1.5f * 0.017453292f, 1e-6f) << c.length;
    }
}

TEST_F(Descent, PhasesAndProgressByDistanceTravelled)
{
    struct Case
    {
        float r;
        int phase;
        float progress;
    };
    // The rows are the middles of the phases, which fits borders at 0.2 and 0.7 of the distance:
    // 0.45 is halfway from 0.2 to 0.7, and 0.85 halfway from 0.7 to 1. At the full distance phase
    // 3 begins, with no progress of its own.
    const Case cases[] = {{0.1f, 0, 0.5f}, {0.45f, 1, 0.5f}, {0.85f, 2, 0.5f}, {1.0f, 3, 0.0f}};
    MDF_Strand_SetDescentMode(Data(), 1);
    for (const Case& c : cases)
    {
        D().travelled = c.r * D().distance;
        EXPECT_EQ(MDF_Strand_GetDescentPhase(Data()), c.phase) << c.r;
        EXPECT_NEAR(MDF_Strand_GetPhaseProgress(Data()), c.progress, 1e-5f) << c.r;
    }
    MDF_Strand_SetDescentMode(Data(), 3);
    EXPECT_EQ(MDF_Strand_GetDescentPhase(Data()), 3);
    EXPECT_EQ(MDF_Strand_GetPhaseProgress(Data()), 0.0f);
}

TEST_F(Descent, KindsMapOntoModes)
{
    struct Case
    {
        int kind;
        std::uint32_t mode;
    };
    // Kinds 1 and 2 have modes of their own. The others tried here, including a negative one, fall
    // back to mode 1, so an unknown kind still gives a usable descent.
    const Case cases[] = {{1, 4}, {2, 2}, {0, 1}, {7, 1}, {-1, 1}, {4, 1}};
    for (const Case& c : cases)
    {
        MDF_Strand_SetDescentMode(Data(), c.kind);
        EXPECT_EQ(D().mode, c.mode) << c.kind;
    }
}

TEST_F(Descent, WithoutADescentDistanceTheDescentIsComplete)
{
    for (const float distance : {0.0f, -2.0f})
    {
        SCOPED_TRACE(distance);
        StartAt(0.0f, 1);
        // The distance is overwritten after the start. Progress as travelled / distance would be
        // 0/0 here, or -0.25 for 0.5 over -2, so a distance that is not positive must count as
        // complete.
        D().distance = distance;
        for (const float travelled : {0.0f, 0.5f})
        {
            D().travelled = travelled;
            EXPECT_EQ(MDF_Strand_GetDescentProgress(Data()), 1.0f);
            EXPECT_EQ(MDF_Strand_GetDescentPhase(Data()), 3);
            EXPECT_EQ(MDF_Strand_GetPhaseProgress(Data()), 0.0f);
        }
        for (int i = 0; i < 5 && D().active; ++i)
        {
            m_strand->type->apply(m_strand, nullptr);
            EXPECT_EQ(D().swingAngle, 0.0f);
            EXPECT_TRUE(std::isfinite(D().point.x) && std::isfinite(D().point.z));
        }
    }
}

TEST_F(Descent, ASwingKeepsTheDescentPointsY)
{
    StartAt(0.0f, 2);
    for (int i = 0; i < 20; ++i)
    {
        m_strand->type->apply(m_strand, nullptr);
        EXPECT_EQ(D().point.y, 0.5f);
    }
    EXPECT_LT(D().point.x, 0.0f);
}

TEST_F(Descent, ReachingTheLowestPointStopsAndSetsTheFlags)
{
    StartAt(-1.0f, 0);
    const MDF_StrandPoint* grab = D().grab;
    ASSERT_NE(grab, nullptr);
    int steps = 0;
    // The way from -1 to -3 takes about 23 steps, so the bound of 200 just keeps a descent that
    // does not stop from hanging the test.
    while (D().active && steps < 200)
    {
        m_strand->type->apply(m_strand, nullptr);
        ++steps;
    }
    ASSERT_FALSE(D().active);
    EXPECT_EQ(D().next, nullptr);
    for (std::uint32_t i = 0; i < D().pinnedCount; ++i)
    {
        const MDF_StrandPoint* p = D().pinned[i];
        // The top pair stays fixed. Other pinned points at or above the grab's height of -1 are
        // plain track points again, while those below it, such as one at -2, also stay marked as
        // separated.
        const std::uint32_t expected = p == D().top || p == D().top->partner ? MDF_SP_FIXED
                                       : p->restHeight >= grab->restHeight   ? MDF_SP_TRACK
                                                                             : MDF_SP_TRACK | MDF_SP_SEPARATED;
        EXPECT_EQ(p->flags, expected) << p->restHeight;
    }
}

TEST_F(Descent, TheStoppingStepMovesNoPinnedPoint)
{
    StartAt(0.0f, 0);
    // One step adds 0.6/30 = 0.02, so 2.99 becomes 3.01 and passes the lowest pair at 3. The
    // descent thus ends within the single step under test.
    D().lengthBelowTop = 2.99f;
    D().speed = 0.6f;
    D().acceleration = 0.0f; // the step passes 3.0 and reaches the lowest pair
    std::vector<MATH_Vector> before;
    for (std::uint32_t i = 0; i < Data()->pointCount; ++i)
    {
        // A point without a matrix still gets an entry, so that the indices of this list match
        // those of the point array. The pointer difference further down depends on it.
        before.push_back(Data()->points[i].position ? *Data()->points[i].position : MATH_Vector{});
    }
    m_strand->type->apply(m_strand, nullptr);
    ASSERT_FALSE(D().active);
    EXPECT_EQ(At(6).z, -3.0f);
    EXPECT_EQ(At(7).z, -3.0f);
    ASSERT_GT(D().pinnedCount, 0u);
    for (std::uint32_t i = 0; i < D().pinnedCount; ++i)
    {
        const MDF_StrandPoint* p = D().pinned[i];
        const MATH_Vector& was = before[static_cast<std::size_t>(p - Data()->points)];
        ASSERT_NE(p->position, nullptr);
        EXPECT_EQ(p->position->x, was.x) << "pinned point " << (p - Data()->points);
        EXPECT_EQ(p->position->y, was.y);
        EXPECT_EQ(p->position->z, was.z);
    }
}

TEST_F(Descent, EqualRestHeightsPlaceNoNextPoint)
{
    StartAt(0.0f, 0);
    m_strand->type->apply(m_strand, nullptr);
    ASSERT_NE(D().next, nullptr);
    // The next point is placed by interpolating between rest heights. With equal heights the
    // divisor is zero, so the point must keep its position and stay finite.
    D().next->restHeight = D().pinned[D().pinnedCount - 1]->restHeight;
    const MATH_Vector before = *D().next->position;
    MDF_Strand_PlaceNextPoint(Data());
    EXPECT_EQ(D().next->position->z, before.z);
    EXPECT_TRUE(std::isfinite(D().next->position->x));
}

TEST_F(Strand, AStrandWithoutATrackProjectsOntoItsOwner)
{
    ASSERT_TRUE(Load(Chain()));
    Reinit();
    m_owner->matrices[0].m[3][2] = 7.0f;
    const MATH_Vector point{1.0f, 2.0f, 3.0f};
    const MATH_Vector direction{0.0f, 1.0f, 0.0f};
    // The chain has no track points, so the given point and direction do not count and the owner's
    // position comes back: z is 7, not 3. With no grab, a start leaves the descent inactive.
    const MATH_Vector world = MDF_Strand_ProjectOnTrack(Data(), &point, &direction);
    EXPECT_EQ(world.z, 7.0f);
    EXPECT_EQ(Data()->descent.grab, nullptr);
    MDF_Strand_StartDescent(Data());
    EXPECT_EQ(Data()->descent.active, 0u);
}

// Driven by the objects of the owner's group: a driver index past the group's table leaves the point
// without a matrix; the others move their objects.
TEST_F(Strand, GroupObjectsDriveThePointsAndMissingOnesAreFixed)
{
    std::vector<OBJ_GameObject*> objects;
    for (int i = 0; i < 2; ++i)
    {
        objects.push_back(OBJ_GameObject_Create(OBJ_ID_BASE_DATA));
        // The objects stand 1 apart, which matches the length of the link between them.
        objects.back()->matrices->m[3][2] = -static_cast<float>(i);
    }
    LST_ObjectTable table{2, objects.data()};
    LST_TableRef group{&table, 0, 1};
    m_owner->extended->group = &group;
    Block block;
    block.points = {{MDF_SP_FIXED, 0}, {0, 1}, {0, 5}};
    block.links = {{0, 1, 1.0f}, {1, 2, 1.0f}};
    ASSERT_TRUE(Load(block));
    Reinit();
    // The owner still has its four bones, so this also shows that a group takes precedence over
    // them.
    EXPECT_EQ(Data()->points[1].position, reinterpret_cast<MATH_Vector*>(&objects[1]->matrices->m[3][0]));
    EXPECT_EQ(Data()->points[2].position, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        Step();
    }
    // Ten free steps would drop the object by about 1.8. The link to the fixed point holds it at
    // -1, and the link to the point without a matrix must not disturb it.
    EXPECT_NEAR(objects[1]->matrices->m[3][2], -1.0f, 1e-3f);
    // The group and its table are local variables, so the owner must let go of them before
    // TearDown removes it.
    m_owner->extended->group = nullptr;
    for (OBJ_GameObject* object : objects)
    {
        OBJ_GameObject_Remove(object, 0);
    }
}

} // namespace strand_test
