/*
 * Steps the animation of each animated object and moves its root. ANI_StepAnimation hands the
 * frame to ANI_AnimateObject, which plays the first player through ANI_StepPlayer, then steps and
 * blends the root of the second, transition player, and last decides whether the root's movement
 * stays, is cancelled or becomes a dynamics speed. Root tracks run apart from bone tracks wherever
 * layers or a transition are mixed, so the root can be settled before the bones. The steps share
 * the event-track context, the object's root matrix and its reference matrix, so code that borrows
 * one of these puts it back. The transition relies on the first player having stepped in the same
 * frame, because it blends against that result.
 */
#include "engine/world/anistep.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/collision/dynspeedvector.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/world/action.h"
#include "engine/world/anilayered.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"
#include "engine/world/recorder.h"
#include "engine/world/transformkeys.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStartFrameSeconds = 0.016666668f;
// Unit of blendElapsed: one 1/60 s frame is 256 units. BlendLength gives at most 256 frames, or
// 65536 units, so an elapsed time below the length fits the 16-bit store.
constexpr float kBlendUnits = 15360.0f;
// Seconds of track time by which two tracks may differ and still count as level. Without the
// tolerance, rounding would make the bone tracks take tiny steps to catch up with the root tracks.
constexpr float kCatchUp = 0.001f;
constexpr float kMaxSpeedFromMotion = 255.0f;
// Beyond the item count, laps that consume no time stop the step: zero-length items or lists and
// speeds of 0 would otherwise repeat it for ever.
constexpr int kExtraIdleLaps = 2;
// Hard bound on the loops that spend a frame's time item by item, whatever the idle count says.
constexpr int kMaxLaps = 1024;

// True only when the whole chain up to the father exists. Callers follow
// object->base->hierarchy->father without further checks after a true result, so no test may be
// dropped here.
bool IsAttached(const OBJ_GameObject* object)
{
    return (object->identityFlags & OBJ_ID_ATTACHED) && object->base && object->base->hierarchy &&
           object->base->hierarchy->father;
}

// The matrix the root tracks write: the local matrix of an attached object.
MATH_Matrix* RootMatrix(OBJ_GameObject* object)
{
    // After a write through this pointer, the global matrix of an attached object is out of date
    // until OBJ_ComputeGlobalMatrix runs, as it does in ANI_AnimateObject after the players have
    // stepped.
    return IsAttached(object) ? OBJ_GetLocalMatrix(object) : object->matrices;
}

MATH_Vector* Translation(MATH_Matrix* m)
{
    return reinterpret_cast<MATH_Vector*>(m->m[3]);
}

float TimeFactor(const OBJ_GameObject* object)
{
    return object->extended ? object->extended->timeFactor : 1.0f;
}

float BlendLength(std::uint8_t blend)
{
    // The masked value is one less than the number of frames: 9 means 10 frames, about 0.167 s,
    // and 0 means one frame. The length is therefore never zero and can serve as a divisor.
    return static_cast<float>((blend & ACT_BLEND_LENGTH) + 1) * kFrame;
}

// Both pointers are needed, because the track code indexes the list and the run states side by
// side.
bool HasList(const ANI_Layer& layer)
{
    return layer.set.list && layer.set.runStates;
}

ANI_Layer* FirstLayer(ANI_Player* player)
{
    return ANI_HasPlayer(player) && player->controller.layers ? &player->controller.layers[0] : nullptr;
}

// Gives 0 for a missing list and for a track past the count. A comparison with track 2 of a
// shorter list thus treats that track as standing at its start.
float TrackElapsed(const ANI_Layer& layer, int track)
{
    float elapsed = 0.0f;
    if (HasList(layer) && track < layer.set.list->trackCount)
    {
        EVE_GetTrackTimes(&layer.set, track, &elapsed, nullptr);
    }
    return elapsed;
}

// Seconds of the step for a layer's speed; a speed of 0 makes no progress.
float LayerTime(float t, const ANI_Layer& layer)
{
    // A speed of 60 plays in real time: 0.02 s at speed 30 becomes 0.01 s of track time.
    return t * layer.speed / 60.0f;
}

// Inverse of LayerTime, used to pass on what an ended item did not consume: 0.005 s left at speed
// 30 is 0.01 s of the frame. A speed of 0 gives 0, which ends the caller's loop instead of
// dividing by zero.
float FromLayerTime(float leftover, const ANI_Layer& layer)
{
    return layer.speed > 0.0f ? leftover * 60.0f / layer.speed : 0.0f;
}

// Plays a set with the object as owner; the result and leftover of its first track.
int PlaySet(EVE_TrackSet* set, OBJ_GameObject* object, float time, float* leftover)
{
    // Owner and frame time are borrowed for the call and put back afterwards, so a caller's own
    // step is not disturbed. Any other context field keeps what the update leaves in it.
    EVE_Context* context = EVE_GetContext();
    OBJ_GameObject* const owner = context->owner;
    const float frameTime = context->frameTime;
    context->owner = object;
    context->frameTime = time;
    float left = 0.0f;
    const int result = EVE_UpdateTrackSet(set, &left);
    context->owner = owner;
    context->frameTime = frameTime;
    if (leftover)
    {
        *leftover = left;
    }
    return result;
}

// The transition player's tracks play against its own reference: the tracks take the target's reference
// matrix, so the player's stands in the object's slot for the call (captures included).
class ReferenceSwap
{
public:
    // Does nothing when inactive or when the object has no reference matrix. The player is
    // dereferenced only once a slot is found.
    ReferenceSwap(OBJ_GameObject* object, ANI_Player* player, bool active)
        : m_slot(active ? OBJ_GetReferenceMatrix(object) : nullptr), m_player(player)
    {
        if (m_slot)
        {
            m_saved = *m_slot;
            *m_slot = player->reference;
        }
    }
    ~ReferenceSwap()
    {
        // The slot is copied back to the player first, so a change the tracks made to the
        // reference during the call stays with the transition. Then the object gets its own matrix
        // again.
        if (m_slot)
        {
            m_player->reference = *m_slot;
            *m_slot = m_saved;
        }
    }
    // A copy would run the exchange back a second time, writing the object's restored matrix into
    // the player.
    ReferenceSwap(const ReferenceSwap&) = delete;
    ReferenceSwap& operator=(const ReferenceSwap&) = delete;

private:
    MATH_Matrix* m_slot;
    ANI_Player* m_player;
    MATH_Matrix m_saved{};
};

// Every layer at the time its first track has reached.
void HoldLayers(ANI_Player* player)
{
    const int layers = ANI_GetLayerCount(&player->controller);
    for (int i = 0; i < layers; ++i)
    {
        ANI_Layer& layer = player->controller.layers[i];
        if (HasList(layer))
        {
            EVE_SetAllTracksTime(&layer.set, TrackElapsed(layer, 0));
        }
    }
}

