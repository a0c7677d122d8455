// The main actor's ring on a flat floor: its geometry, the walls and the ground that its rays report, the
// cell under the target, the probe walk, the spin and the attack kinds.
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"

#include <gtest/gtest.h>

using namespace scripts;
using combat_manager_fixture::CombatManagerTest;

namespace combat_manager_ring_test
{
using namespace scripts::Combat_Manager;
constexpr float kHalfPi = 1.5707963f;
constexpr MATH_Vector kCentre{0.0f, 0.0f, 1.0f};

MATH_Vector Along(float angle, float distance, float z)
{
    return {distance * std::cos(angle), distance * std::sin(angle), z};
}

float Middle(std::int32_t slot)
{
    return (static_cast<float>(slot) + 0.5f) * kHalfPi;
}

void ExpectNear(const MATH_Vector& got, const MATH_Vector& expected, const char* what)
{
    EXPECT_NEAR(got.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-3f) << what;
}

class CombatManagerRingTest : public CombatManagerTest
{
protected:
    // The manager running on the floor with the main actor at the origin; the first main run has built
    // the ring at angle 0, and the spin stays paused until a test lets it go.
    void Run()
    {
        StartWithProbes();
        MainTarget();
        Floor();
        Frames(2);
        Set(Self(), mf_SpinTimer, 1e6f);
    }
};

// Four slots at right angles; each probe ends on its slot's middle line, walked back from the ground
// point towards C (the target one metre up) and never nearer than 1.25 nor farther than 3.915.
TEST_F(CombatManagerRingTest, TheMainActorsRingHasFourSlotsAndProbesOnTheirMiddleLines)
{
    Run();
    EXPECT_EQ(GetAt(Self(), mai_TargetSlotCount, 0), 4);
    EXPECT_EQ(GetAt(Self(), maf_TargetRadius, 0), 2.0f);
    EXPECT_EQ(GetAt(Self(), maf_TargetSpread, 0), 1.0f);
    EXPECT_EQ(GetAt(Self(), maf_LayoutAngle, 0), 0.0f);
    for (std::int32_t j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        ExpectNear(GetAt(Self(), mav_SlotDirection, {j, 0}), Along(static_cast<float>(j) * kHalfPi, 1.0f, 0.0f),
                   "direction");
        // The ground point lies 2.25 out on the floor; the walk stops half a metre short of it, at C's height.
        const float walked = std::sqrt(2.25f * 2.25f + 1.0f) - 0.5f;
        ExpectNear(ProbeAt(j), Along(Middle(j), walked, 1.0f), "probe");
        EXPECT_EQ(Occupant(j), kNoObject);
    }
    EXPECT_TRUE(m_diagnostics.empty());
}

// A wall nearer than 2.0 (from C to the hit point one metre lower) blocks the slot and raises its probe; a
// farther wall pulls the probe one metre in front of it and leaves the holder.
TEST_F(CombatManagerRingTest, WallsBlockNearSlotsAndPullProbesInFrontOfFarOnes)
{
    struct Case
    {
        float wall;  // horizontal distance of the hit point at C's height
        bool ground; // the downward ray found ground before
        bool blocked;
        MATH_Vector probe;
    };
    const float pulled = std::sqrt(2.0f * 2.0f + 1.0f) - 0.5f;
    const Case cases[] = {
        {1.5f, false, true, Along(Middle(1), 2.25f, 4.0f)},
        {3.0f, true, false, Along(Middle(1), pulled, 1.0f)},
    };
    Run();
    const ObjRef attacker = RefOf(Plain());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wall);
        Hold(1, attacker);
        SetRay(1, 0, ground, Along(Middle(1), c.wall, 1.0f));
        SetRay(1, 1, c.ground ? ground : kNoObject, Along(Middle(1), 2.25f, 0.0f));
        Frame();
        EXPECT_EQ(Occupant(1), c.blocked ? manager : attacker);
        ExpectNear(ProbeAt(1), c.probe, "probe");
    }
}

// Without ground below its middle point a slot on the grid is blocked by the grid check at once, and the
// block is renewed every second after the main frame lets it lapse.
TEST_F(CombatManagerRingTest, ASlotWithoutGroundStaysBlocked)
{
    Run();
    Hold(2, RefOf(Plain()));
    SetRay(2, 1, kNoObject, {});
    Frame();
    EXPECT_EQ(Occupant(2), manager);
    const float stamp = GetAt(Self(), maf_SlotTime, {2, 0});
    ExpectNear(ProbeAt(2), Along(Middle(2), 2.25f, 4.0f), "raised point");
    Frames(3, 0.4f);
    EXPECT_EQ(Occupant(2), manager);
    EXPECT_GT(GetAt(Self(), maf_SlotTime, {2, 0}), stamp);
}

