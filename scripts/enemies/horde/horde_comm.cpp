/*
 * Answers what other actors ask of a Horde actor and carries out the interactions it accepts.
 * fnm_ActorComm passes a message to one of three handlers: interactions, which can change the
 * actor, and queries and state checks, which fill in a reply. The replies rest on a few shared
 * tests of state, hit points and surface, chiefly fni_GetInfo, fni_IsInterruptible and
 * fni_CanReact. An interaction must first pass fni_Interact_CanAccept, and an accepted one may
 * then drop the approach, attack and motion the actor was busy with.
 */
#include "scripts/enemies/horde/horde_comm.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_approach.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_displace.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_hurt.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/enemies/horde/horde_visuals.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Horde
{
namespace
{
// The high bits of a message id tell the kind of question, the low bits the question itself. The
// state kinds are tested from action over position and life to mode, and the first that matches
// answers.
constexpr std::uint32_t kCommCanIDo = 0x1000000;
constexpr std::uint32_t kCommAreYou = 0x2000000;
constexpr std::uint32_t kStatePosition = 0x10000000;
constexpr std::uint32_t kStateAction = 0x20000000;
constexpr std::uint32_t kStateLife = 0x40000000;
constexpr std::uint32_t kStateMode = 0x80000000;
constexpr std::int32_t kCodeBits = 0xFFFFF;
constexpr std::int32_t kRayZoneBit = 0x20;
constexpr std::int32_t kStruck = 0x20000000;
constexpr std::int32_t kTurnedToInteractor = 0x40000000;

// Both ends count, so a state of 1000 or 1500 lies inside the range 1000 to 1500.
bool Between(std::int32_t v, std::int32_t low, std::int32_t high)
{
    return v >= low && v <= high;
}

// Gives the answer of fni_GetInfo as a value, so the callers can compare it in a condition. Pass a
// single flag, since fni_GetInfo answers one question per call.
std::int32_t Info(ObjRef actor, std::int32_t flags)
{
    std::int32_t out = 0;
    fni_GetInfo(actor, &out, flags);
    return out;
}

bool Interruptible(ObjRef actor)
{
    std::int32_t out = 0;
    fni_IsInterruptible(actor, &out);
    return out != 0;
}

bool CanReact(ObjRef actor)
{
    std::int32_t out = 0;
    fni_CanReact(actor, &out);
    return out != 0;
}

bool LeavesWatch(ObjRef actor, OBJ_GameObject* object)
{
    std::int32_t out = 0;
    fni_Action_Check_Watching_GoOut(actor, &out, AI_Act_GetAction(object), Progress(object));
    return out != 0;
}

// The activity an accepted interaction interrupts.
void DropActivity(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    // Passes the ray bit in the other argument than code 7 of fnm_ActorComm_Interact does, and so
    // reverses that change.
    AI_Col_ChangeZoneMaskB(object, 0, kRayZoneBit);
    Set(self, mo_LastAggressor, Get(self, mo_LastInteractor));
    // Only an actor with an approach object has an approach to end; the releases and resets below
    // run in every case.
    if (const ObjRef approach = Get(self, mo_ApproachObject))
    {
        fn_Approach_End(actor, approach, 0);
    }
    fn_Attack_Release(actor, 1);
    fn_VelocityHistory_Fill(actor, {});
    fn_TargetVelocity_Reset(actor, {});
    fn_Push_Reset(actor);
    fn_Avoid_Clear(actor);
    fn_Bump_Clear(actor);
    fn_Look_ResetWeight(actor, -1);
    fn_WeaponTrail_Set(actor, -1, 2);
    fn_Anim_ResetFrequency(actor, 1);
}

// The CanIDO bits in their order; false as soon as one fails.
bool CanIDo(ObjRef actor, const AI_Instance* self, OBJ_GameObject* object, std::int32_t code, bool* handled)
{
    // Several bits can be asked at once and all of them must pass, so 0x22 needs both the 0x2 and
    // the 0x20 test. handled reports that at least one known bit was looked at, which lets the
    // caller tell a real yes from a code nobody checked.
    if (code & 0x1)
    {
        *handled = true;
        if (Info(actor, 0x8000) != 1)
        {
            return false;
        }
    }
    if (code & (0x2 | 0x4 | 0x8))
    {
        *handled = true;
        // 0x2 passes for an actor that can react and is outside its leaving window, 0x4 for one
        // that can react and is inside it. With both bits asked the window no longer matters. 0x8
        // alone matches neither case and is refused.
        const bool skip = (code & 0x2) != 0 && CanReact(actor) && !LeavesWatch(actor, object);
        if (!skip && ((code & 0x4) == 0 || !CanReact(actor) || !LeavesWatch(actor, object)))
        {
            return false;
        }
    }
    // Does not set handled, and need not: fnm_ActorComm_Queries answers codes with 0x800 through
    // its own 0x80E branch.
    if ((code & 0x800) && !CanReact(actor))
    {
        return false;
    }
    if (code & 0x10)
    {
        *handled = true;
        if (Info(actor, 0x800) != 1)
        {
            return false;
        }
    }
    const std::int32_t state = Get(self, mi_State);
    const std::int32_t hitPoints = Get(self, mi_HitPoints);
    const bool removed = Get(self, mi_Removed) != 0;
    const bool wall = Get(self, mi_Surface) == 2;
    if (code & 0x20)
    {
        *handled = true;
        if (hitPoints == 0 || removed || state == 850 || state == 1200 || Between(state, 1000, 1500))
        {
            return false;
        }
    }
    // A plain refusal, whatever the state of the actor; 0x400 at the end is refused in the same
    // way.
    if (code & 0x40)
    {
        return false;
    }
    if (code & 0x80)
    {
        *handled = true;
        if (wall || Info(actor, 0x800000) != 1)
        {
            return false;
        }
    }
    if (code & 0x100)
    {
        *handled = true;
        if (wall || !Interruptible(actor))
        {
            return false;
        }
    }
    if (code & 0x200)
    {
        *handled = true;
        if (wall || hitPoints == 0 || removed || state == 1200 || Between(state, 1000, 1500))
        {
            return false;
        }
    }
    // With no bit set at all this gives true while handled stays false, which the caller reports
    // as not done.
    return (code & 0x400) == 0;
}

void NotDone(ObjRef actor, const char* check, std::uint32_t code, const char* text)
{
    Procedure frame(actor, kModel);
    Diag_Hook(check, {static_cast<float>(Get(frame.instance(), mo_Self)), static_cast<float>(code)});
    Diag_Hook(text);
}
} // namespace

// Holds the Horde's three handlers and its error text in a constant table; the shared dispatcher
// chooses among them, so a new kind of message starts there and not here.
void fnm_ActorComm(ObjRef actor, AI_Message* out, AI_Message* message)
{
    static constexpr common::ActorCommModel kComm = {fnm_ActorComm_Interact, fnm_ActorComm_Queries, fnm_ActorComm_State,
                                                     "Horde:: Communication {fnm_ActorComm}  - NOT Supported"};
    Procedure frame(actor, kModel);
    common::fn_ActorComm_Dispatch(kComm, actor, Get(frame.instance(), mo_Self), out, message);
}

// The reply's id says whether the interaction took place; i1 and f1 carry details. A refused
// message returns with the reply just reset and the sender filled in.
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    // Strips the kind bits in the caller's own message. This must come before
    // fni_Interact_CanAccept, which refuses an id of 0 and would otherwise see the kind bits as a
    // code.
    message->id &= kCodeBits;
    AI_Msg_Reset(out);
    out->sender = Get(self, mo_Self);
    std::int32_t accepted = 0;
    fni_Interact_CanAccept(actor, &accepted, *message);
    if (accepted == 0)
    {
        return;
    }
    Set(self, mo_LastInteractor, message->sender);
    const std::int32_t code = message->id;
    switch (code)
    {
    case 1:
        fni_Interact_Strike(actor, &out->id);
        break;
    case 2:
    case 3:
        out->id = 1;
        break;
    case 4:
        if (Info(actor, 0x40000) == 1)
        {
            fnm_Interact_React(actor, out);
        }
        break;
    case 5:
        if (Info(actor, 0x800000) == 1)
        {
            fnm_Interact_React(actor, out);
        }
        break;
    // Reports in i1 what the sender can get: 1 with a value in f1 for a living actor on surface 2
    // or in spawn mode 2, 2 for states 850 and 1000 to 1500, and 0 for the rest. The 0 cases also
    // change the ray bit of the zone mask.
    case 7:
    {
        out->id = 1;
        const std::int32_t state = Get(self, mi_State);
        if (Get(self, mi_Surface) == 2 || Get(self, mi_SpawnMode) == 2)
        {
            if (Get(self, mi_HitPoints) != 0)
            {
                out->i1 = 1;
                out->f1 = static_cast<float>(Get(self, mi_InteractValue));
            }
            else
            {
                out->i1 = 0;
                AI_Col_ChangeZoneMaskB(object, kRayZoneBit, 0);
            }
        }
        else if (Between(state, 1000, 1500) || state == 850)
        {
            out->i1 = 2;
        }
        else
        {
            out->i1 = 0;
            AI_Col_ChangeZoneMaskB(object, kRayZoneBit, 0);
        }
        break;
    }
    case 51:
        if (Info(actor, 0x800) == 1)
        {
            // Only a first value: fni_Interact_TurnToInteractor overwrites the id, and a 0 from it
            // keeps the activity running below.
            out->id = 1;
            out->i1 = 1;
            fni_Interact_TurnToInteractor(actor, &out->id);
        }
        break;
    default:
        break;
    }
    // The activity is dropped only after an id of 1. A strike always answers 0, so it never gets
    // in here, and codes 2, 3 and 7 leave the activity alone although they answer 1.
    if ((code == 1 || code == 4 || code == 5 || code == 51) && out->id == 1)
    {
        DropActivity(actor, self, object);
    }
}

