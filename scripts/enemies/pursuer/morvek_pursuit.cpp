// Morvek's side of the pursuit its manager drives: the start on the network's root, each new node and
// what its record asks for, the end, and the tentacles' switches.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_messages.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_noderecord.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/enemies/pursuer/morvekmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Morvek
{
namespace
{
// Notes a start asked for during the cinematic link. While it is set fn_Pursuit_NewNode ignores
// nodes; Restart clears it.
constexpr auto kPursuitPursuitInitPending = V<std::int32_t>("mb_Pursuit_InitPending");
constexpr auto mb_Pursuit_Running = V<std::int32_t>("mb_Pursuit_Running");
constexpr auto kPursuitSightTurnHold = V<float>("mf_Sight_TurnHold");
constexpr auto kPursuitSightTurnRate = V<float>("mf_Sight_TurnRate");

// These values must agree with the state constants of the pursuit behaviour, which dispatches on
// mi_State. 1 lies outside its range of 30 to 46, so a turn that finds it there makes it 30, the
// waiting state.
constexpr std::int32_t kStateStarted = 1;
constexpr std::int32_t kStateTimedRun = 31;
constexpr std::int32_t kStateWalk = 32;
constexpr std::int32_t kStateJumpStart = 33;
constexpr std::int32_t kStateJumpFlight = 34;
constexpr std::int32_t kStateEndReached = 45;
constexpr std::int32_t kWalkLink = 1;
constexpr std::int32_t kJumpLink = 2;
constexpr std::int32_t kPursuitMusicStartRow = 5;
constexpr MATH_Vector kPursuitGravity{0.0f, 0.0f, -50.0f};

// The behaviour the level data gives the pursuit, switched to unless it runs already.
void EnterPursuit(ObjRef actor, const AI_Instance* self)
{
    const std::uint32_t pursuit = Get(self, mo_Bhv_Pursuit);
    if (!RunsBehaviour(pursuit))
    {
        fn_Behaviour_Switch(actor, pursuit);
    }
}

// The pursuit's fresh start, whichever entry point makes it.
void Restart(AI_Instance* self)
{
    Set(self, mb_AnimEvent_LinkEnd, 0);
    Set(self, mb_Pursuit_EndMusic, 1);
    Set(self, mf_Pursuit_Time, 0.0f);
    Set(self, mo_Wall_Node, kNoObject);
    Set(self, kPursuitPursuitInitPending, 0);
    Set(self, mb_Node_EventEnd, 0);
    Set(self, mf_Node_Time, 0.0f);
    Set(self, mi_State, kStateStarted);
}

} // namespace

// Either the state or the action is enough. State 39 answers 1 whatever the action; state 36 with
// action 4 answers 0, as 36 lies just below the first range. The other procedures here use the
// answer to leave a running kill undisturbed.
void fnb_IsBusyKilling(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const std::int32_t state = Get(frame.instance(), mi_State);
    const std::int32_t action = AI_Act_GetAction(frame.object());
    *out = (state >= 37 && state <= 41) || (state >= 95 && state <= 99) || (action >= 18 && action <= 21) ||
                   action == 108 || action == 109
               ? 1
               : 0;
}

// Goes from the manager's node pair to a reset, then to the placing on the root, and lets
// fn_Pursuit_NewNode choose the first state. Gravity, camera, music and the behaviour follow once
// that state is known.
void fn_MSG_InitPersuit(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // During the cinematic link the start is only noted: no node is read and the actor is not
    // moved.
    if (RunsBehaviour(Keys()[kCinematicLinkFn]))
    {
        Set(self, kPursuitPursuitInitPending, 1);
        return;
    }
    if (BusyKilling(actor))
    {
        return;
    }
    const ObjRef manager = Get(self, mo_NetManager);
    if (manager == kNoObject)
    {
        Diag_Hook("Morvek::fn_MSG_InitPersuit: mo_NetManager is invalid");
    }
    ObjRef node = kNoObject;
    MorvekManager::fno_GetCurrentNode(manager, &node);
    Set(self, mo_Node_Current, node);
    if (node == kNoObject)
    {
        Diag_Hook("Morvek::fn_MSG_InitPersuit: Enable to get network root node");
    }
    ObjRef next = kNoObject;
    MorvekManager::fno_GetNextNode(manager, &next);
    Set(self, mo_Node_Next, next);
    if (next == kNoObject)
    {
        Diag_Hook("Morvek::fn_MSG_InitPersuit: Enable to get network next node");
    }
    if (!InPursuitMode(self))
    {
        Diag_Hook("Morvek::fn_MSG_InitPersuit: Morvek is not in persuit mode (see mi_Info_ActorMode in properties)");
    }
    if (!RunsBehaviour(Get(self, mo_Bhv_Pursuit)))
    {
        Diag_Hook("Morvek::fn_MSG_InitPersuit: supposed to be running persuit bhv here...");
    }
    // Has to precede fn_Pursuit_NewNode. It clears the pending flag, which would make that call
    // return at once, and it wipes the node time and the state which that call fills in.
    Restart(self);
    // Outside pursuit mode the call ends with the nodes stored and the state reset, but the actor
    // neither moved nor switched to the behaviour.
    if (!InPursuitMode(self))
    {
        return;
    }
    const ObjRef me = Get(self, mo_Now_Me);
    if (me == kNoObject)
    {
        Diag_Hook("Morvek::fn_MSG_InitPersuit:  mo_Now_Me is invalid");
    }
    // Without a root object or an object of its own the actor stays where it is, and the rest of
    // the start still runs.
    if (OBJ_GameObject* root = ObjectOf(node); root && ObjectOf(me))
    {
        const MATH_Vector at = PositionOf(node);
        AI_Obj_SetPosition(ObjectOf(me), at);
        // The object, its collision zones and the navigation's sample are all told of the new
        // place, so that they agree on it before the first node is handled.
        AI_Col_SetZoneMatrixPosition(ObjectOf(me), at);
        MATH_Vector sight{};
        AI_Obj_GetSight(root, &sight);
        AI_Obj_SetSightAndUp(ObjectOf(me), sight, {0.0f, 0.0f, 1.0f});
        fn_Navigation_UpdateState(actor);
    }
    fn_Pursuit_NewNode(actor, node);
    AI_Obj_SetUpdateDisabled(object, 0);
    AI_Dyn_SetGravity(object, &kPursuitGravity);
    fn_Camera_PursuitStart(actor, Keys()[kCamera]);
    MusicRequest(object, self, kPursuitMusicStartRow, Get(self, mb_FirstPursuit) != 0 ? 0 : 2);
    EnterPursuit(actor, self);
    Set(self, mb_Pursuit_Running, 1);
}

// Stores the node, its successor and what the record asks for, then decides whether the state may
// change now. A walk and a jump under way finish first; otherwise fn_MSG_NetworkNodeReached picks
// the next state at once.
void fn_Pursuit_NewNode(ObjRef actor, ObjRef node)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || BusyKilling(actor) || Get(self, kPursuitPursuitInitPending) != 0)
    {
        return;
    }
    if (node == kNoObject)
    {
        Diag_Hook("_o_NewNode is invalid");
    }
    const ObjRef manager = Get(self, mo_NetManager);
    Set(self, mo_Node_Current, node);
    ObjRef next = kNoObject;
    MorvekManager::fno_GetNextNode(manager, &next);
    Set(self, mo_Node_Next, next);
    const NodeFields fields = NodeFieldsOf(node);
    Set(self, mf_Node_Time, fields.time);
    float delay = 0.0f;
    if (fields.time > 0.0f)
    {
        // The record's delay counts only when it lies between 0 and the node's time. With a time
        // of 4, a delay of 1.5 is kept, while 0 or 5 gives 0.7 * 4 = 2.8. An untimed node gets 0.
        delay = fields.tentacleDelay > 0.0f && fields.tentacleDelay < fields.time ? fields.tentacleDelay
                                                                                  : 0.7f * fields.time;
    }
    Set(self, mf_Node_TentaculeDelay, delay);
    // A node without a record leaves these three as the node before set them, whereas its time and
    // delay have already become 0.
    if (fields.present)
    {
        Set(self, mb_Node_TentaculeAttack, fields.tentacles ? 1 : 0);
        Set(self, mb_Node_EventEnd, fields.eventEnd ? 1 : 0);
        Set(self, mi_Node_EndReaction, fields.endReaction);
    }
    std::int32_t link = 0;
    MorvekManager::fni_GetCurrentLinkType(manager, &link);
    Set(self, mi_Link_Type, link);
    const std::int32_t state = Get(self, mi_State);
    // On a walk link the walk simply takes over the new segment. On another link the old segment
    // stays, so the actor first walks to its end; the arrival there calls
    // fn_MSG_NetworkNodeReached, which then acts on the link type stored above.
    if (state == kStateWalk && fields.time == 0.0f)
    {
        if (link == kWalkLink)
        {
            Set(self, mo_Segment_Start, node);
            Set(self, mo_Segment_End, next);
        }
        return;
    }
    // During a jump's start and flight the node is only stored. The landing calls
    // fn_MSG_NetworkNodeReached itself once its animation has ended.
    if (state != kStateJumpStart && state != kStateJumpFlight)
    {
        fn_MSG_NetworkNodeReached(actor);
    }
}

