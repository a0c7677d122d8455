/*
 * Compares the broad phase, which keeps sorted interval end points per axis and one overlap bit
 * per axis and pair, with a brute-force interval test. Collider makes the objects; a test inserts
 * them, moves their matrices and calls the update, and only then do bits and pair lists reflect
 * the new positions. A pair is listed while its bits on all three axes are set. Interval and
 * Overlap work out the expected answer from the same matrices and volumes, and PairsOf reads the
 * actual one. Objects are removed before their world goes out of scope.
 */
#include "engine/world/broadphase.h"

#include "engine/base/vec3.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace broadphase_test
{
constexpr float kTie = 0.001f;

// An object with a pair list and a box or sphere volume, at a position.
OBJ_GameObject* Collider(WOR_World* world, MATH_Vector at, float half, bool sphere, bool pairList = true)
{
    // Bit 0x20 gives the object its pair list. PairsOf may only be used on objects made with it.
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | (pairList ? 0x20 : 0));
    object->world = world;
    MATH_SetTranslation(object->matrices, &at);
    if (sphere)
    {
        object->volume->min = {0, 0, 0};
        // A sphere keeps its radius in max.x and is marked by the bit pattern in max.z. That
        // pattern is a NaN, so it has to be tested as an integer, as Interval does.
        object->volume->max = {half, 0, std::bit_cast<float>(0xFFFFFFFFu)};
    }
    else
    {
        object->volume->min = {-half, -half, -half};
        object->volume->max = {half, half, half};
    }
    return object;
}

// World-space ends of the volume on one axis. A sphere reaches its radius both ways on every axis,
// so it counts as its bounding cube; a box is only translated, never rotated. Indexing from x
// relies on x, y and z lying next to each other.
void Interval(const OBJ_GameObject* o, int axis, float* low, float* high)
{
    const float centre = o->matrices[0].m[3][axis];
    const bool sphere = std::bit_cast<std::uint32_t>(o->volume->max.z) >= 0xFFFFFFFEu;
    const float lo = sphere ? -o->volume->max.x : (&o->volume->min.x)[axis];
    const float hi = sphere ? o->volume->max.x : (&o->volume->max.x)[axis];
    *low = centre + lo;
    *high = centre + hi;
}

// Overlap on every axis, with separations within the tie left undecided (-1).
int Overlap(const OBJ_GameObject* a, const OBJ_GameObject* b)
{
    int result = 1;
    for (int axis = 0; axis < 3; ++axis)
    {
        float al, ah, bl, bh;
        Interval(a, axis, &al, &ah);
        Interval(b, axis, &bl, &bh);
        // Positive when the intervals are apart, negative when they overlap. For a = [-1, 1] and b
        // = [4, 6] it is max(4 - 1, -1 - 6) = 3.
        const float gap = std::max(bl - ah, al - bh);
        // A near tie does not end the loop, because a clear gap on a later axis still settles the
        // pair as apart.
        if (std::fabs(gap) <= 2 * kTie)
        {
            result = -1;
        }
        else if (gap > 0)
        {
            return 0;
        }
    }
    return result;
}

std::set<const OBJ_GameObject*> PairsOf(const OBJ_GameObject* o)
{
    const OBJ_PairList* list = o->extended->collision->pairs;
    // The set drops duplicates, so a pair listed twice shows up as a smaller size than the list's
    // count.
    std::set<const OBJ_GameObject*> pairs(list->items, list->items + list->count);
    EXPECT_EQ(pairs.size(), list->count) << "a pair is listed twice";
    return pairs;
}

