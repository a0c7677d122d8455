/*
 * Makes, converts and frees the separately allocated parts of a live object so that they match a
 * requested identity word, and keeps the world's tables in step. A change goes through fixed
 * stages: containers are made, conflicts between parts are settled by editing the requested word,
 * each part is made or released by comparing that word with the old one, and only near the end is
 * the word stored in the object. Some bits are refused on the way, so the stored word can differ
 * from the requested one. Control flags are handled separately: they move an object between a
 * world's lists and make no parts.
 */
#include "engine/world/objflags.h"

#include "engine/ai/aiinstance.h"
#include "engine/base/matrix.h"
#include "engine/collision/collision.h"
#include "engine/collision/volume.h"
#include "engine/display/visual.h"
#include "engine/world/animation.h"
#include "engine/world/broadphase.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objgroup.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
// With old word 0x1 and new word 0x3, bit 0x2 arrives and bit 0x1 does not. Callers pass the new
// word as edited so far, so a bit refused at an earlier step no longer arrives at a later one.
bool Arrives(std::uint32_t bit, std::uint32_t newFlags, std::uint32_t oldFlags)
{
    return (newFlags & bit) && !(oldFlags & bit);
}

bool Leaves(std::uint32_t bit, std::uint32_t newFlags, std::uint32_t oldFlags)
{
    return !(newFlags & bit) && (oldFlags & bit);
}

// The block keeps the current matrix, the initial matrix while 0x10000 stays and the reference matrix
// while 0x4000000 stays; an arriving matrix is the identity. The dynamics position follows the block.
void ResizeMatrixBlock(OBJ_GameObject* object, std::uint32_t newFlags)
{
    // The object's own word is used, not the old flags given to the caller, because it describes
    // the block that is really allocated and so where its matrices lie.
    const std::uint32_t oldFlags = object->identityFlags;
    const std::uint32_t matrixBits = OBJ_ID_INITIAL_MATRIX | OBJ_ID_REFERENCE_MATRIX;
    if (((oldFlags ^ newFlags) & matrixBits) == 0)
    {
        return;
    }
    const int count = OBJ_MatrixCount(newFlags);
    auto* block = static_cast<MATH_Matrix*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MATH_Matrix) * static_cast<std::size_t>(count)));
    for (int i = 0; i < count; ++i)
    {
        block[i] = MATH_IdentityMatrix;
    }
    block[0] = object->matrices[0];
    if ((newFlags & OBJ_ID_INITIAL_MATRIX) && (oldFlags & OBJ_ID_INITIAL_MATRIX))
    {
        block[1] = object->matrices[1];
    }
    if ((newFlags & OBJ_ID_REFERENCE_MATRIX) && (oldFlags & OBJ_ID_REFERENCE_MATRIX))
    {
        // The reference matrix is the last in the block, so its index moves when the initial
        // matrix comes or goes: with both kept it is at 2, and without the initial matrix at 1.
        // Hence the separate counts for the old and the new layout.
        block[count - 1] = object->matrices[OBJ_MatrixCount(oldFlags) - 1];
    }
    MEM_Free(object->matrices);
    object->matrices = block;
    // The dynamics record points into the block instead of holding a copy, so it would be left
    // pointing at freed memory if it were not redirected here.
    if (object->base && object->base->dynamics)
    {
        object->base->dynamics->position = OBJ_TranslationOf(block);
    }
}

// The initial matrix taken to world space through the initial matrices of the initial fathers.
void InitialToWorld(OBJ_GameObject* object)
{
    MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
    OBJ_GameObject* father = object->base->hierarchy->initialFather;
    // Each round multiplies by one more father: for a father F with father G the result is initial
    // * F * G. The walk ends at a father without an initial matrix or one that is not attached,
    // and the depth limit and the test against the object itself end it when the chain loops.
    for (int depth = 0; father && depth < OBJ_MAX_CHAIN && father != object; ++depth)
    {
        MATH_Matrix* fatherInitial = OBJ_GetInitialMatrix(father);
        if (!fatherInitial)
        {
            break;
        }
        MATH_Matrix product;
        MATH_MatrixMul(&product, initial, fatherInitial);
        *initial = product;
        if (!(father->identityFlags & OBJ_ID_ATTACHED) || !father->base || !father->base->hierarchy)
        {
            break;
        }
        father = father->base->hierarchy->initialFather;
    }
}

