// The pursuit manager's questions about where the pursued target lies on the network. Each link is a
// straight segment between two node positions. The network comes from level data and may hold cycles,
// which the searches as first written would follow for ever: every search and walk here is bounded by
// the network's node count (a path never holds more nodes, a search never needs more than its square of
// visits) and answers "none" past it, with one diagnostic.
#include "scripts/enemies/pursuer/morvekmanager.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/ainet.h"
#include "engine/ai/natives/aiwaypoints.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/netmanager.h"
#include "scripts/enemies/pursuer/morvek_noderecord.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vectors.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace scripts::MorvekManager
{
namespace
{
constexpr float kNear = 4.0f;
constexpr std::int32_t kCountLimit = 10;
constexpr float kRightAngle = 1.5707964f;
constexpr std::int32_t kMaxCounted = 4096;
// The holder's rule of a link by its index.
constexpr std::int32_t kByIndex = 6;

MATH_Vector AtHeight(MATH_Vector v, float z)
{
    v.z = z;
    return v;
}

// The root's network, read once for a query: its node count, as far as the count reaches, and whether
// its links are read straight from it (what the holder's link procedures do for each call) or through
// those procedures, whose diagnostics a holder that refuses its queries gives. A network keeps its nodes
// while its world lives, so the count of the last network asked is kept for the world generation: the
// pursuit asks every frame.
struct Holder
{
    const LST_Pair* network = nullptr;
    bool direct = false;
    std::int32_t count = 0;
};

Holder HolderOf(ObjRef root)
{
    const AI_Instance* holder = InstanceOf(root);
    if (!IsOfModel(holder, NetManager::kModel))
    {
        return {};
    }
    const auto* network = ADDR32_ToPtrAs<LST_Pair>(Get(holder, NetManager::mn_Network).network);
    static std::uint32_t stamp = 0xFFFFFFFFu;
    static const LST_Pair* counted = nullptr;
    static std::int32_t count = 0;
    if (AI_NeedsResolve(&stamp) || network != counted)
    {
        static std::array<std::uint32_t, kMaxCounted> nodes;
        counted = network;
        count = AI_Net_CollectNodes(network, nullptr, nodes.data(), kMaxCounted);
    }
    return {network, Get(holder, NetManager::mi_NetMode) != NetManager::kUnusable, count};
}

struct Walk
{
    ObjRef manager;
    AI_Instance* self;
    ObjRef root;
    Holder holder;
    std::int32_t bound;
    std::int64_t visitsLeft = 0;
    bool exhausted = false;
    // The block's search count, target and current node, read once for a search and the count written
    // back after it.
    std::int32_t count = 0;
    MATH_Vector target{};
    ObjRef current = kNoObject;
};

Walk StartWalk(ObjRef manager, AI_Instance* self)
{
    const ObjRef root = Get(self, mo_Network_Root);
    const Holder holder = HolderOf(root);
    return {manager, self, root, holder, holder.count};
}

// Marks the walk exhausted; the query reports it once.
bool Exhaust(Walk& walk)
{
    walk.exhausted = true;
    return false;
}

void ReportIfExhausted(const Walk& walk)
{
    if (walk.exhausted)
    {
        Diag_Hook("MorvekManager: a network walk passed the network's node count");
    }
}

// The node's links and the node a link leads to.
std::int32_t LinkCount(const Walk& walk, ObjRef node)
{
    if (walk.holder.direct)
    {
        return AI_Net_GetLinkData(walk.holder.network, ObjectOf(node));
    }
    std::int32_t links = 0;
    NetManager::fni_Network_GetLinkCount(walk.root, &links, node);
    return links;
}

ObjRef Successor(const Walk& walk, ObjRef node, std::int32_t link)
{
    if (walk.holder.direct && link >= 0)
    {
        OBJ_GameObject* from = ObjectOf(node);
        return from ? RefOf(AI_Net_GetNextNode(from, walk.holder.network, from, kByIndex, link)) : kNoObject;
    }
    ObjRef next = kNoObject;
    NetManager::fno_GetNextNode(walk.root, &next, node, link);
    return next;
}

// The depth-first search from the node (its position given at the target's height, as every position of
// the search is taken).
std::int32_t Search(Walk& walk, ObjRef node, const MATH_Vector& from, std::int32_t depth)
{
    if (walk.exhausted || depth > walk.bound || --walk.visitsLeft < 0)
    {
        Exhaust(walk);
        return -1;
    }
    ++walk.count;
    if (node == kNoObject)
    {
        return -1;
    }
    const std::int32_t links = LinkCount(walk, node);
    if (links == 1 && node == walk.current)
    {
        return 0;
    }
    const MATH_Vector& target = walk.target;
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < links && found < 0; ++i)
    {
        const ObjRef end = Successor(walk, node, i);
        if (end == kNoObject || walk.count >= kCountLimit)
        {
            walk.count = 0;
            continue;
        }
        const MATH_Vector to = AtHeight(PositionOf(end), target.z);
        if (OnLink(from, to, target) || Search(walk, end, to, depth + 1) >= 0)
        {
            found = i;
        }
        if (walk.exhausted)
        {
            return -1;
        }
    }
    if (found >= 0 && links > 1)
    {
        Set(walk.self, mi_Network_LastLink, found);
    }
    return found;
}

// A search from the node, as far as the visits allow, with the block's count.
std::int32_t SearchFrom(Walk& walk, ObjRef node)
{
    AI_Instance* self = walk.self;
    walk.visitsLeft = std::int64_t{walk.bound} * walk.bound;
    walk.count = Get(self, mi_Search_Count);
    walk.target = Get(self, mv_Search_Target);
    walk.current = Get(self, mo_Network_CurrentNode);
    const std::int32_t link = Search(walk, node, AtHeight(PositionOf(node), walk.target.z), 0);
    Set(self, mi_Search_Count, walk.count);
    return link;
}

// A search from the node with a fresh count: the link found, or the one chosen at the last branch.
std::int32_t LinkFrom(Walk& walk, ObjRef node)
{
    Set(walk.self, mi_Search_Count, 0);
    const std::int32_t link = SearchFrom(walk, node);
    return link >= 0 || walk.exhausted ? link : Get(walk.self, mi_Network_LastLink);
}

// The node after the node towards the target; 0 for none.
ObjRef StepTowards(Walk& walk, ObjRef node)
{
    const std::int32_t link = LinkFrom(walk, node);
    return link >= 0 ? Successor(walk, node, link) : kNoObject;
}

bool OnLinkAtHeight(ObjRef a, ObjRef b, const MATH_Vector& position)
{
    return OnLink(AtHeight(PositionOf(a), position.z), AtHeight(PositionOf(b), position.z), position);
}

ObjRef FindSegment(Walk& walk, const MATH_Vector& position, bool fromRoot)
{
    AI_Instance* self = walk.self;
    ObjRef a = Get(self, fromRoot ? mo_Network_Root : mo_Network_CurrentNode);
    Set(self, mv_Search_Target, position);
    for (std::int32_t step = 0; step <= walk.bound; ++step)
    {
        const ObjRef b = StepTowards(walk, a);
        if (b == kNoObject)
        {
            return kNoObject;
        }
        if (OnLinkAtHeight(a, b, position))
        {
            return a;
        }
        a = b;
    }
    Exhaust(walk);
    return kNoObject;
}

} // namespace

