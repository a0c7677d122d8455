// The pose pass: the channels follow their bones, objects hung under a channel after its owner.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/display/displaycontext.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/world/anilayered.h"
#include "engine/world/animation.h"
#include "engine/world/anistep.h"
#include "engine/world/channellist.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/recorder.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

namespace
{
constexpr int kPoseEvent = 3;
// Bit of secondFlags that has an object's channels placed again even after its player has
// finished.
constexpr std::uint32_t kSecondAlwaysPose = 0x8;

// The attached flag decides: without it the result is null even if the hierarchy data still names
// a father.
OBJ_GameObject* Father(const OBJ_GameObject* object)
{
    const OBJ_HierarchyData* hierarchy = object->base ? object->base->hierarchy : nullptr;
    return (object->identityFlags & OBJ_ID_ATTACHED) && hierarchy ? hierarchy->father : nullptr;
}

bool HangsUnderChannel(const OBJ_GameObject* object)
{
    const OBJ_GameObject* father = Father(object);
    return father && (father->identityFlags & OBJ_ID_CHANNEL);
}

bool Shown(const OBJ_GameObject* object)
{
    return !(object->secondFlags & (OBJ_SF_HIDDEN | OBJ_SF_NOT_SHOWN));
}

// Brings the object's global matrix up to date by first posing the animated objects it hangs from,
// outermost first.
void PoseChainDepth(OBJ_GameObject* object, int depth)
{
    OBJ_GameObject* owner = Father(object);
    // Climbs past nested channels to the object that owns them. The step limit ends the climb if
    // the father links form a loop.
    for (int i = 0; owner && (owner->identityFlags & OBJ_ID_CHANNEL) && Father(owner) && i < OBJ_MAX_CHAIN; ++i)
    {
        owner = Father(owner);
    }
    ANI_AnimData* animation = ANI_Get(owner);
    // An owner already posed in this pass is not posed again; the depth limit bounds the
    // recursion.
    if (animation && !(animation->passFlags & ANI_PASS_POSED) && depth < OBJ_MAX_CHAIN)
    {
        // The owner's channels are placed from its own matrix, so its chain has to be settled
        // before they are updated.
        if (HangsUnderChannel(owner))
        {
            PoseChainDepth(owner, depth + 1);
        }
        ANI_UpdateChannels(owner);
    }
    // Must come last, as it builds on the channel matrix the owner's update has just written.
    OBJ_ComputeGlobalMatrix(object);
}

// The channels' poses relative to the object into its bones; the channels placed in the world.
void PoseChannels(OBJ_GameObject* object, ANI_AnimData* animation)
{
    const std::uint32_t count = ANI_PosedChannelCount(object);
    OBJ_BoneArray* bones = object->base->bones;
    // The entries may be treated as matrices only when the object has a bone array that does not
    // hold links.
    const bool boneMatrices =
        (object->identityFlags & OBJ_ID_BONE_ARRAY) && !(object->identityFlags & OBJ_ID_BONE_LINKS) && bones;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* channel = ANI_GetChannel(animation->channelList, i);
        if (!channel)
        {
            continue;
        }
        MATH_Matrix scratch;
        // A channel without a matrix entry of its own still has to be placed in the world, so its
        // result goes to a scratch matrix.
        MATH_Matrix* out = boneMatrices && i < bones->count ? static_cast<MATH_Matrix*>(bones->entries) + i : &scratch;
        ANI_ComputeChannelMatrix(channel, object, out, true);
    }
}
} // namespace

void ANI_PoseWorld(WOR_World* world)
{
    // The marks are cleared in a loop of their own. Clearing them while posing would unmark owners
    // that a chain had already posed, and they would be posed twice.
    WOR_Table_ForEach(&world->animated,
                      [](OBJ_GameObject* object)
                      {
                          if (ANI_AnimData* animation = ANI_Get(object))
                          {
                              animation->passFlags &= static_cast<std::uint8_t>(~ANI_PASS_POSED);
                          }
                      });
    WOR_Table_ForEach(&world->animated,
                      [](OBJ_GameObject* object)
                      {
                          ANI_AnimData* animation = ANI_Get(object);
                          // Skips objects that are not shown, though a hidden owner is still posed
                          // through ANI_PoseChain when something shown hangs under it.
                          if (!animation || !Shown(object) || (animation->passFlags & ANI_PASS_POSED))
                          {
                              return;
                          }
                          if (HangsUnderChannel(object))
                          {
                              ANI_PoseChain(object);
                          }
                          ANI_UpdateChannels(object);
                      });
}

void ANI_PoseChain(OBJ_GameObject* object)
{
    PoseChainDepth(object, 0);
}

