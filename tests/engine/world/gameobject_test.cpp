/*
 * Creates game objects from sets of identity flags, duplicates, reinitialises and removes them,
 * and checks which parts exist, which are shared and which are given back. Nearly every test opens
 * an AllocBalance, builds and removes its objects, then asks whether the allocations are back at
 * the start. A world is made before the balance, so its own blocks are not counted. Released
 * vertex buffers wait in a registry, so tests that give objects visual resources flush it before
 * comparing. Later tests cover the ring that delays the freeing of visuals, and groups, whose
 * member tables and use counts are separate.
 */
#include "engine/world/gameobject.h"

#include "engine/ai/aiinstance.h"
#include "engine/base/vec3.h"
#include "engine/collision/collision.h"
#include "engine/display/display.h"
#include "engine/display/textureuser.h"
#include "engine/display/visual.h"
#include "engine/loading/handles.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/animation.h"
#include "engine/world/broadphase.h"
#include "engine/world/eventtracks.h"
#include "engine/world/objflags.h"
#include "engine/world/objgroup.h"
#include "engine/world/objlists.h"
#include "engine/world/soundlistener.h"
#include "engine/world/worldtables.h"
#include "pc/render/pcbuffers.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace gameobject_test
{
// Compares the bytes, so a -0.0f in place of 0.0f counts as a difference. The flag must be clear
// too: a matrix with identity values still marked as not identity fails.
bool IsIdentity(const MATH_Matrix& m)
{
    return std::memcmp(m.m, MATH_IdentityMatrix.m, sizeof m.m) == 0 && (m.flags & MATH_MF_NOT_IDENTITY) == 0;
}

// Every identity set of the creation table, with the containers it must end up with.
constexpr std::uint32_t kCreationSets[] = {
    0,
    0x10000,
    0x4000000,
    0x10000 | 0x4000000,
    0x1000 | 0x4000,
    0x1000 | 0x2 | 0x800,
    0x1000 | 0x4,
    0x1000000,
    0x2000 | 0x20,
    0x2000 | 0x700,
    0x80000,
    0x2000 | 0x8000 | 0x40 | 0x2000000 | 0x20000000,
    0x1000 | 0x400000 | 0x200000,
};

// Fails as soon as a changed field alters the record's size.
TEST(GameObject, RecordIsSixtyFourBytes)
{
    EXPECT_EQ(sizeof(OBJ_GameObject), 64u);
}

// The same checks run for every set. Each block tests the flags asked for, so a set exercises just
// the parts it names.
TEST(GameObject, CreationMakesThePartsOfEachIdentitySet)
{
    for (std::uint32_t flags : kCreationSets)
    {
        AllocBalance balance;
        OBJ_GameObject* object = OBJ_GameObject_Create(flags);
        SCOPED_TRACE(testing::Message() << std::hex << flags);
        EXPECT_EQ(object->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX);
        EXPECT_EQ(object->byte16, 16);
        const int matrices = OBJ_MatrixCount(object->identityFlags);
        // Counted here from the flags asked for, independently of OBJ_MatrixCount. Every object
        // has one matrix, and each of the two bits adds one: 0x10000 | 0x4000000 gives 1 + 1 + 1 =
        // 3.
        EXPECT_EQ(matrices, 1 + !!(flags & 0x10000) + !!(flags & 0x4000000));
        for (int i = 0; i < matrices; ++i)
        {
            EXPECT_TRUE(IsIdentity(object->matrices[i])) << i;
        }
        // Checked against the flags the object ended up with, because creation may add a container
        // bit. 0x1000000 asked for alone comes back with 0x1000 and so has base data.
        EXPECT_EQ(object->base != nullptr, (object->identityFlags & 0x1000) != 0);
        EXPECT_EQ(object->extended != nullptr, (object->identityFlags & 0x2000) != 0);
        if (flags & 0x4000)
        {
            EXPECT_EQ(object->base->visual->flags, 0x0D2251FFu);
            EXPECT_EQ(object->base->visual->flagByte & 0x08, 0x08);
        }
        if (flags & 0x2)
        {
            ASSERT_NE(object->base->animation, nullptr);
            EXPECT_NE(object->base->animation->controller, nullptr);
        }
        if (flags & 0x4)
        {
            const DYN_DynamicsData* dynamics = object->base->dynamics;
            EXPECT_EQ(dynamics->flags, 0x80000041u);
            EXPECT_EQ(dynamics->inverseMass, 1.0f);
            // Compared as bit patterns, which makes the match exact and needs no decimal literal.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(dynamics->limit1), 0x7F7FFFF8u);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(dynamics->limit2), 0x7F7FFFF8u);
            // The dynamics start at the object's own translation rather than at a fixed origin.
            EXPECT_EQ(dynamics->position, OBJ_TranslationOf(object->matrices));
        }
        if (flags & 0x1000000)
        {
            // 0x1201000 is 0x1000000 with 0x200000 and 0x1000: asking for bones brings the other
            // two bits along.
            EXPECT_EQ(object->identityFlags & 0x1201000, 0x1201000u);
            EXPECT_EQ(object->base->bones->count, 0u);
        }
        if (flags & 0x400000)
        {
            // A new hierarchy has no father and an identity local matrix, so the object starts out
            // unattached.
            EXPECT_EQ(object->base->hierarchy->father, nullptr);
            EXPECT_TRUE(IsIdentity(object->base->hierarchy->local));
        }
        if (object->extended)
        {
            EXPECT_EQ(object->extended->aiState, 127);
            EXPECT_EQ(object->extended->timeFactor, 1.0f);
            // 0x720 is 0x20 with the three bits of 0x700. Any of the four calls for the collision
            // data, which all of them share.
            EXPECT_EQ(object->extended->collision != nullptr, (flags & 0x720) != 0);
            EXPECT_EQ(object->extended->messageQueue != nullptr, (flags & 0x8000) != 0);
        }
        if (flags & 0x20)
        {
            EXPECT_EQ(object->secondFlags & 0x20, 0x20u);
            EXPECT_EQ(object->extended->collision->pairs->count, 0u);
        }
        // Removed inside the loop, so each set is balanced by itself and a leak is reported with
        // the flags that caused it.
        OBJ_GameObject_Remove(object, 0);
        EXPECT_TRUE(balance.AtStart());
    }
}

// Creation completes a set that names a part without its container: the 0x1000 container for
// 0x4000, 0x4 and 0x1000000, the 0x2000 container for 0x20 and 0x100. The flags stored on the
// object are the completed ones, not the ones passed in.
TEST(GameObject, InconsistentSetsGetTheirContainersAndOneSlotPart)
{
    const struct
    {
        std::uint32_t flags;
        // 0x2 and 0x4000 compete for one slot and 0x4000 wins: 0x2 | 0x4000 ends as 0x1000 |
        // 0x4000 with 0x2 dropped, whether or not 0x1000 was asked for.
        std::uint32_t expected;
    } cases[] = {
        {0x4000, 0x1000 | 0x4000},
        {0x2 | 0x4000, 0x1000 | 0x4000},
        {0x1000 | 0x2 | 0x4000, 0x1000 | 0x4000},
        {0x4, 0x1000 | 0x4},
        {0x20, 0x2000 | 0x20},
        {0x100, 0x2000 | 0x100},
        {0x1000000, 0x1000 | 0x200000 | 0x1000000},
    };
    for (const auto& c : cases)
    {
        AllocBalance balance;
        OBJ_GameObject* object = OBJ_GameObject_Create(c.flags);
        EXPECT_EQ(object->identityFlags, c.expected) << std::hex << c.flags;
        OBJ_GameObject_Remove(object, 0);
        EXPECT_TRUE(balance.AtStart()) << std::hex << c.flags;
    }
}

// A source with every part a duplicate copies.
OBJ_GameObject* FullSource()
{
    // Both matrix bits are in the set, so the source has three matrices and the duplicate test can
    // check the position in each.
    OBJ_GameObject* source =
        OBJ_GameObject_Create(0x1000 | 0x2000 | 0x4000 | 0x20 | 0x40 | 0x100 | 0x10 | 0x10000 | 0x4000000 | 0x2000000 |
                              0x20000000 | 0x40000 | 0x400000 | 0x200000 | 0x4);
    GiveVisualResources(source, DISP_TYPE_PARTICLE_GENERATOR, 4);
    // The parts put in by hand are allocated the way the engine allocates them, since removing the
    // object has to free them with the rest.
    source->extended->ai = static_cast<AI_Instance*>(OBJ_AllocZeroed(sizeof(AI_Instance)));
    source->extended->graphicObject = NewHeldGraphicObject(DISP_TYPE_LIGHT);
    source->extended->eventTracks = EVE_CreateEmptyTrackSet();
    source->extended->extendedFlags = 0x14;
    source->extended->extendedBitsLoaded = 0x33;
    source->extended->aiState = 9;
    source->extended->customData = static_cast<OBJ_CustomData*>(OBJ_AllocZeroed(sizeof(OBJ_CustomData)));
    source->extended->customData->flags = 77;
    OBJ_CreatePartRecord(&source->extended->partRecord);
    // Not zero, so that the copy's 0 shows a fresh record instead of a copied one.
    source->extended->partRecord->last = 5;
    // The copy must come out without this table and without the 0x40000 identity bit.
    source->extended->linkTable = static_cast<LST_LinkTable*>(OBJ_AllocZeroed(sizeof(LST_LinkTable)));
    OBJ_AllocBoneArray(source, 3, false);
    AddElement(source, MakeMeshElement({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}}));
    // Counts the source's own use of the element, so that sharing it with one copy gives exactly
    // 2.
    source->extended->collision->map->elements[0]->useCount = 1;
    AddModifier(source, 5, 0);
    // A mixture chosen to show each treatment: 0x0080FF00, 0x1000000, 0x80 and 0x100000 are
    // carried over, 0x60000000 depends on the duplicate's extra argument, and 0x1 is dropped. 0x20
    // is absent from this word, although the copy is expected to have it.
    source->secondFlags = 0x0080FF00 | 0x60000000 | 0x1000000 | 0x80 | 0x100000 | 0x1;
    source->stateBits = 0x13;
    // Two bits with different fates: the copy keeps 0x20 and loses the merged bit.
    source->passBits = OBJ_STATE_MERGED | 0x20;
    MATH_Vector t{1, 2, 3};
    MATH_SetTranslation(source->matrices, &t);
    return source;
}

