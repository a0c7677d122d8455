// Morvek's enemy cinematic links: a cinematic or another actor takes the Morvek with a start message,
// stops the link with its action and gives the Morvek back to the pursuit or the fight when it ends.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aitime.h"
#include "engine/gfx/effectscript.h"
#include "platform/addr32.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/pursuer/morvek_cinematic.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>

namespace scripts::Morvek
{
namespace
{
// These variables carry the link from the start message through the stop to the behaviour's last
// state. mi_CineLink_State says how far it has come, while mi_CineLink_Kind says whether a link is
// held at all: 0 is none, 1 and 2 both count as linked.
constexpr auto mi_CineLink_EndAction = V<std::int32_t>("mi_CineLink_EndAction");
constexpr auto mf_CineLink_Param = V<float>("mf_CineLink_Param");
constexpr auto mb_CineLink_Done = V<std::int32_t>("mb_CineLink_Done");
constexpr auto mo_CineLink_Partner = V<ObjRef>("mo_CineLink_Partner");
constexpr auto mi_CineLink_Kind = V<std::int32_t>("mi_CineLink_Kind");
constexpr auto mf_CineLink_Time = V<float>("mf_CineLink_Time");
constexpr auto mb_CineLink_Shown = V<std::int32_t>("mb_CineLink_Shown");
constexpr auto mi_CineLink_Action = V<std::int32_t>("mi_CineLink_Action");
constexpr auto mi_CineLink_State = V<std::int32_t>("mi_CineLink_State");
constexpr auto mb_CineLink_RestoreAction = V<std::int32_t>("mb_CineLink_RestoreAction");
constexpr auto mb_CineLink_Immediate = V<std::int32_t>("mb_CineLink_Immediate");
constexpr auto mb_Wall_Registered = V<std::int32_t>("mb_Wall_Registered");
constexpr auto mb_Pursuit_InitPending = V<std::int32_t>("mb_Pursuit_InitPending");
constexpr auto mf_Sight_TurnHold = V<float>("mf_Sight_TurnHold");
constexpr auto mf_Sight_TurnRate = V<float>("mf_Sight_TurnRate");
constexpr std::uint32_t kPartnerModel = 0x1301359A;
constexpr std::int32_t kNoAction = -1;
constexpr std::int32_t kGlowPass = 27;
// This zero vector serves as gravity and as speed: with both at zero the body neither falls nor
// drifts while linked.
constexpr MATH_Vector kStill{};
constexpr MATH_Vector kGravity{0.0f, 0.0f, -50.0f};

// The link's states: started, its behaviour running, waiting for its time or the cinematic, playing the
// end action, ended, waiting for the spawner, done.
constexpr std::int32_t kStarted = 1;
// bhv_CinematicLink has no case for this state, so the behaviour idles in it until
// fn_CineLink_Stop moves the state on.
constexpr std::int32_t kRunning = 2;
constexpr std::int32_t kWaiting = 3;
constexpr std::int32_t kEndAction = 4;
constexpr std::int32_t kEnded = 5;
constexpr std::int32_t kSpawnerWait = 6;
constexpr std::int32_t kDone = 7;

// Tells whether the sender is an object of the partner model. It answers false when the model's
// key gives no pointer or the sender has no object, so the caller can store kNoObject in both
// cases.
bool PartnerModel(ObjRef sender)
{
    static KeyCache<1> keys({KeySpec{type::Model, kPartnerModel}});
    keys.Refresh();
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    OBJ_GameObject* object = ObjectOf(sender);
    return model && object && AI_Inst_IsModel(object, model) != 0;
}

// Both the flag and the node are needed. The start and the stop of a link enable hit 2 under this
// test and fn_CineLink_End disables it under the same one, so a change here affects both sides.
bool WallHeld(const AI_Instance* self)
{
    return Get(self, mb_Wall_Registered) != 0 && Get(self, mo_Wall_Node) != kNoObject;
}

// Gravity stays off after this call until fn_CineLink_End sets kGravity again; a path that halts
// the body must reach that end.
void Halt(OBJ_GameObject* object)
{
    AI_Dyn_SetGravity(object, &kStill);
    AI_Dyn_SetSpeed(object, &kStill);
}

bool CinematicRuns()
{
    // The answer starts at 0, so a callee that writes nothing reads as no cinematic running.
    std::int32_t running = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kCinematic], &running);
    return running != 0;
}