// The reset reply counts as the refusal, which is why the failing paths simply return. A message
// with neither kind bit is answered with 1.
void fnm_ActorComm_Queries(ObjRef actor, AI_Message* out, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    AI_Msg_Reset(out);
    const auto word = static_cast<std::uint32_t>(message.id);
    const std::int32_t code = message.id & 0x7FFF;
    if (word & kCommCanIDo)
    {
        bool handled = false;
        if (!CanIDo(actor, self, frame.object(), code, &handled))
        {
            return;
        }
        // For these bits passing CanIDo is not enough, the actor must be interruptible too. With
        // 0x2 in state 600, a living actor can pass CanIDo, since fni_CanReact allows 600, yet the
        // answer is 0 because fni_IsInterruptible does not.
        if (code & 0x80E)
        {
            out->id = Interruptible(actor) ? 1 : 0;
        }
        else if (handled)
        {
            out->id = 1;
        }
        else
        {
            NotDone(actor, "Horde:: CanIDO", static_cast<std::uint32_t>(code),
                    "Horde:: {C_ActorComm_Queries_CanIDO_Id} Process NOT Done");
        }
        return;
    }
    if (word & kCommAreYou)
    {
        if (code & 0x1)
        {
            return;
        }
        // Any one of the three target fields is enough for a yes.
        if (code & 0x2)
        {
            out->id = Get(self, mo_Target) != kNoObject || Get(self, mo_SecondTarget) != kNoObject ||
                              Get(self, mo_FightTarget) != kNoObject
                          ? 1
                          : 0;
            return;
        }
        NotDone(actor, "Horde:: AreYou", static_cast<std::uint32_t>(code),
                "Horde:: {C_ActorComm_Queries_AreYou_Id} Process NOT Done");
        return;
    }
    out->id = 1;
}