// Runs all four combinations of removal order and extra argument. Shared resources must outlive
// whichever object goes first and be freed with the second, so testing a single order could miss a
// resource tied to the source.
TEST(GameObject, DuplicateCopiesEveryPartAndBothRemovalOrdersReachTheStart)
{
    for (bool sourceFirst : {true, false})
    {
        for (int extra : {0, 1})
        {
            AllocBalance balance;
            OBJ_GameObject* source = FullSource();
            OBJ_Visual* visual = source->base->visual;
            // Differs from the source's 1, 2, 3 on every axis, so a matrix that kept the old
            // translation is noticed.
            const MATH_Vector position{10, 20, 30};
            OBJ_GameObject* copy = OBJ_GameObject_Duplicate(nullptr, source, 0, extra, &position);
            SCOPED_TRACE(testing::Message() << "source first " << sourceFirst << " extra " << extra);

            // The copy gains 0x20000, the bit the deferred visual tests give their objects, and
            // loses 0x40000 along with the link table.
            EXPECT_EQ(copy->identityFlags, (source->identityFlags | 0x20000) & ~0x40000u);
            EXPECT_EQ(copy->extended->linkTable, nullptr);
            // In the second flags 0x40000 is gained: the source's word does not contain it. The
            // same number in the identity flags is a different bit.
            EXPECT_EQ(copy->secondFlags & 0x40000, 0x40000u);
            EXPECT_EQ(copy->secondFlags & 0x0080FF00, 0x0080FF00u);
            // The one group of bits here that follows the extra argument: 1 keeps both, 0 clears
            // both.
            EXPECT_EQ(copy->secondFlags & 0x60000000, extra ? 0x60000000u : 0u);
            EXPECT_EQ(copy->secondFlags & 0x1000080, 0x1000080u);
            // 0x100000 comes from the source. 0x20 was not in the source's word, so it is set
            // while the copy is made, as creation does for an object with the 0x20 identity bit.
            EXPECT_EQ(copy->secondFlags & 0x100020, 0x100020u);
            EXPECT_EQ(copy->secondFlags & 0x1, 0u);
            EXPECT_EQ(copy->stateBits, 0x13) << "the scripts' byte is copied whole";
            EXPECT_EQ(copy->passBits, 0x20) << "a copy is not merged";
            EXPECT_EQ(copy->extended->words[0], 0xFFFF);
            EXPECT_EQ(copy->extended->words[1], 0xFFFF);
            EXPECT_EQ(copy->extended->extendedFlags, 0x14);
            // The two neighbouring fields are treated differently: this one starts at 0 while the
            // loaded bits are copied.
            EXPECT_EQ(copy->extended->extendedBits, 0);
            EXPECT_EQ(copy->extended->extendedBitsLoaded, 0x33);
            EXPECT_EQ(copy->extended->aiState, 9);
            // The given position goes into all three matrices, not just the current one.
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(copy->matrices[i].m[3][0], 10.0f) << i;
                EXPECT_EQ(copy->matrices[i].m[3][2], 30.0f) << i;
            }
            OBJ_Visual* copied = copy->base->visual;
            EXPECT_NE(copied, visual);
            // The colours are copied into an array of the copy's own: different addresses, equal
            // contents. Sharing the array would make one object's removal free the other's
            // colours.
            EXPECT_NE(copied->colourArray, visual->colourArray);
            EXPECT_EQ(std::memcmp(copied->colourArray, visual->colourArray, 20), 0);
            // The particle entries are not handed over; the copy starts without them.
            EXPECT_EQ(copied->particleEntries, nullptr);
            // The graphic object, material, vertex buffer and texture user are shared instead of
            // copied. Each count stands at 2, one for either visual.
            EXPECT_EQ(visual->graphicObject->referenceCount, 2);
            EXPECT_EQ(visual->material->referenceCount, 2);
            EXPECT_EQ(visual->vertexBuffer->references, 2);
            EXPECT_EQ(copied->vertexBuffer, visual->vertexBuffer);
            EXPECT_EQ(visual->textureUser->useCount, 2);
            EXPECT_EQ(copy->extended->graphicObject, source->extended->graphicObject);
            EXPECT_EQ(copy->base->bones->count, 3u);
            EXPECT_NE(copy->base->bones->entries, source->base->bones->entries);
            EXPECT_NE(copy->extended->ai, nullptr);
            // The event tracks are the copy's own list, so removing one object leaves the other's
            // list in place.
            EXPECT_NE(copy->extended->eventTracks->list, source->extended->eventTracks->list);
            EXPECT_EQ(copy->extended->partRecord->last, 0u);
            EXPECT_EQ(copy->extended->customData->flags, 77u);
            EXPECT_EQ(copy->extended->collision->map->elements[0], source->extended->collision->map->elements[0]);
            // The map is rebuilt for the copy but its elements are shared, which raises the use
            // count from 1 to 2.
            EXPECT_EQ(source->extended->collision->map->elements[0]->useCount, 2);
            ASSERT_NE(copy->extended->modifiers, nullptr);
            EXPECT_EQ(copy->extended->modifiers->type->id, 5);
            // The dynamics must follow the new position. Copying the source's would leave them at
            // 1, 2, 3 while the matrix says 10, 20, 30.
            EXPECT_EQ(copy->base->dynamics->position, OBJ_TranslationOf(copy->matrices));

            EXPECT_EQ(copy->extended->graphicObject->referenceCount, 2);
            OBJ_GameObject* first = sourceFirst ? source : copy;
            OBJ_GameObject* second = sourceFirst ? copy : source;
            // Removing one holder lowers each shared count from 2 to 1 and frees nothing the other
            // still uses. The second removal then drops the last references.
            OBJ_GameObject_Remove(first, 0);
            EXPECT_EQ(second->base->visual->graphicObject->referenceCount, 1);
            EXPECT_EQ(second->extended->graphicObject->referenceCount, 1);
            EXPECT_EQ(second->extended->collision->map->elements[0]->useCount, 1);
            OBJ_GameObject_Remove(second, 0);
            // The buffer registry destroys released buffers once the frame has ended.
            g_PCBufferRegistry.Flush(false);
            EXPECT_TRUE(balance.AtStart());
        }
    }
}

