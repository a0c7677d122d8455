/*
 * Answers fight events with shots, slow motions and bookkeeping. fnm_ProcessFightEvent passes an
 * event through FirstSwitch, which handles ends, counters and flags and fills a Reaction; a
 * requested shot then goes through Place, and StateSlowMotion deals with four events of its own.
 * The recorded event kind is the lock between them: 0 or more means a reaction is recorded and
 * refuses new ones, a negative value means idle. The reply keeps its unhandled id until a step
 * writes the event's id into it.
 */
#include "scripts/camera/camera_fightreaction.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_manual.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_place_candidates.h"
#include "scripts/camera/camera_place_fight.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_tracking.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/camera_watch.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Camera
{
using vec::Yes;

namespace
{
constexpr auto kInsertFrequency = VarOf<std::int32_t>(Universe::kVars, "Univ_CameraInsertFrequency");
constexpr std::int32_t kStateQueries[] = {0x20000004, 0x20000005, 0x2000000D, 0x20000003};
constexpr std::int32_t kStatesWithoutReaction[] = {8, 10, 13, 15, 17, 20, 22, 25};
constexpr std::int32_t kRampedStates[] = {8, 10, 17, 22};
// These three tables are indexed by the insert frequency, 0 to 3. At 0 each gives a chance of 0,
// which the strict comparison with the random number can never pass.
constexpr float kBaseChance[] = {0.0f, 0.05f, 0.1f, 0.25f};
constexpr float kHighChance[] = {0.0f, 0.1f, 0.2f, 0.5f};
constexpr float kStateChance[] = {0.0f, 0.2f, 0.4f, 0.6f};
constexpr float kStateInterval = 10.0f;
constexpr std::int32_t kFightreactionTransitionQuick = 6;

template <std::size_t N> bool OneOf(std::int32_t value, const std::int32_t (&set)[N])
{
    for (std::int32_t v : set)
    {
        if (v == value)
        {
            return true;
        }
    }
    return false;
}

bool InFightCuts(std::int32_t id)
{
    // Both ends belong to the range, and so do 100 and 101, but FirstSwitch catches these two in
    // cases of their own before its default branch.
    return id >= 90 && id <= 150;
}

bool InSixties(std::int32_t id)
{
    return id >= 60 && id <= 69;
}

bool Same(ObjRef a, ObjRef b)
{
    // The same word, or two words of one object (a slot and the address): a word of an object that has
    // gone designates nothing, yet is not the empty word.
    const OBJ_GameObject* object = ObjectOf(a);
    return a == b || (object && object == ObjectOf(b));
}

std::int32_t Frequency(ObjRef camera)
{
    std::int32_t l = 0;
    fni_GetInsertFrequency(camera, &l);
    return l;
}

// What one event asks of the camera.
struct Reaction
{
    // Above 0 asks for a slow motion at that scale; 0 or less starts none and reaches
    // fn_Place_Commit unchanged.
    float timeScale = 0.5f;
    float focal = 0.0f;
    std::int32_t isStatic = 1;
    bool placement = false;
    // Ends a slow motion of the main actor's states before the shot is tried. The braced values in
    // FirstSwitch that stop at placement leave it false.
    bool stateCheck = false;
};

void Record(ObjRef me, AI_Instance* self, std::int32_t id, std::int32_t parameter, ObjRef object)
{
    // The negative kinds tell how the camera became idle: -1 after an end event, -2 after the end
    // of a state's slow motion; fn_Fight_EndReaction writes -3 itself.
    Set(self, mi_Fight_EventKind, id);
    Set(self, mi_Fight_EventParam, parameter);
    Set(self, mo_Fight_EventObject, object);
    fn_WatchRemoval(me, object);
}

// An end event: the placement ends and the running reaction is forgotten.
void EndEvent(ObjRef me, AI_Instance* self, AI_Message& reply, std::int32_t id)
{
    // Goes first: for a fight placement it runs fn_Fight_EndReaction, whose -3 would otherwise
    // overwrite the -1 recorded below.
    fn_EndSpecialEvent(me);
    reply.id = id;
    Record(me, self, -1, -1, kNoObject);
}

// The end event of a reaction that runs on the same object.
void EndIfRunning(ObjRef me, AI_Instance* self, AI_Message& reply, std::int32_t id, std::int32_t running, ObjRef o)
{
    // A reaction on another object is left alone: an 11 from one sender does not end the 10
    // recorded for another.
    if (Get(self, mi_Fight_EventKind) == running && Same(o, Get(self, mo_Fight_EventObject)))
    {
        EndEvent(me, self, reply, id);
    }
}

// Step 3: the placement of a reaction; a refusal after the event was recorded ends it.
void Place(ObjRef me, AI_Instance* self, AI_Message& reply, const AI_Message& event, ObjRef o, const Reaction& r)
{
    std::int32_t ok = 0;
    // Must come before the record, since it refuses as soon as the recorded kind is 0 or more.
    fnb_Fight_ReactionAllowed(me, &ok, event.id, event.i1, o);
    if (ok == 0)
    {
        return;
    }
    Record(me, self, event.id, event.i1, o);
    fnb_DelayedPlacement_Allowed(me, &ok);
    if (ok == 0)
    {
        return;
    }
    float timeScale = r.timeScale;
    if (timeScale > 0.0f)
    {
        timeScale = vec::Clamped(timeScale, 0.1f, 1.0f);
        // The slow motion is started with -1 in place of a scale; the clamped scale goes to
        // fn_Place_Commit with the shot. Starting it before the candidates are searched means a
        // refusal costs no search.
        fnb_SlowMotion_Start(me, &ok, -1.0f, kSlowMoPlacement);
        if (ok == 0)
        {
            fn_Fight_EndReaction(me);
            return;
        }
    }
    AI_Message copy = event;
    if (InFightCuts(event.id))
    {
        fn_Place_FightCandidates(me, &ok, &copy);
    }
    else
    {
        fn_Place_BuildCandidates(me, &ok, kPlaceFight, o, o);
    }
    if (ok == 0)
    {
        fn_Fight_EndReaction(me);
        return;
    }
    // The candidate search leaves its choice in the candidate variables, so these reads count only
    // after it has reported success.
    fn_Place_Commit(me, &ok, kPlaceFight, Get(self, mv_Cand_ChosenPosition), Get(self, mv_Cand_ChosenSight),
                    Get(self, mf_Cand_Roll), r.focal, timeScale, -1.0f, r.isStatic);
    if (ok != 0)
    {
        reply.id = event.id;
    }
    else
    {
        fn_Fight_EndReaction(me);
    }
}

// Step 4: the slow motions of the main actor's states.
void StateSlowMotion(ObjRef me, AI_Instance* self, AI_Message& reply, const AI_Message& event, ObjRef o)
{
    float timeScale = 0.0f;
    float ramp = 0.0f;
    switch (event.id)
    {
    case 30:
        timeScale = 0.4f;
        break;
    case 412:
        // The 0.05 is raised to 0.1 by the clamp below, and the 0.4 ramp follows directly after
        // the start; other states get 0.3 without a ramp.
        if (OneOf(Get(self, mi_CombatCommState), kRampedStates))
        {
            timeScale = 0.05f;
            ramp = 0.4f;
        }
        else
        {
            timeScale = 0.3f;
        }
        break;
    case 31:
    case 413:
        // 31 closes 30 and 413 closes 412, and only while the slow motion is still the state's
        // own. It goes through a ramp instead of fn_SlowMotion_Stop, and the record turns idle at
        // once.
        if (Get(self, mi_Fight_EventKind) == (event.id == 31 ? 30 : 412) && Get(self, mi_SlowMo_Kind) == kSlowMoState)
        {
            fn_SlowMotion_StartRamp(me, 0.8f);
            reply.id = event.id;
            Record(me, self, -2, -2, kNoObject);
        }
        return;
    default:
        return;
    }
    std::int32_t ok = 0;
    fnb_Fight_StateReactionAllowed(me, &ok, event.id);
    if (ok == 0)
    {
        return;
    }
    Record(me, self, event.id, event.i1, o);
    fnb_SlowMotion_Start(me, &ok, vec::Clamped(timeScale, 0.1f, 1.0f), kSlowMoState);
    if (ok == 0)
    {
        // Without this the event recorded above would keep refusing later reactions although its
        // slow motion never started.
        fn_Fight_EndReaction(me);
        return;
    }
    reply.id = event.id;
    if (ramp > 0.0f)
    {
        fn_SlowMotion_StartRamp(me, ramp);
    }
}

// Steps 1 and 2 for one event; false when the event returns at once. Event 33 gives its parameter the
// shot's kind (2 near, 1 far), which the placement records.
bool FirstSwitch(ObjRef me, AI_Instance* self, AI_Message& reply, AI_Message& event, ObjRef& o, Reaction& r)
{
    const std::int32_t id = event.id;
    const std::int32_t p = event.i1;
    switch (id)
    {
    case 10:
        if (o != kNoObject && (p == 12 || p == 15 || p == 14))
        {
            // 12 gives a scale of 0.1, 15 gives 0.3 and 14 gives 0.7; another parameter asks for
            // nothing.
            r = {p == 12 ? 0.1f : p == 15 ? 0.3f : 0.7f, 1.6f, 1, true};
        }
        break;
    case 11:
        EndIfRunning(me, self, reply, id, 10, o);
        break;
    case 33:
    {
        o = event.object;
        if (o == kNoObject)
        {
            return false;
        }
        // The player's throw names the thrown weapon: how far its line runs to a marked object.
        float probe = -1.0f;
        Weapon::fnf_GetThrowHitDistance(o, &probe);
        // The preset -1 fails this test if no distance is written. About six throws in ten get
        // kind 2 with focal 1.6, the rest kind 1 with 1.8; the new parameter is what the
        // permission test and the record receive.
        if (p == 0 && probe >= 4.0f)
        {
            const bool near = AI_Rand_Float(0.0f, 1.0f) < 0.6f;
            event.i1 = near ? 2 : 1;
            r = {0.5f, near ? 1.6f : 1.8f, 0, true};
        }
        break;
    }
    case 34:
    case 35:
    case 36:
    case 37:
        o = event.object;
        if (o == kNoObject)
        {
            return false;
        }
        // Follow-ups of the throw's shot. 37 ends it at once; the others make it static, with 0.4,
        // 0.3 or 0.2 as the hold time, and change the kind to 39. That still refuses new
        // reactions, but no later 34 to 37 matches it.
        if (Get(self, mi_Fight_EventKind) == 33 && Same(o, Get(self, mo_Fight_EventObject)))
        {
            if (id == 37)
            {
                EndEvent(me, self, reply, id);
            }
            else
            {
                float now = 0.0f;
                fnf_GetPlayTime(me, &now);
                Set(self, mi_Fight_EventKind, 39);
                Set(self, mb_Place_Static, 1);
                Set(self, mf_Fight_LastReactionTime, now);
                Set(self, mf_Fight_HoldTime, id == 34 ? 0.4f : id == 35 ? 0.3f : 0.2f);
            }
        }
        break;
    case 61:
        if (o != kNoObject)
        {
            r = {-1.0f, 1.6f, 0, true, true};
        }
        break;
    case 62:
    case 63:
        EndIfRunning(me, self, reply, id, 61, o);
        break;
    case 64:
        if (o != kNoObject)
        {
            Set(self, mb_Fight_Event64, 1);
            std::int32_t wide = 0;
            fnb_Zone_UsesWideFOV(me, &wide, Get(self, mo_CurrentZone));
            if (wide != 0)
            {
                fn_StartTransition(me, 1.2f, 1.2f, kFightreactionTransitionQuick);
            }
        }
        break;
    case 65:
        if (o != kNoObject && ObjectOf(o) == AI_Glob_GetObject(1))
        {
            Set(self, mb_Fight_Event64, 0);
            fn_StartTransition(me, 0.5f, 0.5f, kFightreactionTransitionQuick);
        }
        break;
    case 70:
    case 76:
        if (o != kNoObject)
        {
            // 70 counts up and 76 counts down, in one counter for parameter 74 and another for 73.
            // A 76 also ends a reaction that runs on the same object.
            const std::int32_t step = id == 70 ? 1 : -1;
            if (p == 74)
            {
                Set(self, mi_Fight_CountA, WrappingSum(Get(self, mi_Fight_CountA), step));
            }
            else if (p == 73)
            {
                Set(self, mi_Fight_CountB, WrappingSum(Get(self, mi_Fight_CountB), step));
            }
            if (id == 76 && Get(self, mi_Fight_EventKind) > 0 && Same(o, Get(self, mo_Fight_EventObject)))
            {
                fn_Fight_EndReaction(me);
            }
        }
        break;
    case 72:
    case 77:
        if (o != kNoObject)
        {
            r = {id == 72 ? 0.5f : 0.3f, 1.6f, 1, true};
        }
        break;
    case 78:
    case 79:
        EndIfRunning(me, self, reply, id, id == 78 ? 72 : 77, o);
        break;
    case 100:
    {
        // What holds the view is given up before the flag is raised: free look or the alternate
        // sub-mode, then a running special cut.
        const std::int32_t subMode = Get(self, mi_SubMode);
        if (subMode == kSubFreeLook)
        {
            fn_FreeLook_RequestExit(me);
        }
        else if (subMode == kSubAlternate)
        {
            fn_LeaveAlternate(me);
        }
        if (Yes(fnb_IsASpecialCutRunning, me))
        {
            fn_EndSpecialEvent(me);
        }
        Set(self, mb_Fight_Event100, 1);
        break;
    }
    case 101:
        Set(self, mb_Fight_Event100, 0);
        break;
    default:
        if (InFightCuts(id))
        {
            r.isStatic = 1;
            // Place goes on only in the zone sub-mode (see fnb_DelayedPlacement_Allowed), so these
            // two sub-modes are left first.
            const std::int32_t subMode = Get(self, mi_SubMode);
            if (subMode == kSubFreeLook)
            {
                fn_LeaveFreeLook(me);
            }
            else if (subMode == kSubAlternate)
            {
                fn_ResetSubMode(me);
            }
            if (id == 91 || id == 93)
            {
                fn_SaveTargetPoint(me);
                // Makes the record idle; otherwise fnb_Fight_ReactionAllowed would refuse this cut
                // for as long as an earlier reaction is recorded.
                fn_Fight_EndReaction(me);
                r.placement = true;
                r.stateCheck = true;
                r.isStatic = 0;
            }
            else if (id == 92 || id == 97)
            {
                std::int32_t ok = 0;
                // 97 enters the insert mode whatever is recorded, 92 just as the continuation of a
                // recorded 91.
                if (id == 97 || Get(self, mi_Fight_EventKind) == 91)
                {
                    fn_Fight_EnterInsertMode(me, &ok, o);
                    reply.id = id;
                }
            }
            else if (id >= 94 && id <= 96)
            {
                reply.id = id;
            }
            r.timeScale = -1.0f;
            r.focal = 1.6f;
        }
        break;
    }
    return true;
}
} // namespace

void fnm_ProcessFightEvent(ObjRef camera, AI_Message* reply, AI_Message* event)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    // The event is copied first and the reply written last, so both pointers may name the same
    // message.
    AI_Message asked = *event;
    AI_Message answer;
    AI_Msg_Reset(&answer);
    answer.id = kUnhandledAnswer;
    ObjRef o = asked.sender;
    Reaction r;
    if (self && FirstSwitch(me, self, answer, asked, o, r))
    {
        if (r.placement)
        {
            std::int32_t running = 0;
            fnb_SlowMotion_IsRunning(me, &running);
            // Lets event 61 interrupt a state's slow motion: ending the reaction makes the record
            // idle, without which Place would refuse the shot.
            if (r.stateCheck && running != 0 && Get(self, mi_SlowMo_Kind) == kSlowMoState)
            {
                fn_Fight_EndReaction(me);
            }
            Place(me, self, answer, asked, o, r);
        }
        StateSlowMotion(me, self, answer, asked, o);
    }
    *reply = answer;
}