// A target on a cell with both bits 0x18, or of value 16, has every slot blocked except one that an
// attacker took less than a second ago (the walk from a 0x18 cell fails, so that one goes too).
TEST_F(CombatManagerRingTest, ATargetOnAClosedCellHasItsSlotsBlocked)
{
    struct Case
    {
        std::int32_t cell;
        bool freshKept;
    };
    Run();
    const ObjRef fresh = RefOf(Plain());
    const ObjRef old = RefOf(Plain());
    for (const Case c : {Case{16, true}, Case{0x18, false}, Case{0x1C, false}})
    {
        SCOPED_TRACE(c.cell);
        Hold(0, fresh, 0.5f);
        Hold(1, old, 2.0f);
        const MATH_Vector at{};
        AI_Grid_SetCellAtPoint(&at, c.cell);
        Frame();
        EXPECT_EQ(GetAt(Self(), mai_TargetCellFlags, 0), c.cell);
        EXPECT_EQ(Occupant(0), c.freshKept ? fresh : manager);
        for (std::int32_t j = 1; j < 4; ++j)
        {
            EXPECT_EQ(Occupant(j), manager) << j;
        }
    }
}

// The walk from C towards a probe: it stops half a metre short of the probe, or half a metre back from the
// first cell it may not cross (never nearer than 1.25), or at r = 4 (3.915 out at most); it fails on a
// blocked start, off the grid, and when the first cell met is not walkable.
TEST_F(CombatManagerRingTest, TheProbeWalkStopsWithinItsBounds)
{
    Run();
    const ObjRef probe = RefOf(Plain());
    struct Case
    {
        MATH_Vector from;
        float probeOut;      // horizontal distance of the probe from C, along x, at C's height
        std::int32_t wallAt; // x of a cell of value 32 on the line, 0 for none
        std::int32_t out;
        float endOut; // where the probe ends, along x
    };
    const Case cases[] = {
        {kCentre, 3.0f, 0, 1, 2.5f},
        {kCentre, 10.0f, 0, 1, 3.915f},
        {kCentre, 3.0f, 2, 1, 1.915f},
        {kCentre, 10.0f, 3, 1, 2.915f},
        {kCentre, 3.0f, 1, 0, 3.0f},
        {kCentre, 1.2f, 0, 1, 0.7f},
        {{20.0f, 0.0f, 1.0f}, 3.0f, 0, 0, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.probeOut << " wall " << c.wallAt);
        for (std::int32_t x = -15; x < 16; ++x)
        {
            const MATH_Vector cell{static_cast<float>(x) + 0.5f, 0.5f, 0.0f};
            AI_Grid_SetCellAtPoint(&cell, x == c.wallAt && c.wallAt != 0 ? 32 : 0);
        }
        const MATH_Vector from{c.from.x, 0.5f, c.from.z};
        AI_Obj_SetPosition(ObjectOf(probe), {from.x + c.probeOut, 0.5f, from.z});
        std::int32_t out = -7;
        fni_MatrixLayout_WalkProbe(manager, &out, from, probe);
        EXPECT_EQ(out, c.out);
        EXPECT_NEAR(PositionOf(probe).x, from.x + c.endOut, 1e-3f);
    }
    std::int32_t out = -7;
    fni_MatrixLayout_WalkProbe(manager, &out, kCentre, kNoObject);
    EXPECT_EQ(out, 0) << "a missing probe walks nothing";
}

// The cell under the target is recorded by its centre; when the target leaves it, the old cell gets 0
// back unless its value had bit 0x20.
TEST_F(CombatManagerRingTest, TheTargetsOldCellIsFreedUnlessItWasKept)
{
    Run();
    for (const std::int32_t mark : {5, 0x21})
    {
        SCOPED_TRACE(mark);
        PuppetPath({{0.2f, 0.2f, 0.0f}});
        const MATH_Vector first{0.2f, 0.2f, 0.0f};
        AI_Grid_SetCellAtPoint(&first, mark);
        Frame();
        ExpectNear(GetAt(Self(), mav_TargetCellPosition, 0), {0.5f, 0.5f, 0.0f}, "first cell");
        EXPECT_EQ(GetAt(Self(), mai_TargetCellFlags, 0), mark);
        PuppetPath({{3.2f, 0.2f, 0.0f}});
        Frame();
        ExpectNear(GetAt(Self(), mav_TargetCellPosition, 0), {3.5f, 0.5f, 0.0f}, "second cell");
        EXPECT_EQ(AI_Grid_GetCellAtPoint(&first), mark & 0x20 ? mark : 0);
        // Off the grid the record ends and the flags say outside.
        PuppetPath({{40.0f, 0.0f, 0.0f}});
        Frame();
        ExpectNear(GetAt(Self(), mav_TargetCellPosition, 0), {}, "no cell");
        EXPECT_EQ(GetAt(Self(), mai_TargetCellFlags, 0), 32);
    }
}