TEST(GameObject, DuplicateWithoutPositionKeepsTheSourcePlacement)
{
    AllocBalance balance;
    // 0x4000000 gives the source a second matrix, which the call below leaves at identity. A 5 in
    // the copy's second matrix can therefore only come from the source's current one.
    OBJ_GameObject* source = OBJ_GameObject_Create(0x4000000);
    MATH_Vector t{4, 5, 6};
    MATH_SetTranslation(source->matrices, &t);
    OBJ_GameObject* copy = OBJ_GameObject_Duplicate(nullptr, source, 0, 0, nullptr);
    EXPECT_EQ(copy->matrices[0].m[3][1], 5.0f);
    EXPECT_EQ(copy->matrices[1].m[3][1], 5.0f); // the reference matrix starts as the source's current one
    OBJ_GameObject_Remove(copy, 0);
    OBJ_GameObject_Remove(source, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(GameObject, DuplicateRegisteredInAWorldIsListedThere)
{
    CurrentWorld current;
    AllocBalance balance;
    OBJ_GameObject* source = OBJ_GameObject_Create(0x1000 | 0x4000);
    // The third argument, 1 here and 0 in the other tests, enters the copy in the world given
    // first.
    OBJ_GameObject* copy = OBJ_GameObject_Duplicate(current.world, source, 1, 0, nullptr);
    EXPECT_EQ(copy->world, current.world);
    EXPECT_TRUE(WOR_Table_Contains(&current.world->allObjects, copy));
    EXPECT_TRUE(WOR_Table_Contains(&current.world->active, copy));
    // A registered object is taken out of the world's tables before it is removed, the reverse of
    // how it went in.
    WOR_RemoveObject(current.world, copy);
    OBJ_GameObject_Remove(copy, 0);
    OBJ_GameObject_Remove(source, 0);
    // A duplicate carries the 0x20000 bit, so its visual may be waiting in the deletion ring.
    // Forcing the flush frees it before the balance is compared.
    OBJ_FlushDeferredVisuals(1);
    EXPECT_TRUE(balance.AtStart());
}

TEST(GameObject, BorrowedMatricesAndHierarchyStayWithTheirOwner)
{
    AllocBalance balance;
    OBJ_GameObject* owner = OBJ_GameObject_Create(0x1000 | 0x400000);
    // 0x8 marks the matrices and the hierarchy as belonging to someone else, so removal leaves
    // them alone.
    OBJ_GameObject* borrower = OBJ_GameObject_Create(0x1000 | 0x400000 | 0x8);
    // The borrower was created with its own matrices and hierarchy. They are freed by hand here,
    // because overwriting the pointers would leak them.
    MEM_Free(borrower->matrices);
    MEM_Free(borrower->base->hierarchy);
    borrower->matrices = owner->matrices;
    borrower->base->hierarchy = owner->base->hierarchy;
    OBJ_GameObject_Remove(borrower, 0);
    owner->matrices[0].m[3][0] = 2.0f; // still owned and alive
    owner->base->hierarchy->local.m[3][0] = 2.0f;
    OBJ_GameObject_Remove(owner, 0);
    EXPECT_TRUE(balance.AtStart());
}

// Points the sound listener, an AI slot, a loader handle and the world's reports at one object and
// expects its removal to clear them all.
TEST(GameObject, RemovalClearsTheNeighboursReferences)
{
    CurrentWorld current;
    AllocBalance balance;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x100 | 0x20);
    OBJ_GameObject* other = OBJ_GameObject_Create(0x2000 | 0x100);
    SNDG_CreateListener(nullptr)->SetActor(object, 1.0f, 2.0f);
    // The second object stands in the neighbouring slot to show that removal clears the matching
    // entry and not the whole list.
    AI_Glob_SetObject(other, 0);
    AI_Glob_SetObject(object, 1);
    LOA_Handle* handle = LOA_GetHandleFromAddress(object);
    // The object appears once as the first party and once as the second. Both reports must go, so
    // of the flags 0, 1, 2 the report with 1 remains and moves down to index 0.
    current.world->reports[0] = {.object = object, .other = other, .flags = 0};
    current.world->reports[1] = {.object = other, .other = nullptr, .flags = 1};
    current.world->reports[2] = {.object = nullptr, .other = object, .flags = 2};
    current.world->reportCount = 3;

    OBJ_GameObject_Remove(object, 0);
    EXPECT_EQ(SNDG_GetListener()->GetActor(), nullptr);
    SNDG_FreeListener();
    EXPECT_EQ(AI_Glob_GetObject(0), other);
    EXPECT_EQ(AI_Glob_GetObject(1), nullptr);
    // Starts as a non-null address, so that the null checked below must have been written by the
    // call.
    void* address = &current;
    LOA_GetHandleAddress(handle, &address);
    EXPECT_EQ(address, nullptr);
    ASSERT_EQ(current.world->reportCount, 1u);
    EXPECT_EQ(current.world->reports[0].flags, 1u);
    // The handle outlives the object it named, and the test still has to release it.
    LOA_ReleaseHandle(handle);
    AI_Glob_SetObject(nullptr, 0);
    OBJ_GameObject_Remove(other, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(GameObject, RemovalTakesTheObjectOutOfItsBroadPhase)
{
    CurrentWorld current;
    AllocBalance balance;
    OBJ_GameObject* a = OBJ_GameObject_Create(0x2000 | 0x20);
    OBJ_GameObject* b = OBJ_GameObject_Create(0x2000 | 0x20);
    for (OBJ_GameObject* o : {a, b})
    {
        o->world = current.world;
        // Both boxes span -1 to 1 on every axis, so they overlap fully and the update finds one
        // pair.
        o->volume->min = {-1, -1, -1};
        o->volume->max = {1, 1, 1};
        WOR_BroadPhase_Insert(o, current.world->broadPhase);
    }
    WOR_BroadPhase_Update(current.world->broadPhase, 0);
    ASSERT_EQ(b->extended->collision->pairs->count, 1u);
    OBJ_GameObject_Remove(a, 0);
    // The count is 2 with one object left and 0 with none, so each object accounts for two
    // entries.
    EXPECT_EQ(current.world->broadPhase->count, 2);
    // The survivor's pair list must lose the removed object as well, or it would keep a pointer to
    // freed memory.
    EXPECT_EQ(b->extended->collision->pairs->count, 0u);
    // Updating again goes over the remaining entries and shows they are still usable with b alone
    // in them.
    WOR_BroadPhase_Update(current.world->broadPhase, 0);
    OBJ_GameObject_Remove(b, 0);
    EXPECT_EQ(current.world->broadPhase->count, 0);
    EXPECT_TRUE(balance.AtStart());
}

TEST(GameObject, ModifiersAreDestroyedAndReinitialised)
{
    AllocBalance balance;
    // Static because the replacement functions capture nothing. They are zeroed on each run, since
    // statics keep their values when a test is repeated.
    static int geometryReinits;
    static int materialReinits;
    geometryReinits = materialReinits = 0;
    DISP_GraphicObjectType& geometryType = DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY];
    DISP_GraphicObjectType& materialType = DISP_GraphicObjectTypes[DISP_TYPE_MATERIAL];
    // The type table is shared by the whole program, so the original functions are kept and put
    // back before the object is removed.
    void (*const ownReinit)(DISP_GraphicObject*) = geometryType.Reinit;
    void (*const materialReinit)(DISP_GraphicObject*) = materialType.Reinit;
    geometryType.Reinit = [](DISP_GraphicObject*) { ++geometryReinits; };
    materialType.Reinit = [](DISP_GraphicObject*) { ++materialReinits; };
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x4000);
    GiveVisualResources(object, DISP_TYPE_GEOMETRY);
    AddModifier(object, 3, 0);
    AddModifier(object, 4, 0);
    g_modifierDestroyed = g_modifierReinits = 0;
    // Cleared so that finding 0x08 afterwards proves that OBJ_Reinit set it.
    object->base->visual->flagByte = 0;
    // Any non-null pointer would do; the test just checks that reinitialising clears it.
    object->base->materialOverride = object;
    OBJ_Reinit(object);
    EXPECT_EQ(g_modifierReinits, 2);
    EXPECT_EQ(object->base->materialOverride, nullptr);
    EXPECT_EQ(object->base->visual->flagByte & 0x08, 0x08);
    geometryType.Reinit = ownReinit;
    materialType.Reinit = materialReinit;
    EXPECT_EQ(geometryReinits, 1);
    EXPECT_EQ(materialReinits, 1);
    // Once OBJ_Reinit has returned, no object is left recorded as the one being reinitialised.
    EXPECT_EQ(OBJ_ReinitObject(), nullptr);
    OBJ_GameObject_Remove(object, 0);
    // The counter was zeroed after both modifiers were added, so the 2 counts their destruction at
    // removal.
    EXPECT_EQ(g_modifierDestroyed, 2);
    g_PCBufferRegistry.Flush(false);
    EXPECT_TRUE(balance.AtStart());
}

TEST(GameObject, ReinitEndsOnACycleOfFathers)
{
    AllocBalance balance;
    OBJ_GameObject* a = OBJ_GameObject_Create(0x1000 | 0x400000 | 0x10000);
    OBJ_GameObject* b = OBJ_GameObject_Create(0x1000 | 0x400000 | 0x10000);
    // Each object is the other's father, in the current and the initial link alike, so following
    // either link would go round for ever without a stop.
    a->base->hierarchy->father = a->base->hierarchy->initialFather = b;
    b->base->hierarchy->father = b->base->hierarchy->initialFather = a;
    // There is nothing to compare here: the check is that the call returns.
    OBJ_Reinit(a);
    OBJ_GameObject_Remove(a, 0);
    OBJ_GameObject_Remove(b, 0);
    EXPECT_TRUE(balance.AtStart());
}

class DeferredVisuals : public testing::Test
{
protected:
    // The ring is emptied first, so the counts and indices in a test start from zero. Deferral is
    // switched on last, once nothing older is waiting.
    void SetUp() override
    {
        OBJ_FlushDeferredVisuals(1);
        // Buffers released before the test, still waiting for a frame's flush, would be counted as its own.
        g_PCBufferRegistry.Flush(false);
        OBJ_SetDeferredVisualDeletion(true);
    }
    // Forces out what a test left queued while deferral is still on, then returns to immediate
    // freeing for the other tests.
    void TearDown() override
    {
        OBJ_FlushDeferredVisuals(1);
        OBJ_SetDeferredVisualDeletion(false);
    }

    // A freed visual's prebuilt buffer waits in the buffer registry until the next frame's flush.
    static ::testing::AssertionResult Balanced(const AllocBalance& balance)
    {
        g_PCBufferRegistry.Flush(false);
        return balance.AtStart();
    }

    // The 0x20000 bit is what makes the removal queue the visual instead of freeing it, so each
    // object made here fills one place in the ring when removed.
    static OBJ_GameObject* Generated()
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x4000 | 0x20000);
        GiveVisualResources(object, DISP_TYPE_GEOMETRY);
        return object;
    }
};

