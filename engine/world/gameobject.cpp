/*
 * Builds, duplicates, refreshes and frees game objects. An object's identity flags say which
 * blocks it has (extra matrices, base data, extended data and the parts inside them), and
 * creation, copying and freeing all go by these flags, so flags and pointers must change together.
 * Duplicate first creates an object with the source's flags, then fills in its blocks one by one.
 * Remove works the other way: it first takes the object out of the systems that refer to it, while
 * its blocks still exist, then frees the blocks and lastly the object. Reinit brings an object up
 * to date after its fathers.
 */
#include "engine/world/gameobject.h"
#include "engine/gfx/effect.h"

#include "engine/ai/aiinstance.h"
#include "engine/base/vec3.h"
#include "engine/collision/collision.h"
#include "engine/collision/raycast.h"
#include "engine/collision/volume.h"
#include "engine/display/textureuser.h"
#include "engine/display/visual.h"
#include "engine/loading/handles.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/modifiers/modifier.h"
#include "engine/sound/soundglue.h"
#include "engine/world/animation.h"
#include "engine/world/broadphase.h"
#include "engine/world/channellist.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/forcefield.h"
#include "engine/world/hierarchy.h"
#include "engine/world/liveobjects.h"
#include "engine/world/objectdump.h"
#include "engine/world/objflags.h"
#include "engine/world/objgroup.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"
#include "engine/world/recorder.h"
#include "engine/world/rooms.h"
#include "engine/world/scriptmenuhooks.h"
#include "engine/world/streamingyield.h"
#include "engine/world/visualring.h"
#include "engine/world/voicemessages.h"
#include "engine/world/world.h"
#include "engine/world/worlddrop.h"
#include "engine/world/worldload.h"
#include "engine/world/worldsetup.h"
#include "pc/render/pcshadowmanager.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
float g_sightRates[3] = {0.0f, 0.0f, 0.0f};
// Set only while OBJ_Reinit works on one object, so that code called from there can ask which one
// it is; null otherwise.
OBJ_GameObject* g_reinitObject = nullptr;

// The second-flag bits a duplicate takes from its source.
constexpr std::uint32_t kCopiedSecondFlags = 0x0080FF00;
// Extended flags that give an object a rewind entry.
constexpr std::uint16_t kRecordedExtendedFlags = 0xFFE3;

// Needed because the matrix block comes from an allocation that is not cleared.
void InitIdentity(MATH_Matrix* matrices, int count)
{
    for (int i = 0; i < count; ++i)
    {
        matrices[i] = MATH_IdentityMatrix;
    }
}

OBJ_Visual* NewVisual()
{
    auto* visual = static_cast<OBJ_Visual*>(OBJ_AllocZeroed(sizeof(OBJ_Visual)));
    visual->flags = OBJ_VISUAL_INITIAL_FLAGS;
    return visual;
}

// Does nothing unless the caller allowed yielding; the step number tells the four points in the
// removal apart.
void RemoveYield(int yield, std::uint32_t step)
{
    if (yield)
    {
        LOA_Yield("OBJ_GameObject_Remove", step);
    }
}

void CopyVisual(OBJ_BaseData* base, const OBJ_Visual* source)
{
    if (!base->visual)
    {
        base->visual = NewVisual();
    }
    DISP_VisualCopy(source, base->visual, true, false);
}

// The target must be fresh from creation: entries it already had would not be freed. With no bones
// in the source, the copy keeps its empty array.
void CopyBones(OBJ_GameObject* copy, const OBJ_GameObject* source)
{
    const OBJ_BoneArray* from = source->base->bones;
    OBJ_BoneArray* to = copy->base ? copy->base->bones : nullptr;
    if (!from || !to || from->count == 0)
    {
        return;
    }
    // The flag decides what the entries are, so it also decides their size. The copy was created
    // with the same flag and will read them the same way.
    const std::size_t size = std::size_t{from->count} *
                             (source->identityFlags & OBJ_ID_BONE_LINKS ? sizeof(OBJ_BoneLink) : sizeof(MATH_Matrix));
    to->entries = MEM_GetDefaultAllocator()->MallocOrThrow(size);
    std::memcpy(to->entries, from->entries, size);
    to->count = from->count;
}

