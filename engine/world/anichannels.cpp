// Channels shared between animated objects, the visuals channels take from their group's members, and
// the animation an object takes from a model.
#include "engine/world/anichannels.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/collision/volume.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/action.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/anistep.h"
#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objlists.h"
#include "engine/world/skeleton.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

namespace
{
// These codes share the model argument with member indices, which start at 0. kNoModel leaves the
// channel untouched and is not recorded.
constexpr int kNoModel = -1;
constexpr int kShow = -2;
constexpr int kHide = -3;
// Second flag of a channel hidden by its map.
constexpr std::uint32_t kMapHidden = 0x20000000;
// The bounding volume's mode that recomputes it from the visual.
constexpr int kVolumeFromVisual = 3;
constexpr float kModelPoseSpeed = 60.0f;

// Null for a missing object, for one without base data and for one without hierarchy data.
OBJ_HierarchyData* Hierarchy(OBJ_GameObject* object)
{
    return object && object->base ? object->base->hierarchy : nullptr;
}

// Gives each channel whose current father is `from` the object `to` as both fathers.
void Refather(ANI_ChannelList* list, OBJ_GameObject* from, OBJ_GameObject* to)
{
    const std::uint32_t count = ANI_GetChannelCount(list);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_HierarchyData* hierarchy = Hierarchy(ANI_GetChannel(list, i));
        // Channels hanging from another father, such as one within the skeleton, keep it.
        if (hierarchy && hierarchy->father == from)
        {
            hierarchy->father = hierarchy->initialFather = to;
        }
    }
}

const LST_ObjectTable* GroupMembers(OBJ_GameObject* object)
{
    if (!(object->identityFlags & OBJ_ID_GROUP) || !object->extended || !object->extended->group)
    {
        return nullptr;
    }
    return object->extended->group->table;
}

// Asks for the identity flag as well as the pointer, so a visual is taken into account just while
// the object is flagged as having one.
OBJ_Visual* VisualOf(OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
}

// Writes the choice into the channel maps so that it stands there as the channel's current model.
// A map stores one byte per channel: kShow becomes 254 and kHide 253. The loaded map can be shared
// through its use count, so with bothMaps the change reaches its other users too.
void RecordModel(ANI_AnimData* animation, std::uint32_t position, int model, bool bothMaps)
{
    if (position >= ANI_MAX_CHANNELS)
    {
        return;
    }
    const auto byte = static_cast<std::uint8_t>(model);
    if (animation->currentMap)
    {
        animation->currentMap->models[position] = byte;
    }
    if (bothMaps && animation->loadedMap)
    {
        animation->loadedMap->models[position] = byte;
    }
}

// Makes the channel visible and replaces the recorded code with the index of the group member it
// displays. Without a matching member the record stays as RecordModel left it, for example 254.
void Show(OBJ_GameObject* object, OBJ_GameObject* channel, ANI_AnimData* animation, std::uint32_t position,
          bool bothMaps)
{
    channel->secondFlags &= ~OBJ_SF_HIDDEN;
    if (channel->world)
    {
        WOR_AddToPassiveLists(channel, channel->world);
    }
    channel->secondFlags &= ~kMapHidden;
    const LST_ObjectTable* members = GroupMembers(channel);
    const OBJ_Visual* visual = VisualOf(channel);
    for (std::uint32_t m = 0; members && visual && m < members->count; ++m)
    {
        const OBJ_Visual* candidate = VisualOf(members->objects[m]);
        // The first match wins: if members 2 and 5 have the channel's graphic object, 2 is
        // recorded even when 5 was asked for.
        if (candidate && candidate->graphicObject == visual->graphicObject)
        {
            RecordModel(animation, position, static_cast<int>(m), bothMaps);
            return;
        }
    }
}