void fnm_ActorComm_State(ObjRef actor, AI_Message* out, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    AI_Msg_Reset(out);
    const auto word = static_cast<std::uint32_t>(message.id);
    const std::int32_t hitPoints = Get(self, mi_HitPoints);
    if (word & kStateAction)
    {
        // Action checks carry their code in eight bits, while the kinds below use four. Code 3 is
        // accepted in silence with the reply as reset; other codes are logged.
        const std::uint32_t code = word & 0xFF;
        if (code != 3)
        {
            NotDone(actor, "State Check", code, "Horde:: {fnm_ActorComm_State} [C_ActorComm_State_Action_Id] NOT Done");
        }
        return;
    }
    const std::uint32_t code = word & 0xF;
    if (word & kStatePosition)
    {
        switch (code)
        {
        case 1:
        case 2:
            return;
        case 3:
        {
            const std::int32_t state = Get(self, mi_State);
            // All conditions must hold: mode 1, hit points above 0 and a state other than 301 and
            // 302.
            out->id = Get(self, mi_Mode) == 1 && state != 301 && state != 302 && hitPoints > 0 ? 1 : 0;
            return;
        }
        case 4:
            out->id = message.i1 == 9 && Get(self, mi_Surface) == 2 ? 1 : 0;
            return;
        default:
            NotDone(actor, "State Check", code,
                    "Horde:: {fnm_ActorComm_State} [C_ActorComm_State_Position_Id] NOT Done");
            return;
        }
    }
    if (word & kStateLife)
    {
        if (code == 1)
        {
            // Asks for a living actor. With i1 at 1 the test is stricter: an actor whose
            // mi_HurtKind is 0 gets a 0 even with hit points left.
            out->id = hitPoints == 0 || (message.i1 == 1 && Get(self, mi_HurtKind) == 0) ? 0 : 1;
        }
        else if (code == 2)
        {
            // True until the death has run out, that is until state 1200 with its timer at 0 or
            // below. With 0 hit points, state 1200 and 0.5 left, the check answers 1 for i1 at 0
            // but 0 for i1 at 1, which waits for the end.
            const bool dying = Get(self, mi_State) != 1200 || Get(self, mf_Death_Timer) > 0.0f;
            out->id = hitPoints > 0 || (message.i1 == 1 && dying) ? 0 : 1;
        }
        else
        {
            NotDone(actor, "State_Life Check", code,
                    "Horde:: {fnm_ActorComm_State} [C_ActorComm_State_Life_Id] NOT Done");
        }
        return;
    }
    if (word & kStateMode)
    {
        if (code == 1 || code == 2)
        {
            const bool free = RunsBehaviour(self, mfn_Behaviour_Free);
            // One comparison serves both codes: code 1 asks for an actor outside the free
            // behaviour and code 2 for one inside it. While the free behaviour runs, code 1 gives
            // 0 and code 2 gives 1.
            out->id = (code == 1) != free ? 1 : 0;
        }
        else
        {
            NotDone(actor, "State Check", code, "Horde:: {fnm_ActorComm_State} [C_ActorComm_State_Mode_Id] NOT Done");
        }
        return;
    }
    Diag_Hook("Horde:: Communication {fnm_ActorComm_State}  - NOT Supported");
}

