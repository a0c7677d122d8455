// A model's behaviours by their archive keys, for the models that keep them in no variable: the function
// of one (null while its key names nothing), whether the current instance's track 2 runs it, and track 2
// of the current instance switched to it.
#pragma once

#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"

#include <cstddef>
#include <cstdint>

namespace scripts::common
{

template <std::size_t N> class BehaviourKeys
{
public:
    explicit BehaviourKeys(const std::uint32_t (&keys)[N]) : m_cache(Specs(keys).specs) {}
    AI_Function* Function(std::size_t behaviour)
    {
        m_cache.Refresh();
        return behaviour < N ? m_cache.Function(behaviour) : nullptr;
    }
    bool Runs(std::size_t behaviour)
    {
        const AI_Function* function = Function(behaviour);
        return function && AI_Flow_GetTrackFunction(kTrack) == function;
    }
    void SwitchTo(std::size_t behaviour) { AI_Flow_SwitchTrack(kTrack, Function(behaviour)); }

private:
    static constexpr int kTrack = 2;
    struct SpecList
    {
        KeySpec specs[N];
    };
    static SpecList Specs(const std::uint32_t (&keys)[N])
    {
        SpecList list{};
        for (std::size_t i = 0; i < N; ++i)
        {
            list.specs[i] = {type::Function, keys[i]};
        }
        return list;
    }
    KeyCache<N> m_cache;
};

} // namespace scripts::common