// Links of the model's bone array, owned by the animated object and aimed at its bones.
void CopyBoneLinks(OBJ_GameObject* channel, OBJ_GameObject* model, OBJ_GameObject* object)
{
    const bool modelLinks =
        (model->identityFlags & (OBJ_ID_BONE_ARRAY | OBJ_ID_BONE_LINKS)) == (OBJ_ID_BONE_ARRAY | OBJ_ID_BONE_LINKS) &&
        model->base->bones && model->base->bones->count;
    if (!modelLinks)
    {
        // The new model has no links, so those left by an earlier model are dropped with their
        // flags.
        if (channel->identityFlags & OBJ_ID_BONE_ARRAY)
        {
            OBJ_ChangeIdentityFlags(channel, channel->identityFlags & ~(OBJ_ID_BONE_ARRAY | OBJ_ID_BONE_LINKS),
                                    OBJ_CURRENT_FLAGS);
        }
        return;
    }
    const OBJ_BoneArray* from = model->base->bones;
    // The last argument asks for links instead of matrices, which is how the entries are read
    // below.
    OBJ_AllocBoneArray(channel, from->count, true);
    const auto* source = static_cast<const OBJ_BoneLink*>(from->entries);
    auto* links = static_cast<OBJ_BoneLink*>(channel->base->bones->entries);
    const OBJ_BoneArray* bones = object->base->bones;
    // Matrices can be pointed at just when the object's own array holds them. An array flagged as
    // links has entries of another type.
    const bool matrices =
        bones && (object->identityFlags & (OBJ_ID_BONE_ARRAY | OBJ_ID_BONE_LINKS)) == OBJ_ID_BONE_ARRAY;
    for (std::uint32_t b = 0; b < from->count; ++b)
    {
        links[b].owner = object;
        links[b].boneIndex = source[b].boneIndex;
        // An index past the object's bones gives a null matrix but is kept: link 12 on an object
        // with 10 bones still says 12.
        links[b].matrix = matrices && source[b].boneIndex < bones->count
                              ? static_cast<MATH_Matrix*>(bones->entries) + source[b].boneIndex
                              : nullptr;
    }
}

// Turns the channel into a copy of the model's visual, bone links and modifiers. The caller must
// have checked that the model has a visual, as it is copied without a test.
void TakeModelVisual(OBJ_GameObject* object, OBJ_GameObject* channel, OBJ_GameObject* model)
{
    OBJ_GameObject* kept[2] = {};
    // The display targets are noted before the copy can replace them.
    if (OBJ_Visual* visual = VisualOf(channel))
    {
        kept[0] = visual->display.targets[0];
        kept[1] = visual->display.targets[1];
    }
    if (!(channel->identityFlags & OBJ_ID_VISUAL))
    {
        OBJ_ChangeIdentityFlags(channel, channel->identityFlags | OBJ_ID_VISUAL, OBJ_CURRENT_FLAGS);
    }
    CopyBoneLinks(channel, model, object);
    // Fetched again because the flag change above may have given the channel its first visual.
    OBJ_Visual* visual = VisualOf(channel);
    DISP_VisualCopy(VisualOf(model), visual, false, false);
    for (int t = 0; t < 2; ++t)
    {
        // Targets that came with the model win; the channel's former ones fill the places left
        // empty.
        if (!visual->display.targets[t])
        {
            visual->display.targets[t] = kept[t];
        }
    }
    if (model->extended && model->extended->modifiers)
    {
        MDF_CopyModifierList(channel, model->extended->modifiers);
    }
}
} // namespace

// Makes the object drive the other's channel list. Its own list is set aside with its use intact,
// so ANI_UnshareChannels can bring it back. Nothing happens if either lacks a list or both already
// have the same one.
void ANI_ShareChannels(OBJ_GameObject* object, OBJ_GameObject* other)
{
    ANI_AnimData* animation = ANI_Get(object);
    ANI_AnimData* source = ANI_Get(other);
    if (!animation || !source || !animation->channelList || !source->channelList ||
        animation->channelList == source->channelList)
    {
        return;
    }
    // A list set aside means the object is already borrowing. In that case the borrowed list is
    // given back, and the one set aside stays what it was.
    if (!animation->ownChannelList)
    {
        animation->ownChannelList = animation->channelList;
    }
    else
    {
        ANI_ReturnSharedChannels(animation);
        ANI_ReleaseChannelList(animation->channelList, 0);
    }
    // The user holds a use, so that the list outlives its owner while it is shared.
    animation->channelList = source->channelList;
    animation->sharedFrom = other;
    ++animation->channelList->useCount;
    ANI_AttachChannels(animation->channelList, object);
    // Channels that hung from the other object now follow this one.
    Refather(animation->channelList, other, object);
}

// Does nothing unless the object really borrows the list the other has now.
void ANI_UnshareChannels(OBJ_GameObject* object, OBJ_GameObject* other)
{
    ANI_AnimData* animation = ANI_Get(object);
    ANI_AnimData* source = ANI_Get(other);
    if (!animation || !source || !animation->ownChannelList || animation->channelList != source->channelList)
    {
        return;
    }
    // The reverse of the step in ANI_ShareChannels, done while this object still holds its use of
    // the list.
    Refather(source->channelList, object, other);
    animation->sharedFrom = nullptr;
    ANI_ReleaseChannelList(animation->channelList, 0);
    animation->channelList = animation->ownChannelList;
    animation->ownChannelList = nullptr;
}