// Copies the optional parts one by one, each under its identity flag. Some parts are left out on
// purpose of the layout: the message queue, for one, is the empty one that creation gave the copy.
void CopyExtended(OBJ_GameObject* copy, const OBJ_GameObject* source)
{
    const OBJ_ExtendedData* from = source->extended;
    OBJ_ExtendedData* to = copy->extended;
    to->extendedBitsLoaded = from->extendedBitsLoaded;
    to->aiState = from->aiState;
    MDF_CopyModifierList(copy, from->modifiers);
    const std::uint32_t flags = source->identityFlags;
    if (flags & OBJ_ID_AI)
    {
        AI_CloneInstance(const_cast<OBJ_GameObject*>(source), copy);
    }
    if ((flags & OBJ_ID_EVENT_TRACKS) && from->eventTracks)
    {
        to->eventTracks = EVE_CloneTrackSet(from->eventTracks);
    }
    if ((flags & OBJ_ID_PART_RECORD) && from->partRecord)
    {
        // Drops a record the copy may already have, so that the new one does not leak it.
        MEM_Free(to->partRecord);
        to->partRecord = nullptr;
        OBJ_CopyPartRecord(from->partRecord, &to->partRecord);
    }
    if (flags & OBJ_ID_GRAPHIC_OBJECT)
    {
        // Shared, with a use of its own: each of the two objects releases it on removal.
        to->graphicObject = from->graphicObject;
        DISP_RetainGraphicObject(to->graphicObject);
    }
    if ((flags & OBJ_ID_ZONE_SETS) && from->collision && from->collision->zones)
    {
        OBJ_CopyZoneSet(copy, source);
    }
    if ((flags & OBJ_ID_COLLISION_MAP) && from->collision && from->collision->map)
    {
        OBJ_CopyCollisionMap(copy, source);
    }
    if ((flags & OBJ_ID_CUSTOM_DATA) && from->customData)
    {
        if (!to->customData)
        {
            to->customData = static_cast<OBJ_CustomData*>(OBJ_AllocZeroed(sizeof(OBJ_CustomData)));
        }
        *to->customData = *from->customData;
    }
}

// The flags are tested as well as the pointers, matching creation, where a visual and an animation
// are alternatives.
void FreeBaseData(OBJ_GameObject* object)
{
    OBJ_BaseData* base = object->base;
    const std::uint32_t flags = object->identityFlags;
    if ((flags & OBJ_ID_VISUAL) && base->visual)
    {
        OBJ_FreeVisual(base->visual);
    }
    if ((flags & OBJ_ID_ANIMATED) && base->animation)
    {
        ANI_Free(base->animation, 0);
    }
    base->visual = nullptr;
    DYN_Free(base->dynamics);
    // With borrowed matrices the hierarchy block is not this object's to free, just as the
    // matrices are not in OBJ_GameObject_Remove.
    if (!(flags & OBJ_ID_BORROWED_MATRICES))
    {
        MEM_Free(base->hierarchy);
    }
    if (base->bones)
    {
        // The entries go first, as their address is stored in the block freed next.
        MEM_Free(base->bones->entries);
        MEM_Free(base->bones);
    }
    MEM_Free(base);
    object->base = nullptr;
}

