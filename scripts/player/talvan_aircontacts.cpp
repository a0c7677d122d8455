// What a contact does to the player in the air: a slip off repelling ground or off a ledge, a bounce off a
// wall ledge, a slip off an object that throws riders, a push off a touched fighter, the wall run from the
// hang action; and the actor a wall of material 0x20 belongs to, which may knock the player back.
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kFloorReports = 64;
constexpr std::int32_t kWallReports = 128;
// Equals 192, the mask the flight's wall contact also uses for touched objects.
constexpr std::int32_t kTouchReports = kFloorReports | kWallReports;
constexpr std::int32_t kThrowsRiders = 8;
constexpr std::int32_t kActorWall = 0x20;
constexpr std::int32_t kWallContactQuery = 0x100007;
constexpr std::int32_t kAircontactsFallAction = 44;
constexpr std::uint32_t kFallingFlag = 0x40000000;

void Rumble(float seconds, std::int32_t strength)
{
    static KeyCache<1> cache({{type::Object, FX_Manager::kObjectKey}});
    cache.Refresh();
    FX_Manager::fn_Rumble_Add(cache[0], 1, seconds, strength, strength);
}

// The hit messages to what was touched, with the nudge after them: out 1 when an object was nudged.
bool HitAndNudge(ObjRef actor, std::int32_t needTwo)
{
    std::int32_t hit = 0;
    // The hit result is dropped; only the nudge is returned, and fn_SlipOffObject's branch below
    // uses it to add a random push.
    fnb_NotifyTouchedObjects(actor, &hit, kTouchReports, needTwo);
    std::int32_t nudged = 0;
    fnb_KickTouchedObjects(actor, &nudged, kTouchReports);
    return nudged != 0;
}
} // namespace

void fn_SlipOffObject(ObjRef actor, std::int32_t* done, std::int32_t)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *done = 0;
    OBJ_GameObject* support = AI_Col_GetReportOtherObject(player, kFloorReports);
    if (!support || !AI_Obj_TestExtendedBits(support, kThrowsRiders))
    {
        return;
    }
    // The player must leave the object before falling, or he would go on being carried by the one
    // that throws him.
    AI_Obj_DetachFromFather(player);
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    sight.z = 0.0f;
    // A sight pointing straight up or down has no horizontal part left; the orientation is then
    // kept, which also avoids dividing by zero.
    if (COL_LengthSq(sight) > 0.0f)
    {
        AI_Obj_SetUpAndSight(player, COL_Mul(sight, 1.0f / COL_Length(sight)), MATH_ZAxis);
    }
    MATH_Vector contact{};
    AI_Col_GetReportPoint(player, kFloorReports, &contact);
    MATH_Vector away = COL_Sub(PositionOf(player), contact);
    away.z = 0.0f;
    const float awayLength = COL_Length(away);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    if (awayLength > 0.0f)
    {
        speed = COL_Add(speed, COL_Mul(away, 0.2f / awayLength));
    }
    const float length = COL_Length(speed);
    if (length > 0.0f)
    {
        // Scales the speed to a length between 3 and 5 and keeps its direction: length 1 becomes
        // 3, length 8 becomes 5. A zero speed stays zero.
        speed = COL_Mul(speed, std::clamp(length, 3.0f, 5.0f) / length);
    }
    // Applied after the scaling, so the final speed may be shorter than 3: straight down at 8
    // becomes 5, then 1.
    speed.z = std::max(speed.z, -1.0f);
    fn_SetSpeed(actor, speed);
    fn_LeaveGroundDefault(actor, kAircontactsFallAction, 0, 0, kNoAction, 0, 0, 1);
    *done = 1;
}

// Tries the reactions in order and stops at the first that acts. The output is 1 only when none
// did, and Land in the flight calls fn_Land on that value alone.
void fn_HandleAirContacts(ObjRef actor, std::int32_t* out, std::int32_t allowSlideOff)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = 0;
    if (!instance)
    {
        return;
    }
    std::int32_t waited = 0;
    fn_IsRealTimeElapsed(actor, &waited, Get(instance, mf_AirContactTime), 0.5f);
    // Within half a second of mf_AirContactTime nothing is tried and the output stays 0, so the
    // player does not land yet either.
    if (!waited)
    {
        return;
    }
    std::int32_t acted = 0;
    fn_TryBounceOffRepellingGround(actor, &acted);
    // Land passes its airInput here: an action that took the air input away still bounces off
    // repelling ground but not off a wall.
    if (!acted && allowSlideOff)
    {
        fn_TryBounceOffWall(actor, &acted, 0);
    }
    if (acted)
    {
        Rumble(0.15f, 180);
        return;
    }
    fn_bWallReaction(actor, &acted);
    if (acted)
    {
        HitAndNudge(actor, 0);
        return;
    }
    fn_SlipOffObject(actor, &acted, 0);
    if (acted)
    {
        if (HitAndNudge(actor, 1))
        {
            fn_RandomPush(actor, 5.0f, 3.0f);
        }
        return;
    }
    fn_PushOutOfEnemy(actor, &acted, kFloorReports);
    // mb_NoAirPushOff ends the handling with output 0 even when nobody was pushed.
    if (acted || Get(instance, mb_NoAirPushOff))
    {
        return;
    }
    // Only the action stored in mi_HangAction144 may go from the contact to a hot spot.
    if (Get(instance, mi_CurrentAction) == Get(instance, mi_HangAction144))
    {
        fn_GrabNearbyHotSpot(actor, &acted);
        if (acted)
        {
            Rumble(0.1f, 140);
            return;
        }
    }
    // Nothing took the player over: what he stands on is notified, by ground reports alone, and
    // the landing is allowed.
    std::int32_t hit = 0;
    fnb_NotifyTouchedObjects(actor, &hit, kFloorReports, 0);
    *out = 1;
}

// Asks the actor behind the wall what the contact does to the player. Handled becomes 1 whenever
// such a wall was touched, whatever the answer, and stays 0 without one.
void fn_HandleWallMaterialContact(ObjRef actor, std::int32_t* handled)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *handled = 0;
    // The index comes back as a report selector (bit 31 set); -1 is none.
    const std::int32_t report = AI_Col_FindReportByMaterial(player, kWallReports, kActorWall);
    if (report == -1)
    {
        return;
    }
    AI_Message request{};
    request.sender = RefOf(player);
    request.id = kWallContactQuery;
    AI_Message reply{};
    Combat_Manager::fnm_ActorComm(&reply, RefOf(AI_Col_GetReportOtherObject(player, report)), &request);
    // A reply id other than 1 counts as no answer and becomes -1, which takes the last branch, as
    // any code but 1 and 2 does.
    const std::int32_t answer = reply.id == 1 ? reply.i1 : -1;
    if (answer == 2)
    {
        AI_Dyn_SetFlags(player, 0, kFallingFlag);
        fn_LeaveGroundDefault(actor, kAircontactsFallAction, 0, 0, kNoAction, 0, 0, 1);
    }
    else if (answer == 1)
    {
        // The actor supplies the knock-back's value in the reply's first float.
        fn_StartWallingKnockBack(actor, reply.f1);
    }
    else
    {
        AI_Col_ChangeZoneMaskB(player, 32, 0);
    }
    *handled = 1;
}

} // namespace scripts::Talvan
