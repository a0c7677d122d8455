// The player at a turnable lever while button 5 is held: the stick forward turns it forward, back turns it
// backward as far as the lever allows, and the player stays on its arm. Letting go of the button ends the
// push and pull.
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto kRotatingleverPushPullMove = VarOf<std::int32_t>(kVars, "mi_PushPullMove");
constexpr auto kRotatingleverPushPullDistance = VarOf<float>(kVars, "mf_PushPullDistance");
constexpr auto kLeverType = CrossOf<std::int32_t>(kWrites, "LeverType");

constexpr std::int32_t kIdle = 293;
constexpr std::int32_t kHeavyLever = 1;
constexpr float kArmReach = 0.6f;

struct RotatingleverMove
{
    std::int32_t code = 0;
    std::int32_t action = kIdle;
    std::int32_t sign = 0;
};

RotatingleverMove MoveOfStick(ObjRef actor)
{
    std::int32_t forward = 0;
    fn_IsStickQuadrant(actor, &forward, 1);
    if (forward)
    {
        return {4, 294, 1};
    }
    std::int32_t backward = 0;
    fn_IsStickQuadrant(actor, &backward, 2);
    return backward ? RotatingleverMove{5, 295, -1} : RotatingleverMove{};
}
} // namespace

int bhv_RotatingLever()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return kGoOn;
    }
    Set(instance, mi_CommPosition, 12);
    Set(instance, mi_CommPositionParam, 2);
    std::int32_t posing = 0;
    fn_IsMainWeaponPosing(actor, &posing);
    if (posing)
    {
        fn_SetAction(actor, kIdle);
        return StopTrack();
    }
    std::int32_t held = 0;
    fn_IsButtonDown(actor, &held, Get(instance, mi_PadIndex), 5);
    if (!held)
    {
        fn_EndPushPull(actor);
        return kGoOn;
    }
    const ObjRef lever = Get(instance, mo_HangObject);
    RotatingleverMove move = MoveOfStick(actor);
    if (move.code != 0)
    {
        const MATH_Vector sight = SightOf(player);
        std::int32_t canTurn = 0;
        IO_RotatingLever::fn_CanTurn(lever, &canTurn,
                                     move.sign > 0 ? sight : MATH_Vector{-sight.x, -sight.y, -sight.z});
        if (canTurn)
        {
            fn_SetAction(actor, move.action);
            float step = 0.0f;
            IO_RotatingLever::fn_GetTurnSpeed(lever, &step, actor, kArmReach, move.sign);
            if (step != 0.0f)
            {
                float turned = 0.0f;
                IO_RotatingLever::fn_Rotate(lever, &turned, step, 1);
            }
        }
        else
        {
            move = {};
        }
    }
    if (move.code == 0)
    {
        fn_SetAction(actor, kIdle);
    }
    IO_RotatingLever::fn_PlaceActor(lever, actor, Get(instance, kRotatingleverPushPullDistance), kArmReach);
    fn_SetSpeed(actor, {});
    // The heavy kind's own turning behaviour is not one the game registers: the move is kept for it.
    if (move.code != 0 && Get(InstanceOf(lever), kLeverType) == kHeavyLever)
    {
        Set(instance, kRotatingleverPushPullMove, move.code);
    }
    return kGoOn;
}

} // namespace scripts::Talvan
