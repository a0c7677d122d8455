// The throw of the held enemy from the grab hold or the human shield: front or back, turned toward the stick
// or another enemy near it; then the player's turn about the midpoint between himself and the enemy in a few
// equal steps, so that the enemy flies the way chosen.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_grab.h"
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scripts::Talvan
{
namespace
{
// The bounds are the angles the maths natives give (a right angle is exactly the float nearest pi/2).
constexpr float kGrabprojectionPi = std::numbers::pi_v<float>;
// pi + pi as the angle wrap measures a whole turn: it wraps to exactly no turn.
constexpr float kWholeTurn = 6.283185f;
constexpr float kGrabprojectionQuarterPi = kGrabprojectionPi / 4.0f;
constexpr float kHalfPi = kGrabprojectionPi / 2.0f;
constexpr float kGrabprojectionThreeQuarterPi = 3.0f * kGrabprojectionPi / 4.0f;
// 60 degrees in radians.
constexpr float kOtherEnemyCone = 1.0471976f;
constexpr float kOtherEnemyDistance = 12.0f;
constexpr std::int32_t kOtherEnemyQuery = 0x400;
constexpr std::int32_t kGrabprojectionInteraction = 0x100000;
constexpr std::int32_t kTurnInteraction = 39;
constexpr std::int32_t kTurnOverRequest = 3;
// The grab throws wait for this frame of the throw's animation before turning.
constexpr float kGrabThrowTurnFrame = 3.0f;
const MATH_Vector kGrabprojectionUp{0.0f, 0.0f, 1.0f};

// The four throws by where they start and their direction.
struct Projection
{
    // Also the number of the interaction sent to the enemy, added to the base, and what the turn
    // goes by to choose its pace.
    std::int32_t code;
    std::int32_t subState;
    std::int32_t action;
    float turnSteps;
    const char* label;
};
// The first index is 1 for a throw from the grab, the second 1 for a throw to the front.
constexpr Projection kProjections[2][2] = {
    {{28, 2650, 835, 5.0f, " fni_Grab_Projection BACK from HumanShield state "},
     {29, 2651, 834, 8.0f, " fni_Grab_Projection FRONT from HumanShield state "}},
    {{21, 2608, 820, 5.0f, " fni_Grab_Projection BACK from Grab state "},
     {22, 2609, 819, 5.0f, " fni_Grab_Projection FRONT from Grab state "}},
};

// These are the sub-states of kProjections; a throw added there has to be added here too, or it
// could be started again while it runs.
bool Throwing(std::int32_t subState)
{
    return subState == 2608 || subState == 2609 || subState == 2650 || subState == 2651;
}

// The open intervals between a quarter and three quarters of pi snap to their outer bound.
float Snapped(float angle)
{
    // In degrees, 60 becomes 45, 120 becomes 135 and -60 becomes -45, while 30, 90 and 150 stay as
    // they are.
    const float size = std::fabs(angle);
    if (size > kGrabprojectionQuarterPi && size < kHalfPi)
    {
        return std::copysign(kGrabprojectionQuarterPi, angle);
    }
    if (size > kHalfPi && size < kGrabprojectionThreeQuarterPi)
    {
        return std::copysign(kGrabprojectionThreeQuarterPi, angle);
    }
    return angle;
}

KeyCache<1>& GrabprojectionKeys()
{
    static KeyCache<1> cache({{type::Object, Camera::kObjectKey}});
    cache.Refresh();
    return cache;
}

void GrabprojectionAsk(OBJ_GameObject* player, ObjRef enemy, std::int32_t id, const MATH_Vector& a,
                       const MATH_Vector& b, std::int32_t action)
{
    AI_Message request{};
    request.sender = ADDR32_FromPtr(player);
    request.vec1 = a;
    request.vec2 = b;
    request.i2 = action;
    request.id = id;
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, enemy, &request);
}
} // namespace

// Chooses the throw, starts it and leaves the angle for fn_Grab_ProjectionTurn to work off. Done
// is 1 on each way out, also when a throw is already running and nothing was started.
void fni_Grab_Projection(ObjRef actor, std::int32_t* done, std::int32_t fromGrab)
{
    *done = 1;
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player || Throwing(Get(instance, mi_SubState)))
    {
        return;
    }
    Set(instance, mi_ProjectionCode, 0);
    OBJ_GameObject* enemy = ObjectOf(Get(instance, mo_GrabTarget));
    // The angles are measured from the enemy's sight, or from the player's own if the enemy no
    // longer resolves.
    const MATH_Vector d = SightOf(enemy ? enemy : player);
    float angle = kGrabprojectionPi;
    bool front = true;
    AI_Message stick{};
    fn_GetStickMoveRequest(actor, &stick);
    if (stick.i1 == 1)
    {
        // The stick alone decides between front and back. An enemy found below only bends the
        // angle, since the search looks to the side already chosen.
        front = COL_Dot(d, stick.vec2) > 0.0f;
        angle = SignedAngle(stick.vec2, d, kGrabprojectionUp);
        ObjRef other = kNoObject;
        fn_FindActorAround(actor, &other, 1, actor, Get(instance, mo_GrabTarget), front ? d : COL_Mul(d, -1.0f),
                           kOtherEnemyCone, kOtherEnemyDistance, kOtherEnemyQuery);
        if (OBJ_GameObject* found = ObjectOf(other))
        {
            MATH_Vector toward = COL_Sub(PositionOf(found), PositionOf(player));
            // Flattened so that an enemy higher or lower does not distort the angle about the
            // vertical.
            toward.z = 0.0f;
            AI_Vec_Normalize(&toward, &toward);
            angle = SignedAngle(toward, d, kGrabprojectionUp);
        }
        angle = Snapped(angle);
        if (!front)
        {
            // A back throw needs no turn when it goes straight back, so its angle is counted from
            // there: -135 degrees becomes 45, and 180 becomes a whole turn, which wraps to none.
            angle += kGrabprojectionPi;
        }
    }
    else
    {
        // Without the stick the enemy is thrown straight back.
        front = false;
        angle = kWholeTurn;
    }
    float wrapped = 0.0f;
    fn_WrapAngle(actor, &wrapped, angle);
    Set(instance, mf_ProjectionAngle, wrapped);
    Set(instance, mf_ProjectionTurned, 0.0f);

    const Projection& p = kProjections[fromGrab != 0 ? 1 : 0][front ? 1 : 0];
    Diag_Hook(p.label);
    Set(instance, mi_ProjectionCode, p.code);
    fn_SetPlayerState(actor, p.subState);
    fn_SetAction(actor, p.action);
    // Sent once the player's own action is set. The enemy gets the player's sight and its own
    // position, or zero if it does not resolve.
    GrabprojectionAsk(player, Get(instance, mo_GrabTarget), kGrabprojectionInteraction + p.code, SightOf(player),
                      enemy ? PositionOf(enemy) : MATH_Vector{}, p.action);
}