// The spin pauses for one run, then turns every target's ring at 0.03 turns a second for five seconds.
TEST_F(CombatManagerRingTest, TheSpinAlternatesBetweenOneRunPausedAndFiveSecondsTurning)
{
    Run();
    Set(Self(), mf_SpinTimer, 0.0f);
    EXPECT_EQ(Get(Self(), mi_SpinPaused), 1);
    EXPECT_EQ(GetAt(Self(), maf_LayoutSpin, 0), 0.0f);
    Frame(0.5f);
    const float spin = GetAt(Self(), maf_LayoutSpin, 0);
    EXPECT_EQ(std::fabs(spin), 0.03f);
    EXPECT_EQ(Get(Self(), mi_SpinPaused), 0);
    EXPECT_NEAR(GetAt(Self(), maf_LayoutAngle, 0), AI_Math_ModFloat(spin * 6.283185f * 0.5f, 6.283185f), 1e-5f);
    EXPECT_EQ(GetAt(Self(), maf_LayoutSpin, 1), 0.0f) << "an empty entry keeps its spin";
    Frames(9, 0.5f);
    EXPECT_EQ(GetAt(Self(), maf_LayoutSpin, 0), spin);
    Frame(0.5f);
    EXPECT_EQ(GetAt(Self(), maf_LayoutSpin, 0), 0.0f);
}

// Five seconds after a target's first engagement (or without one) its held slots draw attack kinds 0 to 2
// and lose their ready times.
TEST_F(CombatManagerRingTest, AttackKindsAreDrawnForHeldSlotsOfTargetsEngagedLongEnough)
{
    Run();
    const ObjRef attacker = RefOf(Plain());
    for (std::int32_t i : {3, 4})
    {
        SetAt(Self(), mao_Targets, i, RefOf(Plain()));
        SetAt(Self(), mao_SlotOccupant, {1, i}, attacker);
        SetAt(Self(), maf_SlotReadyTime, {1, i}, 7.0f);
        SetAt(Self(), mai_SlotAttackKind, {1, i}, 9);
    }
    SetAt(Self(), maf_TargetEngageTime, 4, AI_Time_GetCurrent());
    fn_MatrixLayout_DrawAttackKinds(manager);
    EXPECT_EQ(GetAt(Self(), maf_SlotReadyTime, {1, 3}), 0.0f);
    EXPECT_GE(GetAt(Self(), mai_SlotAttackKind, {1, 3}), 0);
    EXPECT_LE(GetAt(Self(), mai_SlotAttackKind, {1, 3}), 2);
    EXPECT_EQ(GetAt(Self(), mai_SlotAttackKind, {1, 4}), 9) << "engaged less than five seconds ago";
    EXPECT_EQ(GetAt(Self(), mai_SlotAttackKind, {0, 3}), 0) << "a free slot draws nothing";
}

// Each target's speed joins its last five samples and their mean.
TEST_F(CombatManagerRingTest, SpeedsAreSmoothedOverTheLastFiveSamples)
{
    Run();
    for (int k = 1; k <= 6; ++k)
    {
        fn_SmoothActorSpeed(manager, 2, {static_cast<float>(k), 0.0f, 1.0f});
    }
    EXPECT_EQ(GetAt(Self(), mav_TargetSpeedHistory, {0, 2}).x, 2.0f);
    EXPECT_EQ(GetAt(Self(), mav_TargetSpeedHistory, {4, 2}).x, 6.0f);
    ExpectNear(GetAt(Self(), mav_TargetMeanSpeed, 2), {4.0f, 0.0f, 1.0f}, "mean");
    // The running frame samples the main actor, which has no dynamics: its speed is zero.
    Frames(5);
    ExpectNear(GetAt(Self(), mav_TargetMeanSpeed, 0), {}, "main actor");
}

} // namespace combat_manager_ring_test
