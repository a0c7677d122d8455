// Modifiers of any type id built by hand and appended to an object's list: the natives of the types that
// no loaded object holds are run on them. The test owns the data records; the nodes live as long as this.
#pragma once

#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"

#include <cstdint>
#include <deque>

class HandModifiers
{
public:
    MDF_Modifier* Add(OBJ_GameObject* object, std::uint32_t type, void* data = nullptr, std::uint32_t flags = 0)
    {
        m_entries.push_back({});
        m_entries.back().id = type;
        m_modifiers.push_back({});
        MDF_Modifier* m = &m_modifiers.back();
        m->type = &m_entries.back();
        m->flags = flags;
        m->data = data;
        m->owner = object;
        MDF_Modifier** slot = &object->extended->modifiers;
        while (*slot)
        {
            m->previous = *slot;
            slot = &(*slot)->next;
        }
        *slot = m;
        return m;
    }

private:
    std::deque<MDF_TypeEntry> m_entries;
    std::deque<MDF_Modifier> m_modifiers;
};