// Turns the stored node and link into the next state. A node time above 0 outranks the link, so a
// timed node is entered twice: first into state 31, then, after the timed run has set the time to
// 0, into the state its link calls for.
void fn_MSG_NetworkNodeReached(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || BusyKilling(actor))
    {
        return;
    }
    if (Get(self, mf_Node_Time) > 0.0f)
    {
        Set(self, mi_State, kStateTimedRun);
        return;
    }
    switch (Get(self, mi_Link_Type))
    {
    case kWalkLink:
        Set(self, mo_Segment_Start, Get(self, mo_Node_Current));
        Set(self, mo_Segment_End, Get(self, mo_Node_Next));
        Set(self, mi_State, kStateWalk);
        break;
    case kJumpLink:
        Set(self, mi_State, kStateJumpStart);
        break;
    // Link type 0 ends the pursuit. Action 9 is started unless the reaction is 2, and the
    // behaviour carries the reaction out from the end state.
    case 0:
    {
        const std::int32_t reaction = Get(self, mi_Node_EndReaction);
        if (reaction != 2)
        {
            fn_Action_Change(actor, 9, -1, 1, 1);
        }
        if (reaction < 0 || reaction > 3)
        {
            Diag_Hook("Morvek: End or persuit reaction anim ID is not correct");
        }
        Set(self, mi_State, kStateEndReached);
        break;
    }
    default:
        Diag_Hook("fn_MSG_NetworkNodeReached:: unsupported transition type");
        break;
    }
}

