// The player's upkeep: the bookkeeping every behaviour relies on, once a frame beside track 2 (the
// behaviour lock, the rewind recorder, the splash ground, the still frames, the later parts' per-frame
// procedures, the end of the weapon glow) and the reaction to a trap the player touches.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/camera/global.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
// Reads the input first, then refreshes the state kept on the instance, handles messages, and ends
// with contacts and traps. A message answer other than kGoOn leaves the behaviour at once, so the
// hierarchy check, time powers, glow timer, touch notices and trap reaction are skipped for that
// call. Trap contact is turned into a hurt message and passed straight to the hurt procedure.
constexpr std::int32_t kUpkeepGroundReport = 0x40;
constexpr std::int32_t kUpkeepWallReport = 0x80;
constexpr std::int32_t kTrapReport = 0x100000;
constexpr std::int32_t kUpkeepWaterMaterial = 53;
constexpr std::int32_t kTrapMaterial = 15;
constexpr std::uint32_t kTrapModelKey = 0x080013DC;
constexpr float kStillBox = 0.01f;
constexpr std::int32_t kGlowTimer = 11;
// Compared exactly with the timer's answer, so it must stay the very value AI_Time_GetTimerLeft
// gives for a timer that isn't running.
constexpr float kUpkeepTimerNotRunning = -10.0f;
constexpr std::int32_t kTouchItemBit = 2048;
// 192 is 0x40 + 0x80, the ground and wall report bits above.
constexpr std::int32_t kTouchReportMask = 192;
constexpr std::uint32_t kTrapHitFlag = 0x800000;
constexpr std::int32_t kTrapMessageId = 1;
constexpr std::int32_t kTrapMessageParameter = 26855;
constexpr float kTrapForce = 20.0f;

// The order must match the initialiser list in UpkeepKeys, since the enumerators index the cache;
// the last one gives its size, 2.
enum UpkeepKey : std::size_t
{
    kUpkeepGlobal,
    kTrapModel,
    kUpkeepKeyCount
};

// The cache is built on the first call and refreshed on each one; the reference stays valid
// because the cache is static.
KeyCache<kUpkeepKeyCount>& UpkeepKeys()
{
    static KeyCache<kUpkeepKeyCount> cache({{type::Object, Global::kObjectKey}, {type::Model, kTrapModelKey}});
    cache.Refresh();
    return cache;
}

// The point the trap hit and the direction it pushes the player: a material-15 wall wins over a trap
// object. False when neither touches the player.
bool FindTrap(OBJ_GameObject* player, const AI_Model* trapModel, MATH_Vector* point, MATH_Vector* push)
{
    bool found = false;
    OBJ_GameObject* trap =
        AI_Col_HasReport(player, kTrapReport) ? AI_Col_GetReportOtherObject(player, kTrapReport) : nullptr;
    // The report alone isn't enough: the other object must also be of the trap model.
    if (trap && trapModel && AI_Inst_IsModel(trap, trapModel))
    {
        AI_Col_GetReportPoint(player, kTrapReport, point);
        const MATH_Vector from = PositionOf(player);
        const MATH_Vector to = PositionOf(trap);
        MATH_Vector axis{};
        AI_Obj_GetAxisX(trap, &axis);
        // Height is left out, so only the horizontal side on which the trap stands decides the
        // push.
        MATH_Vector d{to.x - from.x, to.y - from.y, 0.0f};
        if (d.x == 0.0f && d.y == 0.0f)
        {
            // With the trap straight above or below there is no horizontal direction to normalise,
            // so the trap's own axis stands in.
            d = axis;
        }
        else
        {
            AI_Vec_NormalizeXY(&d);
        }
        // Turns the axis to point away from the trap. With the trap at +x and an axis of (1, 0,
        // 0), the product is 1, the sign -1 and the push (-1, 0, 0); an axis of (-1, 0, 0) gives
        // the same push.
        const float sign = AI_Math_SignFloat(-(axis.x * d.x + axis.y * d.y + axis.z * d.z));
        *push = {axis.x * sign, axis.y * sign, axis.z * sign};
        found = true;
    }
    // Tested second so that its point and normal overwrite those of a trap object.
    if (AI_Col_HasReport(player, kUpkeepWallReport) &&
        AI_Col_GetReportMaterialIndex(player, kUpkeepWallReport) == kTrapMaterial)
    {
        AI_Col_GetReportPoint(player, kUpkeepWallReport, point);
        AI_Col_GetReportNormal(player, kUpkeepWallReport, push);
        found = true;
    }
    return found;
}

