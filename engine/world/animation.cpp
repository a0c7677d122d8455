/*
 * Manages the animation record hung on an animated object, from creation through duplication and
 * reset to release, along with the channel objects that follow its bones. Functions that take an
 * object reach the record through ANI_Get and mostly do nothing when it gives null. Skeletons,
 * channel lists and maps can be shared between records, so a record takes and gives back uses of
 * them, and its "own" fields keep aside what a borrowed list or skeleton has replaced. Channel
 * matrices are worked out relative to the animated object first and only then placed in the world,
 * with a father's bone matrix needed before its child's.
 */
#include "engine/world/animation.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/lightowner.h"
#include "engine/loading/handles.h"
#include "engine/loading/loaderhooks.h"
#include "engine/world/anilayered.h"
#include "engine/world/aniplayer.h"
#include "engine/world/anistep.h"
#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objflags.h"
#include "engine/world/objlists.h"
#include "engine/world/skeleton.h"
#include "engine/world/worldtables.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>

namespace
{
// As an id, asks ANI_GetChannelObject for the first visible channel instead of a mapped one.
constexpr std::uint8_t kAnyChannel = 255;

// The zero fill gives every pointer, count and flag of a new record its empty state, so ANI_Create
// writes only the fields whose start value is not zero.
void* AllocZeroed(std::size_t bytes)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(bytes);
    std::memset(block, 0, bytes);
    return block;
}

// Lets the loader take a turn between two stages of ANI_Free; step tells the stages apart, and a
// yield of 0 makes the release run straight through.
void FreeRecordYield(int yield, std::uint32_t step)
{
    if (yield)
    {
        LOA_Yield("ANI_Free", step);
    }
}

// The attached flag decides, not the pointer: a father still stored in the hierarchy data of an
// unattached object does not count.
OBJ_GameObject* CurrentFather(const OBJ_GameObject* object)
{
    const OBJ_HierarchyData* hierarchy = object->base ? object->base->hierarchy : nullptr;
    return (object->identityFlags & OBJ_ID_ATTACHED) && hierarchy ? hierarchy->father : nullptr;
}

// Multiplies each reference matrix of the object by d on the right.
void CarryReferences(OBJ_GameObject* object, const MATH_Matrix& d)
{
    ANI_AnimData* animation = ANI_Get(object);
    MATH_Matrix* reference = OBJ_GetReferenceMatrix(object);
    MATH_Matrix product;
    if (reference)
    {
        MATH_MatrixMul(&product, reference, &d);
        *reference = product;
    }
    // The second player has a reference of its own, so during a transition it must take the same
    // change or the pose being left would jump away from the current one.
    if (animation && (animation->playFlags & ANI_PLAY_TRANSITION) && ANI_HasPlayer(animation->players[1]))
    {
        MATH_Matrix& transition = animation->players[1]->reference;
        MATH_MatrixMul(&product, &transition, &d);
        transition = product;
    }
}

// Row 3 of the matrix holds the translation. The matrix keeps flags about its contents, so they
// are refreshed after the direct write.
void Translate(MATH_Matrix* m, const MATH_Vector& d)
{
    m->m[3][0] += d.x;
    m->m[3][1] += d.y;
    m->m[3][2] += d.z;
    MATH_MatrixUpdateFlags(m);
}
} // namespace

ANI_AnimData* ANI_Create()
{
    auto* animation = static_cast<ANI_AnimData*>(AllocZeroed(sizeof(ANI_AnimData)));
    animation->actionId = ACT_NONE;
    animation->transition.action = ACT_NONE;
    animation->nextAction = ACT_NONE;
    animation->item = ACT_NO_ITEM;
    animation->display.flags = OBJ_DISPLAY_OVERRIDE;
    animation->defaultAnimationKey = animation->channelTableKey = animation->skeletonKey = 0xFFFFFFFF;
    return animation;
}

// Null covers a null object, one without the animated flag and one without base data, so callers
// need only this one check.
ANI_AnimData* ANI_Get(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_ANIMATED) && object->base ? object->base->animation : nullptr;
}

