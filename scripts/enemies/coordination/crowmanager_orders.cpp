// The flock manager's orders: its message handler, the engagement and launch, the path order, the escape
// past the camera, the release of the slots' cinematic holds and the saved words taken back.
#include "scripts/enemies/coordination/crowmanager.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager_shared.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowManager
{
namespace
{
// The same bit that fn_SaveState writes as kEngagedWord; a record without it makes fn_LoadState
// end the flock.
constexpr std::int32_t kOrdersEngagedWord = 0x10000000;
constexpr std::int32_t kOrdersNoKey = -1;
// How near the centre of the flock must come to the escape target before bhv_Escape ends the
// flock.
constexpr float kEscapeReached = 2.0f;

// The key cache holds the model as a 32-bit address, which is turned into a pointer for the
// comparison; a model that is not resolved gives false.
bool RunsModel(ObjRef object, std::size_t modelSlot)
{
    const auto* model = ADDR32_ToPtrAs<AI_Model>(Keys()[modelSlot]);
    return model && AI_Inst_IsModel(ObjectOf(object), model);
}

bool IsCrow(ObjRef object)
{
    return IsOfModel(InstanceOf(object), Crow::kModel);
}

void OrdersClearPathNodes(AI_Instance* self)
{
    Set(self, mo_PathNode, kNoObject);
    Set(self, mo_PathFirstNode, kNoObject);
    Set(self, mo_PathPreviousNode, kNoObject);
}

// Also takes away kEnding, so a flock engaged again is no longer counted down by bhv_End.
void Engage(AI_Instance* self)
{
    ChangeFlags(self, kIdle | kEnding | 0x8, kEngaged);
}

// The master's order: one position, or five positions with their targets, written from the first free
// slot on and never past the tenth.
void MasterOrder(ObjRef manager, AI_Instance* self, const AI_Message& m)
{
    Set(self, mo_CrowMaster, m.sender);
    // Stays zero for a pattern other than 0 or 1, which returns below without a launch.
    Set(self, mi_SpawnCount, 0);
    Set(self, mi_LaunchPattern, m.i2);
    Set(self, mi_SpawnMode, 2);
    // New crows go after the living ones, so the settings of slots in use are not overwritten.
    const std::int32_t first = Get(self, mi_ChildCount);
    if (m.i2 == 0)
    {
        Set(self, mi_SpawnCount, 1);
        Set(self, mi_LaunchCommand, 1);
        SetAt(self, mav_SlotPositions, first, m.vec1);
    }
    else if (m.i2 == 1)
    {
        Set(self, mi_SpawnCount, 5);
        Set(self, mi_LaunchCommand, 2);
        // With 7 crows alive the five positions would take slots 7 to 11; the second test stops
        // the loop after slot 9.
        for (std::int32_t i = first; i < first + 5 && i < static_cast<std::int32_t>(kSlots); ++i)
        {
            SetAt(self, mav_SlotPositions, i, m.vec1);
            SetAt(self, mav_SlotTargets, i, m.vec2);
        }
    }
    else
    {
        return;
    }
    // The 1 marks the order as the master's, which fn_Launch accepts only from a flock already
    // engaged.
    fn_Launch(manager, 1);
}

void FromCrowMasterOrCrow(ObjRef manager, AI_Instance* self, const AI_Message& m)
{
    // While a free run is on, codes 10 and 11 are not taken as a node or a listener; they fall
    // through to the tests on the sender.
    const bool pathFree = Get(self, mi_PathRunning) == 0;
    if (m.i1 == 10 && pathFree)
    {
        OrdersClearPathNodes(self);
        if (m.object == kNoObject)
        {
            Diag_Hook("CrowManager:: message 2/10 without a node");
            return;
        }
        const std::int32_t flags = Get(self, mi_Flags);
        // The old nodes were cleared above, so a node refused here leaves the flock with none. It
        // is taken by an engaged flock that is not ending, idle or finished.
        if ((flags & kEngaged) && !(flags & (kEnding | kIdle | kFinished)))
        {
            // The three references start on the same node, as no step has been made yet.
            Set(self, mo_PathFirstNode, m.object);
            Set(self, mo_PathNode, m.object);
            Set(self, mo_PathPreviousNode, m.object);
        }
        return;
    }
    if (m.i1 == 11 && pathFree)
    {
        if (m.object == kNoObject)
        {
            Diag_Hook("CrowManager:: message 2/11 without a listener");
        }
        Set(self, mo_PathListener, m.object);
        return;
    }
    if (m.sender == kNoObject)
    {
        return;
    }
    if (RunsModel(m.sender, kCrowMasterModel))
    {
        if (m.i1 == 206)
        {
            MasterOrder(manager, self, m);
        }
        else
        {
            // Any other code from a master makes it this flock's master and cancels the pending
            // spawn count.
            Set(self, mo_CrowMaster, m.sender);
            Set(self, mi_SpawnCount, 0);
        }
    }
    else if (m.i1 == 304 && IsCrow(m.sender))
    {
        fn_FreeCrow_Arrived(manager, m.sender);
    }
}

void Handle(ObjRef manager, AI_Instance* self, const AI_Message& m)
{
    switch (m.id)
    {
    case 2:
        FromCrowMasterOrCrow(manager, self, m);
        break;
    case 7:
        if (m.i1 == 1)
        {
            fn_SaveState(manager);
        }
        else if (m.i1 == 8)
        {
            fn_Slots_ReleaseAll(manager);
        }
        break;
    case 8:
        // The short wait of 0.1 is counted down by bhv_End before the crows are destroyed.
        if (m.i1 == 101 && m.i2 != 0)
        {
            fn_End(manager, 0.1f);
        }
        break;
    case 107:
        if (Get(self, mi_Flags) & kEngaged)
        {
            fn_StartPathMode(manager);
        }
        break;
    case 110:
        // A flock already engaged ignores a second start.
        if (Get(self, mi_Flags) & kEngaged)
        {
            break;
        }
        // A master's start engages the flock without spawning; the crows come with its later 206
        // order, which fn_Launch refuses unless kEngaged is set. Any other sender launches at
        // once, and fn_Launch sets the flag itself.
        if (m.sender != kNoObject && RunsModel(m.sender, kCrowMasterModel))
        {
            Set(self, mo_CrowMaster, m.sender);
            Engage(self);
        }
        else
        {
            fn_Launch(manager, 0);
        }
        break;
    case 111:
        if (Get(self, mi_Flags) & kEngaged)
        {
            // Living crows fly out past the camera first and bhv_Escape ends the flock later; with
            // none alive there is nothing to watch, so the end comes now.
            if (Get(self, mi_ChildCount) > 0)
            {
                fn_SendEscapeEvent(manager);
            }
            else
            {
                fn_End(manager, 0.0f);
            }
            std::int32_t result = kGoOn;
            fn_FreeCrows_DestroyAll(manager, &result);
        }
        OrdersClearPathNodes(self);
        break;
    case 123:
        Diag_Hook("CrowManager:: message 123");
        break;
    default:
        break;
    }
}
} // namespace

std::int32_t CameraState()
{
    return Get(InstanceOf(Keys()[kCamera]), Camera::mi_SubMode);
}

void SendCommand(AI_Instance* self, ObjRef manager, ObjRef crow, float code, const MATH_Vector& point)
{
    OBJ_GameObject* to = ObjectOf(crow);
    // A crow that no longer exists is skipped, so callers may pass list entries without checking
    // them.
    if (!to)
    {
        return;
    }
    AI_Message command{};
    command.sender = manager;
    command.id = 2;
    command.i1 = kCrowCommand;
    // The callers here send 1 to the leader and 3 to the others for a path, and 5 to the whole
    // flock for the escape.
    command.f1 = code;
    command.f2 = static_cast<float>(Get(self, mi_LaunchPattern));
    command.i2 = Get(self, mi_SpawnMode);
    command.vec1 = point;
    AI_Msg_Send(to, &command);
}

MATH_Vector EscapePoint(AI_Instance* self, ObjRef from)
{
    // The aim is a point offset by 0.35 on the third axis from the camera, not the camera itself.
    MATH_Vector target = COL_Add(PositionOf(Keys()[kCamera]), MATH_Vector{0.0f, 0.0f, 0.35f});
    // Kept so that bhv_Escape can notice a change of camera mode during the flight.
    Set(self, mi_EscapeCameraState, CameraState());
    if (OBJ_GameObject* crow = ObjectOf(from))
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(crow, &at);
        const MATH_Vector toward = COL_Sub(target, at);
        const float length = COL_Length(toward);
        // A crow standing on the target gives no direction, and the test also avoids a division by
        // zero.
        if (length > 0.0f)
        {
            // Pushes the target 10 units beyond the camera point on the crow's line of flight.
            // From a crow at 0,0,0 and a point at 0,20,0 the length is 20, the factor 0.5, and the
            // target becomes 0,30,0. Without it the flock would stop at the camera instead of
            // passing it.
            target = COL_Add(target, COL_Mul(toward, 10.0f / length));
        }
    }
    // bhv_Escape measures its distance to this stored point, not to the camera's later position.
    Set(self, mv_EscapeTarget, target);
    return target;
}

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject, [&](const AI_Message& m) { Handle(manager, self, m); });
    return kGoOn;
}

