/*
 * Answers script questions about networks of linked objects and walks through them. An object
 * carries a link table with one entry per network, and the entry's sub-entries hold the targets
 * with their distance and flag words, so a lookup goes from object and network to the entry and
 * then to the target. AI_Net_GetNextNode chooses one link of an object by a rule number, while
 * AI_Net_Walk follows links through the whole network. The walk relies on the world's visited
 * marks, which are shared state; the other calls keep none.
 */
#include "engine/ai/natives/ainet.h"

#include "engine/ai/natives/aimath.h"
#include "engine/base/d3dxmath.h"
#include "engine/base/vec3.h"
#include "engine/collision/collision.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"
#include "engine/world/worldload.h"
#include "platform/addr32.h"

#include <vector>

namespace
{
constexpr float kLargest = 3.402822e38f;

// Looks in one direction only: a link stored on object that leads back to owner is not found.
const LST_LinkSubEntry* LinkBetween(const LST_Pair* network, const OBJ_GameObject* owner, const OBJ_GameObject* object)
{
    return OBJ_Links_FindSubEntry(OBJ_Links_FindEntry(owner, network), object);
}

// Either direction, a to b first.
LST_LinkSubEntry* EitherLink(const LST_Pair* network, const OBJ_GameObject* a, const OBJ_GameObject* b)
{
    LST_LinkSubEntry* link = OBJ_Links_FindSubEntry(OBJ_Links_FindEntry(a, network), b);
    return link ? link : OBJ_Links_FindSubEntry(OBJ_Links_FindEntry(b, network), a);
}

MATH_Vector PositionOf(const OBJ_GameObject* object)
{
    // Row 3 of the first matrix holds the translation, in D3D's row-vector layout.
    const float* t = object->matrices[0].m[3];
    return {t[0], t[1], t[2]};
}

// The direction rules 3 to 5 compare with; false when there is none to take.
bool RuleDirection(std::int32_t rule, const OBJ_GameObject* current, const LST_Pair* network, MATH_Vector* d)
{
    if (rule == 4)
    {
        if (!network->object)
        {
            return false;
        }
        const float* row = network->object->matrices[0].m[1];
        const MATH_Vector y = {row[0], row[1], row[2]};
        MATH_Vec3Neg(d, &y);
        return true;
    }
    if (rule == 3)
    {
        const float* row = current->matrices[0].m[1];
        const MATH_Vector y = {row[0], row[1], row[2]};
        MATH_Vec3Neg(d, &y);
        return true;
    }
    // Rule 5 and any other number that gets this far take the direction of movement, which needs a
    // dynamics record.
    if (!current->base || !current->base->dynamics)
    {
        return false;
    }
    DYN_GetVelocity(current->base->dynamics, d);
    // An object at rest has no direction: D3DXVec3Normalize leaves a zero vector at zero, every
    // score is then 0, and the first link that fits the mask wins.
    D3DXVec3Normalize(d, d);
    return true;
}

OBJ_GameObject* BestForDirection(const LST_LinkEntry* entry, const OBJ_GameObject* current, const LST_Pair* network,
                                 std::int32_t rule, std::int32_t mask)
{
    MATH_Vector d;
    if (!current || !RuleDirection(rule, current, network, &d))
    {
        return nullptr;
    }
    const MATH_Vector from = PositionOf(current);
    // The dot product of two unit vectors is at least -1, so starting from -2 lets even a link
    // pointing straight backwards be chosen when there is no better one.
    float best = -2.0f;
    OBJ_GameObject* answer = nullptr;
    // The scan ends at the first empty target, so links stored after a gap are not considered.
    for (std::uint32_t i = 0; i < entry->subEntryCount && entry->subEntries[i].target; ++i)
    {
        const LST_LinkSubEntry& link = entry->subEntries[i];
        // One shared bit is enough: mask 6 accepts a link whose current word is 2. Mask 0 accepts
        // all links.
        if (mask != 0 && (link.current & static_cast<std::uint32_t>(mask)) == 0)
        {
            continue;
        }
        const MATH_Vector to = PositionOf(link.target);
        MATH_Vector v;
        MATH_Vec3Sub(&v, &to, &from);
        D3DXVec3Normalize(&v, &v);
        // Only the angle counts, not the length. With d = (0, -1, 0) and from at the origin, a
        // target at (0, -5, 0) scores 1 and one at (3, -4, 0) scores 0.8, so the first is chosen.
        // On a tie the earlier link stays.
        const float score = MATH_Vec3Dot(&d, &v);
        if (score > best)
        {
            best = score;
            answer = link.target;
        }
    }
    return answer;
}

OBJ_GameObject* Nearest(const LST_LinkEntry* entry)
{
    float best = kLargest;
    OBJ_GameObject* answer = nullptr;
    for (std::uint32_t i = 0; i < entry->subEntryCount; ++i)
    {
        // Compares the stored distances, which AI_Net_SetLinkDistance can change, and not the
        // objects' present positions. Equal distances keep the earlier link, and an entry without
        // links gives null.
        if (entry->subEntries[i].distance < best)
        {
            best = entry->subEntries[i].distance;
            answer = entry->subEntries[i].target;
        }
    }
    return answer;
}

// An index outside the entry, such as the -1 of a draw without links, gives null instead of
// reading past the array.
OBJ_GameObject* LinkTarget(const LST_LinkEntry* entry, std::int32_t index)
{
    return index >= 0 && static_cast<std::uint32_t>(index) < entry->subEntryCount ? entry->subEntries[index].target
                                                                                  : nullptr;
}
} // namespace

