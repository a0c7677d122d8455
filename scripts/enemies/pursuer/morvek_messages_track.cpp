// Morvek's message track: its hurts, the events of its animations and of the level (the hit objects and
// their geometry switched, its steps, its glow slots, the final fight's start, a wall ahead, the look-at)
// and the weapon it takes; the messages of enemy cinematic links.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aisound.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/pursuer/morvek_fx.h"
#include "scripts/enemies/pursuer/morvek_glow.h"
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
// These handles find their rows by name, and the type given here has to agree with the row. A
// behaviour variable is read as a 32-bit word, since it holds a function key and not an object.
constexpr auto kMessagesTrackWallRegistered = V<std::int32_t>("mb_Wall_Registered");
constexpr auto kMessagesTrackAttackCooldown = V<float>("mf_Attack_Cooldown");
constexpr auto kMessagesTrackCineLinkKind = V<std::int32_t>("mi_CineLink_Kind");
constexpr auto kMessagesTrackBhvFinalFight = V<std::uint32_t>("mo_Bhv_FinalFight");
constexpr std::int32_t kJumpAction = 44;
constexpr std::int32_t kWeaponTake = 161;
constexpr std::int32_t kMessagesTrackStateDown = 52;
constexpr std::int32_t kStateFightStart = 51;
constexpr std::int32_t kMusicStartRow = 5;
constexpr MATH_Vector kMessagesTrackFightGravity{0.0f, 0.0f, -50.0f};

// A hit object's index of an event: outside -1 to 2 it is reported and taken as 0.
std::int32_t HitIndex(std::int32_t v)
{
    // Indices 0 to 2 are the three hit objects that fn_Setup_Online fills in. The value -1 passes
    // through unchanged, as that set-up also hands it to fn_Hit_Disable. An event value of 3 is
    // reported and acts on object 0.
    if (v < -1 || v > 2)
    {
        Diag_Hook("Morvek::bhv_Messages");
        return 0;
    }
    return v;
}

// True for state 52 and for 170 to 174, both ends included. A fight start that arrives in one of
// these states must not overwrite mi_State with 51.
bool Dying(std::int32_t state)
{
    return state == kMessagesTrackStateDown || (state >= 170 && state <= 174);
}

// The fight (re)starts: the Morvek falls, shows itself, the camera and the music are told, and it decides.
void FightRestart(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    // fn_Setup_Offline leaves gravity at zero, so the fight has to give the actor its own downward
    // pull.
    AI_Dyn_SetGravity(object, &kMessagesTrackFightGravity);
    fn_Visuals_Show(me, 1);
    fn_Camera_FightStart(me, Keys()[kCamera]);
    // Both callers come here in final boss mode, where fn_Setup_SoundEvents puts entry 4 of the
    // music keys into slot 0.
    AI_Snd_MusicRequest(object, kMusicStartRow, GetAt(self, ma_Music_Events, 0));
    Set(self, kMessagesTrackAttackCooldown, 3.0f);
    Set(self, mi_State, kStateFightStart);
}

// Kept apart from FightRestart because a link that ends while the Morvek is dying still needs the
// behaviour switch, though not the restart.
void EnterFight(ObjRef me, const AI_Instance* self)
{
    Talvan::fn_SetSavedWord(Get(self, mo_Target), 1);
    fn_Behaviour_Switch(me, Get(self, kMessagesTrackBhvFinalFight));
}

void FightStart(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    const std::int32_t state = Get(self, mi_State);
    // A repeated event 850 does nothing once the final fight behaviour runs, so the cooldown,
    // state and music are not started over.
    if (!InFinalBossMode(self) || RunsBehaviour(Get(self, kMessagesTrackBhvFinalFight)) || Dying(state))
    {
        return;
    }
    FightRestart(me, self, object);
    EnterFight(me, self);
}