void ReactToTrap(ObjRef actor, OBJ_GameObject* player, const AI_Model* trapModel)
{
    MATH_Vector point{};
    MATH_Vector push{};
    if (FindTrap(player, trapModel, &point, &push))
    {
        AI_Message message{};
        // Reset has to come before the fields are filled, or it would wipe them.
        AI_Msg_Reset(&message);
        message.id = kTrapMessageId;
        message.i1 = kTrapMessageParameter;
        message.vec1 = point;
        message.vec2 = push;
        message.f1 = kTrapForce;
        message.sender = actor;
        std::int32_t out = 0;
        // Called directly instead of being sent, so the hit is handled within this same upkeep
        // call.
        fnb_ProcessHurtMessages(actor, &out, message);
    }
    // Done on every call, whether or not a trap was found.
    AI_Dyn_SetFlags(player, kTrapHitFlag, 0);
}
} // namespace

int bhv_Upkeep()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* player = procedure.object();
    if (!instance)
    {
        return kGoOn;
    }
    const KeyCache<kUpkeepKeyCount>& keys = UpkeepKeys();
    fn_ReadInput(actor);
    fn_UpdateBehaviourLock(actor);
    fn_UpdateRewindRecording(actor);
    std::int32_t held = 0;
    Global::fnb_GetFlag(keys[kUpkeepGlobal], &held);
    if (held == 0)
    {
        fn_ReadCheatInput(actor);
    }
    if (AI_Flow_EveryFifthFrame(player))
    {
        fn_UpdateWorldResources(actor);
    }

    // Cleared before the test, so the flag drops as soon as the player leaves the water material.
    Set(instance, mb_MoveSetSpecial, 0);
    if (AI_Col_HasReport(player, kUpkeepGroundReport) &&
        AI_Col_GetReportMaterialIndex(player, kUpkeepGroundReport) == kUpkeepWaterMaterial)
    {
        Set(instance, mb_MoveSetSpecial, 1);
        Set(instance, mf_EventStampTime, AI_Time_GetRealTime());
    }
    const MATH_Vector position = PositionOf(player);
    const MATH_Vector last = Get(instance, mv_LastPos);
    // Counts calls in a row spent within the 0.01 box around the last position; one move outside
    // it starts again from 0.
    Set(instance, mi_StillFrames,
        AI_Vec_IsInBox(&position, &last, kStillBox) ? WrappingSum(Get(instance, mi_StillFrames), 1) : 0);

    Set(instance, mi_Int5160, 0);
    if (Get(instance, mi_Int3124) == 0)
    {
        // Common messages are left alone while mi_Int3124 is not zero, and the rest of the upkeep
        // then goes on.
        if (const int answer = fn_ProcessCommonMessages(actor); answer != kGoOn)
        {
            return answer;
        }
    }
    fn_CheckHierarchy(actor);
    // A player without life gets no time input, time powers or second form, but the glow, touch
    // and trap steps below still run.
    if (Get(instance, mi_Life) > 0)
    {
        fn_HandleTimeInput(actor);
        fn_HandleTimePowerInput(actor);
        fn_UpdateSecondForm(actor);
    }

    const float glowLeft = AI_Time_GetTimerLeft(kGlowTimer);
    // The first test is needed because -10 is also below zero: without it an idle timer would end
    // the glow on every call.
    if (glowLeft != kUpkeepTimerNotRunning && glowLeft <= 0.0f)
    {
        fn_Weapon_ActiveGlowOnTrail(actor, 0, 2, 1);
        // Stopped so that the glow is ended once for each run of the timer.
        AI_Time_StopTimer(kGlowTimer);
    }

    // Cleared first, so a call without the item bit leaves 0 and not the last result.
    Set(instance, mi_TouchNotified, 0);
    if (AI_Act_TestNextItemBits(player, kTouchItemBit))
    {
        std::int32_t notified = 0;
        fnb_NotifyTouchedObjects(actor, &notified, kTouchReportMask, 0);
        Set(instance, mi_TouchNotified, notified);
    }
    ReactToTrap(actor, player, ADDR32_ToPtrAs<AI_Model>(keys[kTrapModel]));
    return kGoOn;
}

} // namespace scripts::Talvan