// Releases what the record holds and then the record itself, which must not be used afterwards. A
// null record is accepted.
void ANI_Free(ANI_AnimData* animation, int yield)
{
    if (!animation)
    {
        return;
    }
    LOA_ReleaseHandle(animation->sharedDisplayHandle);
    DISP_Light_FreeOwnerRecord(animation->lightRecord);
    // Read before the kit is released below, because that call receives the kit pointer by address
    // and may change it. Without a kit the layers own their track lists, so the players must free
    // them too.
    const bool withLists = !animation->actionKit;
    ACT_FreeActionKit(&animation->actionKit, yield);
    ACT_FreeActionKit(&animation->ownActionKit, yield);
    ACT_FreeAction(&animation->action, 0);
    for (ANI_Player*& player : animation->players)
    {
        // A slot can hold the -1 mark as well as null, so a plain null test would pass a bad
        // pointer on to the release.
        if (ANI_HasPlayer(player))
        {
            ANI_FreePlayer(player, withLists);
        }
        player = nullptr;
    }
    FreeRecordYield(yield, 0);
    ANI_FreeLayeredController(animation);
    ANI_ReleaseChannelLists(animation, yield);
    FreeRecordYield(yield, 1);
    ANI_ReleaseSkeleton(animation->skeleton, yield);
    ANI_ReleaseSkeleton(animation->ownSkeleton, yield);
    FreeRecordYield(yield, 2);
    ACT_ReleaseSharedBlock(&animation->loadedMap);
    FreeRecordYield(yield, 3);
    // The array and the visuals it points to belong to this record alone; ANI_CopyAnimation clears
    // both fields in a copy so they are not freed twice.
    for (std::uint32_t i = 0; i < animation->channelVisualCount; ++i)
    {
        OBJ_FreeVisual(animation->channelVisuals[i]);
    }
    MEM_Free(animation->channelVisuals);
    MEM_Free(animation);
}

// Walks the borrowed list and rehangs only the channels whose father is this record's object.
// Channels hung under another channel keep their father, as the chain above them is rehung. It
// must run while channelList still points to the borrowed list, and it clears sharedFrom, so a
// second call changes nothing.
void ANI_ReturnSharedChannels(ANI_AnimData* animation)
{
    ANI_ChannelList* list = animation->channelList;
    if (animation->ownChannelList && animation->sharedFrom)
    {
        const std::uint32_t count = ANI_GetChannelCount(list);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            OBJ_GameObject* channel = ANI_GetChannel(list, i);
            OBJ_HierarchyData* hierarchy = channel && channel->base ? channel->base->hierarchy : nullptr;
            if (hierarchy && hierarchy->father && ANI_Get(hierarchy->father) == animation)
            {
                // The initial father changes as well, so that no later return to it leads back to
                // this object.
                hierarchy->father = hierarchy->initialFather = animation->sharedFrom;
            }
        }
    }
    animation->sharedFrom = nullptr;
}

// Gives back the borrowed list and the one kept aside, or the single list when nothing is
// borrowed, then clears both pointers so the uses cannot be given back twice.
void ANI_ReleaseChannelLists(ANI_AnimData* animation, int yield)
{
    if (animation->ownChannelList)
    {
        // The shared list may outlive this record: its channels must not keep it as their father.
        ANI_ReturnSharedChannels(animation);
        ANI_ReleaseChannelList(animation->ownChannelList, yield);
    }
    ANI_ReleaseChannelList(animation->channelList, yield);
    animation->ownChannelList = animation->channelList = nullptr;
}

// Does nothing when a controller exists, so its running layers survive a repeated call.
void ANI_AddLayeredController(ANI_AnimData* animation)
{
    if (!animation->controller)
    {
        animation->controller = static_cast<ANI_LayeredController*>(
            MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(ANI_LayeredController)));
        ANI_CreateLayeredController(animation->controller);
    }
}

// The slot layers are freed before the controller that holds them. The layered play flag is
// cleared even when there was no controller, so it cannot stay set without one.
void ANI_FreeLayeredController(ANI_AnimData* animation)
{
    if (animation->controller)
    {
        ANI_FreeSlotLayers(animation->controller);
        MEM_Free(animation->controller);
        animation->controller = nullptr;
    }
    animation->playFlags &= static_cast<std::uint8_t>(~ANI_PLAY_LAYERED);
}

// Resizes the transition player as well as the current one, skipping empty slots.
void ANI_SetLayerCount(ANI_AnimData* animation, bool eight)
{
    for (ANI_Player* player : animation->players)
    {
        if (ANI_HasPlayer(player))
        {
            ANI_ResizeLayers(&player->controller, eight, !animation->actionKit);
        }
    }
}