// The enemy cinematic link's messages: its end, stop and start.
void CinematicLink(ObjRef me, AI_Instance* self, OBJ_GameObject* object, const AI_Message& message)
{
    switch (message.i1)
    {
    case 2:
        Diag_Hook("Morvek::bhv_Messages: cinematic link message 2");
        break;
    case 3:
        // Message 3 ends just a link of kind 2; with another kind stored it is dropped.
        if (Get(self, kMessagesTrackCineLinkKind) != 2)
        {
            break;
        }
        fn_CineLink_End(me, 1);
        if (InFinalBossMode(self))
        {
            // In a dying state gravity, visibility and mi_State stay as they are, but the final
            // fight behaviour is entered all the same.
            if (!Dying(Get(self, mi_State)))
            {
                FightRestart(me, self, object);
            }
            EnterFight(me, self);
        }
        break;
    case 8:
        fn_CineLink_Stop(me);
        break;
    case 9:
        fn_CineLink_Start(me, message);
        break;
    case 10:
    {
        // Starts at 0, so the stop below needs a positive answer from the query; otherwise the
        // message is reported and ignored.
        std::int32_t started = 0;
        fnb_CineLink_IsStarted(me, &started);
        if (started != 0)
        {
            fn_CineLink_Stop(me);
            break;
        }
        Diag_Hook("Morvek::bhv_Messages: a link stop without a started link");
        Diag_Hook("Morvek::bhv_Messages: the stop is ignored");
        break;
    }
    default:
        break;
    }
}

// Value 1 registers the actor with the sector manager and looks up the wall node, 0 undoes both,
// and other values do nothing. Without a node manager a 1 is dropped too, so the registered flag
// stays as it was.
void Wall(ObjRef me, AI_Instance* self, std::int32_t v)
{
    const ObjRef sectors = Keys()[kSectorManager];
    const ObjRef manager = Get(self, mo_NetManager);
    if (v == 1 && manager != kNoObject)
    {
        Sector_Manager::fn_AddIO(sectors, me);
        Set(self, kMessagesTrackWallRegistered, 1);
        ObjRef wall = kNoObject;
        MorvekManager::fno_GetNextNodeWithDestructibleWall(manager, &wall);
        if (wall == kNoObject)
        {
            Diag_Hook("Morvek::bhv_Messages: no destructible wall ahead");
        }
        // Written even when no wall was found, so that a node from an earlier event does not
        // linger.
        Set(self, mo_Wall_Node, wall);
    }
    else if (v == 0)
    {
        Sector_Manager::fn_RemoveIO(sectors, me);
        Set(self, kMessagesTrackWallRegistered, 0);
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
        // In the pursuit, object 2 is the separate pursuit fore-arm. Its enable event is ignored
        // during jump action 44, while objects 0 and 1 are still enabled then.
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
        // Wider than the test for event 213: in the pursuit, object 2 is not disabled from here
        // whatever the action. Index 2 during a run is therefore switched on by 213 but not off by
        // 214.
        if (!(InPursuitMode(self) && index == 2))
        {
            fn_Hit_Disable(me, index);
        }
        break;
    }
    case 218:
        Morvek_FX::fn_FootStep(me, 3, v);
        break;
    case 219:
        Morvek_FX::fn_FootStep(me, 4, v);
        break;
    case 222:
        Morvek_FX::fn_FootStep(me, 12, v);
        break;
    case 224:
    case 225:
        // The value picks the glow slot and the event picks its state: event 225 with value 1 puts
        // slot 1 into state 2. Values other than 0 and 1 are dropped.
        if (v == 0 || v == 1)
        {
            fn_FX_Element_SetState(me, v, event == 224 ? 1 : 2);
        }
        break;
    case 572:
        fn_HitGeometry_Off(me, HitIndex(v));
        break;
    case 573:
        fn_HitGeometry_On(me, HitIndex(v));
        break;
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

// Handles the messages waiting for the current object in one pass. The id picks the group: 1 a
// hurt, 2 an event with its number in i1 and its value in i2, 7 a cinematic link, 8 a weapon
// request. Unknown ids are skipped, and the track goes on whatever arrived.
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
                           // The hurt procedure needs somewhere to put its answer; this track does
                           // not use it.
                           std::int32_t handled = 0;
                           fnm_Hurt(me, &handled, message);
                           break;
                       }
                       case 2:
                           Event(me, self, object, message.i1, message.i2);
                           break;
                       case 7:
                           CinematicLink(me, self, object, message);
                           break;
                       case 8:
                           if (message.i1 == kWeaponTake)
                           {
                               fn_Weapon_Take(me);
                           }
                           break;
                       default:
                           break;
                       }
                   });
    return kGoOn;
}

} // namespace scripts::Morvek
