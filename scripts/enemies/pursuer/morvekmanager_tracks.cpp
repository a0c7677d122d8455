// The pursuit manager's activation, its messages and the node tracking that advances the Morvek from
// node to node.
#include "scripts/enemies/pursuer/morvekmanager.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/netmanager.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <cmath>

namespace scripts::MorvekManager
{
namespace
{
// fn_Msg_Activate and fn_Msg_DeActivate swap these two bits of mi_Manager_Flags through SetFlags,
// so after bhv_Init one of them is set and the other clear.
constexpr std::int32_t kInactive = 1;
constexpr std::int32_t kActive = 2;
// Two further state bits, 4 and 8, which SetFlags clears together with the two above; neither is
// set again here.
constexpr std::int32_t kChangeBits = 0xC;
// A link of this kind makes bhv_TrackTarget wait for the node after the next one instead of the
// next one itself.
constexpr std::int32_t kJumpLink = 2;
constexpr std::uint32_t kRequiredExtendedFlag = 4096;
constexpr float kReachedDistance = 2.0f;

// The key is the one the registry pairs with bhv_TrackTarget, so this yields the function that
// fn_Msg_Activate puts on track 2. The cache is static and outlives the call, which is why it is
// refreshed before each read.
AI_Function* TrackTarget()
{
    static KeyCache<1> keys({KeySpec{type::Function, kTrackTargetKey}});
    keys.Refresh();
    return keys.Function(0);
}

// Replaces the low four bits and keeps the rest: flags of 0x1D with kActive passed in become 0x10
// and then 0x12.
void SetFlags(AI_Instance* self, std::int32_t on)
{
    const std::int32_t flags = Get(self, mi_Manager_Flags) & ~(kInactive | kActive | kChangeBits);
    Set(self, mi_Manager_Flags, flags | on);
}

bool Active(const AI_Instance* self)
{
    return (Get(self, mi_Manager_Flags) & kActive) != 0;
}

// Whether the message's id (its top 8 bits left out) is the one the word names, with its first int
// parameter when the word asks for one.
bool Matches(const AI_Message& message, std::int32_t word)
{
    // The word packs the id into its low 16 bits and the wanted parameter into the next 8. A word
    // of 0x000B0002 asks for id 2 with i1 equal to 11, while a plain 2 accepts id 2 with whatever
    // i1 holds. A parameter of 0 therefore cannot be demanded, and a message id above 0xFFFF
    // matches no word.
    const std::int32_t id = message.id & 0x00FFFFFF;
    const std::int32_t parameter = (word >> 16) & 0xFF;
    return id == (word & 0xFFFF) && (parameter == 0 || message.i1 == parameter);
}

ObjRef MorvekmanagerTracksSuccessor(ObjRef root, ObjRef node, std::int32_t link)
{
    // Preset so that a lookup which writes nothing reads as no successor.
    ObjRef next = kNoObject;
    NetManager::fno_GetNextNode(root, &next, node, link);
    return next;
}

std::int32_t MorvekmanagerTracksLinkCount(ObjRef root, ObjRef node)
{
    std::int32_t count = 0;
    NetManager::fni_Network_GetLinkCount(root, &count, node);
    return count;
}

// The link a new search from the node chooses towards the target's present position; -1 for none.
std::int32_t MorvekmanagerTracksSearchFrom(ObjRef manager, AI_Instance* self, ObjRef node)
{
    // The query below receives just the manager and the node, so the target's position and a fresh
    // count are put in the instance first. Both callers check that a target is set before coming
    // here, since its position is read without a test.
    Set(self, mv_Search_Target, PositionOf(Get(self, mo_ACT_Morvek_Target)));
    Set(self, mi_Search_Count, 0);
    std::int32_t link = -1;
    fni_GetLinkTowardsTarget(manager, &link, node);
    return link;
}

// Restarts the walk at the given root. The network fields are written before the manager is
// activated, because bhv_TrackTarget reads them on its track and reports a missing root.
void StartFromRoot(ObjRef manager, AI_Instance* self, ObjRef root)
{
    Set(self, mo_Network_Root, root);
    Set(self, mo_Network_CurrentNode, root);
    // Without a target the walk simply takes link 0. With a target and no link found, the result
    // is -1 and the next node is cleared, which makes bhv_TrackTarget return without advancing.
    const std::int32_t link =
        Get(self, mo_ACT_Morvek_Target) != kNoObject ? MorvekmanagerTracksSearchFrom(manager, self, root) : 0;
    Set(self, mo_Network_NextNode, link >= 0 ? MorvekmanagerTracksSuccessor(root, root, link) : kNoObject);
    const ObjRef actor = Get(self, mo_ACT_Morvek);
    OBJ_GameObject* morvek = ObjectOf(actor);
    AI_Act_SetActionWithParams(morvek, static_cast<std::int32_t>(0x80000004u), 4, 128, 0);
    AI_Obj_SetDeactivated(morvek, 0);
    Morvek::fn_Pursuit_Prepare(actor);
    // fn_Msg_Activate returns at once on an active manager, so a restart during a pursuit has to
    // notify the Morvek directly.
    if (Active(self))
    {
        Morvek::fn_MSG_InitPersuit(actor);
    }
    else
    {
        fn_Msg_Activate(manager);
    }
}

// The two configurable messages are tried first and end the handling when they match, so they take
// precedence over the fixed commands of id 2 below.
void Handle(ObjRef manager, AI_Instance* self, const AI_Message& message)
{
    if (Matches(message, Get(self, mi_Msg_Activate)))
    {
        // An activation without an object has no root to start from; it is consumed without
        // effect.
        if (message.object != kNoObject)
        {
            StartFromRoot(manager, self, message.object);
        }
        return;
    }
    if (Matches(message, Get(self, mi_Msg_DeActivate)))
    {
        fn_Msg_DeActivate(manager);
        return;
    }
    // Commands 8 and 9 use the message's object and are dropped without one; 11 does not read it
    // and is let through.
    if ((message.id & 0x00FFFFFF) != 2 || (message.object == kNoObject && message.i1 != 11))
    {
        return;
    }
    switch (message.i1)
    {
    case 8:
        StartFromRoot(manager, self, message.object);
        break;
    case 9:
        Set(self, mo_Network_JumpManager, message.object);
        break;
    case 11:
        // The Morvek's pursuit is ended even if the manager turns out to be inactive, in which
        // case the next call just reports that.
        Morvek::fn_Pursuit_End(Get(self, mo_ACT_Morvek));
        fn_Msg_DeActivate(manager);
        break;
    default:
        break;
    }
}

// The next node after an advance to the node: towards the target, else through the link chosen at the
// last branch; none found leaves the next node as it is after a jump and clears it after a walk.
void ChooseNext(ObjRef manager, AI_Instance* self, ObjRef node, bool jumped)
{
    const ObjRef root = Get(self, mo_Network_Root);
    std::int32_t link = MorvekmanagerTracksSearchFrom(manager, self, node);
    // The remembered link is -1 after bhv_Init, so this fallback can still come up empty.
    if (link < 0)
    {
        link = Get(self, mi_Network_LastLink);
    }
    if (link >= 0)
    {
        Set(self, mo_Network_NextNode, MorvekmanagerTracksSuccessor(root, node, link));
    }
    else if (!jumped)
    {
        Set(self, mo_Network_NextNode, kNoObject);
    }
    // Cleared only after the fallback above has had its use of it, so a link remembered before
    // this branching node is not carried on to the nodes beyond it.
    if (MorvekmanagerTracksLinkCount(root, node) > 1)
    {
        Set(self, mi_Network_LastLink, -1);
    }
}
} // namespace

int bhv_Init()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(object);
    SetFlags(self, kInactive);
    const std::int32_t key = Get(self, mi_Key);
    // This check and the flag check below only report through Diag_Hook; initialisation carries on
    // either way.
    if (key == -1 || AI_Obj_GetKey(object) != key)
    {
        Diag_Hook("MorvekManager::bhv_Init");
    }
    if (AI_Obj_TestExtendedFlags(object, kRequiredExtendedFlag) == 0)
    {
        Diag_Hook("MorvekManager::bhv_Init");
    }
    Set(self, mo_Network_Root, kNoObject);
    Set(self, mo_Network_CurrentNode, kNoObject);
    Set(self, mo_Network_NextNode, kNoObject);
    Set(self, mo_Network_JumpManager, kNoObject);
    Set(self, mv_Search_Target, MATH_Vector{});
    Set(self, mi_Search_Count, 0);
    // The empty value is -1 because 0 is a valid link index.
    Set(self, mi_Network_LastLink, -1);
    return kGoOn;
}