// Several calls here take the object and reach their part through object->extended, so the block
// is freed, and the pointer cleared, after them.
void FreeExtendedData(OBJ_GameObject* object)
{
    OBJ_ExtendedData* extended = object->extended;
    // The engine keeps no table of tracked objects (nothing sets the global registration word), so no
    // reference to the object is left to clear.
    if (object->identityFlags & OBJ_ID_GROUP)
    {
        GRP_ObjDetachGroup(object, 0);
    }
    if (extended->ai)
    {
        AI_FreeInstance(extended->ai, 0);
        extended->ai = nullptr;
    }
    EVE_FreeObjectTracks(object);
    if (extended->linkTable)
    {
        OBJ_FreeLinkTable(extended->linkTable);
    }
    if (object->identityFlags & OBJ_ID_GRAPHIC_OBJECT)
    {
        // Gives back the use that CopyExtended takes for a duplicate.
        DISP_ReleaseGraphicObject(extended->graphicObject);
    }
    MEM_Free(extended->customData);
    MEM_Free(extended->soundData);
    MEM_Free(extended->messageQueue);
    if (extended->forceReceiver)
    {
        // Destroy and not MEM_Free: the receiver has to give back its uses of force sources.
        extended->forceReceiver->Destroy();
    }
    if (extended->collision)
    {
        OBJ_FreeCollisionRecord(object);
    }
    MDF_DestroyChain(extended->modifiers);
    MEM_Free(extended->partRecord);
    MEM_Free(extended);
    object->extended = nullptr;
}
} // namespace

// The block's order is the current matrix, then the initial one, then the reference one, with no
// gap for one that is absent.
int OBJ_MatrixCount(std::uint32_t identityFlags)
{
    return 1 + ((identityFlags & OBJ_ID_INITIAL_MATRIX) ? 1 : 0) + ((identityFlags & OBJ_ID_REFERENCE_MATRIX) ? 1 : 0);
}

MATH_Matrix* OBJ_GetInitialMatrix(OBJ_GameObject* object)
{
    return object->identityFlags & OBJ_ID_INITIAL_MATRIX ? object->matrices + 1 : nullptr;
}

// The reference matrix comes last. Alone with the current matrix it has index 1, and with an
// initial matrix before it index 2, so a change to the initial-matrix flag also moves it.
MATH_Matrix* OBJ_GetReferenceMatrix(OBJ_GameObject* object)
{
    return object->identityFlags & OBJ_ID_REFERENCE_MATRIX
               ? object->matrices + OBJ_MatrixCount(object->identityFlags) - 1
               : nullptr;
}

// Allocates exactly the parts the completed flags call for; the others stay null because the
// blocks are zeroed. The object is not entered in a world here.
OBJ_GameObject* OBJ_GameObject_Create(std::uint32_t identityFlags)
{
    // Comes before all else, as the tests below and the stored flags must use the completed set.
    identityFlags = OBJ_CompleteIdentityFlags(identityFlags);
    auto* object = static_cast<OBJ_GameObject*>(OBJ_AllocZeroed(sizeof(OBJ_GameObject)));
    OBJ_NoteLive(object);
    object->identityFlags = identityFlags;
    object->broadPhaseIndex = OBJ_NO_BROAD_PHASE_INDEX;
    object->byte16 = 16;

    const int matrixCount = OBJ_MatrixCount(identityFlags);
    object->matrices = static_cast<MATH_Matrix*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MATH_Matrix) * static_cast<std::size_t>(matrixCount)));
    InitIdentity(object->matrices, matrixCount);

    if (identityFlags & OBJ_ID_BASE_DATA)
    {
        OBJ_BaseData* base = object->base = static_cast<OBJ_BaseData*>(OBJ_AllocZeroed(sizeof(OBJ_BaseData)));
        if (identityFlags & OBJ_ID_VISUAL)
        {
            base->visual = NewVisual();
            base->visual->flagByte |= 0x08;
        }
        else if (identityFlags & OBJ_ID_ANIMATED)
        {
            base->animation = ANI_Create();
            if (identityFlags & OBJ_ID_LAYERED_CONTROLLER)
            {
                ANI_AddLayeredController(base->animation);
            }
        }
        if (identityFlags & OBJ_ID_DYNAMIC)
        {
            base->dynamics = DYN_Create();
            // Takes the object's translation, so the matrices must be allocated and set by now.
            DYN_InitForObject(base->dynamics, OBJ_TranslationOf(object->matrices));
        }
        if (identityFlags & OBJ_ID_ATTACHED)
        {
            base->hierarchy = static_cast<OBJ_HierarchyData*>(OBJ_AllocZeroed(sizeof(OBJ_HierarchyData)));
            base->hierarchy->local = MATH_IdentityMatrix;
        }
        if (identityFlags & OBJ_ID_BONE_ARRAY)
        {
            base->bones = static_cast<OBJ_BoneArray*>(OBJ_AllocZeroed(sizeof(OBJ_BoneArray)));
        }
    }

    // Every object gets a volume, whatever its flags; the large-volume flag fixes the block's size
    // for as long as the block lives.
    object->volume = static_cast<OBJ_BoundingVolume*>(
        OBJ_AllocZeroed(identityFlags & OBJ_ID_LARGE_VOLUME ? OBJ_LARGE_VOLUME_SIZE : OBJ_SMALL_VOLUME_SIZE));

    if (identityFlags & OBJ_ID_EXTENDED_DATA)
    {
        OBJ_CreateExtendedData(object);
        if (identityFlags & (OBJ_ID_COLLISION_MAP | OBJ_ID_ZONE_SETS))
        {
            OBJ_EnsureCollisionRecord(object);
        }
        if (identityFlags & OBJ_ID_AI)
        {
            // The flag records that the list exists, which lets OBJ_GameObject_Duplicate avoid
            // making a second one.
            object->secondFlags |= OBJ_SF_PAIR_LIST;
            OBJ_CreatePairList(object);
        }
        if (identityFlags & OBJ_ID_MESSAGE_QUEUE)
        {
            object->extended->messageQueue = static_cast<AI_MessageQueue*>(OBJ_AllocZeroed(sizeof(AI_MessageQueue)));
        }
    }
    return object;
}