bool LinkEnded(ObjRef actor)
{
    std::int32_t ended = 0;
    fnb_Cinematic_IsLinkEnded(actor, &ended);
    return ended != 0;
}

// The link's actions are set without the wait flags: a missing one is reported and set all the same.
void LinkAction(ObjRef actor, std::int32_t action, const char* missing)
{
    if (action == kNoAction)
    {
        Diag_Hook(missing);
    }
    // The last two arguments are 0 here, whereas the actions that lead back to the pursuit or the
    // fight pass 1 for both.
    fn_Action_Change(actor, action, -1, 0, 0);
}
} // namespace

// Unpacks the start message into the link's variables and readies the Morvek's looks. An immediate
// link also halts the body and switches to the link behaviour at once; any other stays in
// kStarted, and fn_CineLink_Stop makes the switch later.
void fn_CineLink_Start(ObjRef actor, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    if (WallHeld(self))
    {
        fn_Hit_Enable(actor, 2);
    }
    Set(self, mi_CineLink_State, kStarted);
    Set(self, mf_CineLink_Time, message.f1);
    Set(self, mi_CineLink_EndAction, message.i2);
    Set(self, mf_CineLink_Param, message.f2);
    // The action number travels as a float in a vector component, so it is rounded instead of cut:
    // 131.9999 gives 132, where a plain cast would give 131.
    Set(self, mi_CineLink_Action, AI_RoundToInt(message.vec1.x));
    // Either result is nonzero, which is what the behaviour tests to know that a link is held.
    Set(self, mi_CineLink_Kind, message.vec1.y == 1.0f ? 1 : 2);
    // The message's object reference is kept as a plain integer and tested against 0 by
    // fn_CineLink_RestoreAction. morvek_cinematic.cpp declares the same variable as an ObjRef, so
    // the value must stay a whole reference and not be reduced to 0 or 1.
    Set(self, mb_CineLink_RestoreAction, static_cast<std::int32_t>(message.object));
    Diag_Hook("CINE INITTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTt");
    fn_Visuals_Show(actor, 1);
    // Marks the looks as ready, so that fn_CineLink_Stop skips its own block for showing the
    // Morvek.
    Set(self, mb_CineLink_Shown, 1);
    fn_BodyLight_Toggle(actor, 0);
    fn_Dialog_EndSpeech(actor);
    // A sender of another model is not an error: the link goes on with no partner.
    Set(self, mo_CineLink_Partner, PartnerModel(message.sender) ? message.sender : kNoObject);
    if (message.vec1.z == 1.0f)
    {
        Set(self, mb_CineLink_Immediate, 1);
    }
    if (Get(self, mb_CineLink_Immediate) != 0)
    {
        Halt(object);
        if (InPursuitMode(self))
        {
            AI_Mdf_SetDisabled(object, 41, -1, 0);
        }
        // The state is set before the switch, and fn_CineLink_Stop relies on it: kRunning tells it
        // that the behaviour already runs and need not be switched again.
        Set(self, mi_CineLink_State, kRunning);
        fn_Behaviour_Switch(actor, Keys()[kCinematicLinkFn]);
    }
}