void ANI_ResolveTrackLists(ANI_AnimData* animation)
{
    // With a kit, the lists are reached through every item of every action, playing or not, and a
    // null action is skipped. The players' layers are then left alone.
    if (animation->actionKit)
    {
        for (std::uint32_t a = 0; a < animation->actionKit->count; ++a)
        {
            const ACT_Action* action = animation->actionKit->actions[a];
            for (std::uint32_t i = 0; action && i < action->itemCount; ++i)
            {
                for (EVE_TrackList* list : action->items[i].lists)
                {
                    EVE_ResolveListRefs(list);
                }
            }
        }
        return;
    }
    // Without a kit, only the layers of the first player are visited; an empty slot gives zero
    // layers and no work.
    ANI_Player* first = animation->players[0];
    const int layers = ANI_HasPlayer(first) ? ANI_GetLayerCount(&first->controller) : 0;
    for (int i = 0; i < layers; ++i)
    {
        EVE_ResolveListRefs(first->controller.layers[i].set.list);
    }
}

// A transition from a fixed pose does not count as blending, although its player and play flag are
// present.
bool ANI_IsBlending(const ANI_AnimData* animation)
{
    return animation && (animation->playFlags & ANI_PLAY_TRANSITION) && ANI_HasPlayer(animation->players[1]) &&
           !(animation->players[1]->transitionFlags & ANI_TRANSITION_FIXED_POSE);
}

// The bits of parts combine: 1 moves the current reference, 2 the transition's data and 3 both.
// Bit 2 has no effect unless a blend is running.
void ANI_ShiftReferences(OBJ_GameObject* object, const MATH_Vector* displacement, int parts)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    MATH_Matrix* reference = OBJ_GetReferenceMatrix(object);
    if ((parts & 1) && reference)
    {
        Translate(reference, *displacement);
    }
    if ((parts & 2) && ANI_IsBlending(animation))
    {
        Translate(&animation->players[1]->reference, *displacement);
        if (ANI_HasPlayer(animation->players[0]))
        {
            // Rows 1 and 2 of the first player's stored vectors are positions, so they move with
            // the transition's reference.
            for (int row = 1; row <= 2; ++row)
            {
                MATH_Vec3AddTo(ANI_StoredVector(animation->players[0], row), displacement);
            }
        }
    }
}

// Only the flag goes: the transition player stays in its slot, and ANI_IsBlending answers false
// from then on.
void ANI_EndTransition(OBJ_GameObject* object)
{
    if (ANI_AnimData* animation = ANI_Get(object))
    {
        animation->playFlags &= static_cast<std::uint8_t>(~ANI_PLAY_TRANSITION);
    }
}

// The reference is father-relative: keeping its world placement across a change of father takes
// R x F_old x F_new^-1 (and R x F when the father goes).
void ANI_CarryReferenceToFather(OBJ_GameObject* object, OBJ_GameObject* newFather)
{
    ANI_AnimData* animation = ANI_Get(object);
    OBJ_GameObject* oldFather = CurrentFather(object);
    // Nothing is carried when there is no old father or the father stays the same. This must run
    // before the hierarchy changes, since the old father is read from it.
    if (!animation || !ANI_HasPlayer(animation->players[0]) || !oldFather || oldFather == newFather)
    {
        return;
    }
    // With unrotated fathers, an old one at x 10 and a new one at x 4 give d an x of 6. A
    // reference at x 2 becomes 8, and its world x stays 12, as 2 + 10 = 8 + 4.
    MATH_Matrix d = *oldFather->matrices;
    if (newFather)
    {
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, newFather->matrices);
        MATH_Matrix product;
        MATH_MatrixMul(&product, &d, &inverse);
        d = product;
    }
    CarryReferences(object, d);
}

// Call it while the object is still attached: the father's matrix turns the relative reference
// into a world one, and without a father nothing changes.
void ANI_CarryReferenceToWorld(OBJ_GameObject* object)
{
    OBJ_GameObject* father = CurrentFather(object);
    if (ANI_Get(object) && father)
    {
        CarryReferences(object, *father->matrices);
    }
}

// The position of a channel in the list is also its position in the map, so with map ids 0, 1, 5
// the id 5 gives the channel at position 2. The first match wins. A current map is needed even for
// the any-channel id.
OBJ_GameObject* ANI_GetChannelObject(OBJ_GameObject* object, int id)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation || !animation->channelList || !animation->currentMap)
    {
        return nullptr;
    }
    // The map has ANI_MAX_CHANNELS ids, so list positions beyond that cannot be looked up.
    const std::uint32_t count = std::min<std::uint32_t>(ANI_GetChannelCount(animation->channelList), ANI_MAX_CHANNELS);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* channel = ANI_GetChannel(animation->channelList, i);
        if (!channel)
        {
            continue;
        }
        if (id == kAnyChannel)
        {
            if ((channel->identityFlags & OBJ_ID_VISUAL) && !(channel->secondFlags & OBJ_SF_HIDDEN))
            {
                return channel;
            }
        }
        else if (animation->currentMap->ids[i] == id)
        {
            return channel;
        }
    }
    return nullptr;
}