bool OnLink(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& point)
{
    const MATH_Vector u = Unit(COL_Sub(b, a));
    const MATH_Vector t = COL_Sub(point, a);
    const float distance = COL_Length(t);
    const float along = COL_Dot(Unit(t), u);
    if (!(along >= 0.0f || distance < kNear))
    {
        return false;
    }
    float angle = std::acos(std::clamp(along, -1.0f, 1.0f));
    if (angle > kRightAngle)
    {
        angle -= kRightAngle;
    }
    if (!(distance * std::sin(angle) < kNear))
    {
        return false;
    }
    const MATH_Vector w = COL_Sub(point, b);
    return COL_Dot(Unit(w), u) < 0.0f || COL_Length(w) < kNear;
}

void fni_GetLinkTowardsTarget(ObjRef manager, std::int32_t* out, ObjRef node)
{
    Procedure frame(manager, kModel);
    *out = -1;
    if (!frame.instance())
    {
        return;
    }
    Walk walk = StartWalk(frame.self(), frame.instance());
    *out = SearchFrom(walk, node);
    ReportIfExhausted(walk);
}

void fnf_GetTargetPathDistance(ObjRef manager, float* out, const MATH_Vector& position)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = 0.0f;
    const ObjRef actor = Get(self, mo_ACT_Morvek);
    ObjRef c = Get(self, mo_Network_CurrentNode);
    if (!self || actor == kNoObject || c == kNoObject || Get(self, mo_Network_Root) == kNoObject)
    {
        return;
    }
    Walk walk = StartWalk(frame.self(), self);
    const MATH_Vector from = PositionOf(actor);
    const MATH_Vector node = PositionOf(c);
    float s = -std::sqrt((from.x - node.x) * (from.x - node.x) + (from.y - node.y) * (from.y - node.y));
    Set(self, mv_Search_Target, position);
    for (std::int32_t step = 0;; ++step)
    {
        if (step > walk.bound)
        {
            Exhaust(walk);
            ReportIfExhausted(walk);
            return;
        }
        const ObjRef a = StepTowards(walk, c);
        if (walk.exhausted)
        {
            ReportIfExhausted(walk);
            return;
        }
        if (a == kNoObject)
        {
            *out = s;
            return;
        }
        if (Get(self, mb_Debug) != 0)
        {
            const MATH_Vector pc = PositionOf(c);
            const MATH_Vector pa = PositionOf(a);
            Diag_Hook("MorvekManager::fnf_GetTargetPathDistance", {pc.x, pc.y, pc.z, pa.x, pa.y, pa.z});
        }
        const MATH_Vector pc = AtHeight(PositionOf(c), position.z);
        const MATH_Vector pa = AtHeight(PositionOf(a), position.z);
        if (OnLink(pc, pa, position))
        {
            break;
        }
        s += COL_Length(COL_Sub(pa, pc));
        c = a;
    }
    *out = s + COL_Length(COL_Sub(position, PositionOf(c)));
}