TEST(BroadPhase, PairListsEqualTheBruteForceOverlapsAfterEveryUpdate)
{
    CurrentWorld current;
    // Created after the world, so the balance covers the objects and their pair lists but not the
    // world's own allocations.
    AllocBalance balance;
    WOR_BroadPhase* set = current.world->broadPhase;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(0.0f, 20.0f);
    std::uniform_real_distribution<float> step(-0.4f, 0.4f);
    std::vector<OBJ_GameObject*> objects;
    for (int i = 0; i < 60; ++i)
    {
        // Half sizes cycle through 1, 2 and 3, and every fourth object is a sphere, so boxes and
        // spheres of mixed sizes meet each other.
        objects.push_back(Collider(current.world, {place(random), place(random), place(random)},
                                   1.0f + static_cast<float>(i % 3), i % 4 == 0));
        WOR_BroadPhase_Insert(objects.back(), set);
    }
    for (int frame = 0; frame < 150; ++frame)
    {
        for (OBJ_GameObject* o : objects)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                o->matrices[0].m[3][axis] += step(random);
            }
        }
        WOR_BroadPhase_Update(set, 0);
        for (OBJ_GameObject* a : objects)
        {
            const std::set<const OBJ_GameObject*> pairs = PairsOf(a);
            // Both loops run over all objects, so each pair is checked from both sides: a must
            // list b exactly when b lists a. It also asks for the pair bits with the two indices
            // in either order.
            for (OBJ_GameObject* b : objects)
            {
                const int overlap = a == b ? 0 : Overlap(a, b);
                // Each change of the three bits went through one add or one remove: the lists follow
                // the bits exactly, ties included.
                if (a != b)
                {
                    const bool bits = WOR_BroadPhase_PairBit(set, 0, a->broadPhaseIndex, b->broadPhaseIndex) &&
                                      WOR_BroadPhase_PairBit(set, 1, a->broadPhaseIndex, b->broadPhaseIndex) &&
                                      WOR_BroadPhase_PairBit(set, 2, a->broadPhaseIndex, b->broadPhaseIndex);
                    ASSERT_EQ(pairs.count(b), bits ? 1u : 0u) << "frame " << frame;
                }
                // Undecided pairs are left out here, since the broad phase may keep their earlier
                // state. The check against the bits above still covers them.
                if (overlap >= 0)
                {
                    ASSERT_EQ(pairs.count(b), static_cast<std::size_t>(overlap))
                        << "frame " << frame << " objects " << a->broadPhaseIndex << ", " << b->broadPhaseIndex;
                }
            }
        }
    }
    for (OBJ_GameObject* o : objects)
    {
        OBJ_GameObject_Remove(o, 0);
    }
    EXPECT_EQ(set->count, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(BroadPhase, EachChangeOfThePairSetIsOneAddOrOneRemove)
{
    CurrentWorld current;
    WOR_BroadPhase* set = current.world->broadPhase;
    std::mt19937 random(5);
    // Positions on a 1/64 grid and half sizes of n + 1/256: every gap between two intervals is an odd
    // multiple of 1/128, well clear of the tie, so the brute force decides every pair.
    std::uniform_int_distribution<int> place(0, 20 * 64);
    std::uniform_int_distribution<int> step(-25, 25);
    std::vector<OBJ_GameObject*> objects;
    for (int i = 0; i < 60; ++i)
    {
        const MATH_Vector at = {place(random) / 64.0f, place(random) / 64.0f, place(random) / 64.0f};
        // For example, positions 3 apart with half sizes 1 + 1/256 each leave a gap of 3 - 2 -
        // 2/256 = 127/128. All these values are exact in a float, so hundreds of steps add no
        // rounding error.
        const float half = 1.0f + static_cast<float>(i % 3) + 1.0f / 256;
        objects.push_back(Collider(current.world, at, half, i % 4 == 0));
        WOR_BroadPhase_Insert(objects.back(), set);
    }
    const auto overlapping = [&]
    {
        std::set<std::pair<const OBJ_GameObject*, const OBJ_GameObject*>> pairs;
        for (std::size_t a = 0; a < objects.size(); ++a)
        {
            // Starting at a + 1 stores each pair once and in the same order every time, so sets
            // from different frames can be compared directly.
            for (std::size_t b = a + 1; b < objects.size(); ++b)
            {
                const int overlap = Overlap(objects[a], objects[b]);
                EXPECT_GE(overlap, 0) << "a pair within the tie";
                if (overlap == 1)
                {
                    pairs.emplace(objects[a], objects[b]);
                }
            }
        }
        return pairs;
    };
    // Settles the inserted objects first. The baseline must match what the pair lists hold, or the
    // first frame would count changes that came from insertion.
    WOR_BroadPhase_Update(set, 0);
    auto before = overlapping();
    std::uint64_t changes = 0;
    for (int frame = 0; frame < 400; ++frame)
    {
        // Each object moves by at most 25/64 per axis.
        for (OBJ_GameObject* o : objects)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                o->matrices[0].m[3][axis] += step(random) / 64.0f;
            }
        }
        // The counters are running totals, so only the difference across one update counts. A pair
        // added and removed again within that update would raise both totals and fail, although
        // the final lists would look right.
        const WOR_PairCallCounts start = WOR_BroadPhase_PairCallCounts();
        WOR_BroadPhase_Update(set, 0);
        const WOR_PairCallCounts end = WOR_BroadPhase_PairCallCounts();
        const auto after = overlapping();
        std::uint64_t added = 0;
        std::uint64_t removed = 0;
        for (const auto& pair : after)
        {
            added += before.count(pair) ? 0 : 1;
        }
        for (const auto& pair : before)
        {
            removed += after.count(pair) ? 0 : 1;
        }
        ASSERT_EQ(end.adds - start.adds, added) << "frame " << frame;
        ASSERT_EQ(end.removes - start.removes, removed) << "frame " << frame;
        changes += added + removed;
        before = after;
    }
    // Guards against a run in which hardly anything moved in or out of contact, where the
    // equalities above would prove little.
    EXPECT_GT(changes, 100u);
    for (OBJ_GameObject* o : objects)
    {
        OBJ_GameObject_Remove(o, 0);
    }
}

