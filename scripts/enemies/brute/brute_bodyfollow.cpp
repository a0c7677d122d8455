// The Brute's track 4: its sight turning toward the wanted direction, the fight manager's record of its
// state, the body and forearm objects following their bones, and the hand position its swipes aim by.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>

namespace scripts::Brute
{
namespace
{
constexpr std::uint32_t kStillDynamics = 0x20000000;

// Picks the index into maf_Turn_Accel and maf_Turn_MaxSpeed for an action, so both arrays need
// entries 0 to 4. Action 124 falls between the two attack ranges and has its own case: 123 gives
// 3, 124 gives 2 and 125 gives 3 again. Unlisted actions use 1.
std::int32_t TurnCase(std::int32_t a)
{
    if (InRange(a, 101, 123) || InRange(a, 125, 131))
    {
        return 3;
    }
    if (InRange(a, 78, 94))
    {
        return 4;
    }
    if (a == 2 || a == 3 || InRange(a, 13, 18))
    {
        return 0;
    }
    if (a == 124 || a == 164 || a == 165)
    {
        return 2;
    }
    return 1;
}

// Copies a bone's position and axes onto a part; if either object is missing the part stays where
// it was.
void Follow(OBJ_GameObject* part, OBJ_GameObject* channel, bool body)
{
    if (!part || !channel)
    {
        return;
    }
    MATH_Vector s{};
    MATH_Vector x{};
    AI_Obj_GetSight(channel, &s);
    AI_Obj_GetWorldAxisX(channel, &x);
    const MATH_Vector p = PositionOf(RefOf(channel));
    if (body)
    {
        // The body sits half a unit back along the bone's X axis and a quarter back along its
        // sight, and looks the opposite way. With the bone at (0, 0, 2), X axis (0, 0, 1) and
        // sight (1, 0, 0), the body lands at (-0.25, 0, 1.5).
        AI_Obj_SetPosition(
            part, {p.x - 0.5f * x.x - 0.25f * s.x, p.y - 0.5f * x.y - 0.25f * s.y, p.z - 0.5f * x.z - 0.25f * s.z});
        AI_Obj_SetSightAndUp(part, {-s.x, -s.y, -s.z}, x);
        return;
    }
    AI_Obj_SetPosition(part, p);
    AI_Obj_SetSightAndUp(part, s, x);
}

// Drops the height, because fn_Attack_HitWithDirection compares this position with another
// flattened one.
MATH_Vector HandPosition(OBJ_GameObject* object, std::int32_t channel)
{
    OBJ_GameObject* hand = AI_Ani_GetChannelObject(object, channel);
    if (!hand)
    {
        Diag_Hook("Brute::bhv_BodyFollow: hand channel not set", {static_cast<float>(channel)});
    }
    MATH_Vector at = PositionOf(RefOf(hand));
    at.z = 0.0f;
    return at;
}
} // namespace

// Moves the body and the two forearms. Feet and knees are not placed here; they were given their
// bone through Brute_Foot::fn_Setup.
void BodyParts_FollowBones(OBJ_GameObject* object, const AI_Instance* self)
{
    Follow(ObjectOf(Get(self, mo_Body)), AI_Ani_GetChannelObject(object, 2), true);
    Follow(ObjectOf(Get(self, mo_ForeArm_A)), AI_Ani_GetChannelObject(object, 11), false);
    Follow(ObjectOf(Get(self, mo_ForeArm_B)), AI_Ani_GetChannelObject(object, 12), false);
}

// Runs once per pass of the track. The sight is updated before the parts are placed, so they
// follow after this pass's turn has been applied.
int bhv_BodyFollow()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const std::int32_t a = AI_Act_GetAction(object);
    fn_Sight_Update(me);
    Enemies_FightManager::fn_Actor_SetParamA(Keys()[kFightManager], Get(self, mo_Me), Get(self, mi_State));
    const std::int32_t frames = Get(self, mi_Online_FrameCount);
    // Counts the first two runs: the first only marks itself, the second changes the dynamics
    // flags, and from 2 on nothing more happens here.
    if (frames == 0)
    {
        Set(self, mi_Online_FrameCount, 1);
    }
    else if (frames == 1)
    {
        AI_Dyn_SetFlags(object, 0, kStillDynamics);
        Set(self, mi_Online_FrameCount, 2);
    }
    if (Get(self, mi_Mode) == kModeFighting)
    {
        BodyParts_FollowBones(object, self);
    }
    // The action lists must match those in fn_Attack_HitWithDirection: channel 9 for its
    // right-hand swipes, channel 8 for its left-hand ones. A mismatch would measure the movement
    // between two different hands.
    if (a == 108 || a == 128 || a == 129)
    {
        Set(self, mv_Hand_LastPosition, HandPosition(object, 9));
    }
    else if (a == 115 || a == 126 || a == 127)
    {
        Set(self, mv_Hand_LastPosition, HandPosition(object, 8));
    }
    else if (a != 125 && a != 130)
    {
        Set(self, mv_Hand_LastPosition, MATH_Vector{});
    }
    return kGoOn;
}

// Advances the turn by one frame. A running cinematic stops all of it, including the history and
// target updates at the end.
void fn_Sight_Update(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || CinematicRunning())
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    // Without an active turn or a request, case 0 supplies the acceleration and top speed whatever
    // the action is.
    const bool driven = Get(self, mb_Turn_Active) != 0 || Get(self, mf_Turn_Request) != 0.0f;
    const std::int32_t c = driven ? TurnCase(AI_Act_GetAction(object)) : 0;
    bool turns = false;
    const float speed = common::fnf_Turn_Step(Get(self, mf_Turn_Speed), driven, GetAt(self, maf_Turn_Accel, c), dt,
                                              &turns, GetAt(self, maf_Turn_MaxSpeed, c));
    Set(self, mf_Turn_Speed, speed);
    // The mean speed keeps its place in the Brute's own frame across the turn; unlike the CrowMaster and the
    // Morvek, the Brute keeps its sight when the interpolation is null.
    if (turns && common::fnb_Turn_Eased(object, Get(self, mv_Sight), Get(self, mv_Sight_Wanted),
                                        std::min(dt * speed, 1.0f), Get(self, mv_Speed_Average)))
    {
        // Reads the sight back from the object, so mv_Sight holds what the turn really produced
        // and not the wanted direction.
        MATH_Vector actual{};
        AI_Obj_GetSight(object, &actual);
        Set(self, mv_Sight, actual);
    }
    fn_History_Init(brute);
    if (const ObjRef enemy = Get(self, mo_Enemy); enemy != kNoObject)
    {
        fn_Target_Set(brute, enemy);
    }
}

void fnv_Speed_GetAverage(ObjRef brute, MATH_Vector* out)
{
    Procedure frame(brute, kModel);
    *out = Get(frame.instance(), mv_Speed_Average);
}

void fni_Turn_IsAttackAction(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = TurnCase(action) == 3 ? 1 : 0;
}

// This test and the next two repeat the ranges of TurnCase, so a range changed there must be
// changed here too.
void fni_Turn_IsTurnAction(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = InRange(action, 78, 94) ? 1 : 0;
}

void fni_Turn_IsIdleAction(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action == 2 || action == 3 || InRange(action, 13, 18) ? 1 : 0;
}

void fni_Turn_IsChargeAction(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action == 124 || action == 164 || action == 165 ? 1 : 0;
}

} // namespace scripts::Brute