// Searches the whole map whatever the length of the channel list, so the position found may have
// no channel. 0xFF also answers for an object without a record or map.
int ANI_GetChannelIndex(OBJ_GameObject* object, int id)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (animation && animation->currentMap)
    {
        for (int i = 0; i < ANI_MAX_CHANNELS; ++i)
        {
            if (animation->currentMap->ids[i] == id)
            {
                return i;
            }
        }
    }
    return 0xFF;
}

// Climbs from father to father until it meets an object that is not a channel. An object that is
// no channel is its own owner, and a channel whose chain breaks off gives back the object passed
// in. The step limit ends the climb if the fathers form a loop.
OBJ_GameObject* ANI_GetChannelOwner(OBJ_GameObject* object)
{
    OBJ_GameObject* at = object;
    for (int i = 0; at && (at->identityFlags & OBJ_ID_CHANNEL) && i < OBJ_MAX_CHAIN; ++i)
    {
        OBJ_GameObject* father = CurrentFather(at);
        if (!father)
        {
            return object;
        }
        at = father;
    }
    return at ? at : object;
}

// A null map selects the loaded one. The map is applied only when it differs from the current one,
// and no use count changes here.
void ANI_SetChannelMap(OBJ_GameObject* object, ANI_ChannelMap* map)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    ANI_ChannelMap* next = map ? map : animation->loadedMap;
    if (next != animation->currentMap)
    {
        animation->currentMap = next;
        ANI_ApplyChannelMap(object);
    }
}

void ANI_AttachChannels(ANI_ChannelList* list, OBJ_GameObject* object)
{
    const std::uint32_t count = ANI_GetChannelCount(list);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* channel = ANI_GetChannel(list, i);
        if (!channel)
        {
            continue;
        }
        // The flag comes first because the hierarchy data is read right after it without a null
        // check.
        if (!(channel->identityFlags & OBJ_ID_ATTACHED))
        {
            OBJ_ChangeIdentityFlags(channel, channel->identityFlags | OBJ_ID_ATTACHED, OBJ_CURRENT_FLAGS);
        }
        OBJ_HierarchyData* hierarchy = channel->base->hierarchy;
        // Only a channel without a father is hung under the object; one that already hangs under
        // another channel keeps that link and its local matrix.
        if (!hierarchy->father)
        {
            hierarchy->father = hierarchy->initialFather = object;
            // A channel without a stored initial matrix gets the identity, which puts it at the
            // object's own origin.
            if (!(channel->identityFlags & OBJ_ID_INITIAL_MATRIX))
            {
                OBJ_ChangeIdentityFlags(channel, channel->identityFlags | OBJ_ID_INITIAL_MATRIX, OBJ_CURRENT_FLAGS);
                *OBJ_GetInitialMatrix(channel) = MATH_IdentityMatrix;
            }
            hierarchy->local = *OBJ_GetInitialMatrix(channel);
        }
        if (channel->identityFlags != (channel->identityFlags | OBJ_ID_CHANNEL))
        {
            OBJ_ChangeIdentityFlags(channel, channel->identityFlags | OBJ_ID_CHANNEL, OBJ_CURRENT_FLAGS);
        }
        // A channel is moved and drawn through its animated object, so it leaves the world's
        // passive lists.
        if (channel->world)
        {
            WOR_RemoveFromPassiveLists(channel, channel->world);
        }
        OBJ_BoneArray* bones = channel->base->bones;
        if ((channel->identityFlags & OBJ_ID_BONE_LINKS) && bones && object->base && object->base->bones)
        {
            auto* links = static_cast<OBJ_BoneLink*>(bones->entries);
            OBJ_BoneArray* owner = object->base->bones;
            for (std::uint32_t b = 0; b < bones->count; ++b)
            {
                links[b].owner = object;
                // The link points straight into the object's bone array, so it holds only as long
                // as that array does. A bone index past the end gives null: with 20 bones, index
                // 19 is the last that resolves.
                links[b].matrix = links[b].boneIndex < owner->count
                                      ? static_cast<MATH_Matrix*>(owner->entries) + links[b].boneIndex
                                      : nullptr;
            }
        }
    }
}

