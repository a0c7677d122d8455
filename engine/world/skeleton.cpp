/*
 * Sets up an object's animation channels and links bones to other objects' matrices.
 * ANI_SetUpChannels loads the channel map and skeleton, builds a channel list from the skeleton,
 * applies the map, may start a first player, and makes sure of a bone array before it attaches the
 * channels and hands the list to the modifiers. ANI_SetUpChannelsOnce guards that work with a
 * flag. OBJ_RefreshBoneLinks stands apart and recomputes the matrix pointers of an object whose
 * bones are links.
 */
#include "engine/world/skeleton.h"

#include "engine/loading/loadrequest.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
// The same bits as kNoKey but a bone index, not a key: such a link takes the source object's own
// matrix.
constexpr std::uint32_t kOwnMatrix = 0xFFFFFFFF;

void Request(std::uint32_t key, void* slot, LOA_LoaderCallback callback)
{
    if (key != kNoKey)
    {
        LOA_AddLoadRequest(key, static_cast<void**>(slot), callback, LOA_kReportMissingKey);
    }
}
} // namespace

void ANI_SetUpChannelsOnce(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation || (animation->passFlags & ANI_PASS_SET_UP))
    {
        return;
    }
    ANI_SetUpChannels(animation->defaultAnimationKey, animation->channelTableKey, animation->skeletonKey, object,
                      WOR_CurrentWorld);
    // Set after the call, because ANI_SetUpChannels assigns passFlags afresh and would wipe it.
    animation->passFlags |= ANI_PASS_SET_UP;
}

void ANI_SetUpChannels(std::uint32_t trackKey, std::uint32_t mapKey, std::uint32_t skeletonKey, OBJ_GameObject* object,
                       WOR_World* world)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    animation->passFlags = ANI_PASS_STARTED;
    animation->skeleton = nullptr;
    animation->channelList = nullptr;
    animation->loadedMap = animation->currentMap = nullptr;
    // The loader gets the addresses of these locals, so LOA_Resolve has to run before they are
    // tested and before they go out of scope. A key of kNoKey requests nothing and leaves its
    // pointer null, which skips the matching block below.
    ANI_ChannelMap* map = nullptr;
    LST_TableRef* skeleton = nullptr;
    Request(mapKey, &map, ANI_LoadChannelMap);
    Request(skeletonKey, &skeleton, LST_LoadTableRef);
    LOA_Resolve();
    if (skeleton && world)
    {
        ANI_ChannelList* list = ANI_CreateChannelList();
        ANI_AddChannelListToWorld(skeleton, world);
        ANI_CopyChannelObjects(world, skeleton, list);
        ++list->useCount;
        ANI_UseSkeleton(skeleton);
        animation->channelList = list;
        animation->skeleton = skeleton;
    }
    if (map)
    {
        ++map->useCount;
        // Stored before ANI_ApplyChannelMap, which is given only the object.
        animation->loadedMap = animation->currentMap = map;
        ANI_ApplyChannelMap(object);
    }
    ANI_InstallChannelVisuals(animation);
    // An animation with an action kit does not get this default player. Only the first of the
    // eight list slots is filled; the others stay null.
    if (trackKey != kNoKey && !animation->actionKit)
    {
        EVE_TrackList* lists[8] = {};
        Request(trackKey, &lists[0], EVE_LoadTrackList);
        LOA_Resolve();
        if (lists[0])
        {
            ++lists[0]->useCount;
            ANI_Player* player = animation->players[0] = ANI_CreatePlayer(object);
            ANI_BindLayers(&player->controller, object, lists, false, false, false);
            animation->playFlags |= ANI_PLAY_FIRST;
        }
    }
    const std::uint32_t channels = ANI_GetChannelCount(animation->channelList);
    if (animation->channelList)
    {
        const OBJ_BoneArray* bones = object->base->bones;
        // An existing bone array is kept when it has room: for 40 channels one of 48 stays, while
        // one of 32 leads to a new allocation. object->base is read untested here, so it must be
        // set whenever there is a channel list.
        if (!(object->identityFlags & OBJ_ID_BONE_ARRAY) || !bones || bones->count < channels)
        {
            OBJ_AllocBoneArray(object, channels, false);
        }
    }
    OBJ_SetReferenceMatrix(object, object->matrices);
    if (animation->channelList)
    {
        ANI_AttachChannels(animation->channelList, object);
        ANI_AttachGroupToModifiers(object, animation->channelList);
    }
}

namespace
{
void AttachModifiers(OBJ_GameObject* object, ANI_ChannelList* list)
{
    // An object that is null or has no extended part has no modifiers to visit. The next pointer
    // is read after the attach callback, so the callback must leave its modifier alive.
    for (MDF_Modifier* modifier = object && object->extended ? object->extended->modifiers : nullptr; modifier;
         modifier = modifier->next)
    {
        // Set before the callback, so the modifier already carries the list when attach runs.
        modifier->group = list;
        if (modifier->type && modifier->type->attach)
        {
            modifier->type->attach(modifier, list);
        }
    }
}
} // namespace

// The object's own modifiers come first, then those of each channel object, and all of them
// receive the same list.
void ANI_AttachGroupToModifiers(OBJ_GameObject* object, ANI_ChannelList* list)
{
    AttachModifiers(object, list);
    const std::uint32_t count = ANI_GetChannelCount(list);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        AttachModifiers(ANI_GetChannel(list, i), list);
    }
}

// Frees each visual before the array that holds the pointers, then clears pointer and count so
// that a later call does not free them again.
void ANI_InstallChannelVisuals(ANI_AnimData* animation)
{
    for (std::uint32_t i = 0; i < animation->channelVisualCount; ++i)
    {
        OBJ_FreeVisual(animation->channelVisuals[i]);
    }
    MEM_Free(animation->channelVisuals);
    animation->channelVisuals = nullptr;
    animation->channelVisualCount = 0;
}

// A link's matrix points straight into the source's storage, so it holds only while that storage
// stays in place; refresh after the source's bones are reallocated.
void OBJ_RefreshBoneLinks(OBJ_GameObject* object)
{
    const std::uint32_t links = OBJ_ID_BONE_ARRAY | OBJ_ID_BONE_LINKS;
    // Both flags are needed because they decide how the untyped entries are read: with both they
    // are links, with the array flag alone they are matrices.
    if ((object->identityFlags & links) != links || !object->base || !object->base->bones)
    {
        return;
    }
    OBJ_BoneArray* bones = object->base->bones;
    auto* entries = static_cast<OBJ_BoneLink*>(bones->entries);
    for (std::uint32_t i = 0; i < bones->count; ++i)
    {
        OBJ_BoneLink& link = entries[i];
        // Cleared first, so a link without an owner or with no usable bone ends up null and does
        // not keep an old pointer.
        link.matrix = nullptr;
        OBJ_GameObject* source = link.owner;
        if (!source)
        {
            continue;
        }
        if (link.boneIndex == kOwnMatrix)
        {
            link.matrix = source->matrices;
            continue;
        }
        const OBJ_BoneArray* sourceBones = source->base ? source->base->bones : nullptr;
        // The source's entries must be matrices, so a source that itself holds links is not
        // followed. The index must lie below the count: of 12 bones, 11 is the last that resolves.
        if ((source->identityFlags & links) == OBJ_ID_BONE_ARRAY && sourceBones && link.boneIndex < sourceBones->count)
        {
            link.matrix = static_cast<MATH_Matrix*>(sourceBones->entries) + link.boneIndex;
        }
    }
}