int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(object);
    ForEachMessage(object, [&](const AI_Message& message) { Handle(manager, self, message); });
    return kGoOn;
}

int bhv_AutoActivate()
{
    OBJ_GameObject* object = AI_CurObject;
    // A negative index means that no such message was found; a waiting one holds the activation
    // off. Repeated runs change nothing more, since fn_Msg_Activate ignores an active manager.
    if (Get(AI_CurInstance, mb_AutoActivate) != 0 && AI_Msg_FindIndex(object, 110, -1) < 0)
    {
        fn_Msg_Activate(RefOf(object));
    }
    return kGoOn;
}

// Makes at most one advance per run: it waits until the actor is close enough to the goal node,
// moves the current node there, picks the next one and then tells the Morvek.
int bhv_TrackTarget()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(AI_CurObject);
    const ObjRef actor = Get(self, mo_ACT_Morvek);
    if (!ObjectOf(actor))
    {
        return kGoOn;
    }
    const ObjRef root = Get(self, mo_Network_Root);
    if (root == kNoObject)
    {
        Diag_Hook("MorvekManager::bhv_TrackTarget");
    }
    const ObjRef next = Get(self, mo_Network_NextNode);
    if (Get(self, mo_Network_CurrentNode) == kNoObject || next == kNoObject)
    {
        return kGoOn;
    }
    std::int32_t type = 0;
    fni_GetCurrentLinkType(manager, &type);
    const bool jump = type == kJumpLink;
    // With nodes A, B and C in a row, A current and B next, an ordinary link waits for arrival at
    // B, while a jump link waits for arrival at C and B never becomes the current node.
    const ObjRef goal = jump ? MorvekmanagerTracksSuccessor(root, next, 0) : next;
    // Comparing squares avoids a square root: the limit is 4.0, and a distance of exactly 2.0
    // counts as reached.
    if (COL_LengthSq(COL_Sub(PositionOf(actor), PositionOf(goal))) > kReachedDistance * kReachedDistance)
    {
        return kGoOn;
    }
    Set(self, mo_Network_CurrentNode, goal);
    if (Get(self, mo_ACT_Morvek_Target) != kNoObject)
    {
        ChooseNext(manager, self, goal, jump);
    }
    else
    {
        Set(self, mo_Network_NextNode, MorvekmanagerTracksSuccessor(root, goal, 0));
    }
    // Comes last so that both node fields are already up to date if the Morvek asks the manager
    // for them.
    Morvek::fn_Pursuit_NewNode(actor, goal);
    return kGoOn;
}