// Bounds the loops that pose channels. A list of 70 with 50 bones gives 64 without a first player
// and 50 with one.
std::uint32_t ANI_PosedChannelCount(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return 0;
    }
    std::uint32_t count = std::min<std::uint32_t>(ANI_GetChannelCount(animation->channelList), ANI_MAX_CHANNELS);
    if (ANI_HasPlayer(animation->players[0]))
    {
        const OBJ_BoneArray* bones = object->base->bones;
        const bool matrices =
            (object->identityFlags & OBJ_ID_BONE_ARRAY) && bones && !(object->identityFlags & OBJ_ID_BONE_LINKS);
        // A player writes bone matrices, so an object whose bone array is missing or holds links
        // has no posed channels.
        count = std::min<std::uint32_t>(count, matrices ? bones->count : 0);
    }
    return count;
}

// Works relative to the object first, then places the result. A local x of 2 under a father bone
// at x 5 gives 7, and an unrotated object at x 100 puts the channel at x 107.
void ANI_ComputeChannelMatrix(OBJ_GameObject* channel, OBJ_GameObject* object, MATH_Matrix* out, bool place)
{
    OBJ_GameObject* father = CurrentFather(channel);
    ANI_AnimData* animation = ANI_Get(object);
    const std::uint32_t fatherIndex =
        father && animation ? ANI_FindChannelIndex(animation->channelList, father) : ANI_NO_CHANNEL;
    const OBJ_BoneArray* bones = object->base ? object->base->bones : nullptr;
    const bool fatherBone = fatherIndex != ANI_NO_CHANNEL && fatherIndex < ANI_MAX_CHANNELS &&
                            (object->identityFlags & OBJ_ID_BONE_ARRAY) &&
                            !(object->identityFlags & OBJ_ID_BONE_LINKS) && bones && fatherIndex < bones->count;
    if (father == object)
    {
        *out = *OBJ_GetLocalMatrix(channel);
    }
    else if (father && fatherBone)
    {
        // The father's entry is used as it stands, so it must be computed before its children;
        // callers that go up the list need fathers at lower positions.
        MATH_MatrixMul(out, OBJ_GetLocalMatrix(channel), static_cast<const MATH_Matrix*>(bones->entries) + fatherIndex);
    }
    else
    {
        // Not attached, or a father outside the channel list: from the world placements.
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, object->matrices);
        MATH_MatrixMul(out, channel->matrices, &inverse);
    }
    // A channel with the keep-placement flag holds its world matrix, but out is still written.
    if (place && !(channel->secondFlags & ANI_SF_KEEP_PLACEMENT))
    {
        MATH_MatrixMul(channel->matrices, out, object->matrices);
    }
}

// Undoes playing state first, then gives back what was borrowed, and poses the channels last so
// that they follow the restored list.
void ANI_Reset(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    animation->transition.action = ACT_NONE;
    animation->actionId = ACT_NONE;
    animation->nextAction = ACT_NONE;
    // Item 0 where creation has 255: the action that follows starts at its first item either way.
    animation->item = 0;
    animation->repeat = 0;
    // Drops the transition and the layered controller from play and keeps the first player's bit
    // only if it was set.
    animation->playFlags &= ANI_PLAY_FIRST;
    ANI_Player* first = animation->players[0];
    if ((animation->playFlags & ANI_PLAY_FIRST) && ANI_HasPlayer(first))
    {
        const int layers = ANI_GetLayerCount(&first->controller);
        for (int i = 0; i < layers; ++i)
        {
            EVE_ResetAllTracks(&first->controller.layers[i].set);
        }
        ANI_ResetLayerWeights(&first->controller);
        // The tracks and weights have just changed, so the player is told to pose again.
        first->flags |= ANI_PF_POSE_AGAIN;
    }
    ACT_ActionRestoreInit(animation->actionKit, 0);
    animation->currentMap = animation->loadedMap;
    ANI_ApplyChannelMap(object);
    if (animation->ownChannelList)
    {
        // The channels must go back to the lender before the list is released and replaced, as the
        // walk reads channelList.
        ANI_ReturnSharedChannels(animation);
        ANI_ReleaseChannelList(animation->channelList, 0);
        animation->channelList = animation->ownChannelList;
        animation->ownChannelList = nullptr;
    }
    if (animation->ownSkeleton)
    {
        ANI_ReleaseSkeleton(animation->skeleton, 0);
        animation->skeleton = animation->ownSkeleton;
        animation->ownSkeleton = nullptr;
    }
    const std::uint32_t count = ANI_PosedChannelCount(object);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* channel = ANI_GetChannel(animation->channelList, i);
        if (channel && object->base->bones && i < object->base->bones->count &&
            !(object->identityFlags & OBJ_ID_BONE_LINKS))
        {
            // Going up the list refreshes a father's bone entry before a child at a higher
            // position multiplies by it.
            ANI_ComputeChannelMatrix(channel, object, static_cast<MATH_Matrix*>(object->base->bones->entries) + i,
                                     true);
        }
    }
    if (animation->display.flags & OBJ_DISPLAY_COPIED)
    {
        animation->display.flags |= OBJ_DISPLAY_OVERRIDE;
        animation->blendWord = 0;
    }
}

