/*
 * Carries the Assassin through hits, death, cinematic links and animation events. A hit goes from
 * fnm_Hurt to fn_Die, which picks the death action and switches track 2 to bhv_Death; that
 * behaviour waits for the action, then for a delay, and destroys the object. Animation events
 * switch the striking bits and call fn_Strike, which refreshes the target's position before it
 * sends the damage. The handlers share the instance's mi_Flags, so each changes only its own bits,
 * and mf_StateTime, where -1 means that the death action is still playing.
 */
#include "scripts/enemies/assassin/assassin_death.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/assassin/assassin.h"
#include "scripts/enemies/assassin/assassin_actions.h"
#include "scripts/enemies/assassin/assassin_behaviours.h"
#include "scripts/enemies/assassin/assassin_links.h"
#include "scripts/enemies/assassin/assassin_messages.h"
#include "scripts/enemies/assassin/assassin_tracks.h"
#include "scripts/enemies/assassin/assassin_vars.h"
#include "scripts/enemies/assassin/assassin_wall.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Assassin
{
namespace
{
constexpr std::int32_t kAll = -1;
constexpr std::int32_t kGeometryBits = 0xFF;
constexpr float kDestroyDelay = 10.6f;
constexpr std::int32_t kLifeLink = 9;
constexpr std::int32_t kLifeResume = 3;
constexpr std::int32_t kLifePlayLinked = 10;
constexpr std::int32_t kWeaponParameter = 2;

// The edge flag wins over the current action. Away from an edge, action 24 gives 27, 25 gives 28
// and any other gives 29.
std::int32_t DeathAction(const AI_Instance* self, std::int32_t action)
{
    if (Get(self, mi_Flags) & kFlagEdge)
    {
        return 15;
    }
    return action == 24 ? 27 : action == 25 ? 28 : 29;
}

// Parameter 2 selects the weapon's bit and any other value the channel 43 bit; the other bit keeps
// its state.
void Striking(AI_Instance* self, std::int32_t parameter, bool on)
{
    const std::int32_t bit = parameter == kWeaponParameter ? kFlagWeaponStrikes : kFlagChannel43Strikes;
    const std::int32_t flags = Get(self, mi_Flags);
    Set(self, mi_Flags, on ? flags | bit : flags & ~bit);
}
} // namespace

// Runs in two phases told apart by mf_StateTime: -1 until the death action ends, then the time to
// destroy at. An action that ends at 20.0 sets 30.6, and the first run at or after that destroys
// the object.
int bhv_Death()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mf_StateTime) == -1.0f)
    {
        if (AI_Act_IsActionEnded(actor) != 0)
        {
            // A deactivated actor does not get the hidden and killed bits, but its destroy time is
            // set all the same.
            if (!(Get(self, mi_Flags) & kFlagDeactivated))
            {
                Set(self, mi_Flags, Get(self, mi_Flags) | kFlagHidden | kFlagKilled);
            }
            Set(self, mf_StateTime, Get(self, mf_Now) + kDestroyDelay);
        }
        return kGoOn;
    }
    if (Get(self, mf_Now) >= Get(self, mf_StateTime))
    {
        return AI_Obj_Destroy(actor);
    }
    return kGoOn;
}

// The message is not read, so neither damage nor sender matters. The answer stays 0 only when the
// actor has no instance of this model.
void fnm_Hurt(ObjRef actor, std::int32_t* answer, const AI_Message&)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *answer = 0;
    if (!self)
    {
        return;
    }
    // The shape may be missing; the death still goes ahead without these entries.
    if (OBJ_GameObject* shape = ObjectOf(Get(self, mo_Channel3)))
    {
        for (const std::int32_t entry : {2, 3, 4, 5})
        {
            AI_Mdf_TriggerType47Entry(shape, entry);
        }
    }
    fn_Die(actor);
    *answer = 1;
}

void fn_Die(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    fn_Dialog_EndSpeech(actor);
    if (OBJ_GameObject* shape = ObjectOf(Get(self, mo_Channel3)))
    {
        AI_Mdf_TriggerType47Entry(shape, 100);
    }
    // Clearing both striking bits here matters because the event that would switch them off may
    // not come once the action is replaced.
    Set(self, mi_Flags,
        Get(self, mi_Flags) & ~(kFlagWeaponStrikes | kFlagChannel43Strikes | kFlagInFight | kFlagActive));
    AI_Col_ChangeZoneMaskA(object, 0, kAll);
    AI_Col_ChangeGeometryFlags(object, 0, kGeometryBits);
    // The old action is read before the new one is set, since it decides which death action fits.
    AI_Act_SetAction(object, DeathAction(self, AI_Act_GetAction(object)));
    // Must be -1 when bhv_Death first runs: an older time left here would be taken for the destroy
    // time and could end the actor before its death action has played.
    Set(self, mf_StateTime, -1.0f);
    SwitchTo(Behaviour::Death);
}