// Makes the bone record, switches its entries between links and matrices, or frees both. A new
// record is zeroed and gets no entries here.
void ChangeBones(OBJ_GameObject* object, std::uint32_t newFlags, std::uint32_t oldFlags)
{
    OBJ_BaseData* base = object->base;
    if (newFlags & OBJ_ID_BONE_ARRAY)
    {
        if (!base->bones)
        {
            base->bones = static_cast<OBJ_BoneArray*>(OBJ_AllocZeroed(sizeof(OBJ_BoneArray)));
        }
        OBJ_BoneArray* bones = base->bones;
        const bool linksNow = newFlags & OBJ_ID_BONE_LINKS;
        // One flag decides the type of the whole entry array, so a switch replaces the array and
        // drops its old contents: links start zeroed, matrices start as the identity. With a count
        // of 0 there is nothing to replace.
        if (bones->count && linksNow != static_cast<bool>(oldFlags & OBJ_ID_BONE_LINKS))
        {
            MEM_Free(bones->entries);
            if (linksNow)
            {
                bones->entries = OBJ_AllocZeroed(std::size_t{bones->count} * sizeof(OBJ_BoneLink));
            }
            else
            {
                auto* matrices = static_cast<MATH_Matrix*>(
                    MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{bones->count} * sizeof(MATH_Matrix)));
                for (std::uint32_t i = 0; i < bones->count; ++i)
                {
                    matrices[i] = MATH_IdentityMatrix;
                }
                bones->entries = matrices;
            }
        }
    }
    else if (base->bones)
    {
        MEM_Free(base->bones->entries);
        MEM_Free(base->bones);
        base->bones = nullptr;
    }
}

// Copies only the small size, the part both layouts share, so the same copy serves growing and
// shrinking. After growing, the rest is zero until the volume is recomputed at the end of the flag
// change.
void ResizeVolume(OBJ_GameObject* object, std::uint32_t newFlags)
{
    const bool large = newFlags & OBJ_ID_LARGE_VOLUME;
    auto* volume =
        static_cast<OBJ_BoundingVolume*>(OBJ_AllocZeroed(large ? OBJ_LARGE_VOLUME_SIZE : OBJ_SMALL_VOLUME_SIZE));
    std::memcpy(volume, object->volume, OBJ_SMALL_VOLUME_SIZE);
    MEM_Free(object->volume);
    object->volume = volume;
}
} // namespace

// The result points into the matrix itself: writing through it moves the matrix, and it is valid
// only as long as the matrix's block.
MATH_Vector* OBJ_TranslationOf(MATH_Matrix* matrix)
{
    return reinterpret_cast<MATH_Vector*>(&matrix->m[3][0]);
}

// Works on the word alone and allocates nothing. The links bit is handled first because the bone
// array bit it brings must be there when the container masks are tested. Unlike in
// OBJ_ChangeIdentityFlags, where the part already present wins, the visual wins here in each case.
std::uint32_t OBJ_CompleteIdentityFlags(std::uint32_t flags)
{
    if (flags & OBJ_ID_BONE_LINKS)
    {
        flags |= OBJ_ID_BONE_ARRAY;
    }
    if (flags & OBJ_ID_VISUAL)
    {
        flags &= ~OBJ_ID_ANIMATED;
    }
    if (flags & OBJ_ID_NEEDS_BASE_DATA)
    {
        flags |= OBJ_ID_BASE_DATA;
    }
    if (flags & OBJ_ID_NEEDS_EXTENDED_DATA)
    {
        flags |= OBJ_ID_EXTENDED_DATA;
    }
    return flags;
}