// Borrows the other's skeleton and channels together. Passing the object itself as the other ends
// the borrowing. Asking for the skeleton already in use changes nothing, channels included.
void ANI_ShareSkeleton(OBJ_GameObject* object, OBJ_GameObject* other)
{
    ANI_AnimData* animation = ANI_Get(object);
    const ANI_AnimData* source = ANI_Get(other);
    // The object asked for its own skeleton takes back the one it kept aside.
    LST_TableRef* wanted = !source                                     ? nullptr
                           : other == object && animation->ownSkeleton ? animation->ownSkeleton
                                                                       : source->skeleton;
    if (!animation || !wanted || animation->skeleton == wanted)
    {
        return;
    }
    // The way back: the borrowed skeleton loses its use, while the object's own needs no new one,
    // because its use was kept all along.
    if (wanted == animation->ownSkeleton)
    {
        ANI_ReleaseSkeleton(animation->skeleton, 0);
        animation->skeleton = animation->ownSkeleton;
        animation->ownSkeleton = nullptr;
        if (animation->sharedFrom)
        {
            ANI_UnshareChannels(object, animation->sharedFrom);
        }
        return;
    }
    // Going from its own skeleton to B and then to C, the object sets its own aside at the first
    // step and releases B at the second.
    if (!animation->ownSkeleton)
    {
        animation->ownSkeleton = animation->skeleton;
    }
    else
    {
        ANI_ReleaseSkeleton(animation->skeleton, 0);
    }
    animation->skeleton = wanted;
    ANI_UseSkeleton(animation->skeleton);
    ANI_ShareChannels(object, other);
    const std::uint32_t bones = ANI_GetChannelCount(animation->channelList);
    // The pose needs one matrix per channel of the list now in use, so an array of the right size
    // is kept.
    if (!object->base->bones || object->base->bones->count != bones)
    {
        OBJ_AllocBoneArray(object, bones, false);
    }
}

// Switches the object to the other's kit, or back to its own when the object itself is passed. The
// new kit gets its use before the old one loses any, and the action in play is restarted from the
// new kit in between.
void ANI_ShareActionKit(OBJ_GameObject* object, OBJ_GameObject* other)
{
    ANI_AnimData* animation = ANI_Get(object);
    const ANI_AnimData* source = ANI_Get(other);
    ACT_ActionKit* wanted = !source                                      ? nullptr
                            : other == object && animation->ownActionKit ? animation->ownActionKit
                                                                         : source->actionKit;
    if (!animation || !animation->actionKit || !wanted || animation->actionKit == wanted)
    {
        return;
    }
    ACT_ActionKit* previous = animation->actionKit;
    const bool back = wanted == animation->ownActionKit;
    // The object's own kit never lost its use while set aside, so coming back takes none.
    if (!back)
    {
        ACT_UseActionKit(wanted);
    }
    if (!animation->ownActionKit)
    {
        animation->ownActionKit = previous;
    }
    animation->actionKit = wanted;
    // The action in play comes from the new kit at once, so nothing plays from the kit given up.
    ACT_SetAction(object, animation->actionId, 1, nullptr);
    // The forced change may have handed the old action to the transition player, which would go on
    // playing it from the former kit.
    ANI_EndTransition(object);
    // On the first switch the former kit is the one just set aside and keeps its use. On later
    // switches and on the way back it is a borrowed one, which is released.
    if (previous != animation->ownActionKit)
    {
        ACT_FreeActionKit(&previous, 0);
    }
    if (back)
    {
        animation->ownActionKit = nullptr;
    }
}

// Shows, hides or replaces the visual of one channel, found by its id or by its position in the
// list. By id the choice also goes into the loaded map; by position it stays in the current one.
void ANI_SetChannelVisual(OBJ_GameObject* object, int channelRef, int model, bool byId)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation || model == kNoModel)
    {
        return;
    }
    OBJ_GameObject* channel = nullptr;
    std::uint32_t position = ANI_NO_CHANNEL;
    if (byId)
    {
        channel = ANI_GetChannelObject(object, channelRef);
        position = ANI_FindChannelIndex(animation->channelList, channel);
    }
    else if (channelRef >= 0)
    {
        position = static_cast<std::uint32_t>(channelRef);
        channel = ANI_GetChannel(animation->channelList, position);
    }
    if (!channel)
    {
        return;
    }
    // Recorded before the model is looked up, so the maps keep the choice even when the group has
    // no such member.
    RecordModel(animation, position, model, byId);
    if (model == kShow)
    {
        Show(object, channel, animation, position, byId);
        return;
    }
    if (model == kHide)
    {
        // Both marks are set here and Show clears both.
        channel->secondFlags |= kMapHidden | OBJ_SF_HIDDEN;
        return;
    }
    const LST_ObjectTable* members = GroupMembers(channel);
    if (!members)
    {
        return;
    }
    // A negative or too large index gives null, which the test below treats like a member without
    // a visual.
    OBJ_GameObject* source =
        model >= 0 && static_cast<std::uint32_t>(model) < members->count ? members->objects[model] : nullptr;
    if (!VisualOf(source))
    {
        // No model: the channel keeps its record but shows nothing of the last one.
        if (OBJ_Visual* own = VisualOf(channel))
        {
            DISP_VisualReleaseExtras(own, false);
        }
        return;
    }
    TakeModelVisual(object, channel, source);
    // Runs after the copy, because it finds the member to record by comparing with the visual the
    // channel has now.
    Show(object, channel, animation, position, byId);
    // The volume is derived from the visual, so it comes last.
    COL_ComputeBoundingVolume(channel, 0, kVolumeFromVisual);
}

