// The CrowMaster's approach on track 2: it waits for its target to come within 8 units, then chases it or,
// in the levels fight once its approach time is up, walks to its life level's teleport point; it enters
// the fight through action 91 and hands over to its pursuit.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_path.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kWaitAction3 = 3;
constexpr std::int32_t kStance = 14;
constexpr std::int32_t kEnterFight = 91;
constexpr std::int32_t kWatchModeBits = 0x80000;
// Squared like the distance it is compared with: 8 units, the limit included.
constexpr float kWaitingReachSq = 64.0f;

// The behaviour asks for its action on each pass; without this test the action would be set again
// every time instead of playing on.
void PlayUnlessPlaying(ObjRef me, OBJ_GameObject* object, std::int32_t action)
{
    if (AI_Act_GetAction(object) != action)
    {
        fn_SetAction(me, action, -1, 1, 1);
    }
}

// A squared reach: 1000 is about 31.6 units, 60 about 7.7.
float EngageReach(const AI_Instance* self)
{
    return Get(self, mi_Info_FightMode) == kFightSingleLevel ? 1000.0f : 60.0f;
}

bool Answer(void (*test)(ObjRef, std::int32_t*), ObjRef me)
{
    std::int32_t yes = 0;
    test(me, &yes);
    return yes != 0;
}

// The chase: a path to the target when it is within reach and the fight manager lets it search.
void Chase(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    OBJ_GameObject* player = ObjectOf(Get(self, mo_Player));
    const float d = player ? AI_Obj_GetDistanceSqXY(object, player) : 0.0f;
    // An existing path is kept, so no new search starts while one is valid. The reach is measured
    // to mo_Player, while the path leads to mo_Target; without a player the distance counts as 0
    // and passes.
    if (Answer(fnb_Path_IsValid, me) || !(d <= EngageReach(self)))
    {
        return;
    }
    if (!Answer(fnb_Path_CanSearch, me))
    {
        fn_Path_ResetWait(me);
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    if (!ObjectOf(target))
    {
        return;
    }
    fn_Path_Find(me, PositionOf(target));
    // Node -1 means the search gave no path; the state then stays 2 and a later pass tries again.
    if (Get(self, mi_Nav_Node) != -1)
    {
        // State 5 goes on to 6 when a path is valid and this flag is 1, so a path found here leads
        // straight to entering the fight.
        Set(self, mb_Nav_BlockedAhead, 1);
        Set(self, mi_State, 5);
    }
}

// The walk to the life level's teleport point once the approach time is up.
void ToTeleportPoint(ObjRef me, AI_Instance* self)
{
    ObjRef point = kNoObject;
    fno_GetLevelTeleport(me, &point);
    if (!ObjectOf(point))
    {
        Diag_Hook("CrowMaster::bhv_Approach");
        Diag_Hook("Crow Master: no teleport point for the life level");
        return;
    }
    if (Answer(fnb_Path_IsValid, me))
    {
        return;
    }
    if (!Answer(fnb_Path_CanSearch, me))
    {
        fn_Path_ResetWait(me);
        return;
    }
    fn_Path_Find(me, PositionOf(point));
    if (Get(self, mi_Nav_Node) != -1)
    {
        // State 13 has no case in this behaviour; it is set before the switch so that the
        // navigation behaviour already finds it.
        Set(self, mi_State, 13);
        fn_SwitchBehaviour(me, FunctionIn(self, mfn_Bhv_Navigation));
    }
}
} // namespace

int bhv_Approach()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    // Nothing below may run before this check has passed.
    if (!BehaviourMayRun(me, self, object, true))
    {
        return kGoOn;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    // Taken before the switch plays anything, so both values describe the action that was running
    // when this pass began.
    const bool ended = AI_Act_IsActionEnded(object) != 0;
    switch (Get(self, mi_State))
    {
    case 1:
    {
        PlayUnlessPlaying(me, object, kWaitAction3);
        Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(self, mo_Now_Me), kWatchModeBits);
        OBJ_GameObject* target = ObjectOf(Get(self, mo_Target));
        if (target && AI_Obj_GetDistanceSqXY(object, target) <= kWaitingReachSq)
        {
            Set(self, mi_State, 5);
        }
        break;
    }
    case 2:
        PlayUnlessPlaying(me, object, kWaitAction3);
        // A single-level fight always chases; in the others the chase lasts until the approach
        // timer reaches 0.
        if (Get(self, mf_Approach_Timer) > 0.0f || Get(self, mi_Info_FightMode) == kFightSingleLevel)
        {
            Chase(me, self, object);
        }
        else
        {
            ToTeleportPoint(me, self);
        }
        break;
    case 5:
    {
        const bool node = Answer(fnb_Path_IsValid, me);
        const bool entered = Get(self, mb_Entered) != 0;
        // Coming from the wait with action 3, no path and mb_Entered at 0, the first condition
        // holds at once and the state becomes 6. During action 7 or 8 without a path it waits for
        // the action to end instead.
        if ((!node && !entered && action != 7 && action != 8) || ended ||
            (node && Get(self, mb_Nav_BlockedAhead) == 1) || entered)
        {
            Set(self, mi_State, 6);
        }
        break;
    }
    case 6:
        PlayUnlessPlaying(me, object, kEnterFight);
        // Asks again instead of using action and ended, because the line above may just have
        // started action 91 and the earlier end belongs to the action before it.
        if (AI_Act_GetAction(object) == kEnterFight && AI_Act_IsActionEnded(object) != 0)
        {
            fn_SetAction(me, kStance, -1, 1, 1);
            Diag_Hook("Crow Master enters the fight");
            fn_Dialog_RandomPlay(me, 3);
            // Comes last, after the stance is set, as it takes this behaviour off the track.
            fn_SwitchBehaviour(me, FunctionIn(self, mfn_Bhv_Navigation));
        }
        break;
    case 7:
        if (ended)
        {
            Set(self, mi_State, 6);
        }
        break;
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::CrowMaster
