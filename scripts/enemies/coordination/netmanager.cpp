/*
 * Answers questions about one waypoint network, whose address bhv_Init stores in the holder's
 * block and Network turns back into a pointer for each query. Every procedure opens a frame on the
 * holder, reads mode and network from it, and hands the nodes to the engine's network natives. The
 * mode decides how much is answered: the link count ignores it, the node queries refuse mode 2,
 * and the link value needs mode 0.
 */
#include "scripts/enemies/coordination/netmanager.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/ainet.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::NetManager
{
namespace
{
constexpr std::int32_t kMessageQueueIdentity = 0x8000;
constexpr std::int32_t kByIndex = 6;

const LST_Pair* Network(const AI_Instance* self)
{
    return ADDR32_ToPtrAs<LST_Pair>(Get(self, mn_Network).network);
}
} // namespace

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    AI_Obj_ChangeIdentityFlags(AI_CurObject, 0, kMessageQueueIdentity);
    // Only mode 0 looks the network up from the object; in other modes the stored handle is left
    // as it is. The handle is read first so that its two other words survive the write.
    if (Get(self, mi_NetMode) == 0)
    {
        NetworkHandle handle = Get(self, mn_Network);
        handle.network = ADDR32_FromPtr(AI_Net_GetFirstNode(AI_CurObject));
        Set(self, mn_Network, handle);
    }
    return kGoOn;
}

void fni_Network_GetLinkCount(ObjRef holder, std::int32_t* out, ObjRef node)
{
    Procedure frame(holder, kModel);
    *out = AI_Net_GetLinkData(Network(frame.instance()), ObjectOf(node));
}

void fno_GetNextNode(ObjRef holder, ObjRef* out, ObjRef node, std::int32_t link)
{
    Procedure frame(holder, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (link < 0)
    {
        return;
    }
    if (Get(self, mi_NetMode) == kUnusable)
    {
        Diag_Hook("fno_GetNextNode:: AI Error: Invalid Navigation query");
        return;
    }
    OBJ_GameObject* from = ObjectOf(node);
    // A null node is logged but still passed on, and the native's answer is returned.
    if (!from)
    {
        Diag_Hook("fno_GetNextNode :: AI Error: There should not be a NULL node");
    }
    *out = RefOf(AI_Net_GetNextNode(from, Network(self), from, kByIndex, link));
}

void fno_GetPreviousNode(ObjRef holder, ObjRef* out, ObjRef node)
{
    Procedure frame(holder, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (Get(self, mi_NetMode) == kUnusable)
    {
        Diag_Hook("fno_GetPreviousNode:: AI Error: Invalid Navigation query");
        return;
    }
    OBJ_GameObject* of = ObjectOf(node);
    if (!of)
    {
        Diag_Hook("fno_GetPreviousNode:: AI Error: There should not be a NULL node");
    }
    *out = RefOf(AI_Net_GetPrevLinked(nullptr, Network(self), of));
}

void fno_GetFarthestLinkedNode(ObjRef holder, ObjRef* out, ObjRef node, const MATH_Vector& point)
{
    Procedure frame(holder, kModel);
    AI_Instance* self = frame.instance();
    // Here the refusal hands back the node itself, not a null reference as in the two queries
    // above, and logs nothing.
    if (Get(self, mi_NetMode) == kUnusable)
    {
        *out = node;
        return;
    }
    const LST_Pair* network = Network(self);
    OBJ_GameObject* from = ObjectOf(node);
    OBJ_GameObject* farthest = nullptr;
    float farthestSquared = 0.0f;
    // Bounded by the node's own link count in the network.
    const std::int32_t links = from ? AI_Net_GetLinkData(network, from) : 0;
    for (std::int32_t i = 0; i < links; ++i)
    {
        OBJ_GameObject* next = AI_Net_GetNextNode(from, network, from, kByIndex, i);
        if (!next)
        {
            Diag_Hook("AI Error.");
            continue;
        }
        const float squared = COL_LengthSq(COL_Sub(PositionOf(RefOf(next)), point));
        // Squared lengths order the same way as lengths, so no root is needed. Testing for no
        // choice yet lets a node exactly at the point, with a squared distance of 0, still be
        // picked.
        if (!farthest || squared > farthestSquared)
        {
            farthest = next;
            farthestSquared = squared;
        }
    }
    if (!farthest)
    {
        Diag_Hook("AI Error.");
    }
    *out = RefOf(farthest);
}

void fni_Network_GetLinkValue(ObjRef holder, std::int32_t* out, ObjRef a, ObjRef b)
{
    Procedure frame(holder, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    OBJ_GameObject* from = ObjectOf(a);
    OBJ_GameObject* to = ObjectOf(b);
    const LST_Pair* network = Network(self);
    // The null tests come before the link test, so the native gets two real nodes.
    if (Get(self, mi_NetMode) != 0 || !from || !to || AI_Net_IsLinked(network, from, to) == 0)
    {
        return;
    }
    *out = static_cast<std::int32_t>(AI_Net_GetLinkWord(network, from, to));
}

} // namespace scripts::NetManager

namespace scripts::coordination
{

// Uses only the current object and none of the holder's variables, which lets another model share
// it.
int bhv_Park()
{
    constexpr std::int32_t kParkedFlag = 0x4000;
    AI_Obj_ChangeExtendedBits(AI_CurObject, kParkedFlag, 0);
    return kGoOn;
}

} // namespace scripts::coordination
