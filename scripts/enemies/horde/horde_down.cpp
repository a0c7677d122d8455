// The down behaviour: knock-downs, ejections, falls and death, until the dead actor is destroyed; and the
// fall to death that leads into it.
#include "scripts/enemies/horde/horde.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/enemies/horde/horde_contacts.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_modes.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_navigation.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/enemies/horde/horde_visuals.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kDownGroundContact = 64;
constexpr std::int32_t kDownWallContact = 128;
constexpr std::int32_t kStateOff = 1200;
constexpr std::int32_t kStateDown = 1002;
constexpr std::int32_t kFallDeath = 145;
constexpr std::int32_t kThrownDeath = 132;
constexpr std::int32_t kGetUp = 135;
constexpr float kFallHeight = 9.0f;
// The object whose world the special-mode test asks about.
constexpr std::uint32_t kSpecialModeObjectKey = 0x0A000411;

// A snapshot that bhv_Down takes once a frame. The action, its end and its progress r are not read
// again, so after a Start the code still sees the action that was playing before it.
struct DownFrame
{
    ObjRef actor;
    AI_Instance* self;
    OBJ_GameObject* object;
    std::int32_t action;
    bool ended;
    float r;
};

void Start(const DownFrame& f, std::int32_t action)
{
    fn_Action_Set(f.actor, action, -1, 1, 1);
}
void StartKeepingBehaviour(const DownFrame& f, std::int32_t action)
{
    fn_Action_Set(f.actor, action, -1, 1, 0);
}
bool Grounded(const DownFrame& f)
{
    return AI_Col_HasReport(f.object, kDownGroundContact) != 0;
}
// Height is measured from where the current action began, against 9 units: a start at z 12 and a
// position at z 3 count as far. The difference is absolute, so a rise of 9 counts as well.
bool FellFar(const DownFrame& f)
{
    return std::fabs(Get(f.self, mv_Action_StartPos).z - Get(f.self, mv_Position).z) >= kFallHeight;
}
void FallNow(const DownFrame& f)
{
    fn_Gravity_Set(f.actor, 1, {0.0f, 0.0f, -25.0f});
}
std::int32_t BestIdle(const DownFrame& f)
{
    std::int32_t idle = -1;
    Action_GetBest_Idle(f.actor, &idle);
    return idle;
}

// Thrown through the air: the floor ahead opens or closes the zones, a wall met ends the flight.
void LandingCheck(const DownFrame& f)
{
    std::int32_t floor = 0;
    fni_Ground_HasFloorAhead(f.actor, &floor);
    if (floor != 0)
    {
        // 1027 is 1024 + 2 + 1. Both branches pass the same bits, in opposite arguments, so the
        // mask follows the floor in both directions during the flight.
        AI_Col_ChangeZoneMaskA(f.object, 0, 1027);
    }
    else
    {
        AI_Col_ChangeZoneMaskA(f.object, 1027, 0);
    }
    std::int32_t crash = 0;
    // Answer 2 kills through fn_Fall_Die, which also changes the state and the behaviour; answer 1
    // only starts the same action 132 and keeps the behaviour. Any other answer lets the flight go
    // on.
    fni_Wall_CheckCrash(f.actor, &crash, Get(f.self, mo_Target), Get(f.self, mf_CrashDamage), kDownWallContact, 1);
    if (crash == 2)
    {
        Diag_Hook("Horde:: thrown into a wall: death");
        fn_Fall_Die(f.actor, kThrownDeath, 0.0f);
    }
    else if (crash == 1)
    {
        StartKeepingBehaviour(f, kThrownDeath);
    }
}

bool SpecialWorld()
{
    // The cache is static and so shared by all actors that come here; it is refreshed on each call
    // before keys[0] is read.
    static KeyCache keys({KeySpec{type::Object, kSpecialModeObjectKey}});
    keys.Refresh();
    std::int32_t special = 0;
    camera::fnb_IsNonPlayableWorld(keys[0], &special);
    return special != 0;
}

