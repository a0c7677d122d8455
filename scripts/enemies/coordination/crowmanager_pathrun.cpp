// The free crows' run: made for the master's five positions, led by the first along the network's
// nodes, or off past the camera when there is no node path; the first arrival ends the run.
#include "scripts/enemies/coordination/crowmanager.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/pointonscreen.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crowmanager_shared.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/enemies/coordination/netmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowManager
{
namespace
{
// Fills the free crow slots and then moves the run on by one step per call of bhv_PathRun. Slot 0
// holds the leader, whose position alone decides when a node is reached; NodeRun then picks the
// next node from the network and sends the leader there. If one of the three node variables is
// empty, EscapeRun takes over and watches the flock's centre and the camera. Both ways end in
// fn_FreeCrow_Arrived with the leader.
constexpr float kAtNode = 2.0f;
constexpr float kPathrunEscapeReached = 2.0f;
constexpr float kRunEndDelay = 2.6f;

// The fight actor goes out as both sender and object; a delay of zero or less sends the message at
// once.
void Notify(ObjRef listener, ObjRef fightActor, std::int32_t id, float delay)
{
    AI_Message m{};
    AI_Msg_Reset(&m);
    m.id = id;
    m.sender = fightActor;
    m.object = fightActor;
    if (delay > 0.0f)
    {
        AI_Msg_SendDelayed(ObjectOf(listener), &m, delay);
    }
    else
    {
        AI_Msg_Send(ObjectOf(listener), &m);
    }
}

// The leader of the run faces its first node and flies to it, or to the escape point without one.
void Lead(AI_Instance* self, ObjRef crow)
{
    Crow::fn_SetLeader(crow, 1);
    const ObjRef node = Get(self, mo_PathNode);
    MATH_Vector to{};
    if (node != kNoObject)
    {
        to = PositionOf(node);
    }
    else
    {
        Diag_Hook("CrowManager::bhv_PathRun : no path node, the run escapes");
        to = EscapePoint(self, crow);
    }
    const MATH_Vector toward = COL_Sub(to, PositionOf(crow));
    const float length = COL_Length(toward);
    // A crow already at its target has no direction to face, and the test also prevents a division
    // by zero.
    if (length > 0.0f)
    {
        AI_Obj_SetSight(ObjectOf(crow), COL_Mul(toward, 1.0f / length));
    }
    Crow::fn_SetDestination(crow, to);
}

void SpawnMissing(ObjRef manager, AI_Instance* self)
{
    const std::int32_t count = Get(self, mi_SpawnCount);
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kFreeCrows); ++i)
    {
        // Filled slots are passed over, so calling this on each run of the behaviour adds crows
        // just where one is missing.
        if (GetAt(self, mao_FreeCrows, i) != kNoObject)
        {
            continue;
        }
        const ObjRef crowTemplate = Get(self, mo_CrowTemplate);
        if (!IsOfModel(InstanceOf(crowTemplate), Crow::kModel))
        {
            Diag_Hook("CrowManager::bhv_PathRun : the template is no crow");
            continue;
        }
        ObjRef crow = kNoObject;
        fn_SpawnFreeCrow(manager, &crow, crowTemplate, GetAt(self, mav_SlotPositions, i), Get(self, mo_CrowMaster),
                         Get(self, mi_LaunchCommand), Get(self, mi_SpawnMode), GetAt(self, mav_SlotTargets, i));
        Set(self, mi_PathRunning, 0);
        // The slot stays empty after a failed spawn, so the next run tries it again.
        if (!ObjectOf(crow))
        {
            continue;
        }
        // Lead has to follow the spawn, which has already given the crow its slot target as
        // destination; the leader's is replaced here by the node or the escape point.
        if (i == 0)
        {
            Lead(self, crow);
        }
        AI_Col_ChangeZoneMaskA(ObjectOf(crow), 0, 0x1);
        Set(self, mi_FreeCrowCount, Get(self, mi_FreeCrowCount) + 1);
        SetAt(self, mao_FreeCrows, i, crow);
    }
}

// Expects the first, previous and current node to be set, which bhv_PathRun checks before the
// call.
void NodeRun(ObjRef manager, AI_Instance* self)
{
    Set(self, mi_PathRunning, 1);
    const ObjRef leader = GetAt(self, mao_FreeCrows, 0);
    const ObjRef node = Get(self, mo_PathNode);
    if (COL_Length(COL_Sub(PositionOf(leader), PositionOf(node))) > kAtNode)
    {
        return;
    }
    const ObjRef listener = Get(self, mo_PathListener);
    const ObjRef fightActor = Get(self, mo_FightActor);
    // Message 110 marks the arrival at the first node, and mi_PathStartSent stops it from being
    // sent twice in a run.
    if (listener != kNoObject && node == Get(self, mo_PathFirstNode) && Get(self, mi_PathStartSent) == 0)
    {
        Notify(listener, fightActor, 110, 0.0f);
        Set(self, mi_PathStartSent, 1);
    }
    Set(self, mo_PathPreviousNode, node);
    ObjRef next = kNoObject;
    NetManager::fno_GetNextNode(Get(self, mo_PathFirstNode), &next, node, 0);
    // At the last node this stores kNoObject, so if the behaviour runs again it takes the escape
    // branch.
    Set(self, mo_PathNode, next);
    if (next != kNoObject)
    {
        Crow::fn_SetDestination(leader, PositionOf(next));
        return;
    }
    // Message 111 is sent only as the partner of an earlier 110, 2.6 after the arrival. Clearing
    // the flag lets a later run send its own pair.
    if (listener != kNoObject && Get(self, mi_PathStartSent) == 1)
    {
        Notify(listener, fightActor, 111, kRunEndDelay);
        Set(self, mi_PathStartSent, 0);
    }
    fn_FreeCrow_Arrived(manager, leader);
}

void EscapeRun(ObjRef manager, AI_Instance* self)
{
    // Clearing all three keeps later calls in this branch even when just one of them was missing.
    Set(self, mo_PathNode, kNoObject);
    Set(self, mo_PathFirstNode, kNoObject);
    Set(self, mo_PathPreviousNode, kNoObject);
    MATH_Vector centre{};
    fnv_GetFlockCentre(manager, &centre, 1);
    std::int32_t onScreen = 0;
    camera::fnb_IsPointOnScreen(Keys()[kCamera], &onScreen, centre, 0.05f, 0.03f);
    const bool sameCamera = CameraState() == Get(self, mi_EscapeCameraState);
    const bool far = COL_Length(COL_Sub(centre, Get(self, mv_EscapeTarget))) > kPathrunEscapeReached;
    // All three conditions must hold for the escape to go on. A centre 1.5 from the target ends it
    // even on screen, and so does a change of camera state while the target is still far.
    if (sameCamera && onScreen != 0 && far)
    {
        return;
    }
    fn_FreeCrow_Arrived(manager, GetAt(self, mao_FreeCrows, 0));
}
} // namespace

int bhv_PathRun()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(AI_CurObject);
    SpawnMissing(manager, self);
    if (Get(self, mo_PathFirstNode) != kNoObject && Get(self, mo_PathPreviousNode) != kNoObject &&
        Get(self, mo_PathNode) != kNoObject)
    {
        NodeRun(manager, self);
    }
    else
    {
        EscapeRun(manager, self);
    }
    return kGoOn;
}

} // namespace scripts::CrowManager
