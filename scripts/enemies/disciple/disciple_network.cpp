// The Disciple on a waypoint network: once it is close enough to the node it heads for, it picks the next
// node and the link to take, hands the link's flags and wait to the link jump, and makes the link it takes
// dearer for the next choice.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/ainet.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kRuleRandom = 1;
constexpr std::int32_t kRuleLightest = 2;
constexpr std::int32_t kRuleFacing = 3;
constexpr std::int32_t kRuleIndex = 6;
constexpr float kUseCost = 2.0f;

// The squared horizontal distance within which the goal node counts as reached.
float ArrivalLimit(const AI_Instance* self, std::int32_t links, std::int32_t action)
{
    if ((Get(self, mi_Motion_Flags) & 0x4) != 0)
    {
        return 1.0f;
    }
    if (links > 1)
    {
        return action == 139 ? 12.0f : 9.0f;
    }
    return action == 139 ? 25.0f : 1.0f;
}

struct Link
{
    std::int32_t flags;
    float wait;
};

Link LinkOf(const LST_Pair* network, const OBJ_GameObject* from, const OBJ_GameObject* to)
{
    return {static_cast<std::int32_t>(AI_Net_GetLinkWord(network, from, to) & 0xFFFF),
            static_cast<float>(AI_Net_GetLinkByte(network, from, to))};
}
} // namespace

void fn_Net_ChooseNextNode(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    OBJ_GameObject* networkObject = self ? ObjectOf(Get(self, o_Network)) : nullptr;
    if (!object || !networkObject || Get(self, mi_Airborne_Copy) == 0 || Get(self, mi_LinkPending) != 0)
    {
        return;
    }
    // The network object's first link entry names the network followed.
    const LST_Pair* network = AI_Net_GetFirstNode(networkObject);
    const std::int32_t action = AI_Act_GetAction(object);
    if (Get(self, mi_State) != 22)
    {
        Set(self, mi_Net_MayChoose, 1);
    }
    else if (AI_Act_IsActionEnded(object) == 0)
    {
        Set(self, mi_Net_MayChoose, 0);
    }
    OBJ_GameObject* goal = ObjectOf(Get(self, o_Network_Goal));
    if (goal)
    {
        const std::int32_t links = AI_Net_GetLinkData(network, goal);
        if (Get(self, mi_Net_MayChoose) == 0 ||
            !(AI_Obj_GetDistanceSqXY(goal, object) < ArrivalLimit(self, links, action)))
        {
            return;
        }
    }
    OBJ_GameObject* came = ObjectOf(Get(self, o_NetworkNode));
    OBJ_GameObject* from = goal ? goal : came;
    const std::int32_t rule = (Get(self, mi_Motion_Flags) & 0x10) != 0 ? kRuleLightest
                              : goal                                   ? kRuleIndex
                                                                       : kRuleFacing;
    OBJ_GameObject* next = AI_Net_GetNextNode(object, network, from, rule, 0);
    Link link{0, 0.0f};
    if (next)
    {
        if (next == goal)
        {
            Diag_Hook("DISCIPLE:: Already There. We JUST got Here.");
            return;
        }
        if (next == came && !goal)
        {
            Diag_Hook("DISCIPLE:: There is NOWHERE to go");
            return;
        }
        if (next == came)
        {
            // Going back where it came from: at a two-link node the other link, else any.
            const std::int32_t links = AI_Net_GetLinkData(network, from);
            OBJ_GameObject* other = links == 2  ? AI_Net_GetNextNode(object, network, from, kRuleIndex, 1)
                                    : links > 2 ? AI_Net_GetNextNode(object, network, from, kRuleRandom, 0)
                                                : next;
            if (!other)
            {
                return;
            }
            next = other;
        }
        link = LinkOf(network, from, next);
    }
    Set(self, mi_LinkPending, 1);
    Set(self, mi_LinkFlags_Pending, link.flags);
    Set(self, f_LinkWait, link.wait);
    if (goal)
    {
        Set(self, o_NetworkNode_Before, Get(self, o_NetworkNode));
        Set(self, o_NetworkNode, Get(self, o_Network_Goal));
    }
    Set(self, o_Network_Goal, next ? RefOf(next) : kNoObject);
    OBJ_GameObject* node = ObjectOf(Get(self, o_NetworkNode));
    if (next && node)
    {
        AI_Net_SetLinkDistance(network, node, next, AI_Net_GetLinkDistance(network, node, next) + kUseCost);
    }
}

} // namespace scripts::Disciple