TEST(BroadPhase, PairsPastThePendingRoomStillFollowTheBits)
{
    CurrentWorld current;
    WOR_BroadPhase* set = current.world->broadPhase;
    // 120 boxes inserted on one spot: 7140 pairs start overlapping in one update, more than the room.
    std::vector<OBJ_GameObject*> objects;
    for (int i = 0; i < 120; ++i)
    {
        // The centres span only 1.19 while two half sizes add up to 4, so every box overlaps every
        // other: 120 * 119 / 2 = 7140 pairs, and 119 entries in each list.
        objects.push_back(Collider(current.world, {0.01f * i, 0, 0}, 2.0f, false));
        WOR_BroadPhase_Insert(objects.back(), set);
    }
    WOR_BroadPhase_Update(set, 0);
    for (OBJ_GameObject* o : objects)
    {
        ASSERT_EQ(PairsOf(o).size(), objects.size() - 1);
    }
    // Whatever was queued during the update has to be worked off before it returns.
    EXPECT_EQ(set->pending->count, 0u);
    for (OBJ_GameObject* o : objects)
    {
        OBJ_GameObject_Remove(o, 0);
    }
}

TEST(BroadPhase, TheSetHoldsFiveHundredAndTwelveObjects)
{
    CurrentWorld current;
    std::vector<OBJ_GameObject*> objects;
    for (int i = 0; i < 513; ++i)
    {
        // Boxes 2 wide at a spacing of 3 never touch, and they carry no pair lists, so only the
        // number of slots is put to the test.
        objects.push_back(Collider(current.world, {static_cast<float>(i) * 3.0f, 0, 0}, 1.0f, false, false));
        WOR_BroadPhase_Insert(objects.back(), current.world->broadPhase);
    }
    EXPECT_EQ(objects[511]->broadPhaseIndex, 511);
    // Inserting into a full set leaves the object without an index instead of failing, so it can
    // be inserted again once a slot is free.
    EXPECT_EQ(objects[512]->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX);
    // Each object has a lower and an upper end point on an axis, so 512 objects make 1024.
    EXPECT_EQ(current.world->broadPhase->count, 1024);
    // A freed slot is taken again.
    OBJ_GameObject_Remove(objects[7], 0);
    WOR_BroadPhase_Insert(objects[512], current.world->broadPhase);
    EXPECT_EQ(objects[512]->broadPhaseIndex, 7);
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        // Object 7 is already gone and its pointer must not be used again.
        if (i != 7)
        {
            OBJ_GameObject_Remove(objects[i], 0);
        }
    }
}

