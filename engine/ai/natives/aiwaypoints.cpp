#include "engine/ai/natives/aiwaypoints.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiarrayref.h"
#include "engine/ai/natives/ainet.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/worldload.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace
{
// The largest cost an open entry may have and still be taken (the float whose bits are 0x7F7FFFF8).
constexpr float kCostBound = 3.4028220e38f;
constexpr float kNever = std::numeric_limits<float>::infinity();
// The AI type of network references: a reference to a loaded item.
constexpr int kTypeNetwork = 9;
constexpr std::int32_t kFirstCapacity = 1024;

MATH_Vector PositionOf(const OBJ_GameObject* object)
{
    const float* t = object->matrices[0].m[3];
    return {t[0], t[1], t[2]};
}

// A work array from the engine allocator that grows by doubling; freed with the search.
template <typename T> class WorkArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    WorkArray() = default;
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;
    ~WorkArray() { MEM_Free(m_items); }

    T& operator[](std::int32_t i) { return m_items[i]; }
    const T& operator[](std::int32_t i) const { return m_items[i]; }
    std::int32_t Size() const { return m_size; }
    std::int32_t Capacity() const { return m_capacity; }
    // Makes room for at least n items; true when the storage moved or grew.
    bool Reserve(std::int32_t n)
    {
        if (n <= m_capacity)
        {
            return false;
        }
        std::int32_t capacity = m_capacity ? m_capacity : kFirstCapacity;
        while (capacity < n)
        {
            capacity *= 2;
        }
        m_items = static_cast<T*>(
            MEM_GetDefaultAllocator()->ReallocOrThrow(m_items, sizeof(T) * static_cast<std::size_t>(capacity)));
        m_capacity = capacity;
        return true;
    }
    void Push(const T& item)
    {
        Reserve(m_size + 1);
        m_items[m_size++] = item;
    }
    void Pop() { --m_size; }
    void Swap(WorkArray& other)
    {
        std::swap(m_items, other.m_items);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    T* m_items = nullptr;
    std::int32_t m_size = 0;
    std::int32_t m_capacity = 0;
};

struct Entry
{
    OBJ_GameObject* node;
    float cost;
    std::int32_t predecessor; // closed index of the node it was reached from, -1 for the start
    std::int32_t slot;        // the node's slot in the search's node index
};

// The float's bits as an unsigned number in the floats' order (-0 taken as +0, which it equals).
constexpr std::uint32_t OrderedBits(float cost)
{
    const auto bits = std::bit_cast<std::uint32_t>(cost + 0.0f);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}
constexpr std::uint32_t kNeverBits = OrderedBits(kNever);

// The open list in the order the search keeps it (an entry taken is replaced by the last one), with a
// four-way heap over its positions keyed by (cost, position): its top is exactly the first smallest cost a
// scan in array order finds. Costs that are not below the bound (or not numbers) are never taken. A key is
// one 64-bit word, the cost's bits turned so that they order as the floats do above the position, so that
// sifting compares integers and reads no entry.
class OpenList
{
public:
    std::int32_t Size() const { return m_entries.Size(); }
    const Entry& operator[](std::int32_t i) const { return m_entries[i]; }

    std::int32_t Add(const Entry& entry)
    {
        const std::int32_t position = m_entries.Size();
        m_entries.Push(entry);
        m_heap.Push(KeyOf(entry.cost, position));
        m_slot.Push(position);
        Up(position);
        return position;
    }

    void SetSlot(std::int32_t position, std::int32_t slot) { m_entries[position].slot = slot; }

    void Lower(std::int32_t position, float cost, std::int32_t predecessor)
    {
        m_entries[position].cost = cost;
        m_entries[position].predecessor = predecessor;
        const std::int32_t at = m_slot[position];
        m_heap[at] = KeyOf(cost, position);
        Up(at);
    }

    // The first smallest entry below the bound; -1 when no entry can be taken.
    std::int32_t Smallest() const
    {
        return m_heap.Size() && (m_heap[0] >> 32) != kNeverBits ? PositionOf(m_heap[0]) : -1;
    }

    // Removes the smallest entry (at the position) by moving the last entry into its place; the moved
    // entry, or null.
    const Entry* Remove(std::int32_t position)
    {
        const std::int32_t last = m_entries.Size() - 1;
        // Out of the heap: the heap's last item takes the top, and sinks.
        const std::uint64_t tail = m_heap[m_heap.Size() - 1];
        m_heap.Pop();
        if (m_heap.Size() > 0 && PositionOf(tail) != position)
        {
            Place(0, tail);
            Down(0);
        }
        if (position == last)
        {
            m_entries.Pop();
            m_slot.Pop();
            return nullptr;
        }
        // The last entry's key falls from (cost, last) to (cost, position): it can only rise.
        m_entries[position] = m_entries[last];
        const std::int32_t at = m_slot[last];
        m_entries.Pop();
        m_slot.Pop();
        Place(at, (m_heap[at] & ~kPositionMask) | static_cast<std::uint32_t>(position));
        Up(at);
        return &m_entries[position];
    }

private:
    static constexpr std::uint64_t kPositionMask = 0xFFFFFFFFu;
    static constexpr int kWays = 4;

    static std::uint64_t KeyOf(float cost, std::int32_t position)
    {
        return std::uint64_t{OrderedBits(cost < kCostBound ? cost : kNever)} << 32 |
               static_cast<std::uint32_t>(position);
    }
    static std::int32_t PositionOf(std::uint64_t key) { return static_cast<std::int32_t>(key & kPositionMask); }

    void Place(std::int32_t at, std::uint64_t key)
    {
        m_heap[at] = key;
        m_slot[PositionOf(key)] = at;
    }

    void Up(std::int32_t at)
    {
        const std::uint64_t key = m_heap[at];
        while (at > 0)
        {
            const std::int32_t parent = (at - 1) / kWays;
            if (key >= m_heap[parent])
            {
                break;
            }
            Place(at, m_heap[parent]);
            at = parent;
        }
        Place(at, key);
    }

    void Down(std::int32_t at)
    {
        const std::int32_t size = m_heap.Size();
        const std::uint64_t key = m_heap[at];
        for (;;)
        {
            const std::int32_t first = kWays * at + 1;
            if (first >= size)
            {
                break;
            }
            std::int32_t child = first;
            for (std::int32_t c = first + 1; c < std::min(first + kWays, size); ++c)
            {
                child = m_heap[c] < m_heap[child] ? c : child;
            }
            if (m_heap[child] >= key)
            {
                break;
            }
            Place(at, m_heap[child]);
            at = child;
        }
        Place(at, key);
    }

    WorkArray<Entry> m_entries;
    WorkArray<std::uint64_t> m_heap;
    WorkArray<std::int32_t> m_slot; // per position, its place in the heap
};

// Where each node of a search stands, by node: open addressing over the engine allocator, grown to keep
// it at most half full. The open entries keep their node's slot, so that only a link's target is looked up.
class NodeIndex
{
public:
    // Room for a couple of thousand nodes at once: a growth in the middle of a search rehashes every slot
    // and finds every open entry's again.
    NodeIndex() { Grow(4 * kFirstCapacity); }

    // The node's slot: its own, or the empty one it would take.
    std::int32_t Probe(const OBJ_GameObject* node) const
    {
        const std::uint64_t mask = static_cast<std::uint64_t>(m_slots.Capacity()) - 1;
        std::uint64_t i = (reinterpret_cast<std::uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
        while (m_slots[static_cast<std::int32_t>(i)].node && m_slots[static_cast<std::int32_t>(i)].node != node)
        {
            i = (i + 1) & mask;
        }
        return static_cast<std::int32_t>(i);
    }
    bool Holds(std::int32_t slot) const { return m_slots[slot].node != nullptr; }
    std::int32_t& Value(std::int32_t slot) { return m_slots[slot].value; }

    // Gives the node (without a slot yet) the empty slot that Probe found for it, and its value; the slot
    // it holds. A growth moves every slot: the open entries get their nodes' new ones.
    std::int32_t Insert(std::int32_t slot, const OBJ_GameObject* node, std::int32_t value, OpenList& open)
    {
        if (2 * (m_used + 1) > m_slots.Capacity())
        {
            Grow(2 * m_slots.Capacity());
            for (std::int32_t i = 0; i < open.Size(); ++i)
            {
                open.SetSlot(i, Probe(open[i].node));
            }
            slot = Probe(node);
        }
        ++m_used;
        m_slots[slot] = {node, value};
        return slot;
    }

private:
    struct Slot
    {
        const OBJ_GameObject* node;
        std::int32_t value;
    };

    void Grow(std::int32_t capacity)
    {
        WorkArray<Slot> old;
        old.Swap(m_slots);
        m_slots.Reserve(capacity);
        std::memset(&m_slots[0], 0, sizeof(Slot) * static_cast<std::size_t>(m_slots.Capacity()));
        for (std::int32_t i = 0; i < old.Capacity(); ++i)
        {
            if (old[i].node)
            {
                m_slots[Probe(old[i].node)] = old[i];
            }
        }
    }

    WorkArray<Slot> m_slots;
    std::int32_t m_used = 0;
};

std::uint16_t ExtendedBits(const OBJ_GameObject* object)
{
    return object && object->extended ? object->extended->extendedBits : 0;
}

// Writes the path that ends at the closed entry, goal first, keeping its start-side part when it is
// longer than the room.
std::int32_t WritePath(const WorkArray<Entry>& closed, std::int32_t last, std::uint32_t* path, std::int32_t capacity)
{
    std::int32_t length = 0;
    for (std::int32_t i = last; i >= 0; i = closed[i].predecessor)
    {
        ++length;
    }
    std::int32_t skip = std::max(0, length - capacity);
    std::int32_t written = 0;
    for (std::int32_t i = last; i >= 0; i = closed[i].predecessor)
    {
        if (skip > 0)
        {
            --skip;
            continue;
        }
        path[written++] = ADDR32_FromPtr(closed[i].node);
    }
    return written;
}

LST_Pair* TakeNetwork()
{
    return ADDR32_ToPtrAs<LST_Pair>(static_cast<std::uint32_t>(AI_Stack_TakeInt()));
}

MATH_Vector PointOf(const OBJ_GameObject* object)
{
    return object && object->matrices ? PositionOf(object) : MATH_Vector{0.0f, 0.0f, 0.0f};
}

struct Pair
{
    LST_Pair* network;
    OBJ_GameObject* from;
    OBJ_GameObject* to;
};

Pair TakePair()
{
    Pair p;
    p.to = AI_Stack_TakeObject();
    p.from = AI_Stack_TakeObject();
    p.network = TakeNetwork();
    return p;
}

LST_LinkSubEntry* LinkOf(const Pair& p)
{
    return OBJ_Links_FindSubEntry(OBJ_Links_FindEntry(p.from, p.network), p.to);
}

AI_Word PushObject(AI_Node* node, OBJ_GameObject* object)
{
    AI_Stack_PushObject(object);
    return AI_Next(node);
}

AI_Word PushInt(AI_Node* node, std::int32_t value)
{
    AI_Stack_PushInt(value);
    return AI_Next(node);
}

AI_Word GetNextNode(AI_Node* node)
{
    OBJ_GameObject* me = AI_TakeTarget();
    const std::int32_t option = AI_Stack_TakeInt();
    const std::int32_t rule = AI_Stack_TakeInt();
    OBJ_GameObject* from = AI_Stack_TakeObject();
    const LST_Pair* network = TakeNetwork();
    return PushObject(node, AI_Net_GetNextNode(me, network, from, rule, option));
}

AI_Word CollectNodes(AI_Node* node)
{
    const AI_ArrayRef nodes = AI_Stack_TakeArray();
    OBJ_GameObject* start = AI_Stack_TakeObject();
    const LST_Pair* network = TakeNetwork();
    return PushInt(node, AI_Net_CollectNodes(network, start, nodes.words, nodes.capacity));
}

OBJ_GameObject* Nearest(const OBJ_GameObject* me, const LST_Pair* network, std::uint32_t required,
                        std::uint32_t excluded, std::int32_t selector, OBJ_GameObject* exclude,
                        std::int32_t excludeCount)
{
    if (!network)
    {
        return nullptr;
    }
    const MATH_Vector point = PointOf(me);
    WOR_ClearVisitedTable();
    OBJ_GameObject* best = AI_Net_SearchNearest(network, network->object, &point, required, excluded, selector,
                                                &exclude, std::clamp(excludeCount, 0, 1));
    WOR_ClearVisitedTable();
    return best;
}

AI_Word FindNearestNode(AI_Node* node)
{
    OBJ_GameObject* me = AI_TakeTarget();
    const std::int32_t c = AI_Stack_TakeInt();
    const std::int32_t b = AI_Stack_TakeInt();
    const std::int32_t a = AI_Stack_TakeInt();
    const LST_Pair* network = TakeNetwork();
    return PushObject(
        node, Nearest(me, network, static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), c, nullptr, 0));
}

AI_Word FindNearestNodeExcept(AI_Node* node)
{
    OBJ_GameObject* me = AI_TakeTarget();
    const std::int32_t exclude = AI_Stack_TakeInt();
    OBJ_GameObject* excluded = AI_Stack_TakeObject();
    const std::int32_t c = AI_Stack_TakeInt();
    const std::int32_t b = AI_Stack_TakeInt();
    const std::int32_t a = AI_Stack_TakeInt();
    const LST_Pair* network = TakeNetwork();
    return PushObject(
        node, Nearest(me, network, static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), c, excluded, exclude));
}