void StorePose(OBJ_GameObject* object, ANI_AnimData* animation, MATH_Matrix* buffer, bool* stored)
{
    // The buffer holds nothing yet, so blending begins with started false and a full share. The
    // later blend in ANI_StepPlayer passes true, because by then the buffer holds this pose.
    bool started = false;
    ANI_BlendChannels(object, animation->channelList, buffer, 1.0f, &started, nullptr);
    *stored = true;
}
} // namespace

// Rows of the first player's reference matrix serve as plain storage: row 0 the transition's
// extrapolation velocity, row 1 the root translation before the step, row 2 a position that is
// moved along with row 1. This works because the first player plays against the object's reference
// slot. On a transition player these rows are its real reference matrix, so do not call it for
// one.
MATH_Vector* ANI_StoredVector(ANI_Player* player, int row)
{
    return reinterpret_cast<MATH_Vector*>(player->reference.m[row]);
}

void ANI_StepWorld(WOR_World* world)
{
    WOR_Table_ForEach(&world->animated,
                      [](OBJ_GameObject* object)
                      {
                          // ANI_StepAnimation uses the result of ANI_Get without a null test, so
                          // objects lacking animation data are filtered out here.
                          if (ANI_Get(object) && (object->secondFlags & OBJ_SF_PRESENT))
                          {
                              ANI_StepAnimation(object);
                          }
                      });
}

// Derives the object's velocity from its dynamics, gives a newly shown object its starting pose,
// then plays the frame. The velocity pointer stays null without dynamics, which switches off the
// motion-driven modes further down.
void ANI_StepAnimation(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    MATH_Vector speed{};
    const MATH_Vector* v = nullptr;
    if ((object->identityFlags & OBJ_ID_DYNAMIC) && object->base->dynamics)
    {
        const DYN_DynamicsData* dynamics = object->base->dynamics;
        // Momentum times inverse mass is the velocity: momentum 20 with inverse mass 0.1 gives 2.
        MATH_Vec3Scale(&speed, &dynamics->momentum, dynamics->inverseMass);
        v = &speed;
    }
    ANI_Player* first = animation->players[0];
    // Runs once, until ANI_PASS_STARTED is cleared again. It poses the object with a step of zero
    // length at the times the tracks have reached, and drops a running transition, so the object
    // appears in its pose at once.
    if ((object->secondFlags & OBJ_SF_FILED) && !(object->secondFlags & (OBJ_SF_HIDDEN | OBJ_SF_NOT_SHOWN)) &&
        ANI_HasPlayer(first) && !(animation->passFlags & ANI_PASS_STARTED))
    {
        HoldLayers(first);
        animation->playFlags &= static_cast<std::uint8_t>(~ANI_PLAY_TRANSITION);
        animation->passFlags |= ANI_PASS_STARTED;
        // ANI_StepPlayer plays no tracks for a finished player, so the bit is lifted for this one
        // step and put back afterwards. Otherwise an object whose animation had already ended
        // would get no pose.
        const std::uint8_t finished = first->flags & ANI_PF_FINISHED;
        first->flags &= static_cast<std::uint8_t>(~ANI_PF_FINISHED);
        EVE_Context* context = EVE_GetContext();
        const float frameTime = context->frameTime;
        context->frameTime = 0.0f;
        ANI_StepPlayer(object, animation, first);
        context->frameTime = frameTime;
        first->flags |= finished;
    }
    ANI_AnimateObject(object, animation, TIM_Clock.frameTime, v);
}

// Poses the object again without advancing time. A waiting deferred action change is still carried
// out, since ANI_StepPlayer handles it whatever the step length. The whole context is saved
// because the pass may change more of it than the frame time.
void ANI_RefreshPose(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    EVE_Context saved;
    EVE_SaveContext(&saved);
    ANI_AnimateObject(object, animation, 0.0f, nullptr);
    EVE_RestoreContext(&saved);
}

// Callers pass a movement that is the speed times the step, so the ratio of the lengths comes out
// as one over the step: 1/60 s gives 60, which is real time. Very short steps are capped at 255,
// and an object at rest, where the ratio has no meaning, gets 1.
void ANI_SetSpeedFromMotion(ANI_Player* player, const MATH_Vector* movement, const MATH_Vector* speed)
{
    const float m = MATH_Vec3LengthSq(movement);
    const float s = MATH_Vec3LengthSq(speed);
    const float base = m > 0.0f && s > 0.0f ? std::min(std::sqrt(s / m), kMaxSpeedFromMotion) : 1.0f;
    ANI_SetPlayerSpeed(&player->controller, base);
}