int bhv_LoadState()
{
    fn_LoadState(RefOf(AI_CurObject));
    return kGoOn;
}

// Registers the flock and picks the behaviour of track 2. A master's order needs an engaged flock
// and a launch without a master needs one not engaged; other combinations leave track 2 as it was,
// though the frame upkeep is started in either case.
void fn_Launch(ObjRef manager, std::int32_t fromMaster)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Flow_SwitchTrack(0, Keys().Function(kFrameFn));
    if (FightManagerRunning())
    {
        const ObjRef fight = Keys()[kFightManager];
        if (Get(self, mo_CrowMaster) == kNoObject)
        {
            Enemies_FightManager::fn_RegisterActor(fight, manager);
        }
        else if (Get(self, mi_MasterLaunchDone) == 0 && Get(self, mi_LaunchPattern) == 0 &&
                 Get(self, mi_SpawnMode) == 2)
        {
            Enemies_FightManager::fn_RegisterActor(fight, manager);
            Set(self, mi_MasterLaunchDone, 1);
        }
    }
    const bool engaged = (Get(self, mi_Flags) & kEngaged) != 0;
    const std::int32_t spawnCount = Get(self, mi_SpawnCount);
    if (fromMaster == 1 && engaged)
    {
        if (Get(self, mi_LaunchCommand) == 2)
        {
            // A launch of five runs toward the master itself, while the other launches take the
            // main actor as goal.
            Set(self, mo_PathGoal, Get(self, mo_CrowMaster));
            AI_Flow_SwitchTrack(2, Keys().Function(kPathRunFn));
        }
        else if (static_cast<std::int64_t>(spawnCount) + Get(self, mi_ChildCount) < kSlots)
        {
            // The new crows start after the living ones, at the same index where MasterOrder wrote
            // their position.
            Set(self, mi_FirstSlot, Get(self, mi_ChildCount));
            Set(self, mo_PathGoal, kMainActor);
            AI_Flow_SwitchTrack(2, Keys().Function(kSpawnFn));
        }
    }
    else if (fromMaster == 0 && !engaged && spawnCount < static_cast<std::int32_t>(kSlots))
    {
        // Engaged before the spawn starts, so a repeated start message finds the flag and is
        // ignored.
        Engage(self);
        Set(self, mo_PathGoal, kMainActor);
        AI_Flow_SwitchTrack(2, Keys().Function(kSpawnFn));
    }
}