// The entry stays through the flushes of three frames and goes at the fourth: the counts run 1, 1,
// 1, 0.
TEST_F(DeferredVisuals, AGeneratedObjectsVisualWaitsFourFrames)
{
    AllocBalance balance;
    OBJ_GameObject* object = Generated();
    DISP_GraphicObject* graphic = object->base->visual->graphicObject;
    OBJ_GameObject_Remove(object, 0);
    EXPECT_EQ(OBJ_DeferredVisualCount(), 1);
    EXPECT_EQ(graphic->referenceCount, 1); // the queued visual still holds it
    for (int frame = 0; frame < 3; ++frame)
    {
        // The age is measured with the display's frame counter, so a flush without this step would
        // not bring the entry any closer to being freed.
        DISP_AdvanceFrameCounter();
        OBJ_FlushDeferredVisuals(0);
        EXPECT_EQ(OBJ_DeferredVisualCount(), 1) << frame;
    }
    DISP_AdvanceFrameCounter();
    OBJ_FlushDeferredVisuals(0);
    EXPECT_EQ(OBJ_DeferredVisualCount(), 0);
    // Both indices are back at 0, not at 1 after the single entry: emptying the ring resets them.
    EXPECT_EQ(OBJ_DeferredReadIndex(), 0);
    EXPECT_EQ(OBJ_DeferredWriteIndex(), 0);
    EXPECT_TRUE(Balanced(balance));
}

