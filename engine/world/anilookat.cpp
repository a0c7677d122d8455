/*
 * Turns an object's neck and head channels a step per call towards a point in the world, or back
 * to rest. Each channel is measured as yaw and pitch relative to its initial matrix, moved by a
 * share of the remaining angle, clamped and written back. The neck goes first and the head is
 * measured after it. Whether looking is allowed comes from the flags of the action items being
 * played; when it is not, lookAtCounter limits how many calls ease the channels back.
 */
#include "engine/world/anilookat.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/world/action.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.1415927f;
// Yaw limits in radians to either side: 90 degrees for the neck and 45 for the head, or 120 and 60
// for the wide type.
constexpr float kNeckYaw = 1.5707964f;
constexpr float kHeadYaw = 0.7853982f;
constexpr float kWideNeckYaw = 2.0943952f;
constexpr float kWideHeadYaw = 1.0471976f;
constexpr float kPitchBelow = 0.7853982f;
constexpr float kPitchAbove = 0.43633232f;
// Indexed by look type; shifts the whole pitch window by 0, 30, 35 or 21.25 degrees.
constexpr float kPitchOffsets[] = {0.0f, 0.5235988f, 0.6108653f, 0.37088245f};
constexpr float kKeepMargin = 0.17453294f;
constexpr float kAtLimit = 0.001f;
constexpr float kSmallestTurn = 0.00001f;
// Each return call leaves 60% of the angle, so after the six calls allowed a turn of 60 degrees is
// down to about 2.8.
constexpr float kReturnRate = 0.4f;
constexpr std::uint8_t kReturnFrames = 6;
constexpr int kNeckId = 0;
constexpr int kHeadId = 1;

struct Angles
{
    float yaw;
    float pitch;
};

float Wrap(float a)
{
    // The result lies within half a turn either way: a difference of 350 degrees becomes -10, so
    // turns take the short way round.
    a = std::remainder(a, 2.0f * kPi);
    return a;
}

// Yaw about the up axis (0 along -y, the sight of an unturned object) and pitch above the horizontal.
Angles AnglesOf(const MATH_Vector& v)
{
    return {std::atan2(v.x, -v.y), std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y))};
}

MATH_Vector Sight(const MATH_Matrix& m)
{
    return {-m.m[1][0], -m.m[1][1], -m.m[1][2]};
}

// A frame whose sight has the angles, its x axis level.
void Orient(MATH_Matrix* m, const Angles& a)
{
    const MATH_Vector sight{std::sin(a.yaw) * std::cos(a.pitch), -std::cos(a.yaw) * std::cos(a.pitch),
                            std::sin(a.pitch)};
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    // The y axis points away from the sight, and x is built level from y and up, which needs a
    // sight that is not vertical. Zero yaw and pitch give the identity axes.
    MATH_Vector y{-sight.x, -sight.y, -sight.z};
    MATH_Vector x;
    MATH_Vec3Cross(&x, &y, &up);
    MATH_Vec3Normalize(&x);
    MATH_Vector z;
    MATH_Vec3Cross(&z, &x, &y);
    const MATH_Vector rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r)
    {
        m->m[r][0] = rows[r].x;
        m->m[r][1] = rows[r].y;
        m->m[r][2] = rows[r].z;
    }
    MATH_MatrixUpdateFlags(m);
}

// The channel's angles relative to its rest (its initial matrix), in its father's axes.
struct Joint
{
    OBJ_GameObject* channel;
    Angles rest;
    Angles current;
};

Joint JointOf(OBJ_GameObject* channel)
{
    const MATH_Matrix* initial = OBJ_GetInitialMatrix(channel);
    // A channel without an initial matrix takes zero angles as its rest.
    const Angles rest = initial ? AnglesOf(Sight(*initial)) : Angles{};
    const Angles now = AnglesOf(Sight(*OBJ_GetLocalMatrix(channel)));
    return {channel, rest, {Wrap(now.yaw - rest.yaw), now.pitch - rest.pitch}};
}

// The direction to the point in the channel's father's axes, relative to the channel's rest.
Angles TargetOf(const Joint& joint, const MATH_Vector& point)
{
    MATH_Matrix fatherWorld = MATH_IdentityMatrix;
    // Dereferenced without a test, so callers must have passed the channel through Attached.
    OBJ_GameObject* father = joint.channel->base->hierarchy->father;
    if (!OBJ_ComputeHierarchyMatrix(father, &fatherWorld, true))
    {
        fatherWorld = *father->matrices;
    }
    MATH_Matrix world;
    MATH_MatrixMul(&world, OBJ_GetLocalMatrix(joint.channel), &fatherWorld);
    const MATH_Vector from{world.m[3][0], world.m[3][1], world.m[3][2]};
    MATH_Vector toward;
    MATH_Vec3Sub(&toward, &point, &from);
    MATH_Vector local;
    // Brings the offset into the father's axes, the ones in which the rest angles are measured, so
    // the two can be subtracted.
    MATH_InverseRotateVector(&local, &fatherWorld, &toward);
    const Angles a = AnglesOf(local);
    return {Wrap(a.yaw - joint.rest.yaw), a.pitch - joint.rest.pitch};
}

