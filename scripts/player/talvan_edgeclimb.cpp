// The player climbing hand over hand along an edge while the climb button is held: the hands kept on
// the nearest edge, the climb cycle, the turn round on the edge, the jump backwards to a landing and the
// returns to hanging. A swinging platform's edge carries the player on the platform's axis and the
// player drives its swing.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/swingpole.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_handedge.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kEdgeclimbHanging = 1073;
constexpr std::int32_t kTurnRound = 381;
constexpr float kHandSphere = 1.3f;
// The stick has to be pushed beyond this before the turn round or a move from hanging reads its
// angle.
constexpr float kStickLevel = 0.25f;
const MATH_Vector kEdgeclimbUp{0.0f, 0.0f, 1.0f};

// The order has to match the entries of the cache in EdgeclimbKeys.
enum EdgeclimbKey
{
    kEdgeclimbEnterHook,
    kEdgeclimbLeaveHook,
};

KeyCache<2>& EdgeclimbKeys()
{
    static KeyCache<2> cache({{type::Function, 0x3D000B33}, {type::Function, 0x3D000B34}});
    cache.Refresh();
    return cache;
}

// A snapshot taken once at the start of the frame. Setting an action does not change it, so later
// tests in the same frame still see the action the player came in with.
struct EdgeclimbClimb
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    std::int32_t action;
    std::int32_t item;
    float stickAngle;
};

bool Flag(const EdgeclimbClimb& c, std::int32_t mask)
{
    return AI_Act_TestItemFlags(c.player, mask) != 0;
}

// The test is passed in, so that a press and a held button are read from the same pad by one piece
// of code.
bool Button(const EdgeclimbClimb& c, void (*test)(ObjRef, std::int32_t*, std::int32_t, std::int32_t),
            std::int32_t button)
{
    std::int32_t out = 0;
    test(c.actor, &out, Get(c.instance, mi_PadIndex), button);
    return out != 0;
}

// The platform the hands hold, when the contact object is one.
OBJ_GameObject* Platform(const EdgeclimbClimb& c)
{
    return HeldSwing(c.instance);
}

// The hands on the nearest edge; false when the player let go.
bool HoldEdge(const EdgeclimbClimb& c)
{
    const MATH_Vector hand = COL_Add(PositionOf(c.player), HandOffsetInWorld(c.player, c.instance));
    const std::int32_t hit = AI_Col_QuerySphere(c.player, kProbeSlot, hand, kHandSphere)
                                 ? AI_Col_FindNearestQueryHit(kProbeSlot, hand, kEdgeHit, kEdgeFlags)
                                 : -1;
    // Covers both an empty sphere and one without a usable edge. The player is already released
    // when false comes back, so the caller only has to stop the track.
    if (hit < 0)
    {
        fn_ReleaseObjectAndTurn(c.actor);
        return false;
    }
    MATH_Vector a{};
    MATH_Vector b{};
    MATH_Vector normal{};
    AI_Col_GetQueryHitPoint(kProbeSlot, hit, 0, &a);
    AI_Col_GetQueryHitPoint(kProbeSlot, hit, 1, &b);
    AI_Col_GetQueryHitNormal(kProbeSlot, hit, &normal);
    const std::int32_t flags = AI_Col_GetQueryHitInfo(kProbeSlot, hit);
    Set(c.instance, mi_EdgeFlags, flags);
    MATH_Vector sight = SightOf(c.player);
    // Turning the normal against the sight keeps the player on his own side of a two-sided edge,
    // since he is faced along its reverse below.
    if ((flags & kTwoSidedFlags) && COL_Dot(normal, sight) > 0.0f)
    {
        normal = COL_Mul(normal, -1.0f);
    }
    const MATH_Vector point = ProjectHandOntoEdge(c.actor, hand, a, b, normal);
    const MATH_Vector offset = HandOffsetInWorld(c.player, c.instance);
    // During such an item only the height follows the edge: a hand point at 12 with an offset of
    // 2.4 puts the player at 9.6, while x and y stay as they were.
    if (Flag(c, 0x08))
    {
        MATH_Vector position = PositionOf(c.player);
        position.z = point.z - offset.z;
        AI_Obj_SetPosition(c.player, position);
        return true;
    }
    AI_Obj_SetPosition(c.player, COL_Sub(point, offset));
    // In the first item of the turn round the facing is left alone, as the correction would pull
    // against the turn.
    if (c.action != kTurnRound || c.item >= 1)
    {
        const MATH_Vector facing = COL_Mul(normal, -1.0f);
        MATH_Vector turned{};
        // The blend grows with the frame time: 0.02 turns a fifth of the way, and 0.1 or more
        // turns fully.
        AI_Vec_Lerp(&sight, &facing, std::clamp(10.0f * AI_Time_GetFrameTime(), 0.0f, 1.0f), &turned);
        // A blend between opposite directions can cancel out to zero, which is no direction to
        // face; the old sight is kept for that frame.
        if (COL_LengthSq(turned) > 0.0f)
        {
            AI_Obj_SetSightAndUp(c.player, turned, kEdgeclimbUp);
        }
    }
    return true;
}

