/*
 * Brings the Pouncer from hiding into the fight. bhv_Lurk waits until the actor may come out,
 * places it at its location or on a free cell near the target, announces it and switches to
 * bhv_Leap; that one waits for the action to end and moves on to the fight, to a close strike, or
 * back to lurking when the actor was leaving. The steps hand data on through the actor's
 * variables: the cell search writes mv_Destination, the reservation refines it, and mi_Mode tells
 * the leap which way it goes.
 */
#include "scripts/enemies/pouncer/pouncer_arrival.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiview.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_comm.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_keys.h"
#include "scripts/enemies/pouncer/pouncer_links.h"
#include "scripts/enemies/pouncer/pouncer_messages.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::int32_t kArrivalLine = 3;
constexpr std::int32_t kArrivalStep = 1;
constexpr std::int32_t kLongestLine = 256;
constexpr float kLookoutHeight = 9.0f;
constexpr std::int32_t kViewport = 0;
// Two bits, 0x80 and 0x10, either of which opens the location. The second also selects the entry:
// 0x80 alone leads to mode 3, while 0x10 leads to mode 2.
constexpr std::int32_t kLocationOpen = 0x90;
constexpr std::int32_t kLocationFromAbove = 0x10;
constexpr std::int32_t kModeArrival = 1;
constexpr std::int32_t kModeFromAbove = 2;
constexpr std::int32_t kModeFromLocation = 3;
constexpr std::int32_t kModeLeave = 5;
constexpr std::int32_t kModeCloseStrike = 13;
constexpr std::int32_t kCommQuery = 0x10000000;
constexpr std::int32_t kAskSeen = 4;
constexpr std::int32_t kAskCanBeReached = 3;
constexpr std::int32_t kCameraArrival = 70;
constexpr std::int32_t kCameraArrivalValue = 75;
constexpr std::int32_t kModeBitsArrived = 0x200000;

// The location lets the actor out when it waits there and the location's flags open it.
bool LocationOpen(AI_Instance* self)
{
    OBJ_GameObject* location = ObjectOf(Get(self, mo_Location));
    return (Get(self, mi_Flags) & kFlagAtLocation) && location && (AI_Obj_GetMiscFlags(location) & kLocationOpen) != 0;
}

// Passes when the target answers 0 to question 4 and non-zero to question 3, stands inside the
// location's volume if there is a location, is off screen, and has a free line beside it. The cell
// search comes last because it writes the actor's variables, which the tests before it leave
// alone.
bool MayComeOut(ObjRef me, AI_Instance* self)
{
    const ObjRef target = Get(self, mo_Target);
    std::int32_t answer = 0;
    fni_ActorComm_Query(me, &answer, target, kCommQuery, kAskSeen, 0);
    if (answer != 0)
    {
        return false;
    }
    fni_ActorComm_Query(me, &answer, target, kCommQuery, kAskCanBeReached, 0);
    if (answer == 0)
    {
        return false;
    }
    if (OBJ_GameObject* location = ObjectOf(Get(self, mo_Location)))
    {
        if (AI_Col_IsPointInBV(location, Get(self, mv_TargetPos)) == 0)
        {
            return false;
        }
    }
    fni_IsOffScreen(me, &answer, Get(self, mv_TargetPos));
    if (answer == 0)
    {
        return false;
    }
    fni_FindArrivalCell(me, &answer);
    return answer != 0;
}

// Needs a valid location, which LocationOpen has just checked; its position and sight are used
// without another test.
void ComeOutAtLocation(ObjRef me, OBJ_GameObject* actor, AI_Instance* self)
{
    OBJ_GameObject* location = ObjectOf(Get(self, mo_Location));
    MATH_Vector at{};
    AI_Obj_GetPosition(location, &at);
    MATH_Vector sight{};
    AI_Obj_GetSight(location, &sight);
    AI_Obj_SetPosition(actor, at);
    AI_Obj_SetSight(actor, sight);
    fn_SetMode(me, (AI_Obj_GetMiscFlags(location) & kLocationFromAbove) ? kModeFromAbove : kModeFromLocation);
    // One write takes the actor out of waiting and hiding and into the fight. With kFlagAtLocation
    // gone, LocationOpen no longer holds.
    Set(self, mi_Flags, (Get(self, mi_Flags) & ~(kFlagAtLocation | kFlagHidden)) | kFlagInFight);
    float due = 0.0f;
    fnf_RandomDueTime(me, &due, 4.0f);
    Set(self, mf_DodgeTime, due);
}