// Takes angles relative to the rest and adds the rest back before building the matrix. Changes
// below kSmallestTurn on both axes are skipped, leaving the matrices untouched.
void Turn(const Joint& joint, const Angles& to)
{
    if (std::fabs(to.yaw - joint.current.yaw) < kSmallestTurn &&
        std::fabs(to.pitch - joint.current.pitch) < kSmallestTurn)
    {
        return;
    }
    MATH_Matrix* local = OBJ_GetLocalMatrix(joint.channel);
    const MATH_Vector kept{local->m[3][0], local->m[3][1], local->m[3][2]};
    Orient(local, {joint.rest.yaw + to.yaw, joint.rest.pitch + to.pitch});
    local->m[3][0] = kept.x;
    local->m[3][1] = kept.y;
    local->m[3][2] = kept.z;
    MATH_MatrixUpdateFlags(local);
    MATH_Matrix world;
    // Refreshes the channel's stored world matrix at once; it keeps its old value if the hierarchy
    // cannot be computed.
    if (OBJ_ComputeHierarchyMatrix(joint.channel, &world, true))
    {
        *joint.channel->matrices = world;
    }
}

bool ItemAllows(const ACT_ActionKit* kit, const ACT_Action* action, std::uint8_t item)
{
    return kit && action && item < action->itemCount && (action->items[item].flags & ACT_IF_LOOK_AT);
}

// The current item must permit looking, and during a transition so must the item being left. A
// fromAction outside the kit counts as a refusal.
bool Allowed(const ANI_AnimData* animation)
{
    if (!ItemAllows(animation->actionKit, animation->action, animation->item))
    {
        return false;
    }
    const ANI_Player* previous = animation->players[1];
    if (!(animation->playFlags & ANI_PLAY_TRANSITION) || !ANI_HasPlayer(previous))
    {
        return true;
    }
    const ACT_ActionKit* kit = animation->actionKit;
    const ACT_Action* from = previous->fromAction < kit->count ? kit->actions[previous->fromAction] : nullptr;
    return ItemAllows(kit, from, previous->fromItem);
}

bool Attached(OBJ_GameObject* channel)
{
    return channel && (channel->identityFlags & OBJ_ID_ATTACHED) && channel->base->hierarchy &&
           channel->base->hierarchy->father;
}
} // namespace

void ANI_LookAt(OBJ_GameObject* object, const MATH_Vector* point, float rate, int type, bool keepRange, bool fullRange,
                bool headOnly, bool bodyOnly)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation || !animation->channelList || !animation->actionKit || !animation->action ||
        !ANI_GetChannel(animation->channelList, 0))
    {
        return;
    }
    // Both channels are checked before either is moved, so an object lacking one of them is left
    // unchanged.
    OBJ_GameObject* neck = ANI_GetChannelObject(object, kNeckId);
    OBJ_GameObject* head = ANI_GetChannelObject(object, kHeadId);
    if (!Attached(neck) || !Attached(head))
    {
        return;
    }
    const bool allowed = Allowed(animation);
    if (allowed)
    {
        // Reset by every allowed call, so the next refusal again gets its full run of return
        // steps.
        animation->lookAtCounter = 0;
    }
    else
    {
        if (animation->lookAtCounter >= kReturnFrames)
        {
            return;
        }
        ++animation->lookAtCounter;
        rate = kReturnRate;
    }
    // Types outside 1 to 3 use no offset. Type 1 shifts the window by 30 degrees, from -45..25 to
    // -15..55.
    const float pitchOffset = type > 0 && type < 4 ? kPitchOffsets[type] : 0.0f;
    float neckYaw = type == ANI_LOOK_WIDE ? kWideNeckYaw : kNeckYaw;
    float headYaw = type == ANI_LOOK_WIDE ? kWideHeadYaw : kHeadYaw;
    float pitchLow = pitchOffset - kPitchBelow;
    float pitchHigh = pitchOffset + kPitchAbove;
    if (fullRange)
    {
        neckYaw = headYaw = pitchHigh = kPi;
        pitchLow = -kPi;
    }

    const Joint neckJoint = JointOf(neck);
    // A point of exactly zero on all axes means return to rest, not look at the origin.
    const bool toRest = !allowed || (point->x == 0.0f && point->y == 0.0f && point->z == 0.0f);
    Angles target = toRest ? Angles{} : TargetOf(neckJoint, *point);
    // With a 90 degree limit, a target at 95 degrees is still followed up to the limit, while one
    // at 105 sends the neck back to rest.
    if (keepRange && std::fabs(target.yaw) > neckYaw + kKeepMargin)
    {
        target = Angles{};
    }
    const Angles& now = neckJoint.current;
    // A neck at one limit does not swing through the front when the target passes behind to beyond
    // the other limit. Returning here holds the head still as well.
    if (!keepRange && ((now.yaw >= neckYaw - kAtLimit && target.yaw < -neckYaw) ||
                       (now.yaw <= -neckYaw + kAtLimit && target.yaw > neckYaw)))
    {
        return;
    }
    // From 0 towards 60 degrees at rate 0.4 the neck moves to 24; the clamp applies to the result,
    // not to the target.
    Turn(neckJoint, {std::clamp(now.yaw + rate * (target.yaw - now.yaw), -neckYaw, neckYaw),
                     std::clamp(now.pitch + rate * (target.pitch - now.pitch), pitchLow, pitchHigh)});

    // Measured only now, so that a head hanging under the neck is seen where the neck's turn has
    // put it.
    const Joint headJoint = JointOf(head);
    const float whole = toRest ? 0.0f : TargetOf(headJoint, *point).yaw;
    // Both flags affect just the head's yaw, as the neck has already turned. By default the head
    // takes a third of its remaining angle, 10 degrees out of 30; headOnly takes all of it and
    // wins over bodyOnly, which keeps the present yaw.
    const float wanted = headOnly ? whole : (bodyOnly ? headJoint.current.yaw : whole / 3.0f);
    const float yaw = headJoint.current.yaw + rate * (wanted - headJoint.current.yaw);
    Turn(headJoint, {std::clamp(yaw, -headYaw, headYaw), headJoint.current.pitch});
}