// Replaces the pointer without freeing an earlier block, so it is for objects that have none;
// OBJ_EnsureExtendedData makes that check. It does not set the identity flag either. The two
// values set here are those whose default is not zero.
OBJ_ExtendedData* OBJ_CreateExtendedData(OBJ_GameObject* object)
{
    auto* extended = static_cast<OBJ_ExtendedData*>(OBJ_AllocZeroed(sizeof(OBJ_ExtendedData)));
    extended->aiState = 127;
    extended->timeFactor = 1.0f;
    object->extended = extended;
    return extended;
}

void OBJ_EnsureExtendedData(OBJ_GameObject* object)
{
    if (!(object->identityFlags & OBJ_ID_EXTENDED_DATA))
    {
        OBJ_CreateExtendedData(object);
        object->identityFlags |= OBJ_ID_EXTENDED_DATA;
    }
}

// Gives the object an array of count zeroed entries, links or matrices, and drops what it had. A
// count of 0 leaves the array block in place with null entries.
void OBJ_AllocBoneArray(OBJ_GameObject* object, std::uint32_t count, bool links)
{
    if (object->base && object->base->bones && object->base->bones->count)
    {
        MEM_Free(object->base->bones->entries);
        MEM_Free(object->base->bones);
        object->base->bones = nullptr;
        // With the old block freed, the flags must go too; otherwise the change below would take
        // the object to have a bone array already.
        object->identityFlags &= ~(OBJ_ID_BONE_ARRAY | OBJ_ID_BONE_LINKS);
    }
    OBJ_ChangeIdentityFlags(
        object, (object->identityFlags & ~OBJ_ID_BONE_LINKS) | OBJ_ID_BONE_ARRAY | (links ? OBJ_ID_BONE_LINKS : 0),
        OBJ_CURRENT_FLAGS);
    // Fetched after the flag change, because the earlier array, or the whole base data, may not
    // have existed before it.
    OBJ_BoneArray* bones = object->base->bones;
    MEM_Free(bones->entries);
    const std::size_t size = std::size_t{count} * (links ? sizeof(OBJ_BoneLink) : sizeof(MATH_Matrix));
    bones->entries = count ? OBJ_AllocZeroed(size) : nullptr;
    bones->count = count;
}