AI_Word FindPath(AI_Node* node)
{
    OBJ_GameObject* me = AI_TakeTarget();
    OBJ_GameObject* goal = AI_Stack_TakeObject();
    OBJ_GameObject* start = AI_Stack_TakeObject();
    const AI_ArrayRef path = AI_Stack_TakeArray();
    const LST_Pair* network = TakeNetwork();
    return PushInt(node, AI_Net_FindPath(me, network, path.words, path.capacity, start, goal));
}

AI_Word ChangeLinkFlags(AI_Node* node)
{
    const auto clear = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    const auto set = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    if (LST_LinkSubEntry* link = LinkOf(TakePair()))
    {
        link->current = static_cast<std::uint16_t>(set | (link->current & ~clear));
    }
    return AI_Next(node);
}

AI_Word GetLinkWord(AI_Node* node)
{
    const Pair p = TakePair();
    return PushInt(node, static_cast<std::int32_t>(AI_Net_GetLinkWord(p.network, p.from, p.to) & 0xFFFF));
}

AI_Word GetFirstNode(AI_Node* node)
{
    const std::uint32_t network = ADDR32_FromPtr(AI_Net_GetFirstNode(AI_TakeTarget()));
    AI_Stack_PushTyped(&network, kTypeNetwork);
    return AI_Next(node);
}