TEST_F(DeferredVisuals, QueuingClearsTheVisualBitBeforeTheBaseDataGoes)
{
    OBJ_GameObject* object = Generated();
    // Kept in a local because queuing sets the object's own pointer to null. It may still be read
    // afterwards, as the ring holds the visual until it is flushed.
    OBJ_Visual* visual = object->base->visual;
    OBJ_QueueVisualDeletion(object);
    EXPECT_EQ(object->identityFlags & 0x4000, 0u);
    EXPECT_EQ(object->base->visual, nullptr);
    EXPECT_EQ(visual->graphicObject->referenceCount, 1);
    // The visual is already detached, so the removal must not queue it a second time and the count
    // stays at 1.
    OBJ_GameObject_Remove(object, 0);
    EXPECT_EQ(OBJ_DeferredVisualCount(), 1);
}

// The ring holds 511 visuals. The next one is freed at once instead of overwriting an entry that
// is still waiting.
TEST_F(DeferredVisuals, AFullRingFreesAtOnceAndForceEmptiesIt)
{
    AllocBalance balance;
    for (int i = 0; i < 511; ++i)
    {
        OBJ_GameObject_Remove(Generated(), 0);
    }
    EXPECT_EQ(OBJ_DeferredVisualCount(), 511);
    // The level with a full ring. Creating and removing one more object must come back to exactly
    // this number of blocks.
    const std::int64_t queued = balance.Blocks();
    OBJ_GameObject_Remove(Generated(), 0);
    EXPECT_EQ(OBJ_DeferredVisualCount(), 511);
    // The visual that found no room is freed, but its vertex buffer still waits in the registry;
    // without this flush its memory would still be counted.
    g_PCBufferRegistry.Flush(false);
    EXPECT_EQ(balance.Blocks(), queued);
    // The argument 1 ignores the age: no frame has passed, yet all 511 entries are freed.
    OBJ_FlushDeferredVisuals(1);
    EXPECT_EQ(OBJ_DeferredVisualCount(), 0);
    EXPECT_EQ(OBJ_DeferredReadIndex(), 0);
    EXPECT_EQ(OBJ_DeferredWriteIndex(), 0);
    EXPECT_TRUE(Balanced(balance));
}