OBJ_GameObject* AI_Net_DerefNode(const LST_Pair* network)
{
    return network ? network->object : nullptr;
}

LST_Pair* AI_Net_GetFirstNode(const OBJ_GameObject* object)
{
    const LST_LinkTable* table = object && (object->identityFlags & OBJ_ID_LINK_TABLE) && object->extended
                                     ? object->extended->linkTable
                                     : nullptr;
    // The answer is the network of the object's first entry, not a linked object; AI_Net_DerefNode
    // turns it into one.
    return table && table->count > 0 ? table->entries[0].network : nullptr;
}

std::int32_t AI_Net_GetLinkData(const LST_Pair* network, const OBJ_GameObject* object)
{
    const LST_LinkEntry* entry = OBJ_Links_FindEntry(object, network);
    return entry ? static_cast<std::int32_t>(entry->subEntryCount) : 0;
}

OBJ_GameObject* AI_Net_GetPrevLinked(const void* ignored, const LST_Pair* network, const OBJ_GameObject* object)
{
    // Without an object there is nothing to search, and the network's own object is the answer.
    if (!object)
    {
        return AI_Net_DerefNode(network);
    }
    const LST_LinkEntry* entry = OBJ_Links_FindEntry(object, network);
    for (std::uint32_t i = 1; entry && entry->subEntries && i < entry->subEntryCount; ++i)
    {
        if (entry->subEntries[i].target == object)
        {
            return entry->subEntries[i - 1].target;
        }
    }
    return nullptr;
}

std::uint32_t AI_Net_GetLinkWord(const LST_Pair* network, const OBJ_GameObject* owner, const OBJ_GameObject* object)
{
    const LST_LinkSubEntry* link = LinkBetween(network, owner, object);
    // Current goes into the low half and initial into the high half: 3 and 1 give 0x00010003. A
    // result of 0 means no link or both words at 0; AI_Net_IsLinked tells these apart.
    return link ? link->current | static_cast<std::uint32_t>(link->initial) << 16 : 0;
}

std::uint32_t AI_Net_GetLinkWord3(const LST_Pair* network, const OBJ_GameObject* owner, const OBJ_GameObject* object)
{
    const LST_LinkSubEntry* link = LinkBetween(network, owner, object);
    // Packed in the same way but by bytes: current flags 0x05 and initial flags 0x01 give 0x0105.
    return link ? link->currentFlags | static_cast<std::uint32_t>(link->initialFlags) << 8 : 0;
}

std::int32_t AI_Net_GetLinkByte(const LST_Pair* network, const OBJ_GameObject* owner, const OBJ_GameObject* object)
{
    // Keeps the low byte, the current flags, and extends its sign: 0xFF comes out as -1, not 255.
    return static_cast<std::int8_t>(AI_Net_GetLinkWord3(network, owner, object) & 0xFF);
}

std::int32_t AI_Net_IsLinked(const LST_Pair* network, const OBJ_GameObject* owner, const OBJ_GameObject* object)
{
    return LinkBetween(network, owner, object) ? 1 : 0;
}