AI_Word ChangeLinkByte(AI_Node* node)
{
    const auto clear = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    const auto set = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    if (LST_LinkSubEntry* link = LinkOf(TakePair()))
    {
        link->currentFlags = static_cast<std::uint8_t>(set | (link->currentFlags & ~clear));
    }
    return AI_Next(node);
}

AI_Word GetLinkByte(AI_Node* node)
{
    const Pair p = TakePair();
    return PushInt(node, AI_Net_GetLinkByte(p.network, p.from, p.to));
}

AI_Word DerefNode(AI_Node* node)
{
    return PushObject(node, AI_Net_DerefNode(TakeNetwork()));
}

AI_Word GetLinkData(AI_Node* node)
{
    OBJ_GameObject* object = AI_Stack_TakeObject();
    return PushInt(node, AI_Net_GetLinkData(TakeNetwork(), object));
}

AI_Word SetLinkCost(AI_Node* node)
{
    const float cost = AI_Stack_TakeFloat();
    const Pair p = TakePair();
    AI_Net_SetLinkDistance(p.network, p.from, p.to, cost);
    return AI_Next(node);
}

AI_Word GetLinkCost(AI_Node* node)
{
    const Pair p = TakePair();
    AI_Stack_PushFloat(AI_Net_GetLinkDistance(p.network, p.from, p.to));
    return AI_Next(node);
}