// The new flags are the complete wanted word, not bits to add: a bit that the old flags have and
// the new ones lack takes its part away. To add one part, pass the current word with that bit set.
// A null object is ignored.
void OBJ_ChangeIdentityFlags(OBJ_GameObject* object, std::uint32_t newFlags, std::uint32_t oldFlags)
{
    if (!object)
    {
        return;
    }
    if (oldFlags == OBJ_CURRENT_FLAGS)
    {
        oldFlags = object->identityFlags;
    }
    // The tables edited below are those of the current world, not of the object's own. With no
    // current world the parts still change and only the filing is skipped.
    WOR_World* world = WOR_CurrentWorld;
    const bool active = object->secondFlags & OBJ_SF_ACTIVE;

    // Containers first; never freed here.
    if (newFlags & OBJ_ID_BONE_LINKS)
    {
        // The arriving branches below read the base and extended data without a null check, so
        // both containers must exist before any part is made. The leaving branches do check, as an
        // object may never have had them.
        newFlags |= OBJ_ID_BONE_ARRAY;
    }
    if (newFlags & OBJ_ID_NEEDS_BASE_DATA)
    {
        newFlags |= OBJ_ID_BASE_DATA;
    }
    if (newFlags & OBJ_ID_NEEDS_EXTENDED_DATA)
    {
        newFlags |= OBJ_ID_EXTENDED_DATA;
    }
    if ((newFlags & OBJ_ID_BASE_DATA) && !object->base)
    {
        object->base = static_cast<OBJ_BaseData*>(OBJ_AllocZeroed(sizeof(OBJ_BaseData)));
    }
    if ((newFlags & OBJ_ID_EXTENDED_DATA) && !object->extended)
    {
        OBJ_CreateExtendedData(object);
    }
    // The visual and the animation record share one slot: the part already there stays.
    if (Arrives(OBJ_ID_ANIMATED, newFlags, oldFlags) && (object->base->visual && (oldFlags & OBJ_ID_VISUAL)))
    {
        newFlags &= ~OBJ_ID_ANIMATED;
    }
    // If both bits arrive on an object with neither part, the animation is dropped and the visual
    // stays. If one part is there and only the other is asked for, the new one is refused and the
    // old one still leaves, so a swap takes two calls: one to remove, one to add.
    if (Arrives(OBJ_ID_VISUAL, newFlags, oldFlags) && ((oldFlags & OBJ_ID_ANIMATED) || (newFlags & OBJ_ID_ANIMATED)))
    {
        newFlags &= (oldFlags & OBJ_ID_ANIMATED) ? ~OBJ_ID_VISUAL : ~OBJ_ID_ANIMATED;
    }
    // Borrowed matrices belong to another object: their block keeps its layout.
    if (oldFlags & OBJ_ID_BORROWED_MATRICES)
    {
        // Putting back the object's own two matrix bits makes ResizeMatrixBlock see no difference
        // and return at once. Otherwise it would free a block that another object owns.
        newFlags = (newFlags & ~(OBJ_ID_INITIAL_MATRIX | OBJ_ID_REFERENCE_MATRIX)) |
                   (object->identityFlags & (OBJ_ID_INITIAL_MATRIX | OBJ_ID_REFERENCE_MATRIX));
    }
    // Must come before the dynamics record is made, which is given an address inside the final
    // block, and before a detach, which may rewrite the initial matrix in it.
    ResizeMatrixBlock(object, newFlags);

    OBJ_BaseData* base = object->base;
    OBJ_ExtendedData* extended = object->extended;
    if (Arrives(OBJ_ID_VISUAL, newFlags, oldFlags) && !base->visual)
    {
        base->visual = static_cast<OBJ_Visual*>(OBJ_AllocZeroed(sizeof(OBJ_Visual)));
        base->visual->flags = OBJ_VISUAL_INITIAL_FLAGS;
    }
    else if (Leaves(OBJ_ID_VISUAL, newFlags, oldFlags) && base && base->visual)
    {
        OBJ_Visual* visual = base->visual;
        // The graphic object, the material and the extras are reached through the visual, so they
        // are released before its memory is freed.
        DISP_ReleaseGraphicObject(visual->graphicObject);
        DISP_ReleaseGraphicObject(visual->material);
        DISP_VisualReleaseExtras(visual, true);
        MEM_Free(visual);
        base->visual = nullptr;
    }

    if (newFlags & OBJ_ID_ANIMATED)
    {
        if (!(oldFlags & OBJ_ID_ANIMATED) || !base->animation)
        {
            base->animation = ANI_Create();
        }
        else if ((newFlags ^ oldFlags) & OBJ_ID_EIGHT_LAYERS)
        {
            ANI_SetLayerCount(base->animation, newFlags & OBJ_ID_EIGHT_LAYERS);
        }
        if (newFlags & OBJ_ID_LAYERED_CONTROLLER)
        {
            ANI_AddLayeredController(base->animation);
        }
        else if (oldFlags & OBJ_ID_LAYERED_CONTROLLER)
        {
            ANI_FreeLayeredController(base->animation);
        }
    }
    else if ((oldFlags & OBJ_ID_ANIMATED) && base && base->animation)
    {
        ANI_Free(base->animation, 0);
        base->animation = nullptr;
    }

    if (Arrives(OBJ_ID_DYNAMIC, newFlags, oldFlags) && !base->dynamics)
    {
        base->dynamics = DYN_Create();
        DYN_InitForObject(base->dynamics, OBJ_TranslationOf(object->matrices));
        // Bit 0x40 of the pass bits takes the lowest bit of the world's dynamics pass counter:
        // counter 7 sets it, counter 8 or no world clears it. The other seven bits stay.
        const std::uint8_t parity = world && (world->passCounters[WOR_PASS_DYNAMICS] & 1) ? 0x40 : 0;
        object->passBits = static_cast<std::uint8_t>((object->passBits & ~0x40) | parity);
    }
    else if (Leaves(OBJ_ID_DYNAMIC, newFlags, oldFlags) && base && base->dynamics)
    {
        DYN_Free(base->dynamics);
        base->dynamics = nullptr;
        if (world && active)
        {
            WOR_Table_Remove(&world->dynamic, object);
        }
    }

    // Taken out before the new word is stored, while the way back in, at the end, waits until
    // after. When the old flags are the object's own, both calls thus see a word without the
    // channel bit.
    if (Arrives(OBJ_ID_CHANNEL, newFlags, oldFlags) && world)
    {
        WOR_RemoveFromPassiveLists(object, world);
    }

    if (Arrives(OBJ_ID_ATTACHED, newFlags, oldFlags))
    {
        if (!base->hierarchy)
        {
            base->hierarchy = static_cast<OBJ_HierarchyData*>(OBJ_AllocZeroed(sizeof(OBJ_HierarchyData)));
            // Zeroed memory is not a neutral transform, so the local matrix has to be set to the
            // identity. No father is set here.
            base->hierarchy->local = MATH_IdentityMatrix;
        }
        // The table holds each active attached object once: a detach done while another world was current
        // leaves this one's entry behind, and a second entry would outlive the one remove of the next detach.
        if (world && active && !WOR_Table_Contains(&world->attached, object))
        {
            WOR_Table_Push(&world->attached, object);
        }
    }
    else if (Leaves(OBJ_ID_ATTACHED, newFlags, oldFlags) && base && base->hierarchy)
    {
        if (world && active)
        {
            WOR_Table_Remove(&world->attached, object);
            WOR_Table_Remove(&world->attachedUnderChannel, object);
        }
        // Without a father the initial matrix has nothing to be relative to, so it is turned into
        // a world matrix first. This reads the hierarchy record and must happen before that record
        // goes.
        if ((newFlags & OBJ_ID_INITIAL_MATRIX) && base->hierarchy->initialFather)
        {
            InitialToWorld(object);
        }
        // An object with borrowed matrices only drops its pointer to the hierarchy record and does
        // not free it.
        if (!(oldFlags & OBJ_ID_BORROWED_MATRICES))
        {
            MEM_Free(base->hierarchy);
        }
        base->hierarchy = nullptr;
    }

    // Either word having the bit is enough, because ChangeBones also has to run when the array
    // leaves, or when it stays and only the links bit changes.
    if (base && ((newFlags | oldFlags) & OBJ_ID_BONE_ARRAY))
    {
        ChangeBones(object, newFlags, oldFlags);
    }

    if (Arrives(OBJ_ID_CUSTOM_DATA, newFlags, oldFlags) && !extended->customData)
    {
        extended->customData = static_cast<OBJ_CustomData*>(OBJ_AllocZeroed(sizeof(OBJ_CustomData)));
    }
    else if (Leaves(OBJ_ID_CUSTOM_DATA, newFlags, oldFlags) && extended)
    {
        MEM_Free(extended->customData);
        extended->customData = nullptr;
    }
    if (Arrives(OBJ_ID_MESSAGE_QUEUE, newFlags, oldFlags) && !extended->messageQueue)
    {
        extended->messageQueue = static_cast<AI_MessageQueue*>(OBJ_AllocZeroed(sizeof(AI_MessageQueue)));
    }
    else if (Leaves(OBJ_ID_MESSAGE_QUEUE, newFlags, oldFlags) && extended)
    {
        AI_Msg_RemoveDelayedFor(object);
        MEM_Free(extended->messageQueue);
        extended->messageQueue = nullptr;
    }

    // A collision map needs a visual. Without one the bit is struck again, so the stored word does
    // not claim a map that was not made. As the visual bit is read after the shared slot was
    // settled, a visual refused above refuses the map too.
    if (Arrives(OBJ_ID_COLLISION_MAP, newFlags, oldFlags))
    {
        if (newFlags & OBJ_ID_VISUAL)
        {
            OBJ_CreateCollisionMap(object);
            object->secondFlags |= OBJ_SF_COLLISION_MAP;
            if (world && world->broadPhase)
            {
                WOR_BroadPhase_Insert(object, world->broadPhase);
                WOR_BroadPhase_Update(world->broadPhase, 0);
            }
        }
        else
        {
            newFlags &= ~OBJ_ID_COLLISION_MAP;
            object->secondFlags &= ~OBJ_SF_COLLISION_MAP;
        }
    }
    else if (Leaves(OBJ_ID_COLLISION_MAP, newFlags, oldFlags) && extended && extended->collision)
    {
        OBJ_FreeCollisionMap(extended->collision);
    }

    // Zone set bits can be kept or lost here but not gained. Losing one loses all: for a mask of
    // bits A and B, old A and B with new A alone clears both and frees the set, while old A with
    // new A and B stores just A.
    newFlags &= ~(OBJ_ID_ZONE_SETS & ~oldFlags);
    if ((oldFlags & OBJ_ID_ZONE_SETS) && (~newFlags & oldFlags & OBJ_ID_ZONE_SETS))
    {
        newFlags &= ~OBJ_ID_ZONE_SETS;
        if (extended && extended->collision)
        {
            OBJ_FreeZoneSet(extended->collision);
        }
    }

    // Asking for the AI bit makes no instance. It makes the pair list, records that in the second
    // flags word and strikes the bit, so the stored word does not claim an AI instance.
    if (Arrives(OBJ_ID_AI, newFlags, oldFlags))
    {
        OBJ_CreatePairList(object);
        object->secondFlags |= OBJ_SF_PAIR_LIST;
        newFlags &= ~OBJ_ID_AI;
    }
    else if (Leaves(OBJ_ID_AI, newFlags, oldFlags) && extended)
    {
        // The pair list survives the AI instance if the second flags word still wants it. The
        // instance itself is freed either way.
        if (!(object->secondFlags & OBJ_SF_WANTS_PAIR_LIST) && extended->collision)
        {
            OBJ_FreePairList(extended->collision);
            object->secondFlags &= ~OBJ_SF_PAIR_LIST;
        }
        AI_FreeInstance(extended->ai, 0);
        extended->ai = nullptr;
        if (world && active)
        {
            WOR_Table_Remove(&world->ai, object);
        }
    }

    // No group is named in this call, so the bit can only be kept or lost; GRP_ObjAttachGroup is
    // what sets it.
    newFlags &= ~(OBJ_ID_GROUP & ~oldFlags);
    if (Leaves(OBJ_ID_GROUP, newFlags, oldFlags))
    {
        // The object still carries its old channel bit here, and the detach reads it to decide
        // whether other channels of the group are removed as well.
        GRP_ObjDetachGroup(object, 0);
    }

    if (Arrives(OBJ_ID_EVENT_TRACKS, newFlags, oldFlags) && !extended->eventTracks)
    {
        extended->eventTracks = EVE_CreateEmptyTrackSet();
    }
    else if (Leaves(OBJ_ID_EVENT_TRACKS, newFlags, oldFlags) && extended)
    {
        EVE_FreeObjectTracks(object);
        if (world && active)
        {
            WOR_Table_Remove(&world->eventTracks, object);
        }
    }

    // These bits may stay on an object that has them, but are not taken on by one that has not.
    newFlags &= ~(OBJ_ID_OBSOLETE & ~oldFlags);

    if (Arrives(OBJ_ID_PART_RECORD, newFlags, oldFlags) && !extended->partRecord)
    {
        OBJ_CreatePartRecord(&extended->partRecord);
    }
    else if (Leaves(OBJ_ID_PART_RECORD, newFlags, oldFlags) && extended)
    {
        MEM_Free(extended->partRecord);
        extended->partRecord = nullptr;
    }

    if (Arrives(OBJ_ID_LINK_TABLE, newFlags, oldFlags) && !extended->linkTable)
    {
        extended->linkTable = static_cast<LST_LinkTable*>(OBJ_AllocZeroed(sizeof(LST_LinkTable)));
    }
    else if (Leaves(OBJ_ID_LINK_TABLE, newFlags, oldFlags) && extended && extended->linkTable)
    {
        OBJ_FreeLinkTable(extended->linkTable);
        extended->linkTable = nullptr;
    }

    if (Arrives(OBJ_ID_GRAPHIC_OBJECT, newFlags, oldFlags) && !extended->graphicObject)
    {
        extended->graphicObject = DISP_NewGraphicObject(DISP_TYPE_LIGHT);
        // The object takes its own hold on the new graphic object, which the release in the
        // leaving branch gives back.
        DISP_RetainGraphicObject(extended->graphicObject);
    }
    else if (Leaves(OBJ_ID_GRAPHIC_OBJECT, newFlags, oldFlags) && extended)
    {
        DISP_ReleaseGraphicObject(extended->graphicObject);
        extended->graphicObject = nullptr;
        // Unlike the other table removals, this one does not ask whether the object is active.
        if (world)
        {
            WOR_Table_Remove(&world->passive[0], object);
        }
    }

    const bool volumeChanges = (newFlags ^ oldFlags) & OBJ_ID_LARGE_VOLUME;
    if (volumeChanges)
    {
        ResizeVolume(object, newFlags);
    }

    // From here on the object's word describes its new parts. Storing it earlier would mislead
    // ResizeMatrixBlock, which reads the old layout from it.
    object->identityFlags = newFlags;
    // Arriving dynamics and event tracks were not filed above, only leaving ones were taken out.
    // The active table learns of either change here.
    if (world && active && ((newFlags ^ oldFlags) & (OBJ_ID_DYNAMIC | OBJ_ID_AI | OBJ_ID_EVENT_TRACKS)))
    {
        WOR_Table_RecordFlags(&world->active, object);
    }
    if (Leaves(OBJ_ID_CHANNEL, newFlags, oldFlags) && world)
    {
        WOR_AddToPassiveLists(object, world);
    }
    // Recomputed only now, when the stored word and the size of the new block agree again.
    if (volumeChanges)
    {
        COL_ComputeBoundingVolume(object, 0, COL_VOLUME_KEEP);
    }
}