// Chooses how the link goes on. With time left, say 1.5 s, the link action plays and the behaviour
// counts down; with no time left and the link ended, the end action starts at once; with no time
// left but the link still on, the link action plays while the behaviour keeps asking.
void fn_CineLink_Stop(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // Forces the linked condition whatever the start stored, since the waiting state makes no
    // progress with kind 0.
    Set(self, mi_CineLink_Kind, 2);
    // Done only when no start has shown the Morvek since the last fn_CineLink_End, which clears
    // this flag.
    if (Get(self, mb_CineLink_Shown) == 0)
    {
        fn_Visuals_Show(actor, 1);
        if (InFinalBossMode(self))
        {
            GFX_SetPostEffect(kGlowPass, 1, 0, 1.0f);
            AI_Mdf_SetDisabled(object, 41, -1, 0);
        }
        fn_BodyLight_Toggle(actor, 0);
        Set(self, mb_CineLink_Shown, 1);
    }
    fn_Dialog_EndSpeech(actor);
    if (Get(self, mi_CineLink_State) != kRunning)
    {
        fn_Behaviour_Switch(actor, Keys()[kCinematicLinkFn]);
    }
    else if (Get(self, mi_ActorMode) == kModeOffline)
    {
        fn_SetActorMode(actor, kModeOnline);
    }
    if (WallHeld(self))
    {
        fn_Hit_Enable(actor, 2);
    }
    // Hold and rate are zeroed together, so nothing of an earlier turn of the sight carries over
    // into the link.
    Set(self, mf_Sight_TurnHold, 0.0f);
    Set(self, mf_Sight_TurnRate, 0.0f);
    Halt(object);
    // fn_CineLink_End calls the same function with 5 and 0; the two calls belong together as the
    // link's change of the zone mask and its return.
    AI_Col_ChangeZoneMaskA(object, 0, -1);
    if (Get(self, mf_CineLink_Time) > 0.0f)
    {
        Set(self, mi_CineLink_State, kWaiting);
        LinkAction(actor, Get(self, mi_CineLink_Action), "Morvek::fn_CineLink_Stop: the link has no action");
        return;
    }
    // The merge comes before the end action is read, because mi_CineLink_EndAction is among the
    // variables handed to the common merge. With time left it is put off until the behaviour finds
    // the link ended.
    fn_Actions_Merge(actor);
    if (LinkEnded(actor))
    {
        Set(self, mi_CineLink_State, kEndAction);
        LinkAction(actor, Get(self, mi_CineLink_EndAction), "Morvek::fn_CineLink_Stop: the link has no end action");
        return;
    }
    Set(self, mi_CineLink_State, kWaiting);
    LinkAction(actor, Get(self, mi_CineLink_Action), "Morvek::fn_CineLink_Stop: the link has no action");
}

// Gives the Morvek back: action, hits, gravity and zone mask are returned and the link's kind goes
// to 0. A nonzero reached also moves the state to kEnded; with 0 the state is left alone, which
// the kDone case depends on.
void fn_CineLink_End(ObjRef actor, std::int32_t reached)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    fn_CineLink_RestoreAction(actor);
    Set(self, mi_CineLink_Kind, 0);
    if (reached != 0)
    {
        Set(self, mi_CineLink_State, kEnded);
    }
    // Lets the next link show the Morvek again, even one that begins with fn_CineLink_Stop.
    Set(self, mb_CineLink_Shown, 0);
    if (WallHeld(self))
    {
        fn_Hit_Disable(actor, 2);
    }
    // Undoes the gravity part of Halt; the speed stays zero, so the body starts from rest.
    AI_Dyn_SetGravity(object, &kGravity);
    AI_Dyn_SetSpeed(object, &kStill);
    AI_Col_ChangeZoneMaskA(object, 5, 0);
    // The pursuit resumes with action 4, its music and state 999. Any other mode only gets action
    // 81, the idle of the final fight.
    if (InPursuitMode(self))
    {
        fn_Action_Change(actor, 4, -1, 1, 1);
        MusicRequest(object, self, 5, Get(self, mb_FirstPursuit) != 0 ? 0 : 2);
        Set(self, mi_State, 999);
    }
    else
    {
        fn_Action_Change(actor, 81, -1, 1, 1);
    }
}

void fnb_CineLink_IsStarted(ObjRef actor, std::int32_t* out)
{
    // Only the first two states count. Once fn_CineLink_Stop has moved the link to waiting or to
    // its end action, the answer is 0.
    Procedure frame(actor, kModel);
    const std::int32_t state = Get(frame.instance(), mi_CineLink_State);
    *out = state == kStarted || state == kRunning ? 1 : 0;
}

void fn_CineLink_RestoreAction(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (frame.instance() && Get(frame.instance(), mb_CineLink_RestoreAction) != 0)
    {
        AI_Act_RestoreInitAction(frame.object());
    }
}