TEST_F(DeferredVisuals, IndicesWrapAtTheRingsEnd)
{
    AllocBalance balance;
    // Move both indices near the end: entries freed one frame at a time keep the read index moving.
    for (int i = 0; i < 510; ++i)
    {
        // Fills places 0 to 509 and leaves the write index at 510.
        OBJ_GameObject_Remove(Generated(), 0);
    }
    // No flush between the steps. All 510 entries become due together, while the ring still holds
    // them.
    for (int frame = 0; frame < 4; ++frame)
    {
        DISP_AdvanceFrameCounter();
    }
    OBJ_GameObject_Remove(Generated(), 0); // due four frames later: stops the flush
    OBJ_FlushDeferredVisuals(0);
    // The flush frees 0 to 509 and stops at the entry in place 510, which is not yet due. That
    // entry matters: an emptied ring would have put both indices back to 0.
    EXPECT_EQ(OBJ_DeferredReadIndex(), 510);
    for (int i = 0; i < 3; ++i)
    {
        OBJ_GameObject_Remove(Generated(), 0);
    }
    // The write index stood at 511 after the entry that stopped the flush. Three more take places
    // 511, 0 and 1, so it runs 0, 1, 2 and the four waiting entries lie on both sides of the end.
    EXPECT_EQ(OBJ_DeferredWriteIndex(), 2);
    EXPECT_EQ(OBJ_DeferredVisualCount(), 4);
    for (int frame = 0; frame < 4; ++frame)
    {
        DISP_AdvanceFrameCounter();
    }
    // A single flush has to follow the read index from 510 past the end to 2.
    OBJ_FlushDeferredVisuals(0);
    EXPECT_EQ(OBJ_DeferredVisualCount(), 0);
    EXPECT_TRUE(Balanced(balance));
}