// Plays one frame of dt seconds. The global translation is noted first, the players then move the
// root, and the difference is the frame's movement, which the mode at the end keeps, cancels or
// passes to the dynamics. A null v means there is no dynamics speed to follow or set.
void ANI_AnimateObject(OBJ_GameObject* object, ANI_AnimData* animation, float dt, const MATH_Vector* v)
{
    EVE_Context* context = EVE_GetContext();
    const float savedTime = context->frameTime;
    context->frameTime = dt;
    const MATH_Vector kept = *Translation(object->matrices);
    ANI_Player* first = animation->players[0];
    if (animation->controller && (animation->playFlags & ANI_PLAY_LAYERED))
    {
        // Comes before the test for a first player, so layer fades advance even when nothing else
        // is playing.
        ANI_UpdateLayerFades(animation->controller, dt);
    }
    if (!ANI_HasPlayer(first))
    {
        context->frameTime = savedTime;
        return;
    }
    *ANI_StoredVector(first, 1) = *Translation(RootMatrix(object));
    // Mode and finished state are read before the step, so the rest of the frame goes by the mode
    // it began with even if the step starts another action.
    const std::uint8_t mode = first->flags & ANI_PF_MODE;
    const bool finished = first->flags & ANI_PF_FINISHED;
    if (!finished && v && mode == ANI_MODE_SPEED_FROM_MOTION)
    {
        MATH_Vector movement;
        MATH_Vec3Scale(&movement, v, dt);
        ANI_SetSpeedFromMotion(first, &movement, v);
    }
    // A finished player is still stepped when a change is waiting, because ANI_StepPlayer is where
    // that change is carried out.
    const bool played = !finished || animation->deferredChange;
    if (played)
    {
        ANI_StepPlayer(object, animation, first);
    }
    ANI_Player* transition = animation->players[1];
    // Tested after the first player's step, which can itself clear ANI_PLAY_TRANSITION.
    const bool blending = ANI_IsBlending(animation);
    if (blending)
    {
        // A transition that began partway through the frame advances only by the time left after
        // the item ended. If 0.004 s remained, the blend moves by 0.004 s and not by the full
        // frame.
        const float ft = (transition->transitionState & ANI_TS_CARRIED) ? transition->carriedTime : dt;
        const float e = transition->blendElapsed / kBlendUnits + ft * TimeFactor(object);
        const float length = BlendLength(transition->blend);
        if (e < length)
        {
            // With a length of 10 frames (0.1667 s), 1280 stored units (0.0833 s) and a step of
            // 0.0167 s, e is 0.1 and the eased ratio is 0.6. The factor has to be set before
            // ANI_BlendTransitionRoot, which blends the root with it.
            transition->blendFactor =
                ANI_Ease(e / length, transition->blend & ACT_BLEND_EASE_IN, transition->blend & ACT_BLEND_EASE_OUT);
            transition->blendElapsed = static_cast<std::uint16_t>(e * kBlendUnits);
            if (v && (transition->flags & ANI_PF_MODE) == ANI_MODE_SPEED_FROM_MOTION)
            {
                MATH_Vector movement;
                MATH_Vec3Scale(&movement, v, ft * TimeFactor(object));
                ANI_SetSpeedFromMotion(transition, &movement, v);
            }
            ANI_BlendTransitionRoot(object, animation, transition);
        }
        else
        {
            ANI_EndTransition(object);
        }
    }
    // Blending is asked again rather than reusing the earlier answer, so the layer slots can run
    // in the same frame in which ANI_EndTransition ended the blend.
    if (animation->controller && (animation->playFlags & ANI_PLAY_LAYERED) && !ANI_IsBlending(animation))
    {
        if (ANI_LayerSlotFading(animation->controller))
        {
            ANI_PoseAllPlayers(object);
        }
        else if (!VCR_IsPlayingBack(ENG_Recorder))
        {
            ANI_RunLayerSlots(animation->controller, object, animation, dt);
        }
    }
    // The players wrote the local matrix of an attached object. The global one has to catch up
    // before the movement is measured from it.
    if (IsAttached(object))
    {
        OBJ_ComputeGlobalMatrix(object);
    }
    MATH_Vector m;
    MATH_Vec3Sub(&m, Translation(object->matrices), &kept);
    // Needs a speed to replace and a step to divide by, so a refresh with dt 0 leaves the dynamics
    // speed alone.
    const bool toDynamics = mode == ANI_MODE_TO_DYNAMICS && v && dt != 0.0f;
    if (mode == ANI_MODE_IN_PLACE || toDynamics)
    {
        // The movement is taken off the object again. In the dynamics mode it would otherwise
        // count twice, once from the animation and once from the speed set below.
        MATH_Vector shift = m;
        *Translation(object->matrices) = kept;
        MATH_MatrixUpdateFlags(object->matrices);
        if (IsAttached(object))
        {
            OBJ_ComputeLocalMatrix(object);
            // An attached object's references lie in its father's space, so the global movement is
            // turned into that space before it is taken off them.
            MATH_InverseRotateVector(&shift, object->base->hierarchy->father->matrices, &m);
        }
        MATH_Vec3NegInPlace(&shift);
        // The tracks pose the root through the references. Unless these move back by the same
        // amount, the next frame would bring the cancelled movement back as a jump.
        ANI_ShiftReferences(object, &shift, 3);
        if (toDynamics && object->base->dynamics)
        {
            MATH_Vector speed;
            // Uses the global movement m, not the shift turned into the father's space. A movement
            // of 0.05 in 1/60 s gives a speed of 3.
            MATH_Vec3Scale(&speed, &m, 1.0f / dt);
            DYN_SetSpeedVector(object->base->dynamics, &speed);
        }
    }
    // The two-bone chains are saved from the pose the tracks have just given the channels, the object back where
    // its movement leaves it, before this frame's scripts lay a chain's end: the pose pass comes after them, and
    // a target saved there would be where a script laid the end a frame before, so that each frame would lay it
    // again from there. A chain binds in the pose pass, where its joints stand as loaded.
    if (played)
    {
        MDF_IK_SaveChains(object, animation->channelList, MDF_IKChains::Posed);
    }
    context->frameTime = savedTime;
}