AI_Word GetPrevNode(AI_Node* node)
{
    OBJ_GameObject* me = AI_TakeTarget();
    OBJ_GameObject* object = AI_Stack_TakeObject();
    return PushObject(node, AI_Net_GetPrevLinked(me, TakeNetwork(), object));
}

AI_Word HasLink(AI_Node* node)
{
    const Pair p = TakePair();
    return PushInt(node, AI_Net_IsLinked(p.network, p.from, p.to));
}
} // namespace

OBJ_GameObject* AI_Net_SearchNearest(const LST_Pair* network, OBJ_GameObject* node, const MATH_Vector* point,
                                     std::uint32_t required, std::uint32_t excluded, std::int32_t selector,
                                     OBJ_GameObject* const* excludedNodes, std::int32_t excludedCount)
{
    struct Search
    {
        const MATH_Vector* point;
        std::uint32_t required, excluded;
        std::int32_t selector;
        OBJ_GameObject* const* excludedNodes;
        std::int32_t excludedCount;
        OBJ_GameObject* best;
        float bestDistance;
    } search{point, required, excluded, selector, excludedNodes, excludedCount, nullptr, 0.0f};
    AI_Net_Walk(
        network, node,
        [](OBJ_GameObject* candidate, void* context)
        {
            auto* s = static_cast<Search*>(context);
            OBJ_GameObject* const* end = s->excludedNodes + std::max(0, s->excludedCount);
            if (std::find(s->excludedNodes, end, candidate) != end ||
                !AI_Obj_MatchFlags(candidate, s->required, s->excluded, s->selector) || !candidate->matrices)
            {
                return true;
            }
            const MATH_Vector p = PositionOf(candidate);
            const float dx = p.x - s->point->x, dy = p.y - s->point->y, dz = p.z - s->point->z;
            const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (!s->best || distance < s->bestDistance)
            {
                s->best = candidate;
                s->bestDistance = distance;
            }
            return true;
        },
        &search);
    return search.best;
}

