#include "tests/support/link_network.h"

#include "engine/base/vec3.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"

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
        entry.subEntries = static_cast<LST_LinkSubEntry*>(
            OBJ_AllocZeroed(sizeof(LST_LinkSubEntry) * (entries[e].links.size() + 1)));
        for (std::size_t i = 0; i < entries[e].links.size(); ++i)
        {
            const NetLink& l = entries[e].links[i];
            entry.subEntries[i] = {l.current, l.initial, l.distance, l.target, l.currentFlags, l.initialFlags, 0};
        }
    }
    owner->identityFlags |= OBJ_ID_LINK_TABLE;
    owner->extended->linkTable = table;
}

LST_Pair* NetNewNetwork(OBJ_GameObject* root)
{
    auto* network = static_cast<LST_Pair*>(OBJ_AllocZeroed(sizeof(LST_Pair)));
    network->object = root;
    return network;
}