// Spends the context's frame time on the player, lap by lap, until nothing is left. With 0.010 s
// left in the item and a frame of 0.0167 s, the first lap ends the item, ACT_NextItem moves on,
// and the second lap plays the remaining 0.0067 s. A waiting action change is carried out between
// laps, and a fixed-pose transition is blended in at the end.
void ANI_StepPlayer(OBJ_GameObject* object, ANI_AnimData* animation, ANI_Player* player)
{
    EVE_Context* context = EVE_GetContext();
    const std::uint64_t savedMask = context->suppressedBones;
    if (animation->controller && (animation->playFlags & ANI_PLAY_LAYERED))
    {
        // Bones owned by the layer slots are suppressed while the player runs, so it does not
        // overwrite them. The caller's mask returns at the end.
        const std::uint64_t* owned = ANI_LayerOwnedMask(animation->controller);
        context->suppressedBones = owned ? *owned : 0;
    }
    ANI_Player* transition = animation->players[1];
    const bool fixedPose = (animation->playFlags & ANI_PLAY_TRANSITION) && ANI_HasPlayer(transition) &&
                           (transition->transitionFlags & ANI_TRANSITION_FIXED_POSE) && animation->channelList;
    MATH_Matrix pose[ANI_BLEND_ENTRIES];
    bool stored = false;
    // The pose must be taken before the first lap, since the tracks then overwrite the channels it
    // is read from.
    if (fixedPose)
    {
        StorePose(object, animation, pose, &stored);
    }
    const float full = context->frameTime;
    float t = full;
    int idle = 0;
    for (int lap = 0; lap < kMaxLaps; ++lap)
    {
        const float before = t;
        ANI_Layer* first = FirstLayer(player);
        if (!(player->flags & ANI_PF_FINISHED) && first)
        {
            // The old action plays only up to the moment of the change. With a frame of 0.0167 s
            // and a deferredTime of 0.005, it gets 0.005 s and the new action the remaining 0.0117
            // s, added to t further down.
            ANI_RunArgs args{object, animation, player, animation->deferredChange ? animation->deferredTime : t, false};
            float leftover = 0.0f;
            if (ANI_RunPlayer(&player->controller, args, &leftover) == 1)
            {
                // Converted before ACT_NextItem, because the leftover is measured at the speed of
                // the item that has just ended.
                t = FromLayerTime(leftover, *first);
                ACT_NextItem(object, animation);
                if ((animation->playFlags & ANI_PLAY_TRANSITION) && ANI_HasPlayer(animation->players[1]) && t != 0.0f)
                {
                    // The transition's own step comes later in the frame, so the remaining time is
                    // left with it here and the mark tells it not to use the full frame.
                    animation->players[1]->carriedTime = t;
                    animation->players[1]->transitionState |= ANI_TS_CARRIED;
                    if (fixedPose && !stored)
                    {
                        StorePose(object, animation, pose, &stored);
                    }
                }
            }
            else
            {
                t = 0.0f;
            }
        }
        else if (!animation->deferredChange)
        {
            t = 0.0f;
        }
        if (const std::uint8_t d = animation->deferredChange)
        {
            // The request is cleared before ACT_SetAction runs, so a new one made during that call
            // is not wiped out and is handled in the next lap.
            const std::uint16_t id = animation->nextAction;
            animation->deferredChange = 0;
            animation->nextAction = ACT_NONE;
            const MATH_Matrix kept = *object->matrices;
            ACT_SetAction(object, id, 0, nullptr);
            if (animation->startFrame)
            {
                ANI_SetPlayerTime(&player->controller, animation->startFrame * kStartFrameSeconds);
            }
            // The change code doubles as a speed: anything other than ANI_DEFERRED_PLAIN is passed
            // on as the player's speed.
            if (d != ANI_DEFERRED_PLAIN)
            {
                ANI_SetPlayerSpeed(&player->controller, d);
            }
            *object->matrices = kept;
            // The object keeps its place across the change. The references are worked out anew
            // from it, so the new action's starting pose falls on the present position instead of
            // pulling the object away.
            ANI_RebaseReference(object, 3);
            if (fixedPose && !stored)
            {
                StorePose(object, animation, pose, &stored);
            }
            t += full - animation->deferredTime;
            animation->deferredTime = 0.0f;
        }
        if (t == 0.0f || (player->flags & ANI_PF_FINISHED))
        {
            break;
        }
        // A lap that consumed no time repeats at most once per item.
        idle = std::fabs(t) < std::fabs(before) - 1e-7f ? 0 : idle + 1;
        // Read on each lap, since the action may have changed. An action of 3 items gives up at
        // the sixth idle lap in a row.
        const int items = animation->action ? animation->action->itemCount : 1;
        if (idle > items + kExtraIdleLaps)
        {
            break;
        }
    }
    // The transition is tested again because the laps may have ended it since fixedPose was worked
    // out.
    if (fixedPose && stored && (animation->playFlags & ANI_PLAY_TRANSITION) && ANI_HasPlayer(transition))
    {
        if (!(animation->poseState & ANI_POSE_BLEND_INTERRUPTED))
        {
            animation->poseState |= ANI_POSE_TWO_BONE_DONE;
        }
        float ft = full;
        if (transition->transitionState & ANI_TS_CARRIED)
        {
            ft = transition->carriedTime;
            // The decrement clears the mark in one go only if ANI_TS_CARRIED is 1. With another
            // value this would need a mask, as would the same decrement in the player functions
            // below.
            --transition->transitionState;
        }
        const float length = BlendLength(transition->blend);
        const float s = transition->blendElapsed / kBlendUnits;
        const float u = ft * TimeFactor(object);
        const float w = u + s;
        if (w < length)
        {
            bool started = true;
            // Share of the way still to go, not of the whole blend, because the stored pose
            // already contains the earlier steps. With a length of 0.1, 0.05 elapsed and a step of
            // 0.025, it is 0.025 / 0.05 = 0.5. Four equal steps take 1/4, 1/3, 1/2 and then the
            // new pose itself, which adds up to an even motion.
            const float share = u + (length - w) > 0.0f ? u / (u + (length - w)) : 1.0f;
            // The fixed pose moves toward the new one, and the channels take the result.
            ANI_BlendChannels(object, animation->channelList, pose, share, &started, nullptr);
            transition->blendElapsed = static_cast<std::uint16_t>(w * kBlendUnits);
        }
        else
        {
            animation->playFlags &= static_cast<std::uint8_t>(~ANI_PLAY_TRANSITION);
        }
    }
    context->suppressedBones = savedMask;
}

// The time goes in as frame seconds, but the leftover comes back in the layer's track time.
// FromLayerTime converts it.
int ANI_RunLayer(ANI_Layer* layer, const ANI_RunArgs& args, float* leftover)
{
    return PlaySet(&layer->set, args.object, LayerTime(args.time, *layer), leftover);
}

// Plays the first track, and the second too when it also drives the target, by shortening the
// list's track count for the call. The count is put back at once, because the list is used with it
// elsewhere: while it is short, TrackElapsed gives 0 for the tracks beyond it.
int ANI_RunRootTracks(ANI_Layer* layer, const ANI_RunArgs& args, float* leftover)
{
    EVE_TrackList* list = layer->set.list;
    if (!HasList(*layer) || list->trackCount == 0)
    {
        *leftover = 0.0f;
        return 0;
    }
    const std::uint16_t count = list->trackCount;
    list->trackCount = count >= 2 && list->tracks[1].boneIndex == EVE_BONE_TARGET ? 2 : 1;
    const int result = ANI_RunLayer(layer, args, leftover);
    list->trackCount = count;
    return result;
}

// Plays the set with its first two tracks halted, so the root is not advanced a second time.
// Callers run the root tracks beforehand and pass a time that brings the bones level with them.
void ANI_RunBoneTracks(ANI_Layer* layer, const ANI_RunArgs& args)
{
    if (!HasList(*layer))
    {
        return;
    }
    EVE_RunState* states = layer->set.runStates;
    const int count = std::min<int>(layer->set.list->trackCount, 4);
    std::uint16_t saved[4] = {};
    for (int i = 0; i < count; ++i)
    {
        saved[i] = states[i].flags;
    }
    for (int i = 0; i < std::min(count, 2); ++i)
    {
        states[i].flags &= static_cast<std::uint16_t>(~EVE_RF_RUNNING);
    }
    ANI_Player* player = args.player;
    if (args.transition && (player->transitionFlags & ANI_TRANSITION_ENDED) &&
        !(player->transitionFlags & ANI_TRANSITION_NO_ROOT) && count >= 4 &&
        TrackElapsed(*layer, 2) - TrackElapsed(*layer, 0) > kCatchUp)
    {
        states[3].flags &= static_cast<std::uint16_t>(~EVE_RF_RUNNING);
    }
    float time = args.time;
    if (!args.transition && args.animation->deferredChange)
    {
        time = args.animation->deferredTime;
    }
    float played = LayerTime(time, *layer);
    for (int lap = 0; lap < kMaxLaps && played != 0.0f; ++lap)
    {
        float leftover = 0.0f;
        PlaySet(&layer->set, args.object, played, &leftover);
        // A transition goes on with the leftover, so its bones can pass the end of a list within
        // one step. Other players play once, since the root step decides when their item ends. A
        // leftover that does not shrink stops the loop.
        if (!args.transition || std::fabs(leftover) >= std::fabs(played))
        {
            break;
        }
        played = leftover;
    }
    for (int i = 0; i < count; ++i)
    {
        // Restores only the running bit, to its value before the call, even if the update cleared
        // it. Other flags the update changed are kept.
        states[i].flags = static_cast<std::uint16_t>((states[i].flags & ~EVE_RF_RUNNING) | (saved[i] & EVE_RF_RUNNING));
    }
}

