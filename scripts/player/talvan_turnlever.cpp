// Turning a rotating lever: the stick forward turns it one way and back the other, as far as the lever
// lets it turn from the player's side; at its quarter the heavy push takes over; button 5 let go ends it.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
// Runs one step of the lever turn at each call: it picks a row of kTurns from the stick, asks the
// lever whether it may turn that way, rotates it, then puts the player back at the lever. The row
// carries all that depends on the direction, so the body has no separate branch for forward and
// back. A step that brings the lever to its stop stores the move number on the instance and hands
// the track to the function found by LeverPush.
constexpr auto kTurnleverPushPullMove = VarOf<std::int32_t>(kVars, "mi_PushPullMove");
constexpr auto kTurnleverPushPullDistance = VarOf<float>(kVars, "mf_PushPullDistance");

constexpr std::int32_t kTurnleverHold = 293;
constexpr float kTurnSpeed = 0.6f;
constexpr float kTurnleverLeverReach = 0.6f;
constexpr std::uint32_t kLeverPushKey = 0x3E000113;

struct TurnleverTurn
{
    std::int32_t quadrant;
    float along; // the sight's sign
    std::int32_t move;
    std::int32_t action;
};
// Quadrant 1 keeps the sight's direction and quadrant 2 reverses it: a sight of (0, 1, 0) is
// tested as (0, -1, 0) for the second row, and fn_GetTurnSpeed then gets -1.
constexpr TurnleverTurn kTurns[] = {{1, 1.0f, 4, 294}, {2, -1.0f, 5, 295}};

AI_Function* LeverPush()
{
    static KeyCache<1> cache({{type::Function, kLeverPushKey}});
    cache.Refresh();
    return cache.Function(0);
}
} // namespace

int bhv_TurnLever()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return kGoOn;
    }
    std::int32_t posing = 0;
    // Posing is tested before the button, so a posing weapon stops the track even when button 5
    // has been let go.
    fn_IsMainWeaponPosing(actor, &posing);
    if (posing)
    {
        fn_SetAction(actor, kTurnleverHold);
        return StopTrack();
    }
    if (!Get(instance, mb_Button5Held))
    {
        fn_EndPushPull(actor);
        return kGoOn;
    }
    const ObjRef lever = Get(instance, mo_HangObject);
    const TurnleverTurn* turn = nullptr;
    for (const TurnleverTurn& t : kTurns)
    {
        std::int32_t in = 0;
        fn_IsStickQuadrant(actor, &in, t.quadrant);
        if (in)
        {
            // The first matching row wins; with no match the pointer stays null and the hold
            // action is played.
            turn = &t;
            break;
        }
    }
    bool turned = false;
    if (turn)
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(player, &sight);
        const MATH_Vector direction{sight.x * turn->along, sight.y * turn->along, sight.z * turn->along};
        std::int32_t allowed = 0;
        RotatingLeverEx::fn_CanTurn(lever, &allowed, direction);
        if (allowed)
        {
            fn_SetAction(actor, turn->action);
            float step = 0.0f;
            RotatingLeverEx::fn_GetTurnSpeed(lever, &step, actor, kTurnSpeed, turn->along > 0.0f ? 1 : -1);
            // A zero step leaves the turn action playing but does not count as a turn, so it can't
            // start the push below.
            if (step != 0.0f)
            {
                float rotated = 0.0f;
                RotatingLeverEx::fn_Rotate(lever, &rotated, step, 1);
                turned = true;
            }
        }
        else
        {
            // A refused turn is treated like a centred stick, which brings in the hold action.
            turn = nullptr;
        }
    }
    if (!turn)
    {
        fn_SetAction(actor, kTurnleverHold);
    }
    // Placed after the rotation, so the player is set against the lever's new angle.
    IO_RotatingLever::fn_PlaceActor(lever, actor, Get(instance, kTurnleverPushPullDistance), kTurnleverLeverReach);
    fn_SetSpeed(actor, {});
    std::int32_t quarter = 0;
    RotatingLeverEx::fn_IsAtStop(lever, &quarter);
    // Being at the stop is not enough: the lever must also have been rotated in this call.
    if (turned && quarter == 1)
    {
        Set(instance, kTurnleverPushPullMove, turn->move);
        fn_SwitchCurrentTrack(actor, LeverPush());
        return StopTrack();
    }
    return kGoOn;
}

} // namespace scripts::Talvan