// Gives an object without a visual the model's skeleton, new copies of its channels and its
// channel maps, then poses it with the first item of the chosen action. An action index of -1, or
// one outside the kit, stops after the channels.
void ANI_CopyFromModel(OBJ_GameObject* object, OBJ_GameObject* model, int actionIndex)
{
    ANI_AnimData* from = ANI_Get(model);
    // Copying channel objects needs a current world to put them in.
    if (!from || !from->channelList || !object || (object->identityFlags & OBJ_ID_VISUAL) || !WOR_CurrentWorld)
    {
        return;
    }
    if ((object->identityFlags & (OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED)) != (OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED))
    {
        OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED, OBJ_CURRENT_FLAGS);
    }
    // Looked up after the flag change, which can give the object its animation data.
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    ANI_ReleaseChannelLists(animation, 0);
    ANI_ReleaseSkeleton(animation->skeleton, 0);
    // Cleared because a model without a skeleton puts nothing in its place.
    animation->skeleton = nullptr;
    ACT_ReleaseSharedBlock(&animation->loadedMap);
    // The current map is cleared without a release: just the loaded map carries a counted use
    // here, both when it is dropped and when it is taken from the model.
    animation->currentMap = nullptr;

    if (from->skeleton)
    {
        animation->skeleton = from->skeleton;
        ANI_UseSkeleton(from->skeleton);
        ANI_ChannelList* list = ANI_CreateChannelList();
        ANI_CopyChannelObjects(WOR_CurrentWorld, from->skeleton, list);
        // The list is new and this is the object's own use of it. The skeleton, in contrast, is
        // shared with the model.
        ++list->useCount;
        animation->channelList = list;
        const std::uint32_t bones = from->skeleton->table ? from->skeleton->table->count : 0;
        OBJ_AllocBoneArray(object, bones, false);
        ANI_AttachGroupToModifiers(object, list);
        ANI_AttachChannels(list, object);
    }
    if (from->loadedMap)
    {
        ++from->loadedMap->useCount;
    }
    animation->loadedMap = from->loadedMap;
    animation->currentMap = from->currentMap;
    // Comes after the channels are attached, since the map is applied to them.
    ANI_ApplyChannelMap(object);

    const ACT_ActionKit* kit = from->actionKit;
    if (actionIndex == -1 || !kit || actionIndex < 0 || actionIndex >= kit->count)
    {
        return;
    }
    // While scripts have replaced some of the model's actions, the saved initial ones are used.
    ACT_Action* action = (kit->saved ? kit->saved : kit->actions)[actionIndex];
    if (!action || action->itemCount == 0 || !action->items[0].lists[0])
    {
        return;
    }
    // Without a kit of its own the object's layers own their lists: the old ones go with the player.
    const bool ownsLists = !animation->actionKit;
    if (ANI_HasPlayer(animation->players[0]) && ownsLists)
    {
        ANI_FreePlayer(animation->players[0], true);
        animation->players[0] = nullptr;
    }
    if (!ANI_HasPlayer(animation->players[0]))
    {
        animation->players[0] = ANI_CreatePlayer(object);
    }
    ANI_Player* player = animation->players[0];
    ANI_BindLayers(&player->controller, object, action->items[0].lists, false, false, false);
    if (ownsLists)
    {
        ANI_UseLayerLists(&player->controller);
    }
    else
    {
        // The lists belong to the model's kit: the player holds their action.
        ACT_HoldAction(&player->action, action);
    }
    animation->playFlags |= ANI_PLAY_FIRST;
    OBJ_SetReferenceMatrix(object, object->matrices);
    // Played at time 0 with a speed, then held: the object shows the action's first pose.
    ANI_SetPlayerSpeed(&player->controller, kModelPoseSpeed);
    float leftover = 0.0f;
    ANI_RunPlayer(&player->controller, ANI_RunArgs{object, animation, player, 0.0f, false}, &leftover);
    ANI_SetPlayerSpeed(&player->controller, 0.0f);
}