// The jump backwards off the edge: to a landing within 4 m behind the short jump.
void JumpBack(const EdgeclimbClimb& c)
{
    std::int32_t action = 382;
    const MATH_Vector position = PositionOf(c.player);
    const MATH_Vector sight = SightOf(c.player);
    if (AI_Col_QueryVolumeAlongAxes(c.player, kProbeSlot, {0.0f, -1.0f, 1.0f}, 6.0f, 5.0f))
    {
        const MATH_Vector above = COL_Add(position, {0.0f, 0.0f, 2.0f});
        const std::int32_t hit = AI_Col_FindNearestQueryHit(kProbeSlot, above, kEdgeHit, kEdgeFlags);
        // Only the nearest edge is judged. If it is one-sided with its normal along the sight, or
        // 4 or more away on the flat, the action stays 382 and no other edge is tried.
        if (hit >= 0)
        {
            MATH_Vector normal{};
            AI_Col_GetQueryHitNormal(kProbeSlot, hit, &normal);
            const bool facingAway =
                !(AI_Col_GetQueryHitInfo(kProbeSlot, hit) & kTwoSidedFlags) && COL_Dot(normal, sight) > 0.0f;
            MATH_Vector nearest{};
            AI_Col_GetQueryHitClosestTo(kProbeSlot, hit, position, &nearest);
            if (!facingAway && FlatDistance(position, nearest) < 4.0f)
            {
                action = 383;
            }
        }
    }
    // The platform is found through the contact object, so it has to be released before that
    // reference is cleared.
    if (OBJ_GameObject* platform = Platform(c))
    {
        SwingPole::fn_Release(RefOf(platform));
    }
    Set(c.instance, mo_ContactObject, 0u);
    fn_SetGrabPoint(c.actor, {});
    // The sight at take-off, the direction found by the scan and the start time are stored
    // together as the data of the turn.
    Set(c.instance, mv_TurnStart, sight);
    MATH_Vector scan{};
    fn_vScanForNearbyAutoOrientObject(c.actor, &scan, sight, 3.0f, 7.0f, 0.52359f, 0x800210);
    Set(c.instance, mv_TurnTarget, scan);
    float now = 0.0f;
    fn_GetRealTime(c.actor, &now);
    Set(c.instance, mf_TurnStartTime, now);
    fn_ResetBodyZones(c.actor);
    fn_LeaveGroundDefault(c.actor, action, 1, 0, kNoAction, 0, 0, 1);
}

void BackToHanging(const EdgeclimbClimb& c, std::int32_t action)
{
    fn_EnterState7(c.actor, kEdgeclimbHanging, 0, action);
}

// The climb chain while the button is held, and the way back to hanging when it is not.
int Cycle(const EdgeclimbClimb& c, bool held)
{
    // Holding the button from hanging runs 164, 375, 376, 374 and then repeats 374, and each
    // repeat adds one to the climb count. An action outside the chain is left to play on.
    if (held)
    {
        std::int32_t next = kNoAction;
        switch (c.action)
        {
        case 164:
        case 165:
        case 378:
        case 379:
            next = 375;
            break;
        case 375:
        case 377:
            next = 376;
            break;
        case 376:
            next = 374;
            break;
        case 374:
        case kTurnRound:
            next = 374;
            Set(c.instance, mi_EdgeClimbCount, Get(c.instance, mi_EdgeClimbCount) + 1);
            break;
        default:
            break;
        }
        if (next != kNoAction)
        {
            fn_SetAction(c.actor, next);
        }
        return kGoOn;
    }
    // Letting go leads back by the part of the climb reached: 375 returns through 378, and 374,
    // 376 and the turn round through 377. In other actions the behaviour simply goes on.
    if (c.action == 375)
    {
        BackToHanging(c, 378);
        return StopTrack();
    }
    if (c.action == 374 || c.action == kTurnRound || c.action == 376)
    {
        BackToHanging(c, 377);
        return StopTrack();
    }
    return kGoOn;
}