void ANI_UpdateChannels(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    // Marked before the work starts, so that a chain climb reaching this object in the meantime
    // does not pose it again.
    animation->passFlags |= ANI_PASS_POSED;
    ANI_Player* first = animation->players[0];
    // Before the first pose, each layer's tracks are set to the time of its first track and the
    // player is stepped once, so that the channels hold a pose from the tracks.
    if (!(animation->passFlags & ANI_PASS_STARTED) && ANI_HasPlayer(first))
    {
        const int layers = ANI_GetLayerCount(&first->controller);
        for (int i = 0; i < layers; ++i)
        {
            ANI_Layer& layer = first->controller.layers[i];
            float elapsed = 0.0f;
            EVE_GetTrackTimes(&layer.set, 0, &elapsed, nullptr);
            EVE_SetAllTracksTime(&layer.set, elapsed);
        }
        animation->playFlags &= static_cast<std::uint8_t>(~ANI_PLAY_TRANSITION);
        animation->passFlags |= ANI_PASS_STARTED;
        EVE_Context* context = EVE_GetContext();
        const float frameTime = context->frameTime;
        // A frame time of 0 makes that step pose without advancing. The context is shared, so the
        // real value is put back straight after.
        context->frameTime = 0.0f;
        ANI_StepPlayer(object, animation, first);
        context->frameTime = frameTime;
    }
    const bool blending = ANI_IsBlending(animation);
    if (blending)
    {
        ANI_PoseAllPlayers(object);
    }
    if (!(animation->poseState & ANI_POSE_TWO_BONE_DONE))
    {
        // A player's step saved the bound chains from the pose its tracks gave them (a finished player's last
        // save holds its last pose); without a player the channels' matrices are the pose.
        MDF_IK_SaveChains(object, animation->channelList,
                          ANI_HasPlayer(first) ? MDF_IKChains::KeepPosed : MDF_IKChains::All);
        AI_RaiseEvent(object, kPoseEvent);
    }
    // Clears the two-bone mark too, so it suppresses the chain save and the pose event for one
    // update only.
    animation->poseState = 0;
    if (!animation->channelList)
    {
        if (DISP_CurrentContext)
        {
            DISP_CurrentContext->animatedOwner = nullptr;
        }
        return;
    }
    // A finished player's pose no longer changes, so its channels are left as they are unless
    // players are blending or the object's flag asks for it.
    bool repose = !ANI_HasPlayer(first) || !(first->flags & ANI_PF_FINISHED) || blending ||
                  (object->secondFlags & kSecondAlwaysPose);
    // The request to pose again is used up here, giving a finished player one more placement.
    if (ANI_HasPlayer(first) && (first->flags & ANI_PF_FINISHED) && (first->flags & ANI_PF_POSE_AGAIN))
    {
        repose = true;
        first->flags &= static_cast<std::uint8_t>(~ANI_PF_POSE_AGAIN);
    }
    if (repose)
    {
        PoseChannels(object, animation);
    }
    // Modifiers run over the whole channel list, even when the channels were not placed again
    // above.
    const std::uint32_t count = ANI_GetChannelCount(animation->channelList);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* channel = ANI_GetChannel(animation->channelList, i);
        if (channel && channel->extended && channel->extended->modifiers)
        {
            MDF_ApplyPhase(channel, MDF_FLAG_DISPLAY | MDF_FLAG_UPDATE);
            MDF_UnapplyDisplayPass(channel);
        }
    }
}

// Mixes the active players, then the layered controller's slots, into the one set of channels they
// share. Each player's pose is gathered into the buffer before the next player overwrites the
// channels.
void ANI_PoseAllPlayers(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation || !animation->channelList)
    {
        return;
    }
    MATH_Matrix buffer[ANI_BLEND_ENTRIES];
    bool started = false;
    const bool layered = animation->controller && (animation->playFlags & ANI_PLAY_LAYERED);
    const bool twoPlayer = ANI_IsBlending(animation);
    std::uint64_t fading = 0;
    const std::uint64_t* mask = nullptr;
    // While two players blend, every channel takes part; otherwise a layered object limits the
    // work to the channels in the fading mask.
    if (layered && !twoPlayer)
    {
        fading = ANI_LayerFadingMask(animation->controller);
        mask = &fading;
    }
    const float dt = EVE_GetContext()->frameTime;
    for (int i = 0; i < 4; ++i)
    {
        ANI_Player* player = animation->players[i];
        if (!(animation->playFlags & (1u << i)) || !ANI_HasPlayer(player) ||
            (player->transitionFlags & ANI_TRANSITION_FIXED_POSE))
        {
            continue;
        }
        // Player 0 is not run here: its pose is read from the channels as it stands, which is why
        // it must come first.
        if (i != 0)
        {
            float leftover = 0.0f;
            ANI_RunPlayer(&player->controller, ANI_RunArgs{object, animation, player, dt, true}, &leftover);
        }
        // blendFactor is the share kept by the pose gathered so far: 0.25 moves the mix 0.75 of
        // the way to this player. The first player to take part seeds the buffer whatever its
        // factor.
        const float factor = 1.0f - (i == 0 ? 0.0f : player->blendFactor);
        ANI_BlendChannelsMasked(object, animation->channelList, buffer, factor, &started, mask);
    }
    if (layered && !VCR_IsPlayingBack(ENG_Recorder))
    {
        ANI_LayeredController* controller = animation->controller;
        // Both fields are borrowed to run the slots one at a time and are restored after the loop.
        const std::uint8_t current = controller->current;
        const std::uint8_t exclusive = controller->exclusive;
        controller->exclusive = 1;
        for (std::uint8_t slot = 0; slot < 2; ++slot)
        {
            controller->current = slot;
            ANI_RunLayerSlots(controller, object, animation, dt);
            const ANI_LayerSlot& s = controller->slots[slot];
            // At weight 0 or 1 there is nothing to mix, and the channels keep what running the
            // slot left in them.
            if (s.weight > 0.0f && s.weight < 1.0f)
            {
                // Starting as true blends against the pose already in the buffer, so the channels
                // in the slot's mask must have been seeded by the player loop.
                bool slotStarted = true;
                ANI_BlendChannelsMasked(object, animation->channelList, buffer, s.weight, &slotStarted, &s.mask);
            }
        }
        controller->current = current;
        controller->exclusive = exclusive;
    }
}