void fnb_Fight_ReactionAllowed(ObjRef camera, std::int32_t* out, std::int32_t event, std::int32_t parameter,
                               ObjRef object)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    *out = 0;
    if (!self || Get(self, mi_Fight_EventKind) >= 0 || Yes(fnb_CombatCameraLocked, me))
    {
        return;
    }
    // Fight cuts need just an idle record and an unlocked camera; states, distance, chance and
    // interval are tested for the other events.
    if (InFightCuts(event))
    {
        *out = 1;
        return;
    }
    for (std::int32_t query : kStateQueries)
    {
        std::int32_t answer = 0;
        fni_AskMainActorStateParam(me, &answer, query, 0);
        if (answer != 0)
        {
            return;
        }
    }
    std::int32_t near = 0;
    fnb_Fight_IsTargetNear(me, &near, event, object);
    if ((!InSixties(event) && Yes(fnb_Fight_IsStateWithoutReaction, me)) || near == 0)
    {
        return;
    }
    float chance = 0.0f;
    fnf_Fight_GetReactionChance(me, &chance, event, parameter);
    if (!(AI_Rand_Float(0.0f, 1.0f) < chance))
    {
        return;
    }
    const float last = Get(self, mf_Fight_LastReactionTime);
    float interval = 0.0f;
    fnf_Fight_GetReactionInterval(me, &interval, event);
    std::int32_t elapsed = 0;
    fnb_Time_Elapsed(me, &elapsed, last, interval);
    // A last time of 0 or less means there is nothing to wait for. A throw is also refused with
    // more than one foe.
    if ((last > 0.0f && elapsed == 0) || (event == 33 && Get(self, mi_Fight_FoeCount) > 1))
    {
        return;
    }
    *out = 1;
}