void fn_StartPathMode(ObjRef manager)
{
    Procedure frame(manager, kModel);
    Set(frame.instance(), mi_LaunchCommand, 1);
    AI_Flow_SwitchTrack(2, Keys().Function(kPathFollowFn));
}

void fn_Children_StartPath(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t count = Get(self, mi_ChildCount);
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kSlots); ++i)
    {
        const ObjRef crow = GetAt(self, mao_Children, i);
        AI_Instance* block = InstanceOf(crow);
        // The model is tested before the mode is read, since the mode exists only in a crow's
        // block. A falling crow gets no path command.
        if (!IsOfModel(block, Crow::kModel) || Get(block, Crow::mi_Mode) == Crow::kFalling)
        {
            continue;
        }
        SendCommand(self, manager, crow, Designates(Get(self, mo_Leader), crow) ? 1.0f : 3.0f, {});
    }
}

void fn_SendEscapeEvent(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef leader = GetAt(self, mao_Children, 0);
    // Computed before the leader is checked, so the target and the camera state are stored even
    // when no leader exists and the function returns.
    const MATH_Vector target = EscapePoint(self, leader);
    OBJ_GameObject* leaderObject = ObjectOf(leader);
    if (!leaderObject)
    {
        Diag_Hook("CrowManager:: fn_SendEscapeEvent : No crow leader!");
        return;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(leaderObject, &at);
    const MATH_Vector toward = COL_Sub(target, at);
    const float length = COL_Length(toward);
    if (length > 0.0f)
    {
        // Dividing by the length gives a unit vector for the sight; a leader already on the target
        // keeps the sight it had.
        AI_Obj_SetSight(leaderObject, COL_Mul(toward, 1.0f / length));
    }
    Crow::fn_SetDestination(leader, target);
    const std::int32_t count = Get(self, mi_ChildCount);
    // Starts at 0, so the leader receives the command as well as the destination set above.
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kSlots); ++i)
    {
        SendCommand(self, manager, GetAt(self, mao_Children, i), 5.0f, target);
    }
    AI_Flow_SwitchTrack(2, Keys().Function(kEscapeFn));
}

