/*
 * Builds link networks in engine memory and searches them with a plain reference algorithm. Nodes
 * come first, then a network record, then the tables that tie a node to its targets within that
 * network. The search reads those same tables through the engine's entry lookup, so its result can
 * be compared with another search over the same objects.
 */
#include "tests/support/link_network.h"

#include "engine/base/vec3.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"

#include <algorithm>

OBJ_GameObject* NetNode(float x, float y, float z)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    const MATH_Vector p = {x, y, z};
    MATH_SetTranslation(object->matrices, &p);
    return object;
}

void NetSetLinks(OBJ_GameObject* owner, const std::vector<NetEntry>& entries)
{
    auto* table = static_cast<LST_LinkTable*>(OBJ_AllocZeroed(sizeof(LST_LinkTable)));
    table->count = static_cast<std::uint32_t>(entries.size());
    table->entries = static_cast<LST_LinkEntry*>(OBJ_AllocZeroed(sizeof(LST_LinkEntry) * entries.size()));
    for (std::size_t e = 0; e < entries.size(); ++e)
    {
        LST_LinkEntry& entry = table->entries[e];
        entry.network = entries[e].network;
        entry.subEntryCount = static_cast<std::uint32_t>(entries[e].links.size());
        // The extra zeroed sub-entry keeps the allocation size above zero for an entry without
        // links; the count above leaves it out.
        entry.subEntries =
            static_cast<LST_LinkSubEntry*>(OBJ_AllocZeroed(sizeof(LST_LinkSubEntry) * (entries[e].links.size() + 1)));
        for (std::size_t i = 0; i < entries[e].links.size(); ++i)
        {
            const NetLink& l = entries[e].links[i];
            entry.subEntries[i] = {l.current, l.initial, l.distance, l.target, l.currentFlags, l.initialFlags, 0};
        }
    }
    // The flag and the table pointer are set together, as the flag marks the object as having a
    // link table.
    owner->identityFlags |= OBJ_ID_LINK_TABLE;
    owner->extended->linkTable = table;
}

LST_Pair* NetNewNetwork(OBJ_GameObject* root)
{
    auto* network = static_cast<LST_Pair*>(OBJ_AllocZeroed(sizeof(LST_Pair)));
    network->object = root;
    return network;
}

std::vector<OBJ_GameObject*> NetLiteralPath(const LST_Pair* network, OBJ_GameObject* start, const OBJ_GameObject* goal)
{
    struct Item
    {
        OBJ_GameObject* node;
        float cost;
        int predecessor;
    };
    std::vector<Item> open{{start, 0.0f, -1}};
    std::vector<Item> closed;
    while (!open.empty())
    {
        std::size_t taken = 0;
        for (std::size_t i = 1; i < open.size(); ++i)
        {
            // The strict comparison keeps the earliest of equal costs: with 5, 3, 3 the entry at
            // index 1 is taken.
            taken = open[i].cost < open[taken].cost ? i : taken;
        }
        const Item current = open[taken];
        closed.push_back(current);
        // The last entry fills the gap, so taking A from A, B, C leaves C, B. This order decides
        // later ties and so which of two equally cheap paths is returned.
        open[taken] = open.back();
        open.pop_back();
        if (current.node == goal)
        {
            std::vector<OBJ_GameObject*> path;
            // Predecessors are indices into the closed array, which only grows, so they stay
            // valid. The walk ends at the start node's -1; when start and goal are the same, the
            // path is that one node.
            for (int i = static_cast<int>(closed.size()) - 1; i >= 0;
                 i = closed[static_cast<std::size_t>(i)].predecessor)
            {
                path.push_back(closed[static_cast<std::size_t>(i)].node);
            }
            return path;
        }
        const LST_LinkEntry* entry = OBJ_Links_FindEntry(current.node, network);
        for (std::uint32_t l = 0; entry && l < entry->subEntryCount; ++l)
        {
            const LST_LinkSubEntry& link = entry->subEntries[l];
            const float cost = current.cost + link.distance;
            const auto same = [&](const Item& item) { return item.node == link.target; };
            // A closed node is not opened again, even if this link would reach it at a lower cost.
            if (std::any_of(closed.begin(), closed.end(), same))
            {
                continue;
            }
            const auto at = std::find_if(open.begin(), open.end(), same);
            if (at == open.end())
            {
                // The current node was just appended to the closed array, so its index is the size
                // less one. A cheaper route to an open node overwrites that entry in place and
                // keeps its position for ties.
                open.push_back({link.target, cost, static_cast<int>(closed.size()) - 1});
            }
            else if (cost < at->cost)
            {
                *at = {link.target, cost, static_cast<int>(closed.size()) - 1};
            }
        }
    }
    return {};
}