// Differs from fni_CanReact: states 0 and 600 are ruled out here, but 20, 21, a removed actor and
// the cinematic behaviour are not. The two cannot stand in for each other.
void fni_IsInterruptible(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t state = Get(self, mi_State);
    *out = Get(self, mi_HitPoints) != 0 && state != 0 && state != 600 && state != 850 && !Between(state, 1000, 1500)
               ? 1
               : 0;
}

void fni_CanReact(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t state = Get(self, mi_State);
    *out = self && !RunsBehaviour(self, mfn_Behaviour_Cinematic) && Get(self, mi_HitPoints) != 0 && state != 20 &&
                   state != 21 && state != 850 && state != 1200 && !Between(state, 1000, 1500) &&
                   Get(self, mi_Removed) == 0
               ? 1
               : 0;
}

// Tells whether the action is at a point where the actor may leave it. State 850 goes first and
// has its window at the start, the actions have theirs near the end: progress 0.6 gives 1 for
// action 118, but 0 in state 850.
void fni_Action_Check_Watching_GoOut(ObjRef actor, std::int32_t* out, std::int32_t action, float progress)
{
    Procedure frame(actor, kModel);
    if (Get(frame.instance(), mi_State) == 850)
    {
        *out = progress < 0.26f ? 1 : 0;
    }
    else if (action == 118 || action == 119)
    {
        *out = progress > 0.538f ? 1 : 0;
    }
    else
    {
        *out = action == 124 && progress > 0.533f ? 1 : 0;
    }
}

// The branches form one chain, so each call answers a single question. The shared identity flags
// go first, and if they give no answer, 0x8800 is answered as 0x800 and the 0x8000 part is
// ignored. A flag no branch knows gives 0.
void fni_GetInfo(ObjRef actor, std::int32_t* out, std::int32_t flags)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t state = Get(self, mi_State);
    const std::int32_t hitPoints = Get(self, mi_HitPoints);
    // The limit itself counts as low: with a low mark of 20, 20 hit points are low and 21 are not.
    const bool low = hitPoints <= Get(self, mi_HitPointsLow);
    *out = 0;
    if (const auto identity =
            common::Info_Identity(flags, {Get(self, mi_InfoFlag1), hitPoints, Get(self, mi_HitPointsMax),
                                          Get(self, mi_AlliedType), Get(self, mi_Mode)}))
    {
        *out = *identity;
    }
    else if (flags & 0x800)
    {
        *out = Interruptible(actor) ? 1 : 0;
    }
    else if (flags & (0x1000000 | 0x800000))
    {
        // Both stances want state 51 or 53; the attack stance wants a state of 200 to 299 as well, which no
        // state is: it always answers 0.
        const bool standing = Get(self, mi_Surface) != 2 && Interruptible(actor) && (state == 51 || state == 53);
        *out = standing && ((flags & 0x1000000) != 0 || Between(state, 200, 299)) ? 1 : 0;
    }
    else if (flags & 0x8000)
    {
        *out = low ? 1 : 0;
    }
    else if (flags & 0x10000)
    {
        *out = low && Get(self, mi_LowStage) == 0 ? 1 : 0;
    }
    else if (flags & 0x200)
    {
        *out = 1;
    }
    else if (flags & 0x40000)
    {
        *out = Get(self, mi_Surface) == 2 ? 0 : 1;
    }
}