// Meant to be called again and again during the throw. A code above 0 means a turn is pending, and
// clearing it at the end makes further calls do nothing, so the camera is told once.
void fn_Grab_ProjectionTurn(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t code = Get(instance, mi_ProjectionCode);
    if (!instance || code <= 0)
    {
        return;
    }
    const float angle = Get(instance, mf_ProjectionAngle);
    float turned = 0.0f;
    fn_Grab_ProjectionTurnStep(actor, &turned, code, angle, Get(instance, mf_ProjectionTurned));
    Set(instance, mf_ProjectionTurned, turned);
    // An exact comparison works here because the step function clamps its result to this very
    // value. An angle of 0 is finished on the first call.
    if (turned == angle)
    {
        Set(instance, mi_ProjectionCode, 0);
        AI_Message request{};
        request.sender = ADDR32_FromPtr(frame.object());
        request.id = kTurnOverRequest;
        AI_Message answer{};
        Camera::fnm_ProcessRequest(GrabprojectionKeys()[0], &answer, &request);
    }
}

void fn_Grab_ProjectionTurnStep(ObjRef actor, float* turned, std::int32_t code, float angle, float turnedSoFar)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    OBJ_GameObject* enemy = instance ? ObjectOf(Get(instance, mo_GrabTarget)) : nullptr;
    *turned = angle;
    // The turned amount was preset to the full angle, so with the enemy gone or an action item
    // above 0 the turn counts as finished, however far it got.
    if (!enemy || AI_Act_GetActionItem(player) > 0)
    {
        return;
    }
    float divisor = 5.0f;
    if (code == 21 || code == 22)
    {
        // Still waiting: 0 is reported so that the turn starts from nothing once the frame has
        // passed.
        if (AI_Ani_GetFrame(player, 0) <= kGrabThrowTurnFrame)
        {
            *turned = 0.0f;
            return;
        }
    }
    else if (code == 29)
    {
        divisor = 8.0f;
    }
    // The pace goes by calls, not by time: 90 degrees take five calls of 18, or eight of 11.25 for
    // code 29.
    const float step = std::fabs(angle / divisor);
    const MATH_Vector at = PositionOf(player);
    MATH_Vector h = COL_Sub(PositionOf(enemy), at);
    h.z = 0.0f;
    const float half = COL_Length(h) * 0.5f;
    // Now the flat way from the player to the midpoint between the two, the pivot of the turn.
    AI_Vec_SetLength(&h, half);
    const MATH_Vector sight = SightOf(player);
    MATH_Vector next{};
    if (turnedSoFar < angle)
    {
        *turned = std::min(turnedSoFar + step, angle);
        // The sight turns against the sign of the amount counted, here and in the other branch, so
        // both signs have to be changed together.
        next = TurnedBy(sight, -step);
    }
    else
    {
        *turned = std::max(turnedSoFar - step, angle);
        next = TurnedBy(sight, step);
    }
    AI_Obj_SetSightAndUp(player, next, kGrabprojectionUp);
    MATH_Vector a = next;
    a.z = 0.0f;
    AI_Vec_SetLength(&a, half);
    // The player goes to the midpoint and back out by half the distance along the new sight. From
    // (0, 0) with the enemy at (0, 2), a sight turned to (1, 0) puts him at (-1, 1). Both vectors
    // are flat, so his height stays. This takes it that he was looking at the enemy before;
    // otherwise the first step makes up the difference in one jump.
    const MATH_Vector moved = COL_Add(at, COL_Sub(h, a));
    AI_Obj_SetPosition(player, moved);
    MATH_Vector unit = a;
    AI_Vec_Normalize(&unit, &unit);
    // The enemy is given the place opposite, a full distance ahead: (-1, 1) plus twice (1, 0) is
    // (1, 1), so the midpoint (0, 1) has not moved. The height sent is the player's.
    GrabprojectionAsk(player, Get(instance, mo_GrabTarget), kGrabprojectionInteraction + kTurnInteraction, unit,
                      COL_Add(moved, COL_Mul(a, 2.0f)), Get(instance, mi_CurrentAction));
}

} // namespace scripts::Talvan