void fn_Msg_Activate(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // A second activation neither announces the manager again nor restarts track 2.
    if (!self || Active(self))
    {
        return;
    }
    const ObjRef actor = Get(self, mo_ACT_Morvek);
    if (!ObjectOf(actor))
    {
        Diag_Hook("MorvekManager:: mo_ACT_Morvek is invalid");
    }
    Morvek::fn_MSG_SetMorvekManager(actor, frame.self());
    AI_Flow_SwitchTrack(2, TrackTarget());
    SetFlags(self, kActive);
}

// Stops the tracking but leaves the root, current and next nodes alone, so a later plain
// activation goes on from where the walk stood.
void fn_Msg_DeActivate(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (!Active(self))
    {
        Diag_Hook("MorvekManager::fn_Msg_DeActivate: Manager is not activated yet!");
        return;
    }
    SetFlags(self, kInactive);
    AI_Flow_StopTrack(2);
}

void fn_SetMorvekTarget(ObjRef manager, ObjRef target)
{
    Procedure frame(manager, kModel);
    if (target == kNoObject)
    {
        Diag_Hook("Morvek Manager::fn_SetMorvekTarget : Invalid target object");
    }
    // An empty target is reported yet still stored; the tracking then follows link 0 from node to
    // node instead of searching.
    Set(frame.instance(), mo_ACT_Morvek_Target, target);
}

void fno_GetCurrentNode(ObjRef manager, ObjRef* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mo_Network_CurrentNode);
}

void fno_GetNextNode(ObjRef manager, ObjRef* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mo_Network_NextNode);
}

void fno_GetNetJumpManager(ObjRef manager, ObjRef* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mo_Network_JumpManager);
    // The field is filled by command 9 in Handle; until then the caller gets kNoObject along with
    // the report.
    if (*out == kNoObject)
    {
        Diag_Hook("Morvek Manager::fno_GetNetJumpManager : mo_Network_JumpManager is not set!");
    }
}

// Gives 0 while either node is missing. A stored word of 0x00020002 comes out as 2, which
// bhv_TrackTarget treats as a jump.
void fni_GetCurrentLinkType(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef current = Get(self, mo_Network_CurrentNode);
    const ObjRef next = Get(self, mo_Network_NextNode);
    if (current != kNoObject && next != kNoObject)
    {
        NetManager::fni_Network_GetLinkValue(Get(self, mo_Network_Root), out, current, next);
        // A loaded link holds its value twice, current and initial in the word's two halves: the
        // link's kind is the value the level stores.
        *out &= 0xFFFF;
    }
}

void fno_GetNodeAfterTargetNode(ObjRef manager, ObjRef* out, ObjRef node)
{
    Procedure frame(manager, kModel);
    const ObjRef root = Get(frame.instance(), mo_Network_Root);
    *out = kNoObject;
    if (node == kNoObject)
    {
        Diag_Hook("fno_GetNodeAfterTargetNode: _o_TargetNode is invalid");
        return;
    }
    // A branching node is only reported; the answer is still the successor through link 0.
    if (MorvekmanagerTracksLinkCount(root, node) > 1)
    {
        Diag_Hook("fno_GetNodeAfterTargetNode: This function does not support more than one transition link");
    }
    *out = MorvekmanagerTracksSuccessor(root, node, 0);
}

} // namespace scripts::MorvekManager