void fni_Interact_CanAccept(ObjRef actor, std::int32_t* out, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Stored before the decision, so a refused sender is remembered as well. DropActivity later
    // copies this field to mo_LastAggressor.
    Set(self, mo_LastInteractor, message.sender);
    *out = self && Get(self, mi_Mode) >= kModeEngaged && !RunsBehaviour(self, mfn_Behaviour_Cinematic) &&
                   message.id != 0 && Get(self, mi_Removed) != 1 &&
                   (Get(self, mi_HitPoints) != 0 || Get(self, mi_SpawnMode) == 2)
               ? 1
               : 0;
}

// The answer is 0 although the strike is carried out, so the activity drop in
// fnm_ActorComm_Interact is skipped for it.
void fni_Interact_Strike(ObjRef actor, std::int32_t* out)
{
    constexpr std::int32_t kStrike = 55;
    fn_Reaction_Request(actor, kStruck);
    fn_Action_Set(actor, kStrike, -1, 1, 1);
    *out = 0;
}

void fnm_Interact_React(ObjRef actor, AI_Message* out)
{
    Procedure frame(actor, kModel);
    AI_Msg_Reset(out);
    // An id of 1 says the interaction was taken, and i1 whether a reaction follows. If the stance
    // test below fails, the id stays 1 with i1 at 0, and no action is set.
    out->id = 1;
    out->i1 = 1;
    if (Info(actor, 0x800000) == 0 || Between(Get(frame.instance(), mi_State), 200, 299))
    {
        out->i1 = 0;
        return;
    }
    fn_Reaction_Request(actor, kTurnedToInteractor);
    fn_Action_Set(actor, 32, -1, 1, 1);
}

void fni_Interact_TurnToInteractor(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (Info(actor, 0x800) != 1)
    {
        return;
    }
    // Requested before the test of the action, so an actor busy with actions 64 to 91 still gets
    // the request, though it does not turn and answers 0.
    fn_Reaction_Request(actor, kTurnedToInteractor);
    if (Between(AI_Act_GetAction(frame.object()), 64, 91))
    {
        return;
    }
    const MATH_Vector to = FlatUnit(COL_Sub(PositionOf(Get(self, mo_LastInteractor)), Get(self, mv_Position)));
    std::int32_t side = 0;
    fni_Direction_Classify(actor, &side, Get(self, mv_Forward), to, 0);
    // Sides 1, 3 and 4 have a turning action. For any other side no action is set, but the answer
    // is still 1 and the interaction counts as accepted.
    const std::int32_t action = side == 1 ? 103 : side == 3 ? 105 : side == 4 ? 104 : -1;
    if (action != -1)
    {
        fn_Action_Set(actor, action, -1, 1, 1);
    }
    *out = 1;
}

// A slot of -1 clears all weights; a slot beyond the array matches no index and changes nothing.
void fn_Look_ResetWeight(ObjRef actor, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(maf_Look_Weight.count); ++i)
    {
        if (slot == -1 || slot == i)
        {
            SetAt(frame.instance(), maf_Look_Weight, i, 0.0f);
        }
    }
}

void fn_Anim_ResetFrequency(ObjRef actor, std::int32_t apply)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    fn_Anim_SetFrequencyFactor(actor, 0, 1.0f);
    Set(self, mf_Anim_Rate, 0.0f);
    Set(self, mf_Anim_RateMax, 0.0f);
    Set(self, mf_Anim_RateStep, 0.0f);
    Set(self, mf_Anim_RateStepTarget, 0.0f);
    // The rate fields are always cleared, but with apply at 0 the speed of the running animation
    // and mf_Anim_Frequency stay untouched.
    if (apply != 0)
    {
        const float base = Get(self, mf_Anim_BaseFrequency);
        AI_Ani_SetSpeed(frame.object(), 0, base);
        Set(self, mf_Anim_Frequency, base);
    }
}

// Overwrites the whole history, so no older velocity remains in it; mv_AttackShift gets the same
// vector. DropActivity passes a zero vector to forget the motion.
void fn_VelocityHistory_Fill(ObjRef actor, const MATH_Vector& vector)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(mav_VelocityHistory.count); ++i)
    {
        SetAt(self, mav_VelocityHistory, i, vector);
    }
    Set(self, mv_AttackShift, vector);
}

void fn_Avoid_Clear(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_Avoid_State, 0);
}

void fn_Bump_Clear(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_Bump_State, 0);
}

} // namespace scripts::Horde