void fnb_Fight_StateReactionAllowed(ObjRef camera, std::int32_t* out, std::int32_t)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    *out = 0;
    if (!self || Get(self, mi_Fight_EventKind) >= 0 || Yes(fnb_CombatCameraLocked, me) ||
        Yes(fnb_IsASpecialCutRunning, me) || Yes(fnb_Fight_IsSlowMotionOwned, me) || Get(self, mi_Fight_FoeCount) <= 0)
    {
        return;
    }
    float chance = 0.0f;
    fnf_Fight_GetStateReactionChance(me, &chance);
    if (!(AI_Rand_Float(0.0f, 1.0f) < chance))
    {
        return;
    }
    const float last = Get(self, mf_SlowMo_LastStartTime);
    std::int32_t elapsed = 0;
    fnb_Time_Elapsed(me, &elapsed, last, kStateInterval);
    *out = !(last > 0.0f) || elapsed != 0 ? 1 : 0;
}

void fnf_Fight_GetReactionChance(ObjRef camera, float* out, std::int32_t event, std::int32_t parameter)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t l = Frequency(frame.self());
    const bool noFoe = Get(self, mi_Fight_FoeCount) <= 0;
    // For a throw this base is multiplied by 9: 0.05 gives 0.45, 0.1 gives 0.9, and 0.25 gives
    // 2.25, cut to 0.9.
    const float base = kBaseChance[l];
    // With no foe left the high chance becomes 1, except at frequency 0; with foes, frequency 2
    // gives 0.2.
    const float high = noFoe && l != 0 ? 1.0f : kHighChance[l];
    if (event == 10)
    {
        std::int32_t standing = 0;
        fni_AskMainActorStateParam(frame.self(), &standing, 0x20000001, 0);
        *out = parameter == 14                      ? (noFoe && Get(self, mi_CombatCommState) == 59 ? high : 0.0f)
               : parameter == 15 || parameter == 12 ? (standing != 0 ? high : 0.0f)
                                                    : high;
        return;
    }
    *out = event == 33                  ? vec::Clamped(base * 9.0f, 0.0f, 0.9f)
           : InSixties(event)           ? 1.0f
           : event == 72 || event == 77 ? base
                                        : 0.0f;
}