std::int32_t AI_Net_FindPath(const OBJ_GameObject* object, const LST_Pair* network, std::uint32_t* path,
                             std::int32_t capacity, OBJ_GameObject* start, OBJ_GameObject* goal)
{
    if (!network || !start || !path || capacity <= 0)
    {
        return 0;
    }
    const std::uint16_t usable = ExtendedBits(object);
    OpenList open;
    WorkArray<Entry> closed;
    // Where each node stands: an open position (0 and up) or a closed index (-1 - index).
    NodeIndex where;
    open.Add({start, 0.0f, -1, where.Insert(where.Probe(start), start, 0, open)});
    for (;;)
    {
        const std::int32_t taken = open.Smallest();
        if (taken < 0)
        {
            return 0;
        }
        const Entry current = open[taken];
        const std::int32_t closedIndex = closed.Size();
        closed.Push(current);
        where.Value(current.slot) = -1 - closedIndex;
        if (const Entry* moved = open.Remove(taken))
        {
            where.Value(moved->slot) = taken;
        }
        if (current.node == goal)
        {
            return WritePath(closed, closedIndex, path, capacity);
        }
        const LST_LinkEntry* entry = OBJ_Links_FindEntry(current.node, network);
        for (std::uint32_t i = 0; entry && entry->subEntries && i < entry->subEntryCount; ++i)
        {
            const LST_LinkSubEntry& link = entry->subEntries[i];
            if ((link.current != 0 && (link.current & usable) == 0) || !link.target)
            {
                continue;
            }
            const float cost = current.cost + link.distance;
            const std::int32_t slot = where.Probe(link.target);
            if (!where.Holds(slot))
            {
                const std::int32_t position = open.Size();
                open.Add({link.target, cost, closedIndex, where.Insert(slot, link.target, position, open)});
            }
            else if (const std::int32_t at = where.Value(slot); at >= 0 && cost < open[at].cost)
            {
                open.Lower(at, cost, closedIndex);
            }
        }
        if (open.Size() == 0)
        {
            return 0;
        }
    }
}

std::int32_t AI_Net_CollectNodes(const LST_Pair* network, OBJ_GameObject* start, std::uint32_t* nodes,
                                 std::int32_t capacity)
{
    if (!network || !nodes || capacity <= 0)
    {
        return 0;
    }
    WOR_ClearVisitedTable();
    const std::uint32_t* end = AI_Net_CollectLinked(network, start ? start : network->object, nodes, nodes + capacity);
    WOR_ClearVisitedTable();
    return static_cast<std::int32_t>(end - nodes);
}

const AI_NativeRow AI_WaypointRows[] = {
    {9500, GetNextNode},
    {9501, CollectNodes},
    {9502, FindNearestNode},
    {9503, FindPath},
    {9504, ChangeLinkFlags},
    {9505, GetLinkWord},
    {9506, FindNearestNodeExcept},
    {9507, GetFirstNode},
    {9508, ChangeLinkByte},
    {9509, GetLinkByte},
    {9510, DerefNode},
    {9511, GetLinkData},
    {9512, SetLinkCost},
    {9513, GetLinkCost},
    {9514, GetPrevNode},
    {9515, HasLink},
};
const std::size_t AI_WaypointRowCount = sizeof AI_WaypointRows / sizeof AI_WaypointRows[0];