TEST_F(DeferredVisuals, ARemovalDuringARemovalQueues)
{
    CurrentWorld current;
    AllocBalance balance;
    // The last channel leaving its group removes the other channel members inside its own removal.
    auto* group = static_cast<LST_TableRef*>(OBJ_AllocZeroed(sizeof(LST_TableRef)));
    // The group and its table come from the object allocator because the group's last user frees
    // them.
    group->table = static_cast<LST_ObjectTable*>(OBJ_AllocZeroed(sizeof(LST_ObjectTable)));
    group->table->objects = static_cast<OBJ_GameObject**>(OBJ_AllocZeroed(2 * sizeof(OBJ_GameObject*)));
    // Neither object has the 0x20000 bit, so neither would be queued for being generated.
    OBJ_GameObject* first = OBJ_GameObject_Create(0x1 | 0x1000 | 0x4000);
    OBJ_GameObject* member = OBJ_GameObject_Create(0x1 | 0x1000 | 0x4000);
    GiveVisualResources(member, DISP_TYPE_GEOMETRY);
    group->table->objects[0] = first;
    group->table->objects[1] = member;
    group->table->count = 2;
    // Just the first object is attached. It is the group's only user, so its removal releases the
    // group and with it the other channel member.
    GRP_ObjAttachGroup(first, group);
    OBJ_GameObject_Remove(first, 0);
    // Both objects have a visual but one is queued: the member's, because its removal ran inside
    // that of the first object.
    EXPECT_EQ(OBJ_DeferredVisualCount(), 1);
    OBJ_FlushDeferredVisuals(1);
    EXPECT_TRUE(Balanced(balance));
}

// A group over the members, each attached to it.
LST_TableRef* MakeGroup(std::initializer_list<OBJ_GameObject*> members)
{
    // Fills the member table and nothing else. The use count stays at the allocation's zero until
    // GRP_ObjAttachGroup adds a user, so an object can be listed without using the group.
    auto* group = static_cast<LST_TableRef*>(OBJ_AllocZeroed(sizeof(LST_TableRef)));
    group->table = static_cast<LST_ObjectTable*>(OBJ_AllocZeroed(sizeof(LST_ObjectTable)));
    group->table->objects = static_cast<OBJ_GameObject**>(OBJ_AllocZeroed(members.size() * sizeof(OBJ_GameObject*)));
    for (OBJ_GameObject* member : members)
    {
        // The count starts at zero and serves as the next free index. The array has room for
        // exactly the members given, so nothing may be appended later.
        group->table->objects[group->table->count++] = member;
    }
    return group;
}