// Message 9 has to come before 10, which plays the action and reads the source that 9 stored.
// Other values only reset the answer.
void fnm_Life(ObjRef actor, AI_Message* answer, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    AI_Msg_Reset(answer);
    if (!self)
    {
        return;
    }
    switch (message.i1)
    {
    case kLifeLink:
        Set(self, mi_LinkAction, message.i2);
        Set(self, mo_LinkSource, message.object);
        // Track 2 stops so that the main behaviour does not compete with the linked action;
        // message 3 starts it again.
        AI_Flow_StopTrack(2);
        break;
    case kLifeResume:
        fn_Behaviour_Resume(actor);
        break;
    case kLifePlayLinked:
    {
        std::int32_t flags = Get(self, mi_Flags);
        // Any result but -1 counts as an edge. The flag is only raised here, so one set earlier
        // survives a miss.
        if (EdgeNear(object, Get(self, mv_WallPoint)) != -1)
        {
            flags |= kFlagEdge;
        }
        Set(self, mi_Flags, (flags & ~kFlagHidden) | kFlagActive);
        const std::int32_t action = Get(self, mi_LinkAction);
        // The action is copied from its source first, so that it is there to be set; without a
        // source the actor sets its own action of that number.
        if (OBJ_GameObject* source = ObjectOf(Get(self, mo_LinkSource)))
        {
            AI_Act_CopyActionsFrom(object, source, action, action);
        }
        AI_Act_SetAction(object, action);
        break;
    }
    default:
        break;
    }
}

void fnm_AnimEvent(ObjRef actor, AI_Message* answer, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    AI_Msg_Reset(answer);
    if (!self)
    {
        return;
    }
    const std::int32_t parameter = message.i2;
    switch (message.i1)
    {
    case 213:
        // At an edge the camera is not notified, but the strike is still switched on.
        if (!(Get(self, mi_Flags) & kFlagEdge))
        {
            fn_Camera_Notify(actor, 71, 0);
        }
        Striking(self, parameter, true);
        break;
    case 214:
        Striking(self, parameter, false);
        break;
    case 400:
    {
        float due = 0.0f;
        // With a delay of 14 the taunt falls due 10.5 to 17.5 after the actor's clock.
        fnf_RandomDueTime(actor, &due, 14.0f);
        Set(self, mf_TauntTime, due);
        Set(self, mi_Flags, Get(self, mi_Flags) & ~kFlagHidden);
        break;
    }
    case 401:
        fn_Fight_Engage(actor);
        break;
    case 402:
    {
        OBJ_GameObject* target = ObjectOf(Get(self, mo_Target));
        // The limit is a squared distance, so 4.0 means closer than 2 units. At an edge neither
        // distance nor a target is required, and the null test guards the distance call.
        if ((Get(self, mi_Flags) & kFlagEdge) || (target && AI_Obj_GetDistanceSq(frame.object(), target) < 4.0f))
        {
            fn_Strike(actor, parameter);
            fn_Dialog_RandomPlay(actor, 2);
        }
        break;
    }
    default:
        break;
    }
}

// Stores the target's position and the squared distance in the XY plane, leaving height out:
// offsets of 3 and 4 give 25, however high the target stands.
void fn_Target_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const MATH_Vector target = PositionOf(Get(self, mo_Target));
    const MATH_Vector here = Get(self, mv_Pos);
    Set(self, mv_TargetPos, target);
    const float dx = target.x - here.x;
    const float dy = target.y - here.y;
    Set(self, mf_TargetDistSqXY, dx * dx + dy * dy);
}

void fn_Strike(ObjRef actor, std::int32_t kind)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // The height test below reads mv_TargetPos, so it has to be refreshed first.
    fn_Target_Update(actor);
    if (kind == 1)
    {
        // For kind 1, a target more than 0.5 higher is out of reach: from z 1.0, a target at 1.6
        // gets action 14 and no hurt message, while one at 1.4 gets action 11 and is hurt.
        if (Get(self, mv_Pos).z + 0.5f < Get(self, mv_TargetPos).z)
        {
            AI_Act_SetAction(object, 14);
            fn_Dialog_RandomPlay(actor, 1);
            return;
        }
        AI_Act_SetAction(object, 11);
    }
    AI_Message hurt{};
    hurt.sender = actor;
    hurt.id = 1;
    AI_Obj_GetSight(object, &hurt.vec2);
    const std::int32_t flags = Get(self, mi_Flags);
    // The second value needs the minus X flag and no edge; an edge overrides the side.
    hurt.i1 = (flags & kFlagEdge) || !(flags & kFlagMinusX) ? 0x100814 : 0x101014;
    const ObjRef weapon = Get(self, mo_Weapon);
    hurt.f1 = 1.0f;
    // Given a weapon, the same word reader yields its damage word, which is converted as a number:
    // a word of 5 gives 5.0. Kind 0 or no weapon leaves 1.0.
    if (kind != 0 && weapon != kNoObject)
    {
        ObjRef damage = kNoObject;
        fno_GetWeapon(weapon, &damage);
        hurt.f1 = static_cast<float>(static_cast<std::int32_t>(damage));
    }
    if (OBJ_GameObject* target = ObjectOf(Get(self, mo_Target)))
    {
        AI_Msg_Send(target, &hurt);
    }
    fn_Dialog_RandomPlay(actor, 2);
}

void fn_Fight_Engage(ObjRef actor)
{
    // Reached through the return to the main behaviour, whose copy checks the model by key.
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    const std::int32_t flags = Get(self, mi_Flags);
    // Acts only on a waiting actor, so a repeated call changes nothing and an actor that was not
    // waiting is not pulled into the fight.
    if (flags & kFlagWaiting)
    {
        Set(self, mi_Flags, (flags & ~kFlagWaiting) | kFlagInFight);
    }
}

} // namespace scripts::Assassin