// Makes a new object with the source's flags and its own copies of most parts; the group and the
// graphic object are shared, with a use taken for each. A position replaces the translation alone,
// so rotation and scale stay the source's.
OBJ_GameObject* OBJ_GameObject_Duplicate(WOR_World* world, OBJ_GameObject* source, int registerInWorld, int copyExtra,
                                         const MATH_Vector* position)
{
    OBJ_GameObject* copy = OBJ_GameObject_Create(source->identityFlags | OBJ_ID_GENERATED);
    // The link table is not copied, so the flag must not claim one.
    copy->identityFlags &= ~OBJ_ID_LINK_TABLE;
    ENG_NoteCopy(copy, source);

    copy->stateBits = source->stateBits;
    copy->passBits = source->passBits & ~OBJ_STATE_MERGED;
    copy->byteA = source->byteA;
    copy->byteB = source->byteB;
    copy->byte16 = source->byte16;
    copy->thirdFlags = source->thirdFlags;

    // Takes the masked bits from the source and the rest from the new object: with 0x00801234 in
    // the source and 0x00000005 in the copy, the result is 0x00801205.
    std::uint32_t second = (copy->secondFlags & ~kCopiedSecondFlags) | (source->secondFlags & kCopiedSecondFlags);
    second |= OBJ_SF_PRESENT;
    if (copyExtra)
    {
        second |= source->secondFlags & 0x60000000;
    }
    second |= source->secondFlags & (0x1000000 | 0x2000000 | OBJ_SF_COLLISION_MAP);
    copy->secondFlags = second;
    if (source->secondFlags & OBJ_SF_WANTS_PAIR_LIST)
    {
        copy->secondFlags |= OBJ_SF_WANTS_PAIR_LIST;
        // Passes over a copy that already shows a list, as one with AI does from creation.
        if (!(copy->secondFlags & OBJ_SF_PAIR_LIST))
        {
            OBJ_CreatePairList(copy);
            copy->secondFlags |= OBJ_SF_PAIR_LIST;
        }
    }
    if (source->extended && copy->extended)
    {
        copy->extended->extendedFlags = source->extended->extendedFlags;
        copy->extended->words[0] = copy->extended->words[1] = 0xFFFF;
    }

    copy->matrices[0] = source->matrices[0];
    if (position)
    {
        MATH_SetTranslation(copy->matrices, position);
    }
    if (MATH_Matrix* initial = OBJ_GetInitialMatrix(copy))
    {
        *initial = *OBJ_GetInitialMatrix(source);
        if (position)
        {
            MATH_SetTranslation(initial, position);
        }
    }
    // Filled from the source's current matrix, not its reference matrix, so the copy's reference
    // is the place where it starts.
    if (MATH_Matrix* reference = OBJ_GetReferenceMatrix(copy))
    {
        *reference = source->matrices[0];
        if (position)
        {
            MATH_SetTranslation(reference, position);
        }
    }

    if (source->base && copy->base)
    {
        if ((source->identityFlags & OBJ_ID_VISUAL) && source->base->visual)
        {
            CopyVisual(copy->base, source->base->visual);
        }
        // Copied by value: the copy has the same father and the same local matrix as the source.
        if (source->base->hierarchy && copy->base->hierarchy)
        {
            *copy->base->hierarchy = *source->base->hierarchy;
        }
        if (source->base->bones)
        {
            CopyBones(copy, source);
        }
    }
    if ((source->identityFlags & OBJ_ID_GROUP) && source->extended && copy->extended)
    {
        copy->extended->group = source->extended->group;
        if (copy->extended->group)
        {
            // The copy's own use of the shared group, as its removal detaches it separately.
            GRP_UseGroup(copy->extended->group);
        }
    }
    COL_CopyBoundingVolume(source, copy);
    if (source->extended && copy->extended)
    {
        CopyExtended(copy, source);
    }
    if ((source->identityFlags & OBJ_ID_ANIMATED) && source->base && source->base->animation && copy->base)
    {
        ANI_CopyAnimation(world, copy, source);
    }
    // Comes after the parts are filled in, so the world receives a finished object. The recorder
    // is told in either case.
    if (registerInWorld)
    {
        WOR_SetUpObject(world, copy, 1);
    }
    VCR_AddObject(ENG_Recorder, copy);
    return copy;
}

