// Free flight: the player moves in three dimensions without gravity, the move stick in the camera's frame
// and the camera stick's y for height, faster with buttons 5 and 7; buttons 12 and 14 land him back in
// ordinary movement and in the actor manager's list.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Works out the velocity afresh each frame: the move stick gives the horizontal part and the
// heading, the camera stick sets the height part, and the held buttons multiply the result.
// Nothing carries over, so centred sticks stop the player at once. The exit buttons are read after
// the speed and height have been stored, and FreeflyLand then overwrites that speed with zero
// while handing the player back to ordinary movement.
constexpr float kDeadZone = 0.25f;
constexpr float kSpeed = 5.0f;
constexpr std::int32_t kFastButton = 5;
constexpr std::int32_t kFasterButton = 7;
constexpr std::int32_t kExitButtons[] = {12, 14};
constexpr std::int32_t kLandedMessage = 114;

// The order must match the initialiser list in FreeflyKeys, which these values index.
enum FreeflyKey
{
    kGameControl,
    kFreeflyActorManager,
    kFreeflyKeyCount
};

KeyCache<kFreeflyKeyCount>& FreeflyKeys()
{
    static KeyCache<kFreeflyKeyCount> cache({{type::Object, 0xCC000403}, {type::Object, 0x080003B6}});
    cache.Refresh();
    return cache;
}

bool FreeflyHeld(ObjRef actor, std::int32_t pad, std::int32_t button)
{
    std::int32_t out = 0;
    fn_IsButtonDown(actor, &out, pad, button);
    return out != 0;
}

bool ExitPressed(ObjRef actor, std::int32_t pad)
{
    for (const std::int32_t button : kExitButtons)
    {
        std::int32_t out = 0;
        fn_IsButtonJustPressed(actor, &out, pad, button);
        if (out)
        {
            return true;
        }
    }
    return false;
}

// Clears what flight left behind before the transition at the end: the pending move action, the
// movement value, the collision masks and flags, the drive and the speed. The transition comes
// last so that ordinary movement starts from this reset state.
void FreeflyLand(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player)
{
    const KeyCache<kFreeflyKeyCount>& keys = FreeflyKeys();
    Set(instance, mi_NextMoveAction, kNoAction);
    Set(instance, mi_Movement, 0);
    AI_Col_ChangeZoneMaskA(player, 23, 0);
    AI_Col_ChangeGeometryFlags(player, 255, 0);
    AI_Col_ChangeZoneMaskB(player, 68, 512);
    const MATH_Vector none{};
    AI_Dyn_SetDrive(player, &none);
    fn_SetSpeed(actor, none);
    AI_Dyn_SetFlags(player, 0x40000000, 0);
    const MATH_Vector down{0.0f, 0.0f, -1.0f};
    AI_Dyn_SetAuxVector2(player, &down);
    OBJ_GameObject* control = keys.Object(kGameControl);
    // Without a game control object only the message is dropped; the landing still completes.
    if (control)
    {
        AI_Message message{};
        AI_Msg_Reset(&message);
        message.id = kLandedMessage;
        message.i1 = 1;
        message.sender = keys[kGameControl];
        message.object = actor;
        AI_Msg_Send(control, &message);
    }
    Actor_Manager::fn_AddActor(keys[kFreeflyActorManager], 0, actor);
    fn_TransitionToMovementOnSight(actor, 0, kNoAction, 0, 0);
}
} // namespace

int bhv_FreeFly()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* player = procedure.object();
    if (!instance)
    {
        return kGoOn;
    }
    Set(instance, mi_CommAction, 2);
    Set(instance, mi_CameraMode, 4);
    Set(instance, mi_CommPosition, 8);
    const std::int32_t pad = Get(instance, mi_PadIndex);
    MATH_Vector camera{};
    // While input is not allowed the camera vector stays zero, which leaves the height part
    // untouched.
    std::int32_t allowed = 0;
    fn_IsInputAllowed(actor, &allowed);
    if (allowed)
    {
        AI_Inp_GetCameraStick(pad, &camera);
    }
    ObjRef follower = kNoObject;
    fno_SnapFollowerToCamera(actor, &follower);
    MATH_Vector v{};
    const float ratio = Get(instance, mf_StickStrength);
    if (ratio > kDeadZone)
    {
        const MATH_Vector stick = Get(instance, mv_Stick);
        AI_Obj_DirToWorld(ObjectOf(follower), &stick, &v);
        AI_Vec_NormalizeXY(&v);
        // The player is turned while v is still a bare direction, before its length becomes a
        // speed; the fixed up vector keeps him upright.
        AI_Obj_SetUpAndSight(player, v, {0.0f, 0.0f, 1.0f});
        // Rescales the stick so that speed starts at zero on the edge of the dead zone and reaches
        // 5 at full tilt: a ratio of 0.625 gives 0.5 * 5 = 2.5.
        v = COL_Mul(v, (ratio - kDeadZone) / (1.0f - kDeadZone) * kSpeed);
    }
    if (std::fabs(camera.y) > kDeadZone)
    {
        // Replaces the height part instead of adding to it, and does so before the multipliers, so
        // the fast buttons speed up climbing too.
        v.z = camera.y * kSpeed;
    }
    // The two factors combine: with both buttons held, a speed of 5 becomes 5 * 3 * 10 = 150.
    if (FreeflyHeld(actor, pad, kFastButton))
    {
        v = COL_Mul(v, 3.0f);
    }
    if (FreeflyHeld(actor, pad, kFasterButton))
    {
        v = COL_Mul(v, 10.0f);
    }
    fn_SetSpeed(actor, v);
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    // Stored before the exit test, so on the landing frame it already holds the height at which
    // flight ended.
    Set(instance, mf_TakeOffHeight, position.z);
    // A set flag suppresses the exit buttons for one frame, because it is cleared below on any
    // frame that does not land.
    if (Get(instance, mb_SkipFlyExit) == 0 && ExitPressed(actor, pad))
    {
        FreeflyLand(actor, instance, player);
        return kGoOn;
    }
    Set(instance, mb_SkipFlyExit, 0);
    return kGoOn;
}

} // namespace scripts::Talvan