// The swing carries the player first and HoldEdge then sets his place on the edge, so the hands
// have the last word on his position.
int Frame(const EdgeclimbClimb& c)
{
    CarryOnSwing(c.actor, c.player, c.instance);
    if (!HoldEdge(c))
    {
        return StopTrack();
    }
    // The press is only remembered here, since the jump may start only when a certain item begins.
    // It waits in mi_EdgeJumpRequest until then.
    if (!Get(c.instance, mi_EdgeJumpRequest) && !Get(c.instance, mb_JumpDisabled) &&
        PressedWithin(c.actor, c.instance, 0, 0.3f) && Flag(c, 0x04))
    {
        Set(c.instance, mi_EdgeJumpRequest, 1);
    }
    if (Flag(c, 0x80))
    {
        Set(c.instance, mi_EdgeJumpRequest, 0);
    }
    // The held flag is still the one from the frame before, as it is brought up to date further
    // down. While it is set, this button does not release the player.
    if (!Get(c.instance, mi_EdgeClimbHeld) && c.action != kTurnRound && Button(c, fn_IsButtonJustPressed, 1))
    {
        fn_ReleaseObjectAndTurn(c.actor);
    }
    // Read before it is overwritten below, so a difference from the current item means that the
    // item has just changed.
    const std::int32_t lastItem = Get(c.instance, mi_EdgeLastItem);
    if (Get(c.instance, mi_EdgeJumpRequest) == 1 && c.item != lastItem && (c.action == 374 || c.action == 377) &&
        c.item == 1)
    {
        JumpBack(c);
        return StopTrack();
    }
    // This comes after the jump test, so that a request gets its chance before it is dropped
    // outside the items that allow it.
    if (!Flag(c, 0x80) && !Flag(c, 0x04))
    {
        Set(c.instance, mi_EdgeJumpRequest, 0);
    }
    // The angle has no sign, so pulling the stick more than 120 degrees to either side starts the
    // turn round.
    if (Flag(c, 0x20) && Get(c.instance, mf_StickStrength) > kStickLevel && c.stickAngle > 2.094395f)
    {
        Set(c.instance, mb_StandInterrupt, 0);
        Set(c.instance, mi_EdgeClimbCount, 0);
        fn_SetAction(c.actor, kTurnRound);
        return StopTrack();
    }
    // The flag drops as soon as the button is up but comes back only with a new press. Once it has
    // been cleared elsewhere, keeping the button down does not resume the climb.
    if (!Button(c, fn_IsButtonDown, 5))
    {
        Set(c.instance, mi_EdgeClimbHeld, 0);
    }
    else if (Button(c, fn_IsButtonJustPressed, 5))
    {
        Set(c.instance, mi_EdgeClimbHeld, 1);
    }
    const bool held = Get(c.instance, mi_EdgeClimbHeld) != 0;
    if (c.action == 374 && !held && c.item == 2)
    {
        // If item 2 was already running in the last frame, the return starts with 387; if it has
        // just begun, with 386.
        if (lastItem == c.item)
        {
            fn_SetActionWithParams(c.actor, 378, 387, 16, 4);
        }
        else
        {
            fn_SetActionWithParams(c.actor, 378, 386, 16, 0);
        }
        fn_EnterState7WithoutAction(c.actor, kEdgeclimbHanging, 0);
        return StopTrack();
    }
    Set(c.instance, mi_EdgeLastItem, c.item);
    // An item with this flag has to play to its end before the stick or the climb chain may change
    // the action.
    if (Flag(c, 0x01) && !AI_Act_IsActionEnded(c.player))
    {
        return kGoOn;
    }
    if (Get(c.instance, mf_StickStrength) > kStickLevel && (c.action == 164 || c.action == 165 || c.action == 379))
    {
        // Up to 45 degrees or from 135 degrees on, the stick starts action 380; between them, at
        // 90 for example, it leads back to hanging with 165.
        if (c.stickAngle <= 0.785398f || c.stickAngle >= 2.356194f)
        {
            fn_SetAction(c.actor, 380);
        }
        else
        {
            BackToHanging(c, 165);
        }
        return StopTrack();
    }
    if (Flag(c, 0x20))
    {
        return StopTrack();
    }
    return Cycle(c, held);
}
} // namespace

int bhv_EdgeClimb()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    EdgeclimbClimb c{actor, procedure.instance(), procedure.object(), 0, 0, 0.0f};
    if (!c.instance)
    {
        return kGoOn;
    }
    KeyCache<2>& keys = EdgeclimbKeys();
    ListenToTrackChange(c.player, keys.Function(kEdgeclimbEnterHook), keys.Function(kEdgeclimbLeaveHook));
    Set(c.instance, mi_CommAction, 4);
    Set(c.instance, mi_CameraMode, 2);
    Set(c.instance, mi_CommPosition, 9);
    Set(c.instance, mi_WallRunPhase, 6);
    c.action = Get(c.instance, mi_CurrentAction);
    c.item = AI_Act_GetActionItem(c.player);
    // Left and right are folded together here, so the limits in Frame hold for both sides.
    c.stickAngle = std::fabs(Get(c.instance, mf_StickAngle));
    const int result = Frame(c);
    // Checked only when Frame left the track running. The held flag is cleared too, so that the
    // climb does not start again without a fresh press.
    if (result == kGoOn && PressedWithin(c.actor, c.instance, 2, 0.5f) && c.action == 165)
    {
        Set(c.instance, mi_EdgeClimbHeld, 0);
        BackToHanging(c, 165);
        return StopTrack();
    }
    // Done after Frame has moved the player, and skipped when there is no such object.
    if (OBJ_GameObject* effects = ObjectOf(Get(c.instance, mo_PelvisObject)))
    {
        Set(c.instance, mv_EffectsPos, PositionOf(effects));
    }
    return result;
}

} // namespace scripts::Talvan
