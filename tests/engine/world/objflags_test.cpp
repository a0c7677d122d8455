/*
 * Checks what OBJ_ChangeIdentityFlags does to an object: which parts, matrices and table entries
 * come and go with the bits, and which requested bits are refused. Most of these tests make an
 * object, change its flags one or more times, compare the resulting word and parts, then remove
 * the object and expect the allocation balance to be back at its start, so a part that is not
 * freed fails them. Further tests cover the state bits, the per-object sound slots and the entry
 * array of a modifier.
 */
#include "engine/world/objflags.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierentries.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/objsoundslots.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace objflags_test
{
bool IsIdentity(const MATH_Matrix& m)
{
    // Compares bytes, not values, so a -0.0 in place of 0.0 counts as a difference.
    return std::memcmp(m.m, MATH_IdentityMatrix.m, sizeof m.m) == 0;
}

TEST(IdentityFlagChange, TransitionTable)
{
    // Each row creates an object with the first word, asks for the second and expects the third.
    // Asking an empty object for 0x1000000 alone, for instance, ends at 0x1201000, because the
    // base data and the bone array come with it.
    const struct
    {
        std::uint32_t from;
        std::uint32_t to;
        std::uint32_t expected;
    } cases[] = {
        // Bits that cannot arrive are left out; 0x20 still makes the pair list (checked below).
        {0x2000, 0x2000 | 0x20, 0x2000},
        {0x2000, 0x2000 | 0x200, 0x2000},
        {0x2000, 0x2000 | 0x400, 0x2000},
        {0x2000, 0x2000 | 0x800000, 0x2000},
        {0x2000, 0x2000 | 0x8000000, 0x2000},
        // A collision map needs a visual.
        {0x2000, 0x2000 | 0x100, 0x2000},
        // A zone set leaves as a whole.
        {0x2000 | 0x600, 0x2000 | 0x400, 0x2000},
        {0x2000 | 0x600, 0x2000 | 0x200, 0x2000},
        // One slot for the visual or the animation record.
        {0x1000 | 0x4000, 0x1000 | 0x4000 | 0x2, 0x1000 | 0x4000},
        {0x1000 | 0x2, 0x1000 | 0x2 | 0x4000, 0x1000 | 0x2},
        // Containers arrive with their parts.
        {0, 0x4, 0x1000 | 0x4},
        {0, 0x40, 0x2000 | 0x40},
        {0, 0x1000000, 0x1000 | 0x200000 | 0x1000000},
        {0, 0x10000 | 0x4000000, 0x10000 | 0x4000000},
    };
    for (const auto& c : cases)
    {
        AllocBalance balance;
        OBJ_GameObject* object = OBJ_GameObject_Create(c.from);
        if (c.from & 0x600)
        {
            // Gives the zone rows a real set to lose, so that the balance at the end of the row
            // also shows whether it was freed.
            OBJ_CreateZoneSet(object);
        }
        OBJ_ChangeIdentityFlags(object, c.to, OBJ_CURRENT_FLAGS);
        EXPECT_EQ(object->identityFlags, c.expected) << std::hex << c.from << " -> " << c.to;
        // The resulting word does not show this bit, so its effect is read from the pair list and
        // from the second flags.
        if ((c.to & 0x20) && !(c.from & 0x20))
        {
            EXPECT_NE(object->extended->collision->pairs, nullptr);
            EXPECT_EQ(object->secondFlags & 0x20, 0x20u);
        }
        // A refused collision map must not leave the object marked as being in the broad phase
        // either.
        if (c.to & 0x100)
        {
            EXPECT_EQ(object->secondFlags & 0x80, 0u);
        }
        // The object itself counts in the balance, so it has to go before the comparison.
        OBJ_GameObject_Remove(object, 0);
        EXPECT_TRUE(balance.AtStart()) << std::hex << c.from << " -> " << c.to;
    }
    // A null object must be tolerated; the test passes if the call returns.
    OBJ_ChangeIdentityFlags(nullptr, 0x4, 0);
}

TEST(IdentityFlagChange, MatrixBlockGrowsAndShrinksKeepingTheReferenceLast)
{
    AllocBalance balance;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x4000000);
    // With 0x4000000 alone the block holds two matrices and the reference is number 1. Adding
    // 0x10000 puts the initial matrix at 1 and moves the reference to 2; dropping it again brings
    // the reference back to 1. The 7 marks the reference along the way.
    object->matrices[1].m[3][0] = 7.0f; // the reference matrix
    OBJ_ChangeIdentityFlags(object, 0x10000 | 0x4000000, OBJ_CURRENT_FLAGS);
    ASSERT_EQ(OBJ_MatrixCount(object->identityFlags), 3);
    EXPECT_TRUE(IsIdentity(object->matrices[1])); // the new initial matrix is defined
    EXPECT_EQ(object->matrices[2].m[3][0], 7.0f);
    OBJ_ChangeIdentityFlags(object, 0x4000000, OBJ_CURRENT_FLAGS);
    ASSERT_EQ(OBJ_MatrixCount(object->identityFlags), 2);
    EXPECT_EQ(object->matrices[1].m[3][0], 7.0f);
    OBJ_ChangeIdentityFlags(object, 0, OBJ_CURRENT_FLAGS);
    EXPECT_EQ(OBJ_MatrixCount(object->identityFlags), 1);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(IdentityFlagChange, DynamicsPositionFollowsTheReallocatedBlock)
{
    AllocBalance balance;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x4);
    // The block goes from one matrix to two, to three and back to one. The dynamics part keeps a
    // pointer into it, which has to be set anew whenever the block is reallocated.
    for (std::uint32_t flags : {0x1000u | 0x4 | 0x10000, 0x1000u | 0x4 | 0x10000 | 0x4000000, 0x1000u | 0x4})
    {
        OBJ_ChangeIdentityFlags(object, flags, OBJ_CURRENT_FLAGS);
        // Read through the pointer: under the sanitizer a stale one fails here.
        object->base->dynamics->position->x = 3.0f;
        EXPECT_EQ(object->base->dynamics->position, OBJ_TranslationOf(object->matrices));
        EXPECT_EQ(object->matrices[0].m[3][0], 3.0f);
    }
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(IdentityFlagChange, BoneMatricesBecomeLinksAndBack)
{
    AllocBalance balance;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x200000);
    OBJ_AllocBoneArray(object, 4, false);
    auto* matrices = static_cast<MATH_Matrix*>(object->base->bones->entries);
    // A value unlike the identity, so that the way back shows that bones are made afresh: after
    // links and matrices again, bone 2 must be identity, not keep this 5.
    matrices[2].m[3][1] = 5.0f;
    OBJ_ChangeIdentityFlags(object, object->identityFlags | 0x1000000, OBJ_CURRENT_FLAGS);
    ASSERT_EQ(object->base->bones->count, 4u);
    // The same entries field holds matrices or links depending on bit 0x1000000, so the pointer
    // must be cast and fetched again after each change of that bit.
    auto* links = static_cast<OBJ_BoneLink*>(object->base->bones->entries);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(links[i].matrix, nullptr);
        EXPECT_EQ(links[i].owner, nullptr);
        EXPECT_EQ(links[i].boneIndex, 0u);
    }
    OBJ_ChangeIdentityFlags(object, object->identityFlags & ~0x1000000u, OBJ_CURRENT_FLAGS);
    matrices = static_cast<MATH_Matrix*>(object->base->bones->entries);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(IsIdentity(matrices[i])) << i;
    }
    // Without 0x200000 the array goes as a whole, while the base data stays.
    OBJ_ChangeIdentityFlags(object, 0x1000, OBJ_CURRENT_FLAGS);
    EXPECT_EQ(object->base->bones, nullptr);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(IdentityFlagChange, ACollisionMapWithAVisualEntersTheBroadPhase)
{
    CurrentWorld current;
    // Started after the world is made and checked before the world ends, so that only what the two
    // objects take is measured.
    AllocBalance balance;
    OBJ_GameObject* a = OBJ_GameObject_Create(0x1000 | 0x4000 | 0x2000 | 0x20);
    OBJ_GameObject* b = OBJ_GameObject_Create(0x1000 | 0x4000 | 0x2000 | 0x20);
    for (OBJ_GameObject* o : {a, b})
    {
        o->world = current.world;
        o->volume->min = {-1, -1, -1};
        o->volume->max = {1, 1, 1};
        // The first object enters while the second is still outside, so their pair can only arise
        // when the second one enters. Both stand at the same place with boxes of +-1 and therefore
        // overlap.
        OBJ_ChangeIdentityFlags(o, o->identityFlags | 0x100, OBJ_CURRENT_FLAGS);
        EXPECT_EQ(o->identityFlags & 0x100, 0x100u);
        EXPECT_EQ(o->secondFlags & 0x80, 0x80u);
        EXPECT_NE(o->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX);
    }
    ASSERT_EQ(a->extended->collision->pairs->count, 1u);
    EXPECT_EQ(a->extended->collision->pairs->items[0], b);
    OBJ_GameObject_Remove(a, 0);
    OBJ_GameObject_Remove(b, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(IdentityFlagChange, LeavingTheHierarchyTakesTheInitialMatrixToWorldSpace)
{
    AllocBalance balance;
    OBJ_GameObject* root = OBJ_GameObject_Create(0x10000);
    OBJ_GameObject* middle = OBJ_GameObject_Create(0x1000 | 0x400000 | 0x10000);
    OBJ_GameObject* leaf = OBJ_GameObject_Create(0x1000 | 0x400000 | 0x10000);
    const MATH_Vector rootAt{100, 0, 0};
    const MATH_Vector middleAt{10, 0, 0};
    const MATH_Vector leafAt{1, 0, 0};
    MATH_SetTranslation(&root->matrices[1], &rootAt);
    MATH_SetTranslation(&middle->matrices[1], &middleAt);
    MATH_SetTranslation(&leaf->matrices[1], &leafAt);
    // Both father fields are set. The initial matrices are relative to the father, so leaving the
    // hierarchy has to multiply through the whole chain: 1 + 10 + 100 gives the 111 expected
    // below.
    middle->base->hierarchy->initialFather = middle->base->hierarchy->father = root;
    leaf->base->hierarchy->initialFather = leaf->base->hierarchy->father = middle;
    OBJ_ChangeIdentityFlags(leaf, 0x1000 | 0x10000, OBJ_CURRENT_FLAGS);
    EXPECT_EQ(leaf->base->hierarchy, nullptr);
    EXPECT_FLOAT_EQ(leaf->matrices[1].m[3][0], 111.0f);
    // Goes from the leaf up, so that no father is removed while a child still points at it.
    for (OBJ_GameObject* o : {leaf, middle, root})
    {
        OBJ_GameObject_Remove(o, 0);
    }
    EXPECT_TRUE(balance.AtStart());
}

// The world's attached table holds each active attached object once, however the bit comes back: after a
// detach made while no world was current (which left the entry), or in a change whose old flags lack the bit
// the object has. One detach then leaves the table without it.
TEST(IdentityFlagChange, AnAttachedObjectIsInTheAttachedTableOnce)
{
    struct Case
    {
        const char* road;
        bool detachWithoutWorld;
    };
    for (const Case c : {Case{"detached while no world was current", true}, Case{"old flags lack the bit", false}})
    {
        SCOPED_TRACE(c.road);
        CurrentWorld current;
        OBJ_GameObject* object = OBJ_GameObject_Create(0x1000);
        object->world = current.world;
        WOR_AddObject(current.world, object, object->identityFlags);
        ASSERT_TRUE(object->secondFlags & 0x1);
        // Counts the entries instead of asking whether the object is contained, since a second
        // entry would go unnoticed otherwise.
        const auto entries = [&]
        {
            int count = 0;
            WOR_Table_ForEach(&current.world->attached, [&](OBJ_GameObject* o) { count += o == object ? 1 : 0; });
            return count;
        };
        OBJ_ChangeIdentityFlags(object, 0x1000 | 0x400000, OBJ_CURRENT_FLAGS);
        ASSERT_EQ(entries(), 1);
        if (c.detachWithoutWorld)
        {
            // With no current world the detach clears the bit but leaves the table entry. The
            // attach that follows must find that entry and not add another.
            WOR_CurrentWorld = nullptr;
            OBJ_ChangeIdentityFlags(object, 0x1000, OBJ_CURRENT_FLAGS);
            WOR_CurrentWorld = current.world;
            OBJ_ChangeIdentityFlags(object, 0x1000 | 0x400000, OBJ_CURRENT_FLAGS);
        }
        else
        {
            // The old flags passed here deny a bit that the object already has, so the change sees
            // the bit as newly arriving.
            OBJ_ChangeIdentityFlags(object, 0x1000 | 0x400000, 0x1000);
        }
        EXPECT_EQ(entries(), 1);
        EXPECT_NE(object->base->hierarchy, nullptr);
        OBJ_ChangeIdentityFlags(object, 0x1000, OBJ_CURRENT_FLAGS);
        EXPECT_EQ(entries(), 0);
        // The world outlives the object, so the object leaves its tables before it is removed.
        WOR_RemoveObject(current.world, object);
        OBJ_GameObject_Remove(object, 0);
    }
}

TEST(IdentityFlagChange, PartsComeAndGoAtBaseline)
{
    AllocBalance balance;
    OBJ_GameObject* object = OBJ_GameObject_Create(0);
    // Bits that can stand together, so none is refused and the word must come out unchanged.
    // 0x4000 is absent because it shares its slot with 0x2.
    const std::uint32_t all = 0x1000 | 0x2000 | 0x2 | 0x800 | 0x4 | 0x40 | 0x8000 | 0x2000000 | 0x20000000 | 0x40000 |
                              0x10 | 0x80000 | 0x400000 | 0x200000;
    OBJ_ChangeIdentityFlags(object, all, OBJ_CURRENT_FLAGS);
    EXPECT_EQ(object->identityFlags, all);
    EXPECT_NE(object->base->animation->controller, nullptr);
    EXPECT_EQ(DISP_GraphicObjectTypeIndex(object->extended->graphicObject), DISP_TYPE_LIGHT);
    EXPECT_EQ(object->extended->eventTracks->list->useCount, 1);
    EXPECT_EQ(object->extended->partRecord->key, 0xFFFFFFFFu);
    ANI_Player*& first = object->base->animation->players[0];
    // The player is put into the record by hand and not freed by the test: it has to go with the
    // animation record when 0x2 is dropped, or the balance fails. Before that, adding 0x10000000
    // must give this existing player eight layers.
    first = ANI_CreatePlayer(object);
    OBJ_ChangeIdentityFlags(object, all | 0x10000000, OBJ_CURRENT_FLAGS);
    EXPECT_EQ(ANI_GetLayerCount(&first->controller), 8);
    // The animation record stays because 0x2 is kept, although its controller goes. Only the next
    // change, without 0x2, removes the record.
    OBJ_ChangeIdentityFlags(object, 0x1000 | 0x2000 | 0x2, OBJ_CURRENT_FLAGS);
    EXPECT_EQ(object->base->animation->controller, nullptr);
    EXPECT_EQ(object->extended->graphicObject, nullptr);
    EXPECT_EQ(object->extended->eventTracks, nullptr);
    OBJ_ChangeIdentityFlags(object, 0x1000 | 0x2000, OBJ_CURRENT_FLAGS);
    EXPECT_EQ(object->base->animation, nullptr);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(StateBits, TestChangeAndSetFollowModeBitZero)
{
    // An even mode tests for set bits, and an odd one for clear bits. Changing adds the bits in an
    // even mode and removes them in an odd one; setting does the reverse. In the last row, state
    // 0x05 with mode 3 and bits 0x06 tests false because 0x04 is set, changes to 0x01 and sets to
    // 0x07.
    const struct
    {
        std::uint8_t state;
        int mode;
        std::uint8_t bits;
        bool test;
        std::uint8_t changed;
        std::uint8_t set;
    } cases[] = {
        {0x05, 0, 0x01, true, 0x05, 0x04}, {0x05, 1, 0x01, false, 0x04, 0x05}, {0x05, 0, 0x02, false, 0x07, 0x05},
        {0x05, 1, 0x02, true, 0x05, 0x07}, {0x05, 2, 0x0A, false, 0x0F, 0x05}, {0x05, 3, 0x06, false, 0x01, 0x07},
    };
    for (const auto& c : cases)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(0);
        object->stateBits = c.state;
        EXPECT_EQ(OBJ_TestStateBits(object, c.mode, c.bits), c.test) << c.mode << " " << int{c.bits};
        OBJ_ChangeStateBits(object, c.mode, c.bits);
        EXPECT_EQ(object->stateBits, c.changed) << c.mode << " " << int{c.bits};
        // The change above altered the state, so it is put back for the set to start from the same
        // value.
        object->stateBits = c.state;
        OBJ_SetStateBits(object, c.mode, c.bits);
        EXPECT_EQ(object->stateBits, c.set) << c.mode << " " << int{c.bits};
        OBJ_GameObject_Remove(object, 0);
    }
}

// Gives each test switched-on sound and a fresh set of slots. At the end the slots go first and
// the objects last, because slots hold pointers to objects; channels are stopped while sound is
// still on.
class SoundSlots : public testing::Test
{
protected:
    void SetUp() override
    {
        SNDG_SoundOn = 1;
        slots = SNDG_CreateObjectSoundSlots();
    }
    void TearDown() override
    {
        SNDG_FreeObjectSoundSlots(slots);
        SNDG_StopAllChannels();
        SNDG_SoundOn = 0;
        for (OBJ_GameObject* object : objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
    }
    OBJ_GameObject* Object()
    {
        // The vector only records what TearDown must remove. It may grow freely, as the tests keep
        // the object pointers and not places in the vector.
        objects.push_back(OBJ_GameObject_Create(0));
        return objects.back();
    }

    ObjectSoundSlots* slots = nullptr;
    std::vector<OBJ_GameObject*> objects;
};

TEST_F(SoundSlots, OneSoundPerObjectAndFourAtMost)
{
    const MATH_Vector at{0, 0, 0};
    OBJ_GameObject* first = Object();
    // A result of 1 means that the sound was started, 0 that it was refused, either because the
    // object already has one or because the four slots are taken.
    EXPECT_EQ(SNDG_PlayObjectSoundAt(slots, 1, first, &at), 1);
    EXPECT_EQ(slots->slots[3].object, first); // the last free slot is taken
    EXPECT_EQ(SNDG_PlayObjectSoundAt(slots, 1, first, &at), 0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(SNDG_PlayObjectSoundAt(slots, 1, Object(), &at), 1);
    }
    OBJ_GameObject* fifth = Object();
    EXPECT_EQ(SNDG_PlayObjectSoundAt(slots, 1, fifth, &at), 0);
    // An ended sound frees its slot at the next purge.
    SNDG_FadeOutSound(slots->slots[1].handle, 0.0f);
    // No purge is called here, so the play call has to do it before looking for a free slot. Slot
    // 1 is then the only one free.
    EXPECT_EQ(SNDG_PlayObjectSoundAt(slots, 1, fifth, &at), 1);
    EXPECT_EQ(slots->slots[1].object, fifth);
}

TEST_F(SoundSlots, OffsetIsInTheObjectsFrame)
{
    OBJ_GameObject* object = Object();
    const MATH_Vector row0{0, 1, 0};
    const MATH_Vector row1{-1, 0, 0};
    const MATH_Vector row2{0, 0, 1};
    const MATH_Vector translation{10, 0, 0};
    // The object's x axis points along world y, and its origin is at x = 10. The point {10, 2, 0}
    // is thus {0, 2, 0} away from it, which is 2 along row 0 and 0 along row 1.
    MATH_MatrixSet(object->matrices, &row0, &row1, &row2, &translation, &MATH_UnitScale, 6);
    const MATH_Vector point{10, 2, 0};
    ASSERT_EQ(SNDG_PlayObjectSoundAt(slots, 1, object, &point), 1);
    MATH_Vector offset;
    SNDG_GetObjectSoundOffset(slots, object, &offset);
    EXPECT_NEAR(offset.x, 2.0f, 1e-5);
    EXPECT_NEAR(offset.y, 0.0f, 1e-5);
    // This object plays nothing. The variable still holds the 2 from before, so the call must
    // write zeroes and not just leave it alone.
    SNDG_GetObjectSoundOffset(slots, Object(), &offset);
    EXPECT_EQ(offset.x, 0.0f);
    SNDG_InitObjectSoundSlots(slots);
    for (const ObjectSoundSlot& slot : slots->slots)
    {
        EXPECT_EQ(slot.object, nullptr);
        EXPECT_EQ(slot.handle, -1);
    }
}

TEST(ModifierEntries, SetEntryCountKeepsZeroesFreesAndCaps)
{
    AllocBalance balance;
    MDF_EntryData data{};
    MDF_Modifier node{};
    node.data = &data;
    MDF_SetEntryCount(&node, 2);
    MDF_SetEntryValue(&node, 1, 42);
    // Negative values are stored as 0, which the check after the growth reads back.
    MDF_SetEntryValue(&node, 0, -5);
    const MATH_Vector p{1, 2, 3};
    MDF_SetEntryMatrix(&node, 0, &p, &MATH_XAxis, &MATH_YAxis, &MATH_ZAxis);
    // Junk in an existing entry, which must not spread to the entries added by the growth: those
    // have to come up null and zero.
    std::memset(&data.entries[0].object, 0xAB, sizeof data.entries[0].object);
    MDF_SetEntryCount(&node, 5);
    EXPECT_EQ(data.count, 5u);
    EXPECT_EQ(data.allocated, 5u);
    EXPECT_EQ(MDF_GetEntryValue(&node, 1), 42u);
    EXPECT_EQ(MDF_GetEntryValue(&node, 0), 0u);
    EXPECT_EQ(data.entries[0].matrix.m[3][2], 3.0f);
    for (int i = 2; i < 5; ++i)
    {
        EXPECT_EQ(MDF_GetEntryObject(&node, i), nullptr);
        EXPECT_EQ(MDF_GetEntryValue(&node, i), 0u);
    }
    // Index 5 is the first past the end and reads as 0.
    EXPECT_EQ(MDF_GetEntryValue(&node, 5), 0u);
    EXPECT_EQ(MDF_GetDataWord(&node, 0), 5u);
    EXPECT_EQ(MDF_GetDataWord(&node, 7), 0u);
    // Clears the junk from entry 0 so that only entry 3 counts. The address stored there merely
    // serves as a non-null value; it is not an object.
    MDF_SetEntryObject(&node, 0, nullptr);
    MDF_SetEntryObject(&node, 3, reinterpret_cast<OBJ_GameObject*>(&data));
    EXPECT_EQ(MDF_CountEntryObjects(&node), 1);
    // An excessive count is cut to 65536 instead of failing, and the entries already there survive
    // the move to the larger array.
    MDF_SetEntryCount(&node, 0x7FFFFFFF);
    EXPECT_EQ(data.count, 65536u);
    EXPECT_EQ(MDF_GetEntryValue(&node, 1), 42u);
    // A count of zero frees the array. The modifier here is a plain local without a destroy call,
    // so the balance depends on this line.
    MDF_SetEntryCount(&node, 0);
    EXPECT_EQ(data.entries, nullptr);
    EXPECT_EQ(data.count, 0u);
    EXPECT_TRUE(balance.AtStart());
}

} // namespace objflags_test
