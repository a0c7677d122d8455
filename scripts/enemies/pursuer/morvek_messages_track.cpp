// Morvek's message track: its hurts and the events of its animations and of the level (the hit objects
// switched, the final fight's start, a wall ahead, the look-at). The cinematic-link messages (id 7) and
// the weapon message (id 8) are not taken yet.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aisound.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/pursuer/morvek_messages.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/enemies/pursuer/morvekmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/player/talvan_targettests.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto mb_AnimEvent_LinkEnd = V<std::int32_t>("mb_AnimEvent_LinkEnd");
constexpr auto mb_Wall_Registered = V<std::int32_t>("mb_Wall_Registered");
constexpr auto mo_Wall_Node = V<ObjRef>("mo_Wall_Node");
constexpr auto mf_Attack_Cooldown = V<float>("mf_Attack_Cooldown");
constexpr auto mo_Bhv_FinalFight = V<std::uint32_t>("mo_Bhv_FinalFight");
constexpr std::int32_t kJumpAction = 44;
constexpr std::int32_t kStateDown = 52;
constexpr std::int32_t kStateFightStart = 51;
constexpr std::int32_t kMusicStartRow = 5;
constexpr MATH_Vector kFightGravity{0.0f, 0.0f, -50.0f};

// A hit object's index of an event: outside -1 to 2 it is reported and taken as 0.
std::int32_t HitIndex(std::int32_t v)
{
    if (v < -1 || v > 2)
    {
        Diag_Hook("Morvek::bhv_Messages");
        return 0;
    }
    return v;
}

bool Dying(std::int32_t state)
{
    return state == kStateDown || (state >= 170 && state <= 174);
}

void FightStart(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    const std::int32_t state = Get(self, mi_State);
    if (!InFinalBossMode(self) || RunsBehaviour(Get(self, mo_Bhv_FinalFight)) || Dying(state))
    {
        return;
    }
    AI_Dyn_SetGravity(object, &kFightGravity);
    fn_Visuals_Show(me, 1);
    fn_Camera_FightStart(me, Keys()[kCamera]);
    AI_Snd_MusicRequest(object, kMusicStartRow, GetAt(self, ma_Music_Events, 0));
    Set(self, mf_Attack_Cooldown, 3.0f);
    Set(self, mi_State, kStateFightStart);
    Talvan::fn_SetSavedWord(Get(self, mo_Target), 1);
    fn_Behaviour_Switch(me, Get(self, mo_Bhv_FinalFight));
}

void Wall(ObjRef me, AI_Instance* self, std::int32_t v)
{
    const ObjRef sectors = Keys()[kSectorManager];
    const ObjRef manager = Get(self, mo_NetManager);
    if (v == 1 && manager != kNoObject)
    {
        Sector_Manager::fn_AddIO(sectors, me);
        Set(self, mb_Wall_Registered, 1);
        ObjRef wall = kNoObject;
        MorvekManager::fno_GetNextNodeWithDestructibleWall(manager, &wall);
        if (wall == kNoObject)
        {
            Diag_Hook("Morvek::bhv_Messages: no destructible wall ahead");
        }
        Set(self, mo_Wall_Node, wall);
    }
    else if (v == 0)
    {
        Sector_Manager::fn_RemoveIO(sectors, me);
        Set(self, mb_Wall_Registered, 0);
        Set(self, mo_Wall_Node, kNoObject);
    }
}

void Event(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t event, std::int32_t v)
{
    switch (event)
    {
    case 10:
        Set(self, mb_AnimEvent_LinkEnd, 1);
        break;
    case 12:
        Set(self, mb_Pursuit_EndMusic, 0);
        break;
    case 213:
    {
        const std::int32_t index = HitIndex(v);
        if (!(InPursuitMode(self) && index == 2 && AI_Act_GetAction(object) == kJumpAction))
        {
            fn_Reset_Variables(me);
            fn_Hit_Enable(me, index);
        }
        break;
    }
    case 214:
    {
        const std::int32_t index = HitIndex(v);
        if (!(InPursuitMode(self) && index == 2))
        {
            fn_Hit_Disable(me, index);
        }
        break;
    }
    case 850:
        FightStart(me, self, object);
        break;
    case 851:
        Diag_Hook("Morvek::bhv_Messages: event 851");
        break;
    case 950:
        Wall(me, self, v);
        break;
    case 952:
        if (v == 0 || v == 1)
        {
            Set(self, mb_LookAt_Enabled, v);
        }
        break;
    default:
        break;
    }
}
} // namespace

int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       switch (message.id)
                       {
                       case 1:
                       {
                           std::int32_t handled = 0;
                           fnm_Hurt(me, &handled, message);
                           break;
                       }
                       case 2:
                           Event(me, self, object, message.i1, message.i2);
                           break;
                       default:
                           break;
                       }
                   });
    return kGoOn;
}

} // namespace scripts::Morvek