// Returns 1 when the item has ended, with the unused track time in leftover, and 0 when it goes on
// or has nothing to play. A transition player gets 0 here, because ANI_StepTransitionRoot is what
// moves it from item to item.
int ANI_RunPlayer(ANI_LayerController* controller, const ANI_RunArgs& args, float* leftover)
{
    *leftover = 0.0f;
    ANI_Layer* first = controller->layers;
    if (!args.animation->channelList || !first || !HasList(*first))
    {
        return 0;
    }
    if (ANI_HasExtraLayers(controller))
    {
        return ANI_RunLayeredPlayer(controller, args, leftover);
    }
    ANI_Player* player = args.player;
    if (args.transition)
    {
        ANI_RunArgs run = args;
        if (player->transitionState & ANI_TS_CARRIED)
        {
            run.time = player->carriedTime;
        }
        if (player->transitionFlags & ANI_TRANSITION_ENDED)
        {
            run.time = 0.0f;
        }
        else if (run.time != 0.0f)
        {
            // The bone tracks only catch up with the root tracks that the root step advanced.
            const float behind = TrackElapsed(*first, 0) - TrackElapsed(*first, 2);
            // Works backwards from track time so that LayerTime arrives at the gap again. With the
            // root at 0.30, the bones at 0.28 and speed 30, the time is 0.04 s, which plays 0.02 s
            // of track. A negative gap, with the bones ahead, plays nothing.
            run.time = behind < kCatchUp ? 0.0f : behind * 60.0f / std::max(first->speed, 1e-6f);
        }
        {
            ReferenceSwap swap(args.object, player, true);
            ANI_RunBoneTracks(first, run);
        }
        if (player->transitionState & ANI_TS_CARRIED)
        {
            // ANI_AnimateObject and ANI_StepTransitionRoot read the mark without clearing it, so
            // it lasts until the bone tracks have run. Clearing it sooner would give the
            // transition a full frame instead of the carried time.
            --player->transitionState;
        }
        return 0;
    }
    return ANI_RunLayer(first, args, leftover);
}

int ANI_RunPlayerRootTracks(ANI_LayerController* controller, const ANI_RunArgs& args, float* leftover)
{
    *leftover = 0.0f;
    ANI_Layer* first = controller->layers;
    if (!first || !HasList(*first))
    {
        return 0;
    }
    if (ANI_HasExtraLayers(controller))
    {
        return ANI_RunLayeredRootTracks(controller, args, nullptr, leftover);
    }
    // Starts after the layered branch, which makes its own swap.
    ReferenceSwap swap(args.object, args.player, args.transition);
    return ANI_RunRootTracks(first, args, leftover);
}

namespace
{
// Restores the parts of the event-track context that a layer's run changes.
class LayerContext
{
public:
    // Copies the whole context, though the destructor puts back just three fields. Owner and frame
    // time are already looked after by PlaySet.
    LayerContext() : m_context(EVE_GetContext()), m_saved(*m_context) {}
    ~LayerContext()
    {
        m_context->capturePosition = m_saved.capturePosition;
        m_context->captureRotation = m_saved.captureRotation;
        m_context->aiRestricted = m_saved.aiRestricted;
    }
    LayerContext(const LayerContext&) = delete;
    LayerContext& operator=(const LayerContext&) = delete;
    // Written for each layer before it plays, so a restriction set for one layer does not reach
    // the next.
    void Restrict(const ANI_Layer& layer) { m_context->aiRestricted = (layer.flags & ANI_LF_NOT_DOMINANT) != 0; }
    EVE_Context* operator->() { return m_context; }

private:
    EVE_Context* m_context;
    EVE_Context m_saved;
};

// Share of the layer's cycle played so far, with the duration counted in 1/60 s frames: 0.25 s of
// a duration of 30 gives 0.5. A duration of 0 gives 0.
float LayerFraction(const ANI_Layer& layer)
{
    return layer.duration ? TrackElapsed(layer, 0) / (layer.duration / 60.0f) : 0.0f;
}

// The step time of a layer of the player: a transition player plays its carried time.
float MixTime(const ANI_RunArgs& args)
{
    return args.transition && (args.player->transitionState & ANI_TS_CARRIED) ? args.player->carriedTime : args.time;
}
} // namespace