// Copies the whole record, then replaces each field that two records must not hold together. Both
// objects must already have a record; otherwise nothing happens.
void ANI_CopyAnimation(WOR_World* world, OBJ_GameObject* copy, OBJ_GameObject* source)
{
    ANI_AnimData* from = ANI_Get(source);
    ANI_AnimData* to = ANI_Get(copy);
    if (!from || !to)
    {
        return;
    }
    // This changes the source as well: its kit returns to its initial state before the copy is
    // taken.
    ACT_ActionRestoreInit(from->actionKit, 0);
    // The copy's controller is put back after the memcpy; otherwise both records would free the
    // source's controller and the copy's would be lost.
    ANI_LayeredController* controller = to->controller;
    // The copy's own shadow modifier, set when its modifiers were copied; the source's stays the source's.
    MDF_RenderRecord* shadowModifier = to->shadowModifier;
    std::memcpy(to, from, sizeof *to);
    to->controller = controller;
    to->shadowModifier = shadowModifier;
    // The memcpy duplicated the pointer without taking a use, and ANI_Free gives one back for each
    // record.
    ACT_RetainAction(to->action);
    to->sharedDisplayHandle = nullptr;
    to->blendWord = 0;
    to->channelVisuals = nullptr;
    to->channelVisualCount = 0;
    // The per-frame light record belongs to its object: the copy starts without one.
    to->lightRecord = nullptr;
    to->lightFlags = 0;
    to->playFlags &= static_cast<std::uint8_t>(~(ANI_PLAY_TRANSITION | ANI_PLAY_LAYERED));
    to->actionId = ACT_NONE;
    to->item = ACT_NO_ITEM;
    for (ANI_Player*& player : to->players)
    {
        // The copied pointers still name the source's players, which the copy would otherwise
        // drive and free.
        player = nullptr;
    }
    // The transition bit is already gone, so only the first player is rebuilt, with its own
    // layers, a hold on the same action and the same flags.
    if ((to->playFlags & ANI_PLAY_PLAYERS) && ANI_HasPlayer(from->players[0]))
    {
        ANI_Player* player = to->players[0] = ANI_CreatePlayer(copy);
        ANI_CopyLayers(&player->controller, &from->players[0]->controller);
        ACT_HoldAction(&player->action, from->players[0]->action);
        if (!from->actionKit)
        {
            // Without a kit the layers own their lists.
            ANI_UseLayerLists(&player->controller);
        }
        player->flags = from->players[0]->flags;
    }
    else
    {
        to->playFlags &= static_cast<std::uint8_t>(~ANI_PLAY_PLAYERS);
    }
    // The copy plays what the source plays now; the source's own skeleton and kit kept aside stay its own.
    to->ownChannelList = nullptr;
    to->ownSkeleton = nullptr;
    to->ownActionKit = nullptr;
    to->channelList = nullptr;
    to->sharedFrom = nullptr;
    if (from->skeleton)
    {
        // The skeleton is shared by a use count, but its channel objects are duplicated, since
        // each animated object poses its own.
        ANI_ChannelList* list = ANI_CreateChannelList();
        ANI_CopyChannelObjects(world, from->skeleton, list);
        // The record's own use of the new list, given back by ANI_ReleaseChannelLists.
        ++list->useCount;
        ANI_UseSkeleton(from->skeleton);
        to->channelList = list;
        ANI_AttachGroupToModifiers(copy, list);
        ANI_AttachChannels(list, copy);
    }
    else
    {
        to->skeleton = nullptr;
    }
    if (to->loadedMap)
    {
        // Both records now point to the loaded map, and each gives back one use when it is freed.
        ++to->loadedMap->useCount;
    }
}