void fnf_Fight_GetReactionInterval(ObjRef, float* out, std::int32_t event)
{
    *out = event == 10 || event == 33 ? 15.0f : event == 72 || event == 77 ? 25.0f : InSixties(event) ? -1.0f : 1e10f;
}

// An object that no longer resolves counts as near, so the distance does not refuse it. The limit
// is 2 for event 10 and 20 otherwise, and a target at exactly the limit is too far.
void fnb_Fight_IsTargetNear(ObjRef camera, std::int32_t* out, std::int32_t event, ObjRef object)
{
    Procedure frame(camera, kModel);
    OBJ_GameObject* target = ObjectOf(object);
    *out = 1;
    if (target)
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(target, &at);
        const float limit = event == 10 ? 2.0f : 20.0f;
        *out = COL_Length(COL_Sub(at, Get(frame.instance(), mv_MainActorPosition))) < limit ? 1 : 0;
    }
}

void fnf_Fight_GetStateReactionChance(ObjRef camera, float* out)
{
    *out = kStateChance[Frequency(camera)];
}

void fnb_Fight_IsStateWithoutReaction(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = OneOf(Get(frame.instance(), mi_CombatCommState), kStatesWithoutReaction) ? 1 : 0;
}

void fnb_Fight_IsSlowMotionOwned(ObjRef camera, std::int32_t* out)
{
    // The manager's answer lands in out first; then only a plain 1 is kept as yes, and other
    // values become 0.
    Combat_Manager::fni_SlowMotion_IsActive(camera::Resolved(camera::Key::CombatManager), out);
    *out = *out == 1 ? 1 : 0;
}