// Plays the root tracks of each weighted layer from the same starting matrix, captures each result
// and mixes them into one root. With poses given, the mix goes by accumulated root weights, and
// each layer's own root is kept there for the bone step. The leftover is returned in the first
// layer's track time.
int ANI_RunLayeredRootTracks(ANI_LayerController* controller, const ANI_RunArgs& args, MATH_Matrix* poses,
                             float* leftover)
{
    *leftover = 0.0f;
    const int count = ANI_GetLayerCount(controller);
    if (count == 0)
    {
        return 0;
    }
    ANI_Layer* layers = controller->layers;
    ANI_Layer& first = layers[0];
    first.weight = std::max(first.weight, 0.0f);
    // The cycle ended in an earlier step, so the root weights begin again from zero when time
    // moves forward. A step of zero length leaves the mark for the next real one.
    if (first.flags & ANI_LF_CYCLE_ENDED)
    {
        for (int i = 0; i < count && args.time > 0.0f; ++i)
        {
            layers[i].rootWeight = 0.0f;
        }
        if (args.time != 0.0f)
        {
            first.flags &= ~ANI_LF_CYCLE_ENDED;
        }
    }
    // Frames already shared out among the layers before this step, so it has to be summed before
    // any layer plays.
    float rootSum = 0.0f;
    for (int i = 0; poses && i < count; ++i)
    {
        rootSum += HasList(layers[i]) ? layers[i].rootWeight : 0.0f;
    }
    OBJ_GameObject* object = args.object;
    MATH_Matrix* matrix = RootMatrix(object);
    const MATH_Matrix kept = *matrix;
    ReferenceSwap swap(object, args.player, args.transition);
    LayerContext context;
    MATH_Quaternion rotation{};
    MATH_Vector position{};
    bool started = false;
    bool firstTaking = true;
    bool ended = false;
    float sum = 0.0f;
    float elapsedFrames = 0.0f;
    int result = 0;
    for (int i = 0; i < count; ++i)
    {
        ANI_Layer& layer = layers[i];
        if (!HasList(layer))
        {
            continue;
        }
        layer.flags |= ANI_LF_BRING_IN_PHASE;
        if (layer.weight <= 0.0f && !(poses && layer.rootWeight > 0.0f))
        {
            continue;
        }
        // Each layer starts from the root as it was before the step; otherwise it would build on
        // the one played before it.
        if (!firstTaking)
        {
            *matrix = kept;
        }
        MATH_Vector layerPosition{};
        MATH_Quaternion layerRotation{};
        context->capturePosition = &layerPosition;
        context->captureRotation = &layerRotation;
        context.Restrict(layer);
        ANI_RunArgs run = args;
        run.time = MixTime(args);
        float left = 0.0f;
        const int r = ANI_RunRootTracks(&layer, run, &left);
        if (poses)
        {
            poses[i] = *matrix;
        }
        // The first layer that plays sets the result, unless a later one is the first to reach its
        // end. That layer then decides the end of the cycle.
        if (firstTaking || (r == 1 && !ended))
        {
            if (i != 0)
            {
                if (left == 0.0f)
                {
                    ANI_SetLayerPhase(&first, LayerFraction(layer));
                }
                else
                {
                    // Callers convert the leftover with the first layer's speed, so it is rescaled
                    // to it: 0.01 at speed 60 becomes 0.005 for a first layer at speed 30, and
                    // both stand for 0.01 s of the frame.
                    left = layer.speed > 0.0f ? left * first.speed / layer.speed : 0.0f;
                    if (args.transition)
                    {
                        EVE_SeekAllTracksToEnd(&first.set);
                    }
                    first.flags &= ~ANI_LF_BRING_IN_PHASE;
                }
                layer.flags &= ~ANI_LF_BRING_IN_PHASE;
            }
            result = r;
            ended = r == 1;
            *leftover = left;
        }
        float factor = 1.0f;
        if (poses)
        {
            // The root weights share out the cycle's elapsed frames by the weights the layers played with.
            if (firstTaking)
            {
                // Frames played since the last sharing. At 0.5 s the cycle stands at 30 frames; if
                // 28 were shared out, 2 remain, and weights of 0.75 and 0.25 add 1.5 and 0.5. With
                // weights that sum to 1, the total keeps matching the elapsed frames.
                elapsedFrames = TrackElapsed(first, 0) * 60.0f - rootSum;
            }
            layer.rootWeight = std::max(0.0f, layer.rootWeight + layer.weight * elapsedFrames);
            sum += layer.rootWeight;
            factor = firstTaking ? 1.0f : (sum > 0.0f ? layer.rootWeight / sum : 0.0f);
        }
        else
        {
            sum += layer.weight;
            // A running average: weights 0.5, 0.3 and 0.2 give factors 1, 0.375 and 0.2, and after
            // the third blend each layer counts by exactly its weight.
            factor = firstTaking ? 1.0f : layer.weight / sum;
        }
        ANI_BlendRoot(&layerRotation, &rotation, &layerPosition, &position, factor, &started);
        firstTaking = false;
    }
    if (started)
    {
        MATH_Matrix pose = kept;
        MATH_MatrixFromQuaternion(&pose, &rotation);
        *Translation(&pose) = position;
        MATH_MatrixUpdateFlags(&pose);
        // The blended pose is relative to the reference, so it is multiplied by it to place the
        // root. During a transition the swap is still active, and this is the transition player's
        // own reference.
        if (const MATH_Matrix* reference = OBJ_GetReferenceMatrix(object))
        {
            MATH_MatrixMul(matrix, &pose, reference);
        }
        else
        {
            *matrix = pose;
        }
        if (IsAttached(object))
        {
            OBJ_ComputeGlobalMatrix(object);
        }
    }
    if (*leftover != 0.0f)
    {
        first.flags |= ANI_LF_CYCLE_ENDED;
    }
    return result;
}

// Mixes the bones of all weighted layers into the channels. The root tracks run first for an
// ordinary player; for a transition ANI_StepTransitionRoot has that task, so the result here stays
// 0.
int ANI_RunLayeredPlayer(ANI_LayerController* controller, const ANI_RunArgs& args, float* leftover)
{
    *leftover = 0.0f;
    const int count = ANI_GetLayerCount(controller);
    ANI_Layer* layers = controller->layers;
    ANI_Layer& first = layers[0];
    first.weight = std::max(first.weight, 0.0f);
    const bool rootWeights = !args.transition && (first.flags & ANI_LF_ROOT_WEIGHTS);
    OBJ_GameObject* object = args.object;
    MATH_Matrix poses[ANI_MAX_LAYERS];
    int result = 0;
    if (!args.transition)
    {
        result = ANI_RunLayeredRootTracks(controller, args, rootWeights ? poses : nullptr, leftover);
    }
    // Taken after the root step, so the mixed root can be put back once the layers have borrowed
    // the matrix.
    const MATH_Matrix rootPose = *RootMatrix(object);
    ANI_Player* player = args.player;
    MATH_Matrix buffer[ANI_BLEND_ENTRIES];
    bool started = false;
    bool firstTaking = true;
    float sum = 0.0f;
    {
        ReferenceSwap swap(object, player, args.transition);
        LayerContext context;
        for (int i = 0; i < count; ++i)
        {
            ANI_Layer& layer = layers[i];
            if (!HasList(layer) || layer.weight <= 0.0f)
            {
                continue;
            }
            layer.flags &= ~ANI_LF_BRING_IN_PHASE;
            ANI_RunArgs run = args;
            run.time = MixTime(args);
            // A transition's bones play only while its root is ahead of them, and stand still once
            // the transition has ended.
            if (args.transition && ((player->transitionFlags & ANI_TRANSITION_ENDED) ||
                                    TrackElapsed(layer, 0) - TrackElapsed(layer, 2) < kCatchUp))
            {
                run.time = 0.0f;
            }
            // Each layer's bones play against the root that this layer alone produced. A positive
            // weight also made the layer play in ANI_RunLayeredRootTracks, so its entry in poses
            // has been filled.
            if (rootWeights)
            {
                *RootMatrix(object) = poses[i];
            }
            context.Restrict(layer);
            ANI_RunBoneTracks(&layer, run);
            if (args.transition && !firstTaking)
            {
                ANI_SetLayerPhase(&first, LayerFraction(layer));
            }
            sum += layer.weight;
            // Same running average as for the root: the first layer fills the buffer, and each
            // later one takes its share of the weight so far.
            ANI_BlendChannels(object, args.animation->channelList, buffer, firstTaking ? 1.0f : layer.weight / sum,
                              &started, nullptr);
            firstTaking = false;
        }
    }
    if (args.transition && (player->transitionState & ANI_TS_CARRIED))
    {
        --player->transitionState;
    }
    if (rootWeights)
    {
        *RootMatrix(object) = rootPose;
    }
    // Also covers an end with nothing left over, which ANI_RunLayeredRootTracks does not mark. All
    // layers end together, and the mark makes the next step start their root weights afresh.
    if (result == 1 || (first.flags & ANI_LF_CYCLE_ENDED))
    {
        ANI_SeekLayersToEnd(controller);
        first.flags |= ANI_LF_CYCLE_ENDED;
    }
    return result;
}