// With state bits 0x5 and bits 0x6, mode 0 gives true, as 0x4 is shared, and mode 1 gives false.
// With bits 0x2, mode 0 gives false and mode 1 true.
bool OBJ_TestStateBits(const OBJ_GameObject* object, int mode, std::uint8_t bits)
{
    return (mode & 1) ? (object->stateBits & bits) == 0 : (object->stateBits & bits) != 0;
}

void OBJ_ChangeStateBits(OBJ_GameObject* object, int mode, std::uint8_t bits)
{
    object->stateBits = (mode & 1) ? static_cast<std::uint8_t>(object->stateBits & ~bits)
                                   : static_cast<std::uint8_t>(object->stateBits | bits);
}

void OBJ_SetStateBits(OBJ_GameObject* object, int mode, std::uint8_t bits)
{
    // Flipping bit 0 of the mode swaps the two operations: mode 0 clears the bits, mode 1 sets
    // them.
    OBJ_ChangeStateBits(object, mode ^ 1, bits);
}

// Does nothing when the other object has no world or the same one, so an object never loses its
// world here. Only objects made at run time move between the worlds' object tables; for others
// just the pointer changes.
void OBJ_SetWorldFromObject(OBJ_GameObject* object, const OBJ_GameObject* other)
{
    WOR_World* world = other->world;
    if (!world || world == object->world)
    {
        return;
    }
    if (object->identityFlags & OBJ_ID_GENERATED)
    {
        if (object->world)
        {
            WOR_Table_Remove(&object->world->allObjects, object);
        }
        if (!WOR_Table_Contains(&world->allObjects, object))
        {
            WOR_Table_Push(&world->allObjects, object);
        }
        // A copy placed by an object of a world merged into the super world stays in the super world's
        // tables, as its placer does: it carries the merge marker too, so that its control flags file it
        // there (else a copy shown after its making would go into the merged world's lists, which no view
        // draws).
        if (other->passBits & OBJ_STATE_MERGED)
        {
            object->passBits |= OBJ_STATE_MERGED;
        }
    }
    // Set last, because the removal above needs the old world.
    object->world = world;
}