// Accepts null. The order matters: whatever may still read the object runs before its blocks go,
// and the tables keyed by its address are cleaned just before the object itself is freed.
void OBJ_GameObject_Remove(OBJ_GameObject* object, int yield)
{
    if (!object)
    {
        return;
    }
    WOR_ForgetDroppedSpawnedObject(object);
    // Effects only refer to objects: an effect whose owner goes stays and plays on.
    GFX_ForgetObject(object);
    g_PCShadowManager.ForgetOwner(object);
    // Says whether this call is the one that must close the removal, which it does at the very
    // end.
    const bool endsRemoval = OBJ_BeginRemoval(object);
    // Removal always leaves the broad phase, whatever the caller did.
    if (object->broadPhaseIndex != OBJ_NO_BROAD_PHASE_INDEX && object->world)
    {
        WOR_BroadPhase_Remove(object, object->world);
    }
    SNDG_ForgetListenerObject(object);
    if (AI_Glob_GetObject(0) == object)
    {
        AI_Glob_ClearObject(0);
    }
    else if (AI_Glob_GetObject(1) == object)
    {
        AI_Glob_ClearObject(1);
    }
    {
        // The event can run the object's AI, which must see it whole, so it comes before the AI
        // forgets the object. Yielding is switched off meanwhile, whatever the yield argument
        // says, and the earlier setting is put back.
        const bool yieldSwitch = DynamicLoading_YieldSwitch();
        DynamicLoading_SetYieldSwitch(false);
        AI_RaiseEvent(object, 6);
        DynamicLoading_SetYieldSwitch(yieldSwitch);
    }
    AI_ForgetObject(object);
    // The script menu elements it made send messages to it and play sounds on it: they go with it.
    ENG_RemoveScriptMenuElements(object);
    RemoveYield(yield, 0);
    AI_Msg_RemoveDelayedFor(object);
    if ((object->identityFlags & (OBJ_ID_COLLISION_MAP | OBJ_ID_ZONE_SET_A)) && WOR_CurrentWorld)
    {
        COL_RemoveObjectReports(object, WOR_CurrentWorld);
    }
    // Any object can be a ray hit (casts against visuals need no collision part).
    COL_ForgetObject(WOR_CurrentWorld, object);
    // The object may belong to a world other than the current one; both must drop it, and the test
    // avoids doing the same world twice.
    if (object->world != WOR_CurrentWorld)
    {
        COL_ForgetObject(object->world, object);
    }
    RemoveYield(yield, 1);
    if (VoiceMessageManager* voices = SNDG_GetVoiceMessages(); voices && SNDG_IsSoundActive())
    {
        voices->Remove(object);
    }
    // The mask leaves out bits 2 to 4: extended flags of 0x0008 alone skip this call, while 0x0020
    // makes it. VCR_ForgetObject runs in either case.
    if (object->extended && (object->extended->extendedFlags & kRecordedExtendedFlags))
    {
        VCR_RemoveObject(ENG_Recorder, object);
    }
    VCR_ForgetObject(ENG_Recorder, object);
    RemoveYield(yield, 2);
    SNDG_StopObjectSounds(object, 1);
    SNDG_StopObjectSounds(object, 2);
    RemoveYield(yield, 3);
    if (!(object->identityFlags & OBJ_ID_BORROWED_MATRICES))
    {
        MEM_Free(object->matrices);
    }
    // From here on the object has no place: nothing called below may read its matrices.
    object->matrices = nullptr;
    if (object->secondFlags & OBJ_SF_IN_ROOM)
    {
        ROOM_RemoveObject(ROOM_GetManager(), object);
    }
    if (object->base)
    {
        FreeBaseData(object);
    }
    if (object->extended)
    {
        FreeExtendedData(object);
    }
    MEM_Free(object->volume);
    // These go by address. The allocator may give the same address to a new object, and an entry
    // left behind would then refer to the wrong one.
    WOR_ForgetVisitedObject(object);
    GRP_ForgetObject(object);
    ANI_ForgetChannelObject(object);
    ENG_ForgetCopy(object);
    LOA_ClearHandleAddress(object);
    LOA_ForgetAddress(object);
    OBJ_NoteGone(object);
    MEM_Free(object);
    if (endsRemoval)
    {
        OBJ_EndRemoval();
    }
}