// Relies on the mv_Destination that MayComeOut has just found. The reservation follows the
// placement, so the actor starts from the unsnapped point. Unlike ComeOutAtLocation, this leaves
// kFlagHidden alone; fnm_AnimEvent clears it on event 400.
void LeapIn(ObjRef me, OBJ_GameObject* actor, AI_Instance* self)
{
    const MATH_Vector destination = Get(self, mv_Destination);
    const MATH_Vector target = Get(self, mv_TargetPos);
    AI_Obj_SetPosition(actor, destination);
    AI_Obj_SetSight(actor, {target.x - destination.x, target.y - destination.y, 0.0f});
    fn_SetMode(me, kModeArrival);
    fn_Destination_Reserve(me);
}
} // namespace

int bhv_Lurk()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    if (AI_Flow_EveryEleventhFrame(actor) == 0)
    {
        return kGoOn;
    }
    // An open location takes precedence, and then the target is not questioned and no cell is
    // searched.
    if (LocationOpen(self))
    {
        ComeOutAtLocation(me, actor, self);
    }
    else if (MayComeOut(me, self))
    {
        LeapIn(me, actor, self);
    }
    else
    {
        return kGoOn;
    }
    fn_Arrival_Announce(me);
    fn_RandomizeAnimSpeed(me);
    SwitchTo(Behaviour::Leap);
    return kGoOn;
}

// Serves leaps in both directions: mode 5 ends hidden in bhv_Lurk, the other modes end in the
// fight.
int bhv_Leap()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    // Cleared on each run, before the action's end is tested, so a fall hit sensed during the leap
    // does not outlast it.
    Set(self, mi_Sense, Get(self, mi_Sense) & ~kSenseFallHit);
    if (AI_Act_IsActionEnded(actor) == 0)
    {
        return kGoOn;
    }
    const std::int32_t mode = Get(self, mi_Mode);
    if (mode == kModeLeave)
    {
        const MATH_Vector still{};
        // Stops the actor before it hides, so it does not carry the leap's speed into lurking.
        AI_Dyn_SetSpeed(actor, &still);
        Set(self, mi_Flags, Get(self, mi_Flags) | kFlagHidden);
        SwitchTo(Behaviour::Lurk);
        return kGoOn;
    }
    fn_Dialog_RandomPlay(me, 2);
    // The reserved cell becomes the occupied one: the destination mark goes and kFlagOnCell comes
    // in the same write.
    Set(self, mi_Flags, (Get(self, mi_Flags) & ~kFlagDestination) | kFlagOnCell);
    // Exactly -1 in mf_StateTime marks a pending close strike, taken only by an armoured actor
    // arriving in mode 1. Writing 0 uses the mark up, so a later leap goes to the fight unless -1
    // is stored again.
    if (Get(self, mf_StateTime) == -1.0f && Get(self, mi_HasArmour) != 0 && mode == kModeArrival)
    {
        Set(self, mf_StateTime, 0.0f);
        fn_SetMode(me, kModeCloseStrike);
        SwitchTo(Behaviour::CloseAttack);
        return kGoOn;
    }
    SwitchTo(Behaviour::Fight);
    return kGoOn;
}

void fni_Grid_FindFreeLine(ObjRef pouncer, std::int32_t* out, MATH_Vector* point, const MATH_Vector& step,
                           std::int32_t count, std::int32_t reserve)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // No line of the fight is longer than a grid's side; a longer count finds no line.
    if (!self || count > kLongestLine)
    {
        return;
    }
    // With a count of 0 or less no cell is tested, and the line counts as free.
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (AI_Grid_GetCellAtPoint(point) & kCellBlocked)
        {
            return;
        }
        *point = COL_Add(*point, step);
    }
    // The point has already moved count steps, so the difference leads back. With count 3 and
    // reserve 1 it adds 1 - 3 = -2 steps, which leaves the destination one step from the start.
    Set(self, mv_Destination, COL_Add(*point, COL_Mul(step, static_cast<float>(reserve) - static_cast<float>(count))));
    *out = 1;
}