TEST(BroadPhase, TiesAndModes)
{
    CurrentWorld current;
    WOR_BroadPhase* set = current.world->broadPhase;
    OBJ_GameObject* a = Collider(current.world, {0, 0, 0}, 1.0f, false);
    OBJ_GameObject* b = Collider(current.world, {5, 0, 0}, 1.0f, false);
    WOR_BroadPhase_Insert(a, set);
    WOR_BroadPhase_Insert(b, set);
    WOR_BroadPhase_Update(set, 0);
    EXPECT_EQ(a->extended->collision->pairs->count, 0u);
    // b's lower end 0.0005 below a's upper end: no swap, no overlap.
    b->matrices[0].m[3][0] = 2.0f - 0.0005f;
    WOR_BroadPhase_Update(set, 0);
    EXPECT_EQ(a->extended->collision->pairs->count, 0u);
    EXPECT_FALSE(WOR_BroadPhase_PairBit(set, 0, 0, 1));
    // Now b starts at 0.5, well inside a's upper end at 1, so the ends swap and the pair is added.
    b->matrices[0].m[3][0] = 1.5f;
    WOR_BroadPhase_Update(set, 0);
    EXPECT_EQ(a->extended->collision->pairs->count, 1u);
    // Mode 2 sorts z only: moving apart on x is seen only by a mode that sorts x.
    b->matrices[0].m[3][0] = 9.0f;
    WOR_BroadPhase_Update(set, 2);
    EXPECT_TRUE(WOR_BroadPhase_PairBit(set, 0, 0, 1));
    EXPECT_EQ(a->extended->collision->pairs->count, 1u);
    // Losing the z bit alone drops the pair, while the x bit is still set from before.
    b->matrices[0].m[3][2] = 9.0f;
    WOR_BroadPhase_Update(set, 2);
    EXPECT_FALSE(WOR_BroadPhase_PairBit(set, 2, 0, 1));
    EXPECT_EQ(a->extended->collision->pairs->count, 0u);
    // Mode 1 does sort x, so it catches up with the move that mode 2 passed over.
    WOR_BroadPhase_Update(set, 1);
    EXPECT_FALSE(WOR_BroadPhase_PairBit(set, 0, 0, 1));
    OBJ_GameObject_Remove(a, 0);
    OBJ_GameObject_Remove(b, 0);
}

TEST(BroadPhase, RemovalWithAndWithoutAPairList)
{
    for (bool removedHasList : {true, false})
    {
        CurrentWorld current;
        AllocBalance balance;
        WOR_BroadPhase* set = current.world->broadPhase;
        OBJ_GameObject* removed = Collider(current.world, {0, 0, 0}, 1.0f, false, removedHasList);
        OBJ_GameObject* near1 = Collider(current.world, {1, 0, 0}, 1.0f, false);
        // All three volumes overlap one another by 1 on x and on y, so each has the other two as
        // partners.
        OBJ_GameObject* near2 = Collider(current.world, {0, 1, 0}, 1.0f, true);
        for (OBJ_GameObject* o : {removed, near1, near2})
        {
            WOR_BroadPhase_Insert(o, set);
        }
        WOR_BroadPhase_Update(set, 0);
        // The count is 2 in both rounds: a partner is listed even if it has no pair list of its
        // own.
        ASSERT_EQ(near1->extended->collision->pairs->count, 2u);
        WOR_BroadPhase_Remove(removed, current.world);
        EXPECT_EQ(removed->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX);
        EXPECT_EQ(PairsOf(near1), std::set<const OBJ_GameObject*>{near2});
        EXPECT_EQ(PairsOf(near2), std::set<const OBJ_GameObject*>{near1});
        // Two objects are left with two end points each. The loop below makes sure that no end
        // point of the removed object stays behind on any axis.
        EXPECT_EQ(set->count, 4);
        for (int axis = 0; axis < 3; ++axis)
        {
            for (int i = 0; i < set->count; ++i)
            {
                EXPECT_NE(set->axes[axis]->points[i].object, removed);
            }
            EXPECT_LE(set->axes[axis]->points[0].value, set->axes[axis]->points[1].value);
        }
        // The removed object has already left the set, so its final removal also covers the case
        // of an object without an index.
        for (OBJ_GameObject* o : {removed, near1, near2})
        {
            OBJ_GameObject_Remove(o, 0);
        }
        EXPECT_TRUE(balance.AtStart());
    }
}