// Refreshes the fathers as well as the object, topmost first. For A with father B and grandfather
// C the chain is A, B, C, and the second loop runs it backwards as C, B, A.
void OBJ_Reinit(OBJ_GameObject* object)
{
    // Fathers first, up a chain of bounded length: a cycle in the data ends the walk.
    OBJ_GameObject* chain[OBJ_MAX_CHAIN];
    int depth = 0;
    for (OBJ_GameObject* o = object; o && depth < OBJ_MAX_CHAIN; ++depth)
    {
        chain[depth] = o;
        // A channel object ends the climb even if it has a father, so that father is not
        // refreshed.
        if ((o->identityFlags & OBJ_ID_CHANNEL) || !OBJ_HasFather(o))
        {
            // The break skips the loop's own increment, and this entry must still be counted.
            ++depth;
            break;
        }
        o = o->base->hierarchy->father;
        // Compares the next father with those already stored. If A's father is B and B's is A, the
        // walk stops with A and B, each refreshed once.
        for (int i = 0; i <= depth && o; ++i)
        {
            if (chain[i] == o)
            {
                o = nullptr;
            }
        }
    }
    for (int i = depth - 1; i >= 0; --i)
    {
        OBJ_GameObject* o = chain[i];
        g_reinitObject = o;
        // A father's matrices are already current at this point, thanks to the order of the walk.
        OBJ_UpdateMatrices(o);
        if (o->base)
        {
            // Cleared before the modifiers are re-initialised, so an override set during that step
            // is kept.
            o->base->materialOverride = nullptr;
            if ((o->identityFlags & OBJ_ID_VISUAL) && o->base->visual)
            {
                DISP_ReinitGraphicObject(o->base->visual->graphicObject);
                DISP_ReinitGraphicObject(o->base->visual->material);
                o->base->visual->flagByte |= 0x08;
            }
        }
        MDF_ReinitAll(o);
        if (o->extended && o->extended->forceReceiver)
        {
            // Makes the receiver let go of its sources: one that follows an object looks its
            // source up again, and a zone receiver starts empty.
            o->extended->forceReceiver->Refresh();
        }
        g_reinitObject = nullptr;
    }
}

OBJ_GameObject* OBJ_ReinitObject()
{
    return g_reinitObject;
}

// Finishes the parts that could not be completed while loading. The AI instance is prepared before
// it is reset, and event tracks are attached with a use added for this object.
void OBJ_InitAfterLoad(OBJ_GameObject* object)
{
    OBJ_ExtendedData* extended = object->extended;
    if ((object->identityFlags & OBJ_ID_AI) && extended && extended->ai)
    {
        AI_PrepareInstance(extended->ai);
        AI_ResetInstance(extended->ai, false);
    }
    if (object->identityFlags & OBJ_ID_EVENT_TRACKS)
    {
        EVE_AttachTrackSet(object, 1);
    }
    if ((object->identityFlags & OBJ_ID_ANIMATED) && object->base && object->base->animation)
    {
        ANI_ResolveTrackLists(object->base->animation);
    }
}

// Gives null for an object without a visual. No use is taken on the result, so a caller that keeps
// it must retain it.
DISP_GraphicObject* OBJ_GetGraphicObject(const OBJ_GameObject* object)
{
    if (!(object->identityFlags & OBJ_ID_VISUAL) || !object->base || !object->base->visual)
    {
        return nullptr;
    }
    return object->base->visual->graphicObject;
}

void OBJ_SetSightSmoothingRates(float first, float second, float third)
{
    g_sightRates[0] = first;
    g_sightRates[1] = second;
    g_sightRates[2] = third;
}

// Points at the shared three values themselves, so a later OBJ_SetSightSmoothingRates shows
// through a pointer that was kept.
const float* OBJ_SightSmoothingRates()
{
    return g_sightRates;
}