int bhv_Escape()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(AI_CurObject);
    MATH_Vector centre{};
    fnv_GetFlockCentre(manager, &centre, 0);
    const float distance = COL_Length(COL_Sub(centre, Get(self, mv_EscapeTarget)));
    // Either a change of the camera's mode or a centre within 2 units of the target ends the
    // watch. fn_End then puts the ending behaviour on track 2 in place of this one.
    if (CameraState() != Get(self, mi_EscapeCameraState) || distance <= kEscapeReached)
    {
        fn_End(manager, 0.0f);
    }
    return kGoOn;
}

void fnv_GetFlockCentre(ObjRef manager, MATH_Vector* out, std::int32_t list)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // A list value of 1 means the free crows; any other value means the flock.
    const bool free = list == 1;
    const std::int32_t size = static_cast<std::int32_t>(free ? kFreeCrows : kSlots);
    const std::int32_t count = Get(self, free ? mi_FreeCrowCount : mi_ChildCount);
    MATH_Vector sum{};
    std::int32_t used = 0;
    for (std::int32_t i = 0; i < count && i < size; ++i)
    {
        const ObjRef crow = GetAt(self, free ? mao_FreeCrows : mao_Children, i);
        // Entries without an object add neither to the sum nor to the divisor, so they do not pull
        // the centre toward zero.
        if (ObjectOf(crow))
        {
            sum = COL_Add(sum, PositionOf(crow));
            ++used;
        }
    }
    // The centre of an empty list is the zero vector.
    *out = used > 0 ? COL_Mul(sum, 1.0f / static_cast<float>(used)) : MATH_Vector{};
}

void fn_Slots_ReleaseAll(ObjRef manager)
{
    constexpr std::int32_t kReleaseHold = 10;
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_ReleaseMark, 2);
    for (std::uint32_t i = 0; i < kSlots; ++i)
    {
        OBJ_GameObject* crow = ObjectOf(GetAt(self, mao_Children, i));
        // Slots already marked as released are passed over, so their crow is not sent the message
        // again.
        if (crow && GetAt(self, mai_SlotReleased, i) != 1)
        {
            AI_Msg_SendId(crow, 7, kReleaseHold);
        }
    }
}

void fn_LoadState(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t key = Get(self, mi_SaveKey);
    // The key is compared before the search, so no record is looked up under -1.
    if (!self || key == kOrdersNoKey || !AI_InstRec_Find(key))
    {
        return;
    }
    Set(self, mi_KilledCount, AI_InstRec_GetWord(0));
    Set(self, mi_ChildCount, AI_InstRec_GetWord(1));
    Set(self, mi_SpawnMode, AI_InstRec_GetWord(2));
    Set(self, mi_LaunchPattern, AI_InstRec_GetWord(3));
    // A flock that was not engaged when saved is ended after a wait of 0.1 rather than spawned
    // again.
    if ((AI_InstRec_GetWord(4) & kOrdersEngagedWord) == 0)
    {
        fn_End(manager, 0.1f);
        return;
    }
    const std::int32_t mode = Get(self, mi_SpawnMode);
    // Mode 2, which MasterOrder sets, is not launched from here.
    if (mode == 0 || mode == 1)
    {
        // The crows that were alive are created again.
        Set(self, mi_SpawnCount, Get(self, mi_ChildCount));
        // Must follow the copy into mi_SpawnCount. A record with 4 crows gives a spawn count of 4
        // and a child count of 0, since those crows do not exist yet and are added again as they
        // spawn.
        Set(self, mi_ChildCount, 0);
        fn_Launch(manager, 0);
    }
}

} // namespace scripts::CrowManager