TEST(Groups, TheLastChannelRemovesTheChannelMembersUpToTheFirstOther)
{
    CurrentWorld current;
    AllocBalance balance;
    // The bit 0x1 marks a channel object. The order in the table decides the outcome: leaving,
    // channel, the non-channel object, then another channel object.
    OBJ_GameObject* leaving = OBJ_GameObject_Create(0x1 | 0x2000);
    OBJ_GameObject* channel = OBJ_GameObject_Create(0x1 | 0x2000);
    OBJ_GameObject* other = OBJ_GameObject_Create(0x2000);
    OBJ_GameObject* later = OBJ_GameObject_Create(0x1 | 0x2000);
    LST_TableRef* group = MakeGroup({leaving, channel, other, later});
    GRP_ObjAttachGroup(leaving, group);
    GRP_ObjAttachGroup(other, group);
    GRP_ObjAttachGroup(later, group);
    EXPECT_EQ(group->useCount, 3u);
    // Still used by two others: the group stays.
    GRP_ObjDetachGroup(other, 0);
    GRP_ObjDetachGroup(later, 0);
    // Three users less two leaves the object that is about to be removed. The attach and detach
    // that follow go to 2 and back to 1, showing that an object may rejoin.
    EXPECT_EQ(group->useCount, 1u);
    GRP_ObjAttachGroup(later, group);
    GRP_ObjDetachGroup(later, 0);
    // The member after the first non-channel keeps its object but no longer names the freed group.
    later->identityFlags |= 0x800000;
    // The link is restored by hand without touching the use count, so the group still has one user
    // while a second object names it.
    later->extended->group = group;
    // The last use ends here. The walk removes the second entry and stops removing at the third,
    // which is not a channel, so the fourth object survives with its link cleared.
    OBJ_GameObject_Remove(leaving, 0);
    EXPECT_EQ(later->extended->group, nullptr);
    EXPECT_EQ(later->identityFlags & 0x800000, 0u);
    // These two are still the test's to remove. The channel member already went with the group,
    // and removing it again would free it twice.
    OBJ_GameObject_Remove(other, 0);
    OBJ_GameObject_Remove(later, 0);
    EXPECT_TRUE(balance.AtStart()) << "the channel member and the group are freed";
}

TEST(Groups, MembersRemovedBeforeTheLastUserLeaveTheTableAndAreNotReadAgain)
{
    // The last user's release walks the members: as a channel object it removes the channel members, and
    // it clears every member still naming the group. Members removed first must not be read then.
    const struct
    {
        const char* name;
        std::uint32_t userFlags;
        // Members with 0x0 have no extended data and so no place to name a group. Their removal
        // must still find the table that lists them.
        std::uint32_t memberFlags;
    } cases[] = {{"plain members of a plain owner", 0x2000, 0x2000},
                 {"members without extended data", 0x2000, 0x0},
                 {"channel members of a channel owner", 0x1 | 0x2000, 0x1 | 0x2000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CurrentWorld current;
        AllocBalance balance;
        OBJ_GameObject* owner = OBJ_GameObject_Create(c.userFlags);
        OBJ_GameObject* first = OBJ_GameObject_Create(c.memberFlags);
        OBJ_GameObject* second = OBJ_GameObject_Create(c.memberFlags);
        OBJ_GameObject* kept = OBJ_GameObject_Create(c.memberFlags);
        // The owner stands second, so the members take places 0, 2 and 3, and the checks cover
        // entries on both sides of it.
        LST_TableRef* group = MakeGroup({first, owner, second, kept});
        // The owner is the sole user. The group therefore lives until the owner goes, with the
        // other members listed but not counted.
        GRP_ObjAttachGroup(owner, group);
        OBJ_GameObject_Remove(first, 0);
        // The place is set to null and the table is not closed up: the last member is still found
        // at index 3 after two removals. Code that walks the members has to skip null entries.
        EXPECT_EQ(group->table->objects[0], nullptr);
        OBJ_GameObject_Remove(second, 0);
        EXPECT_EQ(group->table->objects[2], nullptr);
        EXPECT_EQ(group->table->objects[3], kept);
        OBJ_GameObject_Remove(owner, 0);
        // A channel owner takes the channel members still there with it.
        if (!(c.userFlags & 0x1))
        {
            OBJ_GameObject_Remove(kept, 0);
        }
        EXPECT_TRUE(balance.AtStart()) << "the members, the group and what kept it known are freed";
    }
}

TEST(Groups, AMemberRemovedWhileItsGroupStaysInUseLeavesEveryTableThatListsIt)
{
    CurrentWorld current;
    AllocBalance balance;
    OBJ_GameObject* a = OBJ_GameObject_Create(0x2000);
    OBJ_GameObject* b = OBJ_GameObject_Create(0x2000);
    OBJ_GameObject* member = OBJ_GameObject_Create(0x2000);
    LST_TableRef* first = MakeGroup({a, member});
    // Lists the member twice, so clearing has to go on after the first match.
    LST_TableRef* second = MakeGroup({member, b, member});
    GRP_ObjAttachGroup(a, first);
    GRP_ObjAttachGroup(b, second);
    // The member is not attached to either group and cannot lead to them itself. Its removal must
    // blank three places in two tables and leave the entries of the users alone.
    OBJ_GameObject_Remove(member, 0);
    EXPECT_EQ(first->table->objects[1], nullptr);
    EXPECT_EQ(second->table->objects[0], nullptr);
    EXPECT_EQ(second->table->objects[1], b);
    EXPECT_EQ(second->table->objects[2], nullptr);
    OBJ_GameObject_Remove(a, 0);
    OBJ_GameObject_Remove(b, 0);
    EXPECT_TRUE(balance.AtStart());
}

} // namespace gameobject_test
