// The slot search in the main actor's ring: the slot of the searcher's direction, the nearest free one
// with the holders moved aside, the holds asked for again, the results and the ring's room.
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aiobjplace.h"

#include <gtest/gtest.h>

#include <bit>

using namespace scripts;
using combat_manager_fixture::CombatManagerTest;

namespace combat_manager_search_test
{
using namespace scripts::Combat_Manager;
constexpr std::int32_t kAllResults = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20;

class CombatManagerSearchTest : public CombatManagerTest
{
protected:
    // The main actor's ring built at angle 0 on the floor; it does not spin.
    void SetUp() override
    {
        CombatManagerTest::SetUp();
        StartWithProbes();
        MainTarget();
        Floor();
        Frames(2);
        Set(Self(), mf_SpinTimer, 1e6f);
    }
    // An attacker standing 3 m from the main actor at the angle (radians from +x).
    ObjRef AttackerAt(float angle)
    {
        OBJ_GameObject* object = Plain();
        AI_Obj_SetPosition(object, {3.0f * std::cos(angle), 3.0f * std::sin(angle), 0.0f});
        return RefOf(object);
    }
    void Find(ObjRef searcher, std::int32_t flags = kAllResults)
    {
        fn_MatrixLayout_FindSlot(manager, kMainActor, searcher, flags);
    }
    float Time(std::int32_t slot) { return GetAt(Self(), maf_SlotTime, {slot, 0}); }
};

// A free slot in the searcher's direction is its own; the first hold stamps the target's engage time and
// the results point at the slot's probe.
TEST_F(CombatManagerSearchTest, TheSlotOfTheSearchersDirectionIsTakenWhenFree)
{
    const ObjRef a = AttackerAt(1.9f);
    Find(a);
    EXPECT_EQ(Occupant(1), a);
    EXPECT_EQ(Time(1), AI_Time_GetCurrent());
    EXPECT_EQ(GetAt(Self(), maf_TargetEngageTime, 0), AI_Time_GetCurrent());
    EXPECT_EQ(Get(Self(), mi_FoundSlotIndex), 1);
    EXPECT_EQ(Get(Self(), mi_FoundNextSlot), 2);
    EXPECT_EQ(Get(Self(), mi_FoundSlot), 0);
    MATH_Vector cornerA{};
    MATH_Vector cornerB{};
    fnv_MatrixLayout_GetFoundCornerA(manager, &cornerA);
    fnv_MatrixLayout_GetFoundCornerB(manager, &cornerB);
    EXPECT_EQ(cornerA.x, ProbeAt(1).x);
    EXPECT_EQ(cornerA.y, ProbeAt(1).y);
    EXPECT_EQ(cornerB.x, cornerA.x);
    // Fewer than two rivals: both results are 0, whatever the bits say.
    std::int32_t bits = -1;
    fni_MatrixLayout_GetResultA(manager, &bits);
    EXPECT_EQ(bits, 0);
    fni_MatrixLayout_GetResultB(manager, &bits);
    EXPECT_EQ(bits, 0);

    // A second searcher does not move the engage time.
    const float engaged = GetAt(Self(), maf_TargetEngageTime, 0);
    Frame();
    Find(AttackerAt(0.2f));
    EXPECT_EQ(GetAt(Self(), maf_TargetEngageTime, 0), engaged);
    EXPECT_TRUE(m_diagnostics.empty());
}

// Slots 0, 1 and 3 held, 2 free, the searcher in sector 0: it gets slot 0, and the holders of 1 and 0
// move to 2 and 1 with two more seconds each.
TEST_F(CombatManagerSearchTest, HoldersBetweenTheFreeSlotAndTheSearchersDirectionMoveAside)
{
    const ObjRef h0 = AttackerAt(0.3f);
    const ObjRef h1 = AttackerAt(1.8f);
    const ObjRef h3 = AttackerAt(5.0f);
    Hold(0, h0, 1.0f);
    Hold(1, h1, 2.0f);
    Hold(3, h3, 3.0f);
    const float t0 = Time(0);
    const float t1 = Time(1);
    const ObjRef a = AttackerAt(0.3f);
    Find(a);
    EXPECT_EQ(Occupant(0), a);
    EXPECT_EQ(Occupant(1), h0);
    EXPECT_EQ(Occupant(2), h1);
    EXPECT_EQ(Occupant(3), h3);
    EXPECT_EQ(Time(1), t0 + 2.0f);
    EXPECT_EQ(Time(2), t1 + 2.0f);
    EXPECT_EQ(Time(0), AI_Time_GetCurrent());
    // Three rivals: the searcher's place in its sector, 0.3 of a quarter turn in.
    std::int32_t bits = 0;
    fni_MatrixLayout_GetResultA(manager, &bits);
    EXPECT_NEAR(std::bit_cast<float>(bits), 0.3f / 1.5707963f, 1e-5f);
    fni_MatrixLayout_GetResultB(manager, &bits);
    EXPECT_NEAR(std::bit_cast<float>(bits), 0.3f - 0.5f, 1e-5f);
}

// A blocked slot between the free slot and the searcher's direction: the holders stay where they were
// and the searcher gets the free slot.
TEST_F(CombatManagerSearchTest, ABlockedSlotOnTheWayLeavesTheHoldersInPlace)
{
    const ObjRef h0 = AttackerAt(0.3f);
    const ObjRef h2 = AttackerAt(3.5f);
    Hold(0, h0, 1.0f);
    Hold(1, manager, 0.5f);
    Hold(2, h2, 2.0f);
    const float t2 = Time(2);
    const ObjRef a = AttackerAt(0.3f);
    Find(a);
    EXPECT_EQ(Occupant(0), h0);
    EXPECT_EQ(Occupant(1), manager);
    EXPECT_EQ(Occupant(2), h2);
    EXPECT_EQ(Time(2), t2);
    EXPECT_EQ(Occupant(3), a);
    EXPECT_EQ(Get(Self(), mi_FoundSlotIndex), 3);
}

// Equally far free slots on both sides: the holder of the searcher's slot moves to the one whose
// direction points more towards the searcher; with directions equally far, to the lower side's.
TEST_F(CombatManagerSearchTest, EqualScansChooseByDirectionThenTheLowerSide)
{
    struct Case
    {
        bool sameDirections;
        std::int32_t slot;
    };
    // Slot 1 (the sector from 90 degrees) held, and slot 3: the free slots 0 and 2 are one step away
    // either way; slot 2's direction (180 degrees) is nearer to a searcher at 2.5 rad than slot 0's.
    for (const Case c : {Case{false, 2}, Case{true, 0}})
    {
        SCOPED_TRACE(c.sameDirections);
        for (std::int32_t j = 0; j < 4; ++j)
        {
            Hold(j, kNoObject);
        }
        if (c.sameDirections)
        {
            SetAt(Self(), mav_SlotDirection, {0, 0}, GetAt(Self(), mav_SlotDirection, {2, 0}));
        }
        const ObjRef holder = AttackerAt(1.6f);
        Hold(1, holder);
        Hold(3, AttackerAt(4.8f));
        const ObjRef a = AttackerAt(2.5f);
        Find(a);
        EXPECT_EQ(Occupant(1), a);
        EXPECT_EQ(Occupant(c.slot), holder);
    }
}

// Asking again within five seconds keeps the hold or moves it, with its stamp, to the searcher's own
// direction when that slot is free; after five seconds the hold is searched anew.
TEST_F(CombatManagerSearchTest, AskingAgainKeepsOrMovesTheHoldWithItsStamp)
{
    const ObjRef a = AttackerAt(3.5f);
    Find(a);
    ASSERT_EQ(Occupant(2), a);
    const float stamp = Time(2);
    Frame(1.0f);
    AI_Obj_SetPosition(ObjectOf(a), {3.0f, 0.3f, 0.0f});
    Hold(0, AttackerAt(0.2f));
    Find(a);
    EXPECT_EQ(Occupant(2), a) << "its direction's slot is taken";
    Hold(0, kNoObject);
    Find(a);
    EXPECT_EQ(Occupant(0), a);
    EXPECT_EQ(Occupant(2), kNoObject);
    EXPECT_EQ(Time(0), stamp);
    EXPECT_EQ(Time(2), 0.0f);
    Frame(4.5f);
    Find(a);
    EXPECT_EQ(Occupant(0), a);
    EXPECT_EQ(Time(0), AI_Time_GetCurrent()) << "a lapsed hold is taken anew";
}

// A ring is full when every slot is held by others or blocked; an attacker that holds one of its slots
// still finds room. The query tells the attacker's free neighbours, or the slots it may use.
TEST_F(CombatManagerSearchTest, FullRingsAndTheAttackersNeighbours)
{
    const ObjRef a = AttackerAt(0.3f);
    const ObjRef b = AttackerAt(2.0f);
    Hold(0, a);
    Hold(1, b);
    Hold(2, manager);
    const auto full = [&](ObjRef who)
    {
        std::int32_t out = -7;
        fni_LayoutMatrix_IsFull(manager, &out, 0, 0, who);
        return out;
    };
    const auto query = [&](ObjRef who, std::int32_t flags)
    {
        std::int32_t out = -7;
        fn_MatrixLayout_QueryActor(manager, &out, who, kMainActor, flags);
        return out;
    };
    EXPECT_EQ(full(b), 0);
    EXPECT_EQ(query(a, 1), 1) << "slot 3 before it is free, slot 1 after it is not";
    EXPECT_EQ(query(b, 1), 0);
    EXPECT_EQ(query(b, 0), 2) << "its own slot and the free one";
    Hold(3, b);
    EXPECT_EQ(full(a), 0);
    EXPECT_EQ(full(RefOf(Plain())), 1);
    std::int32_t best = -7;
    fni_GetBestLayoutFromActor(manager, &best, 0, RefOf(Plain()));
    EXPECT_EQ(best, -1);
    fni_GetBestLayoutFromActor(manager, &best, 0, a);
    EXPECT_EQ(best, 0);

    // A full ring and a target out of the table leave -1 for the caller and nothing else.
    Set(Self(), mi_FoundSlot, 5);
    Find(RefOf(Plain()), 0x10);
    EXPECT_EQ(Get(Self(), mi_FoundSlot), -1);
    EXPECT_EQ(Occupant(3), b);
    Set(Self(), mi_FoundSlot, 5);
    fn_MatrixLayout_FindSlot(manager, RefOf(Plain()), a, 0x10);
    EXPECT_EQ(Get(Self(), mi_FoundSlot), -1);

    m_diagnostics.clear();
    for (const std::int32_t index : {-1, 15})
    {
        EXPECT_EQ((fni_LayoutMatrix_IsFull(manager, &best, index, 0, a), best), 1);
    }
    EXPECT_EQ(query(a, 1), 0);
    EXPECT_EQ(m_diagnostics, (std::vector<std::string>{"Invalid Actor index", "Invalid Actor index"}));
}

// With 0x2000 the slot is drawn at random among the free ones, not the one of the searcher's direction
// only.
TEST_F(CombatManagerSearchTest, TheRandomFlagDrawsAFreeSlot)
{
    Hold(0, AttackerAt(0.1f));
    Hold(2, manager);
    for (int k = 0; k < 8; ++k)
    {
        Hold(1, kNoObject);
        Hold(3, kNoObject);
        const ObjRef a = AttackerAt(1.9f);
        Find(a, 0x4 | 0x2000);
        const std::int32_t slot = Get(Self(), mi_FoundSlotIndex);
        EXPECT_TRUE(slot == 1 || slot == 3) << slot;
        EXPECT_EQ(Occupant(slot), a);
    }
}

} // namespace combat_manager_search_test
