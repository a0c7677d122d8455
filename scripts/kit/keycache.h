// The per-function caches of resolved archive keys. A cache belongs to one compiled function (all its
// instances share it) and is filled again on the first call after the world generation moved.
#pragma once

#include "engine/ai/aiscript.h"
#include "scripts/kit/objref.h"

#include <cstddef>
#include <cstdint>

struct AI_Function;

namespace scripts
{

struct KeySpec
{
    std::uint32_t type;
    std::uint32_t key;
};

// The checked fill of one slot: functions (39), objects (40) and models (42) give 0 for a key that the
// archive lacks or has not loaded; 1, 2 and the universe stay as the resolver gives them; every other
// type keeps the resolver's answer.
std::uint32_t ResolveChecked(const KeySpec& spec);
// Slots filled since the process started (tests compare it before and after).
std::uint64_t KeyFillCount();

template <std::size_t N> class KeyCache
{
public:
    explicit KeyCache(const KeySpec (&specs)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
        {
            m_specs[i] = specs[i];
        }
    }
    // Fills the slots when the generation moved since the last fill; true then, so that the caller can
    // derive its own values at the same time.
    bool Refresh()
    {
        if (!AI_NeedsResolve(&m_stamp))
        {
            return false;
        }
        for (std::size_t i = 0; i < N; ++i)
        {
            m_slots[i] = ResolveChecked(m_specs[i]);
        }
        return true;
    }
    std::uint32_t operator[](std::size_t i) const { return m_slots[i]; }
    OBJ_GameObject* Object(std::size_t i) const { return ObjectOf(m_slots[i]); }
    AI_Function* Function(std::size_t i) const { return ADDR32_ToPtrAs<AI_Function>(m_slots[i]); }

private:
    KeySpec m_specs[N] = {};
    std::uint32_t m_slots[N] = {};
    std::uint32_t m_stamp = 0xFFFFFFFFu;
};

} // namespace scripts