// Velocity with which the root tracks end, from the last two keys of a track that drives the
// target, in the space of the keys. It stays zero when no such pair is found.
void ANI_GetRootVelocity(ANI_Player* player, MATH_Vector* out)
{
    *out = MATH_Vector{};
    ANI_Layer* layer = FirstLayer(player);
    if (!layer || !HasList(*layer))
    {
        return;
    }
    const EVE_TrackList* list = layer->set.list;
    for (int t = 0; t < list->trackCount && list->tracks[t].boneIndex == EVE_BONE_TARGET; ++t)
    {
        const EVE_Track& track = list->tracks[t];
        for (int e = track.eventCount - 1; e >= 0; --e)
        {
            EVE_Event* event = EVE_GetEvent(&track, &layer->set.runStates[t], e);
            const std::uint16_t kind = event->flags & EVE_EF_KIND;
            if (kind == EVE_KIND_TIME)
            {
                continue;
            }
            const MATH_Vector* position = kind == EVE_KIND_KEY ? EVE_GetKeyPosition(event) : nullptr;
            if (!position)
            {
                break;
            }
            // When time events follow the last key, the root rests at the end, so the velocity
            // stays zero. Otherwise it is the distance over the earlier key's duration: keys 0.5
            // apart, a duration of 10 and a base speed of 60 give 3 per second.
            if (e == track.eventCount - 1 && e >= 1)
            {
                EVE_Event* previous = EVE_GetEvent(&track, &layer->set.runStates[t], e - 1);
                const MATH_Vector* from =
                    (previous->flags & EVE_EF_KIND) == EVE_KIND_KEY ? EVE_GetKeyPosition(previous) : nullptr;
                if (from && previous->duration)
                {
                    MATH_Vec3Sub(out, position, from);
                    MATH_Vec3ScaleInPlace(out, player->controller.baseSpeed / previous->duration);
                }
            }
            return;
        }
    }
}

// Carries the root on at the velocity its tracks ended with, once a transition's action has run
// out. The first call measures the velocity and turns it by the transition's reference; later
// calls reuse the stored vector.
void ANI_ExtrapolateRoot(OBJ_GameObject* object, ANI_AnimData* animation, ANI_Player* transition, float time)
{
    ANI_Player* first = animation->players[0];
    if (!ANI_HasPlayer(first))
    {
        return;
    }
    if (transition->transitionState & ANI_TS_MEASURE)
    {
        MATH_Vector velocity;
        ANI_GetRootVelocity(transition, &velocity);
        MATH_RotateVector(ANI_StoredVector(first, 0), &transition->reference, &velocity);
        transition->transitionState =
            static_cast<std::uint8_t>((transition->transitionState & ~ANI_TS_MEASURE) | ANI_TS_EXTRAPOLATE);
    }
    if (!(transition->transitionState & ANI_TS_EXTRAPOLATE))
    {
        return;
    }
    MATH_Vector d;
    // Row 1 holds the root translation from before the first player's step, or from the end of the
    // last item when ANI_StepTransitionRoot has just reached it. The movement starts there, not
    // from where the first player has since put the root.
    MATH_Vec3Scale(&d, ANI_StoredVector(first, 0), time);
    MATH_Vector at;
    MATH_Vec3Add(&at, ANI_StoredVector(first, 1), &d);
    if (IsAttached(object))
    {
        MATH_Vector local;
        MATH_InverseRotateVector(&local, object->base->hierarchy->father->matrices, &d);
        MATH_Vec3Add(Translation(OBJ_GetLocalMatrix(object)), ANI_StoredVector(first, 1), &local);
        OBJ_ComputeGlobalMatrix(object);
    }
    else
    {
        *Translation(object->matrices) = at;
        MATH_MatrixUpdateFlags(object->matrices);
    }
    MATH_Vec3AddTo(Translation(&transition->reference), &d);
    MATH_MatrixUpdateFlags(&transition->reference);
    MATH_Vec3AddTo(ANI_StoredVector(first, 1), &d);
    MATH_Vec3AddTo(ANI_StoredVector(first, 2), &d);
}

// Steps the root of the action being left, passing from item to item as ANI_StepPlayer does for
// the new one. Once the tracks have run out, it hands over to ANI_ExtrapolateRoot in this frame
// and later ones.
void ANI_StepTransitionRoot(OBJ_GameObject* object, ANI_AnimData* animation, ANI_Player* transition)
{
    EVE_Context* context = EVE_GetContext();
    float t = (transition->transitionState & ANI_TS_CARRIED) ? transition->carriedTime : context->frameTime;
    if (transition->transitionState & (ANI_TS_MEASURE | ANI_TS_EXTRAPOLATE))
    {
        ANI_ExtrapolateRoot(object, animation, transition, t);
        return;
    }
    const ACT_ActionKit* kit = animation->actionKit;
    for (int lap = 0; lap < kMaxLaps && t != 0.0f; ++lap)
    {
        ANI_Layer* first = FirstLayer(transition);
        if (!first || first->speed <= 0.0f)
        {
            return;
        }
        ANI_RunArgs args{object, animation, transition, t, true};
        float leftover = 0.0f;
        if (ANI_RunPlayerRootTracks(&transition->controller, args, &leftover) != 1)
        {
            return;
        }
        const float left = FromLayerTime(leftover, *first);
        ACT_Action* action =
            kit && transition->fromAction < kit->count ? kit->actions[transition->fromAction] : nullptr;
        if (!action || action->itemCount == 0)
        {
            return;
        }
        int next = transition->fromItem + 1;
        // Past the last item the action either loops or ends. With 4 items, a loopItem of 1 goes
        // back to item 1 and one of 9 is held to item 3. Without a loop item, the transition is
        // marked as ended and the time left over is extrapolated from where the tracks stopped.
        if (next >= action->itemCount)
        {
            if (action->loopItem == ACT_NO_ITEM)
            {
                transition->flags |= ANI_PF_FINISHED;
                transition->transitionState |= ANI_TS_MEASURE;
                transition->transitionFlags |= ANI_TRANSITION_ENDED;
                *ANI_StoredVector(animation->players[0], 1) = *Translation(RootMatrix(object));
                ANI_ExtrapolateRoot(object, animation, transition, left);
                return;
            }
            next = action->loopItem < action->itemCount ? action->loopItem : action->itemCount - 1;
        }
        const bool same = next == transition->fromItem;
        transition->fromItem = static_cast<std::uint8_t>(next);
        ACT_HoldAction(&transition->action, action);
        ANI_BindLayers(&transition->controller, object, action->items[next].lists, true, same, false);
        if (left == 0.0f || std::fabs(left) >= std::fabs(t))
        {
            // The next item starts from where the root now stands, so its reference is set to the
            // object's present matrix.
            transition->reference = *object->matrices;
            return;
        }
        t = left;
    }
}