void fno_FindSegmentNode(ObjRef manager, ObjRef* out, const MATH_Vector& position, std::int32_t fromRoot)
{
    Procedure frame(manager, kModel);
    *out = kNoObject;
    if (!frame.instance())
    {
        return;
    }
    Walk walk = StartWalk(frame.self(), frame.instance());
    *out = FindSegment(walk, position, fromRoot != 0);
    ReportIfExhausted(walk);
}

void fnb_IsOnCurrentSegment(ObjRef manager, std::int32_t* out, const MATH_Vector& position, std::int32_t alsoNext)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    ObjRef node = kNoObject;
    fno_FindSegmentNode(manager, &node, position, 0);
    *out = node != kNoObject && (node == Get(self, mo_Network_CurrentNode) ||
                                 (alsoNext != 0 && node == Get(self, mo_Network_NextNode)))
               ? 1
               : 0;
}

void fnv_GetPathPointAhead(ObjRef manager, MATH_Vector* out, const MATH_Vector& position, float squaredDistance)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = {};
    if (!self)
    {
        return;
    }
    const float e = squaredDistance > 0.0f ? std::sqrt(squaredDistance) : 0.0f;
    Walk walk = StartWalk(frame.self(), self);
    ObjRef f = FindSegment(walk, position, false);
    if (f == kNoObject)
    {
        ReportIfExhausted(walk);
        return;
    }
    Set(self, mv_Search_Target, position);
    ObjRef h = StepTowards(walk, f);
    for (std::int32_t step = 0; h != kNoObject && !walk.exhausted; ++step)
    {
        if (step > walk.bound)
        {
            Exhaust(walk);
            break;
        }
        const MATH_Vector pf = PositionOf(f);
        const MATH_Vector link = COL_Sub(PositionOf(h), pf);
        const float length = COL_Length(link);
        // Two nodes at one place make no link to measure along.
        if (!(length > 0.0f))
        {
            return;
        }
        const float p = COL_Dot(COL_Sub(position, pf), link) / length;
        if (p > e)
        {
            const MATH_Vector u = Unit(link);
            *out = {pf.x + u.x * (p - e), pf.y + u.y * (p - e), pf.z + u.z * (p - e)};
            return;
        }
        ObjRef previous = kNoObject;
        NetManager::fno_GetPreviousNode(walk.root, &previous, f);
        h = previous == kNoObject ? kNoObject : f;
        f = previous;
    }
    ReportIfExhausted(walk);
}

void fno_GetNextNodeWithDestructibleWall(ObjRef manager, ObjRef* out)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    ObjRef s = Get(self, mo_Network_CurrentNode);
    if (s == kNoObject)
    {
        Diag_Hook("Morvek manager:: fno_GetNextNodeWithDestructibleWall : mo_Network_CurrentNode is not set.");
        return;
    }
    const ObjRef target = Get(self, mo_ACT_Morvek_Target);
    if (target == kNoObject)
    {
        Diag_Hook("Morvek manager:: fno_GetNextNodeWithDestructibleWall : mo_ACT_Morvek_Target is not set.");
        *out = s;
        return;
    }
    Walk walk = StartWalk(frame.self(), self);
    Set(self, mv_Search_Target, PositionOf(target));
    for (std::int32_t step = 0; step <= walk.bound && s != kNoObject; ++step)
    {
        if (Morvek::NodeFieldsOf(s).wall)
        {
            *out = s;
            return;
        }
        s = StepTowards(walk, s);
        if (walk.exhausted)
        {
            break;
        }
    }
    if (s != kNoObject)
    {
        Exhaust(walk);
    }
    ReportIfExhausted(walk);
}

} // namespace scripts::MorvekManager