bool FindFreeLineFrom(ObjRef pouncer, AI_Instance* self, Var<MATH_Vector> point, const MATH_Vector& step,
                      std::int32_t count, std::int32_t reserve)
{
    MATH_Vector p = Get(self, point);
    std::int32_t free = 0;
    fni_Grid_FindFreeLine(pouncer, &free, &p, step, count, reserve);
    // Written back on failure too, so callers must expect the variable to have changed.
    Set(self, point, p);
    return free != 0;
}

void fni_FindArrivalCell(ObjRef pouncer, std::int32_t* out)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    OBJ_GameObject* target = ObjectOf(self ? Get(self, mo_Target) : kNoObject);
    if (!target)
    {
        return;
    }
    const MATH_Vector sight = Get(self, mv_TargetSight);
    MATH_Vector side{};
    AI_Obj_GetWorldAxisX(target, &side);
    // The first free line wins, so the cell ahead of the target is taken only when the other three
    // directions fail.
    const MATH_Vector steps[] = {COL_Mul(sight, -1.0f), COL_Mul(side, -1.0f), side, sight};
    for (const MATH_Vector& step : steps)
    {
        if (FindFreeLineFrom(pouncer, self, mv_TargetPos, step, kArrivalLine, kArrivalStep))
        {
            *out = 1;
            return;
        }
    }
}

void fn_Destination_Reserve(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const MATH_Vector wanted = Get(self, mv_Destination);
    MATH_Vector cell = wanted;
    AI_Grid_SnapToCell(&wanted, &cell);
    // The downward ray starts 1 above the target's height. If it hits nothing, the cell keeps that
    // height.
    cell.z = Get(self, mv_TargetPos).z + 1.0f;
    if (AI_Col_RayCast(frame.object(), cell, {0.0f, 0.0f, -2.0f}, -1, 0, 0, 1))
    {
        AI_Col_GetLastHitPoint(frame.object(), &cell);
    }
    Set(self, mv_Destination, cell);
    Set(self, mi_Flags, Get(self, mi_Flags) | kFlagDestination);
}

void fni_IsOffScreen(ObjRef, std::int32_t* out, const MATH_Vector& point)
{
    const MATH_Vector screen = AI_View_ProjectPoint(kViewport, {point.x, point.y, point.z + kLookoutHeight});
    // Both bounds are inclusive: a projection at (1.0, 0.5) counts as on screen, one at (1.01,
    // 0.5) does not.
    const bool inside = screen.x >= 0.0f && screen.x <= 1.0f && screen.y >= 0.0f && screen.y <= 1.0f;
    *out = inside ? 0 : 1;
}

// The fight manager is updated on each call, but the camera is notified once while kFlagAnnounced
// stays set. That lets both bhv_Lurk and the resume step call it.
void fn_Arrival_Announce(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_FightManager_Update(pouncer);
    if (!(Get(self, mi_Flags) & kFlagAnnounced))
    {
        fn_Camera_Notify(pouncer, kCameraArrival, kCameraArrivalValue);
        Set(self, mi_Flags, Get(self, mi_Flags) | kFlagAnnounced);
    }
}

void fn_FightManager_Update(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Spawner and manager are independent: an actor without a spawner still reports to the
    // manager, and the spawner is told even when no manager is in use.
    if (const ObjRef spawner = Get(self, mo_Spawner); spawner != kNoObject)
    {
        Enemies::fn_Flag_Set(spawner, 1);
    }
    if (FightManagerInUse())
    {
        const ObjRef manager = CoordinatorOf(Coordinator::FightManager);
        Enemies_FightManager::fn_Actor_SetModeBits(manager, pouncer, kModeBitsArrived);
        Enemies_FightManager::fn_Actor_SetParamB(manager, pouncer, Get(self, mo_Target));
    }
}

} // namespace scripts::Pouncer