// The states of the fall, the throw and the knock-downs; whether the frame ends with the destroy's
// answer (out).
bool ByState(const DownFrame& f, std::int32_t state, int* out)
{
    // Only state 1200 can return true with a value in out. The other states return false, and
    // bhv_Down then answers kGoOn.
    switch (state)
    {
    case 601:
        if (f.ended)
        {
            StartKeepingBehaviour(f, 133);
        }
        else if (f.r > 0.3f)
        {
            LandingCheck(f);
        }
        return false;
    case 603:
        // Getting up needs both the end of the action and ground contact. If the action ends in
        // the air, the gravity is set again each frame while r is above 0.75, until the actor
        // touches the ground.
        if (f.ended && Grounded(f))
        {
            Start(f, kGetUp);
        }
        else if (f.r > 0.75f)
        {
            FallNow(f);
        }
        return false;
    case 604:
        // The floor and wall test runs only while r is below 0.15. From there to the end nothing
        // is done, and after the end the actor falls until ground contact lets it get up.
        if (f.ended && Grounded(f))
        {
            Start(f, kGetUp);
        }
        else if (f.ended && f.r > 0.2f)
        {
            FallNow(f);
        }
        else if (!f.ended && f.r < 0.15f)
        {
            LandingCheck(f);
        }
        return false;
    case 602:
    case 1020:
        Diag_Hook("Horde:: down behaviour: state not handled", {static_cast<float>(state)});
        return false;
    case 750:
    case 751:
        // Tested before the end of the action, so a long drop kills while the action still plays.
        if (FellFar(f))
        {
            fn_Fall_Die(f.actor, kFallDeath, 0.0f);
        }
        else if (f.ended)
        {
            // After 118, 119 or 124 the actor gets up only from the ground; without contact it
            // stays in this state until it lands or has dropped far enough to die. Other actions
            // go on to 23 without a ground test.
            const bool reeled = f.action == 118 || f.action == 119 || f.action == 124;
            if (!reeled)
            {
                Start(f, 23);
            }
            else if (Grounded(f))
            {
                Start(f, kGetUp);
            }
        }
        return false;
    case 753:
        // The end of the action means death here, so ground contact has to come before it. When
        // both fall in the same frame, the end is tested first and the actor dies.
        if (f.ended)
        {
            fn_Fall_Die(f.actor, kThrownDeath, 0.0f);
        }
        else if (Grounded(f))
        {
            Start(f, kGetUp);
        }
        return false;
    case 850:
        if (f.ended)
        {
            // Missing ground contact is enough for death, even after a drop of less than 9 units.
            // Only an actor that stands is snapped to the grid and sent to its idle.
            if (FellFar(f) || !Grounded(f))
            {
                fn_Fall_Die(f.actor, kFallDeath, 0.0f);
            }
            else
            {
                fn_GridSnap_Request(f.actor);
                Start(f, BestIdle(f));
            }
        }
        return false;
    case 1001:
    {
        // The body is brought to rest before the death action starts, with the same zone mask and
        // geometry calls as in fn_Kill.
        const MATH_Vector still{};
        AI_Dyn_SetSpeed(f.object, &still);
        fn_Float_Stop(f.actor);
        AI_Col_SetZoneCenter(f.object, 1, {0.0f, 0.0f, 1.35f});
        AI_Col_ChangeZoneMaskA(f.object, 0, -1);
        AI_Col_ChangeGeometryFlags(f.object, 0, 255);
        Start(f, kFallDeath);
        return false;
    }
    case kStateDown:
    {
        OBJ_GameObject* pelvis = ObjectOf(Get(f.self, mo_Pelvis));
        // fn_Kill sets mi_Removed and triggers entry 0 on the pelvis; once that entry is no longer
        // active, the death action starts without waiting for the current one to end. A pelvis
        // that does not resolve counts as finished as soon as mi_Removed is set.
        const bool faded = Get(f.self, mi_Removed) != 0 && !(pelvis && AI_Mdf_IsType47EntryActive(pelvis, 0) != 0);
        if (f.ended || faded)
        {
            Start(f, kFallDeath);
        }
        return false;
    }
    case 1011:
    {
        const std::int32_t side = Get(f.self, mi_WallSide);
        // The end of the action wins over ground contact. With contact, side 1 gives 141 and side
        // 2 gives 143; any other side waits for the end.
        if (f.ended)
        {
            Start(f, kFallDeath);
        }
        else if (Grounded(f) && (side == 1 || side == 2))
        {
            Start(f, side == 1 ? 141 : 143);
        }
        return false;
    }
    case 1012:
        if (f.ended)
        {
            const std::int32_t side = Get(f.self, mi_WallSide);
            if (side == 1 || side == 2)
            {
                Start(f, side == 1 ? 145 : 146);
            }
        }
        return false;
    case kStateOff:
        Set(f.self, mf_Death_Timer, CountDown(Get(f.self, mf_Death_Timer), AI_Time_GetFrameTime()));
        // The comparison is with exactly 0.0, so it relies on CountDown stopping at zero instead
        // of passing below it. In the special world the actor is destroyed at once, whatever time
        // is left.
        if (SpecialWorld() || Get(f.self, mf_Death_Timer) == 0.0f)
        {
            *out = AI_Obj_Destroy(f.object);
            return true;
        }
        return false;
    default:
        return false;
    }
}
} // namespace