// Blends the root translation between the transition and the first player, and moves both
// references to match. It expects blendFactor to be set for this frame and the first player to
// have stepped.
void ANI_BlendTransitionRoot(OBJ_GameObject* object, ANI_AnimData* animation, ANI_Player* transition)
{
    MATH_Matrix* matrix = RootMatrix(object);
    // The transition step writes into the same matrix, so the first player's result is set aside.
    // Its rotation comes back unchanged; only the translation is blended.
    const MATH_Matrix kept = *matrix;
    ANI_Player* first = animation->players[0];
    if ((transition->transitionFlags & ANI_TRANSITION_NO_ROOT) || (transition->flags & 0x6))
    {
        MATH_Vector movement;
        // Without a root of its own, the transition follows the first player's movement. Row 1
        // ends up equal to the present translation, so the same movement is not added twice.
        MATH_Vec3Sub(&movement, Translation(matrix), ANI_StoredVector(first, 1));
        MATH_Vec3AddTo(Translation(&transition->reference), &movement);
        MATH_Vec3AddTo(ANI_StoredVector(first, 1), &movement);
        MATH_Vec3AddTo(ANI_StoredVector(first, 2), &movement);
        return;
    }
    ANI_StepTransitionRoot(object, animation, transition);
    const MATH_Vector fresh = *Translation(RootMatrix(object));
    MATH_Vector at;
    // Factor 0 gives the transition's position and 1 the first player's. With fresh at 2, kept at
    // 4 and a factor of 0.25, the root lands at 2.5, and the references move by +0.5 and -1.5, so
    // both players go on from the blended place.
    MATH_Vec3Lerp(&at, &fresh, Translation(const_cast<MATH_Matrix*>(&kept)), transition->blendFactor);
    MATH_Vector toKept;
    MATH_Vector toFresh;
    MATH_Vec3Sub(&toKept, &at, Translation(const_cast<MATH_Matrix*>(&kept)));
    MATH_Vec3Sub(&toFresh, &at, &fresh);
    if (MATH_Matrix* reference = OBJ_GetReferenceMatrix(object))
    {
        MATH_Vec3AddTo(Translation(reference), &toKept);
        MATH_MatrixUpdateFlags(reference);
    }
    MATH_Vec3AddTo(Translation(&transition->reference), &toFresh);
    MATH_MatrixUpdateFlags(&transition->reference);
    *RootMatrix(object) = kept;
    *Translation(RootMatrix(object)) = at;
    MATH_MatrixUpdateFlags(RootMatrix(object));
    if (IsAttached(object))
    {
        OBJ_ComputeGlobalMatrix(object);
    }
}

// Writes the layer's present root pose into the root matrix, free of the reference, by playing the
// root tracks for zero time against an identity reference.
void ANI_PoseRootAtRest(ANI_Layer* layer, OBJ_GameObject* object)
{
    EVE_Context* context = EVE_GetContext();
    EVE_Context saved;
    EVE_SaveContext(&saved);
    // ANI_ComputeLayeredRoot reads the pose from the root matrix, so capturing is turned off for
    // this call.
    context->captureEnabled = 0;
    MATH_Matrix* matrix = RootMatrix(object);
    for (int row = 0; row < 3; ++row)
    {
        matrix->m[row][3] = 0.0f;
    }
    matrix->flags &= ~MATH_MF_SCALE;
    MATH_Matrix* reference = OBJ_GetReferenceMatrix(object);
    const MATH_Matrix keptReference = reference ? *reference : MATH_IdentityMatrix;
    if (reference)
    {
        *reference = MATH_IdentityMatrix;
    }
    // The player may be null because ANI_RunRootTracks uses only the object and the time. A path
    // that reads args.player would need a real one here.
    ANI_RunArgs args{object, ANI_Get(object), nullptr, 0.0f, false};
    float leftover = 0.0f;
    ANI_RunRootTracks(layer, args, &leftover);
    if (reference)
    {
        *reference = keptReference;
    }
    EVE_RestoreContext(&saved);
}

// Finds the reference that puts the blended layer pose exactly where the root is now. The root
// matrix serves as scratch space for each layer and is put back before the result is worked out.
// If no layer counts, the pose stays identity and the result is the present root.
void ANI_ComputeLayeredRoot(ANI_LayerController* controller, OBJ_GameObject* object, MATH_Matrix* out)
{
    MATH_Matrix* matrix = RootMatrix(object);
    const MATH_Matrix kept = *matrix;
    *matrix = MATH_IdentityMatrix;
    MATH_Matrix pose = MATH_IdentityMatrix;
    bool started = false;
    float sum = 0.0f;
    const int layers = ANI_GetLayerCount(controller);
    const bool rootWeights = controller->layers && (controller->layers[0].flags & ANI_LF_ROOT_WEIGHTS);
    for (int i = 0; i < layers; ++i)
    {
        ANI_Layer& layer = controller->layers[i];
        // A single layer counts in full whatever its weight, so a weight of 0 does not lose its
        // pose.
        const float weight = layers == 1 ? 1.0f : (rootWeights ? layer.rootWeight : layer.weight);
        if (!HasList(layer) || weight <= 0.0f)
        {
            continue;
        }
        ANI_PoseRootAtRest(&layer, object);
        sum += weight;
        MATH_Matrix at = *matrix;
        ANI_BlendMatrix(&at, &pose, weight / sum, started, &started);
        *matrix = MATH_IdentityMatrix;
    }
    *matrix = kept;
    // The root is the pose times the reference, so the reference is the inverse pose times the
    // root. For translations alone, a pose at 2 and a root at 10 give 8, and playing the pose
    // against it lands on 10 again.
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &pose);
    MATH_MatrixMul(out, &inverse, matrix);
}

// Bit 1 of parts renews the object's reference from the first player, bit 2 the transition
// player's own while it is blending; 3 does both. Place the object first, because the references
// are derived from where it stands.
void ANI_RebaseReference(OBJ_GameObject* object, int parts)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation || !ANI_HasPlayer(animation->players[0]))
    {
        return;
    }
    MATH_Matrix* reference = OBJ_GetReferenceMatrix(object);
    if ((parts & 1) && reference)
    {
        ANI_ComputeLayeredRoot(&animation->players[0]->controller, object, reference);
    }
    if ((parts & 2) && ANI_IsBlending(animation))
    {
        ANI_Player* transition = animation->players[1];
        ANI_ComputeLayeredRoot(&transition->controller, object, &transition->reference);
    }
}