// Readies the actor without choosing a node or a place. It is left in state 1, which the behaviour
// turns into waiting until a node or fn_MSG_InitPersuit gives it something to do.
void fn_Pursuit_Prepare(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || BusyKilling(actor))
    {
        return;
    }
    AI_Dyn_SetGravity(object, &kPursuitGravity);
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(object, &still);
    AI_Col_ChangeZoneMaskA(object, 5, 0);
    fn_BodyLight_Toggle(actor, 0);
    fn_Visuals_Show(actor, 1);
    EnterPursuit(actor, self);
    Set(self, mb_Pursuit_Running, 1);
    // Comes last, so that mi_State ends at 1 whatever the steps before it wrote.
    Restart(self);
}

void fn_Pursuit_End(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    // An actor already running the idle behaviour has nothing to end, so a repeated call does not
    // ask for the music or the camera again.
    if (!self || BusyKilling(actor) || RunsBehaviour(Keys()[kIdleFn]))
    {
        return;
    }
    Set(self, kPursuitSightTurnHold, 0.0f);
    Set(self, kPursuitSightTurnRate, 0.0f);
    const MATH_Vector still{};
    AI_Dyn_SetGravity(object, &still);
    AI_Dyn_SetSpeed(object, &still);
    AI_Col_ChangeZoneMaskA(object, 0, -1);
    if (Get(self, mb_Pursuit_EndMusic) == 1)
    {
        PursuitEndMusic(object, self);
    }
    // Set again whichever way the test went, ready for the next pursuit. The behaviour's end state
    // tests the same flag before asking for this music.
    Set(self, mb_Pursuit_EndMusic, 1);
    fn_Visuals_Show(actor, 0);
    fn_Camera_PursuitEnd(actor, Keys()[kCamera]);
    fn_Action_Change(actor, 4, -1, 1, 1);
    fn_Behaviour_Switch(actor, Keys()[kIdleFn]);
    Set(self, mb_Pursuit_Running, 0);
}

// The first four entries of kTentacles form group 1, the others group 0, and -1 takes both. So
// (-1, 1, 1) turns them all off and (0, 0, 0) wakes only those from index 4 on; empty references
// are passed over.
void fn_Tentacles_SetActive(ObjRef actor, std::int32_t group, std::int32_t updateOff, std::int32_t deactivated)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    for (std::size_t i = 0; i < std::size(kTentacles); ++i)
    {
        const bool onBody = i >= 4;
        if (group != -1 && group != (onBody ? 0 : 1))
        {
            continue;
        }
        if (OBJ_GameObject* tentacle = ObjectOf(Get(self, kTentacles[i])))
        {
            AI_Obj_SetUpdateDisabled(tentacle, updateOff);
            AI_Obj_SetDeactivated(tentacle, deactivated);
        }
    }
}

void fn_MSG_SetMorvekManager(ObjRef actor, ObjRef manager)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (manager == kNoObject)
    {
        Diag_Hook("fn_MSG_SetMorvekManager : _o_NetManager is invalid");
    }
    Set(self, mo_NetManager, manager);
    const ObjRef target = Get(self, mo_Target);
    // The manager gets its target before the start asks it for nodes. The main actor stands in
    // when none is set, without being written to mo_Target; the behaviour does that on its own
    // turn.
    MorvekManager::fn_SetMorvekTarget(manager, target != kNoObject ? target : kMainActor);
    fn_MSG_InitPersuit(actor);
}

} // namespace scripts::Morvek