TEST(BroadPhase, APairListGrowsBeyondAHundred)
{
    CurrentWorld current;
    AllocBalance balance;
    // The hub reaches 50 each way and covers the whole grid, while the small boxes stand 1 apart
    // with half size 0.1 and miss each other. All 101 pairs therefore land in the hub's list
    // alone.
    OBJ_GameObject* hub = Collider(current.world, {0, 0, 0}, 50.0f, false);
    std::vector<OBJ_GameObject*> others;
    WOR_BroadPhase_Insert(hub, current.world->broadPhase);
    for (int i = 0; i < 101; ++i)
    {
        others.push_back(
            Collider(current.world, {static_cast<float>(i % 10), static_cast<float>(i / 10), 0}, 0.1f, false, false));
        WOR_BroadPhase_Insert(others.back(), current.world->broadPhase);
    }
    WOR_BroadPhase_Update(current.world->broadPhase, 0);
    EXPECT_EQ(PairsOf(hub).size(), 101u);
    for (OBJ_GameObject* o : others)
    {
        EXPECT_EQ(PairsOf(hub).count(o), 1u);
        // Removing a partner has to take it out of the hub's list at once, without an update in
        // between.
        OBJ_GameObject_Remove(o, 0);
    }
    EXPECT_EQ(hub->extended->collision->pairs->count, 0u);
    OBJ_GameObject_Remove(hub, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(BroadPhase, PairIndexIsABijection)
{
    std::vector<bool> seen(WOR_BP_PAIR_BITS, false);
    for (std::uint32_t a = 0; a < WOR_BP_SLOTS; ++a)
    {
        for (std::uint32_t b = a + 1; b < WOR_BP_SLOTS; ++b)
        {
            // Only pairs with a < b are asked for. Every index must be in range and new, since two
            // pairs sharing a bit would overwrite each other's overlap state.
            const std::uint32_t index = WOR_BroadPhase_PairIndex(a, b);
            ASSERT_LT(index, WOR_BP_PAIR_BITS);
            ASSERT_FALSE(seen[index]) << a << ", " << b;
            seen[index] = true;
        }
    }
    // Equals 1024 * 1023 / 2, the number of unordered pairs among 1024 slots.
    EXPECT_EQ(WOR_BP_PAIR_BITS, 523776u);
}

TEST(BroadPhase, AddFromTableTakesTheCollisionObjectsWithoutIndex)
{
    CurrentWorld current;
    OBJ_GameObject* listed = Collider(current.world, {0, 0, 0}, 1.0f, false);
    OBJ_GameObject* plain = Collider(current.world, {0, 0, 0}, 1.0f, false);
    // This bit decides which active objects the table scan takes; the two objects are otherwise
    // set up alike.
    listed->secondFlags |= 0x80;
    WOR_ActivateObject(listed, current.world);
    WOR_ActivateObject(plain, current.world);
    WOR_BroadPhase_Reset(current.world->broadPhase, &current.world->active);
    EXPECT_NE(listed->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX);
    EXPECT_EQ(plain->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX);
    WOR_BroadPhase_AddFromTable(current.world->broadPhase, &current.world->active);
    // Two end points mean one object: the second scan neither inserts the listed object again nor
    // picks up the plain one.
    EXPECT_EQ(current.world->broadPhase->count, 2);
    for (OBJ_GameObject* o : {listed, plain})
    {
        WOR_DeactivateObject(o, current.world);
        OBJ_GameObject_Remove(o, 0);
    }
}

} // namespace broadphase_test