void AI_Net_SetLinkDistance(const LST_Pair* network, const OBJ_GameObject* a, const OBJ_GameObject* b, float distance)
{
    // When both objects link to each other, only the link stored on a changes and the one on b
    // keeps its old distance.
    if (LST_LinkSubEntry* link = EitherLink(network, a, b))
    {
        link->distance = distance;
    }
}

float AI_Net_GetLinkDistance(const LST_Pair* network, const OBJ_GameObject* a, const OBJ_GameObject* b)
{
    const LST_LinkSubEntry* link = EitherLink(network, a, b);
    // A missing link reads as 0.0, just like a link whose distance is 0.
    return link ? link->distance : 0.0f;
}

OBJ_GameObject* AI_Net_GetNextNode(const OBJ_GameObject* current, const LST_Pair* network, const OBJ_GameObject* owner,
                                   std::int32_t rule, std::int32_t index)
{
    if (!network)
    {
        return nullptr;
    }
    // Without an owner the walk is at its start, so the network's own object is given whatever the
    // rule is.
    if (!owner)
    {
        return network->object;
    }
    const LST_LinkEntry* entry = OBJ_Links_FindEntry(owner, network);
    if (!entry || !entry->subEntries)
    {
        return nullptr;
    }
    // The meaning of index depends on the rule: it is the bit mask of the links for rules 3 to 5,
    // the position of the link for rule 6, and unused for 0 to 2. Rules 3 to 5 also need current,
    // from whose position the directions are measured.
    switch (rule)
    {
    case 0:
        return LinkTarget(entry, 0);
    case 1:
        // The draw is made even for an entry without links, where it answers -1.
        return LinkTarget(entry, AI_Rand_Index(0, static_cast<std::int32_t>(entry->subEntryCount)));
    case 2:
        return Nearest(entry);
    case 3:
    case 4:
    case 5:
        return BestForDirection(entry, current, network, rule, index);
    case 6:
        return LinkTarget(entry, index);
    default:
        return nullptr;
    }
}

void AI_Net_Walk(const LST_Pair* network, OBJ_GameObject* start, bool (*visit)(OBJ_GameObject*, void*), void* context)
{
    // Children are stacked last first, so the first link is walked first and whole, as a recursion would.
    std::vector<OBJ_GameObject*> pending{start};
    while (!pending.empty())
    {
        OBJ_GameObject* next = pending.back();
        pending.pop_back();
        // Marking on leaving the stack, not on entering it, keeps the order of a recursion; an
        // object may be stacked twice but is visited once, which also ends loops. Nothing here
        // resets the marks, so objects marked before the call are skipped along with the links
        // behind them.
        if (!next || !WOR_MarkVisited(next))
        {
            continue;
        }
        // A false answer ends the whole walk, not just this branch.
        if (!visit(next, context))
        {
            return;
        }
        const LST_LinkTable* table =
            (next->identityFlags & OBJ_ID_LINK_TABLE) && next->extended ? next->extended->linkTable : nullptr;
        // Counting down puts the first link on top of the stack. If A links to B and C, and B to
        // D, then C is pushed before B and the visits run A, B, D, C.
        for (std::uint32_t e = table ? table->count : 0; e-- > 0;)
        {
            const LST_LinkEntry& entry = table->entries[e];
            for (std::uint32_t i = entry.network == network && entry.subEntries ? entry.subEntryCount : 0; i-- > 0;)
            {
                pending.push_back(entry.subEntries[i].target);
            }
        }
    }
}

// Writes the 32-bit addresses of the objects reached, beginning with the object itself, and
// returns the place after the last one written; the count is that pointer minus out.
std::uint32_t* AI_Net_CollectLinked(const LST_Pair* network, OBJ_GameObject* object, std::uint32_t* out,
                                    std::uint32_t* end)
{
    struct Output
    {
        std::uint32_t* at;
        std::uint32_t* end;
    } output{out, end};
    // The visitor writes before it checks for room, so an output without space must be turned away
    // first.
    if (!out || out >= end)
    {
        return out;
    }
    AI_Net_Walk(
        network, object,
        [](OBJ_GameObject* node, void* context)
        {
            auto* o = static_cast<Output*>(context);
            *o->at++ = ADDR32_FromPtr(node);
            // Stops the walk as soon as the output is full: with room for three, the walk A, B, D,
            // C leaves C out.
            return o->at < o->end;
        },
        &output);
    return output.at;
}