int bhv_Down()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* object = AI_CurObject;
    const ObjRef actor = RefOf(object);
    // This comes before the snapshot because it may change the mode; while it answers true, no
    // state is handled.
    if (BehaviourWaits(actor, self, object))
    {
        return kGoOn;
    }
    const DownFrame f{actor,           self, object, AI_Act_GetAction(object), AI_Act_IsActionEnded(object) != 0,
                      Progress(object)};
    int out = kGoOn;
    return ByState(f, Get(self, mi_State), &out) ? out : kGoOn;
}

// Action -1 leaves the playing action alone, and the unnamed float is ignored. The rest runs in
// both cases: state, behaviour, grid snap, zones, float, head and the kill.
void fn_Fall_Die(ObjRef actor, std::int32_t action, float)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (action != -1)
    {
        fn_Action_Set(actor, action, -1, 1, 1);
    }
    // Set after the action, because starting an action may change the state itself. An actor
    // already at 1200 stays there, so its countdown to the destroy goes on.
    if (Get(self, mi_State) != kStateOff)
    {
        Set(self, mi_State, kStateDown);
    }
    fn_Behaviour_Switch(actor, ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Down)));
    fn_GridSnap_Clear(actor);
    AI_Col_ChangeZoneMaskA(frame.object(), 0, 4);
    fn_Float_Stop(actor);
    fn_HeadModifier_Set(actor, Get(self, mo_Head), 0, 0);
    // Naming the actor's own pelvis as the killer makes fn_Kill set mi_Removed and trigger the
    // modifier entry that state 1002 watches. On a repeated call fn_Kill finds mi_Removed set and
    // returns early.
    fn_Kill(actor, Get(self, mo_Pelvis));
}

void fn_GridSnap_Request(ObjRef actor)
{
    Procedure frame(actor, kModel);
    // A request for an actor without hit points is dropped, so a dead one does not get the snap
    // flag.
    if (Get(frame.instance(), mi_HitPoints) > 0)
    {
        Set(frame.instance(), mb_GridSnap, 1);
    }
}

void fni_ActorFlag_Test(ObjRef actor, std::int32_t* out, std::int32_t bits)
{
    // One common bit is enough: flags 20 (16 + 4) tested with 16 give 1, and so do flags 16 tested
    // with 20.
    Procedure frame(actor, kModel);
    *out = (Get(frame.instance(), mi_SetupFlags) & bits) != 0 ? 1 : 0;
}

// Shared by the down and the fight behaviour. Wait bit 1 holds until the action ends, bit 2 holds
// whatever the action does, so flags 3 still wait after the end. The mode is handled first: an
// active actor becomes engaged even in a frame that waits.
bool BehaviourWaits(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    if (Get(self, mi_Mode) == kModeActive)
    {
        fn_SetMode(actor, kModeEngaged);
    }
    else if (Get(self, mi_Mode) == kModeOff)
    {
        Diag_Hook("Horde:: behaviour of a switched-off actor");
    }
    const std::int32_t wait = Get(self, mi_WaitFlags);
    return ((wait & 1) != 0 && AI_Act_IsActionEnded(object) == 0) || (wait & 2) != 0;
}

} // namespace scripts::Horde