void OBJ_SetControlFlags(OBJ_GameObject* object, std::uint32_t flags)
{
    constexpr std::uint32_t kStateHidden = 0x4;
    constexpr std::uint32_t kBroadPhaseBit = 0x80;
    const std::uint32_t old = object->secondFlags;
    // Only the upper half is replaced: old 0x00200085 with flags 0x00400010 gives 0x00400085. The
    // old word is kept aside since the tests below look for changes against it.
    object->secondFlags = (old & 0xFFFF) | (flags & 0xFFFF0000);
    // A merged object's own world is the file it came from: the super world's tables hold it.
    WOR_World* world = object->world && !(object->passBits & OBJ_STATE_MERGED) ? object->world : WOR_CurrentWorld;
    if (!world)
    {
        return;
    }
    if (flags & OBJ_SF_REMOVED)
    {
        WOR_DeactivateObject(object, world);
    }
    if (flags & OBJ_SF_HIDDEN)
    {
        WOR_RemoveFromPassiveLists(object, world);
        // This bit lies in the lower half, which the replacement above leaves alone, so it has to
        // be set and cleared by hand to follow the hidden flag.
        object->secondFlags |= kStateHidden;
    }
    if (!(old & kBroadPhaseBit) && (flags & kBroadPhaseBit) && world->broadPhase)
    {
        WOR_BroadPhase_Insert(object, world->broadPhase);
        WOR_BroadPhase_Update(world->broadPhase, 0);
    }
    // Activating and re-filing happen only on a change, so clearing a flag that was not set does
    // nothing. If both flags are cleared at once, the object is activated first and then put into
    // the passive lists.
    if ((old & OBJ_SF_REMOVED) && !(flags & OBJ_SF_REMOVED))
    {
        WOR_ActivateObject(object, world);
    }
    if ((old & OBJ_SF_HIDDEN) && !(flags & OBJ_SF_HIDDEN))
    {
        WOR_AddToPassiveLists(object, world);
        object->secondFlags &= ~kStateHidden;
    }
}