void fni_GetInsertFrequency(ObjRef, std::int32_t* out)
{
    // The chance tables have four entries and are indexed with the result, so the clamp keeps a
    // stored -1 or 7 inside them, as 0 or 3.
    const std::int32_t value = Get(camera::GameState(), kInsertFrequency);
    *out = value < 0 ? 0 : value > 3 ? 3 : value;
}

void fni_GetInsertFrequencyCopy(ObjRef camera, std::int32_t* out)
{
    fni_GetInsertFrequency(camera, out);
}

void fn_Fight_EndReaction(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Fight_EventKind, -3);
    Set(self, mi_Fight_EventParam, -3);
    Set(self, mo_Fight_EventObject, kNoObject);
    std::int32_t specialCut = 0;
    fnb_IsASpecialCutRunning(frame.self(), &specialCut);
    // fn_EndSpecialEvent clears the placement's kind and then calls this method again; the second
    // pass fails this test, which ends the exchange.
    if (specialCut != 0 && Get(self, mi_Place_Kind) == kPlaceFight)
    {
        fn_EndSpecialEvent(frame.self());
    }
    std::int32_t slowMotion = 0;
    // Asked only now, because ending the cut may already have stopped the slow motion. One of
    // another kind is left running.
    fnb_SlowMotion_IsRunning(frame.self(), &slowMotion);
    const std::int32_t kind = Get(self, mi_SlowMo_Kind);
    if (slowMotion != 0 && (kind == kSlowMoState || kind == kSlowMoPlacement))
    {
        fn_SlowMotion_Stop(frame.self());
    }
}

void fn_Fight_EnterInsertMode(ObjRef camera, std::int32_t* out, ObjRef)
{
    fn_EnterInsertMode(camera);
    *out = 1;
}

} // namespace scripts::Camera