// Steps the link one state at a time, usually waiting, end action, ended, done. It returns kGoOn
// in every state, so leaving it takes a behaviour switch.
int bhv_CinematicLink()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    // Read once before the switch: when fn_CineLink_End clears the kind within a case, the change
    // is seen on the next run.
    const bool linked = Get(self, mi_CineLink_Kind) != 0;
    switch (Get(self, mi_CineLink_State))
    {
    case kWaiting:
        if (!linked)
        {
            // Without a link the state does not move. The report comes on every run when no
            // cinematic plays, and only on each eleventh frame while one does.
            if (!CinematicRuns() || AI_Flow_EveryEleventhFrame(object) != 0)
            {
                Diag_Hook("Morvek::bhv_CinematicLink: waiting without a link");
            }
            break;
        }
        // The clamp makes the test for exactly 0 below work: 0.01 s left and a frame of 0.03 s
        // give 0, not -0.02.
        Set(self, mf_CineLink_Time, std::max(Get(self, mf_CineLink_Time) - AI_Time_GetFrameTime(), 0.0f));
        // Both must hold. If the time runs out first, it stays at 0 and the link is asked again on
        // each run.
        if (Get(self, mf_CineLink_Time) == 0.0f && LinkEnded(me))
        {
            fn_Actions_Merge(me);
            LinkAction(me, Get(self, mi_CineLink_EndAction), "Morvek::bhv_CinematicLink: the link has no end action");
            Set(self, mi_CineLink_State, kEndAction);
        }
        break;
    case kEndAction:
        if (!linked)
        {
            // With neither link nor cinematic the end action is not waited for. If a cinematic
            // still runs, the case goes on to the test of the action's end.
            if (!CinematicRuns())
            {
                Set(self, mi_CineLink_State, kEnded);
                break;
            }
            if (AI_Flow_EveryEleventhFrame(object) != 0)
            {
                Diag_Hook("Morvek::bhv_CinematicLink: the end action without a link");
            }
        }
        if (AI_Act_IsActionEnded(object) != 0)
        {
            // This sets the kind to 0, so the next run finds kEnded unlinked and waits there for
            // the cinematic to stop.
            fn_CineLink_End(me, 1);
            Set(self, mf_CineLink_Time, 0.0f);
        }
        break;
    case kEnded:
        if (linked)
        {
            // A link held at this point goes through the spawner: the slot is flagged first, then
            // kSpawnerWait holds until the spawner reports idle.
            Enemies_Spawner::fn_Slot_SetFlag(Get(self, mo_Spawner), Get(self, mo_Now_Me));
            Set(self, mi_CineLink_State, kSpawnerWait);
            break;
        }
        if (AI_Flow_EveryEleventhFrame(object) != 0)
        {
            Diag_Hook("Morvek::bhv_CinematicLink: ended without a link");
        }
        if (!CinematicRuns())
        {
            Set(self, mi_CineLink_State, kDone);
        }
        break;
    case kSpawnerWait:
        if (linked)
        {
            std::int32_t idle = 0;
            Enemies_Spawner::fni_IsIdle(Get(self, mo_Spawner), &idle);
            if (idle != 0)
            {
                Set(self, mi_CineLink_State, kDone);
            }
        }
        break;
    case kDone:
        if (Get(self, mi_ActorMode) == kModeOffline)
        {
            fn_SetActorMode(me, kModeOnline);
        }
        if (linked)
        {
            // Passing 0 keeps the state at kDone; a 1 would send it back to kEnded.
            fn_CineLink_End(me, 0);
        }
        Set(self, mb_CineLink_Done, 1);
        if (InPursuitMode(self))
        {
            // The switch comes before the pending initialisation, so that fn_MSG_InitPersuit runs
            // with the pursuit already chosen as the behaviour.
            fn_Behaviour_Switch(me, Get(self, mo_Bhv_Pursuit));
            if (Get(self, mb_Pursuit_InitPending) != 0)
            {
                fn_MSG_InitPersuit(me);
            }
        }
        break;
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::Morvek
