/*
 * Ends an enemy's cinematic link, merges the action lent to it and switches its gravity. The float
 * functions look a key up in a FloatKeys table and use its place as the index into the values, so
 * keys and values must keep the same order. The two gravity functions build on that lookup with
 * key 4, whose value is the vertical gravity.
 */
#include "scripts/enemies/common/common_cinematic.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <array>

namespace scripts::common
{
namespace
{
constexpr std::int32_t kGravityKey = 4;

// The key's index among the table's four keys, -1 when it has none (the list search over a run of the
// block, which has no array header).
std::int32_t IndexOf(const FloatKeys& table, const AI_Instance* self, std::int32_t key)
{
    std::array<std::int32_t, 4> keys{};
    // The search stops after the keys really copied, so a search for key 0 cannot match the
    // array's unfilled zeros.
    const std::size_t n = CopyRun(self, table.keys, std::span<std::int32_t>(keys));
    const auto end = keys.begin() + static_cast<std::ptrdiff_t>(n);
    const auto it = std::find(keys.begin(), end, key);
    return it == end ? -1 : static_cast<std::int32_t>(it - keys.begin());
}
} // namespace

void Cinematic_IsLinkEnded(const CinematicCopy& copy, ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    *out = 1;
    // A link removed meanwhile counts as none.
    const ObjRef link = Get(self, copy.link);
    if (Get(self, copy.immediate) == 0 || !ObjectOf(link))
    {
        return;
    }
    std::int32_t ended = 0;
    Enemies_CinematicLink::fni_IsEnded(link, &ended);
    if (ended != 0)
    {
        *out = 0;
        return;
    }
    // Reached only with a link that has not ended yet. It is ended here while the answer stays 1,
    // so this call does more than ask.
    Enemies_CinematicLink::fn_End(link);
}

void Actions_Merge(const CinematicCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* source = ObjectOf(Get(self, copy.source));
    if (!source)
    {
        return;
    }
    const std::int32_t action = Get(self, copy.action);
    if (action < 0)
    {
        Diag_Hook("Action To merge is Invalid", {static_cast<float>(action)});
        return;
    }
    AI_Act_CopyActionsFrom(frame.object(), source, action, action);
}

void Player_Float_Get(const FloatKeys& table, ObjRef actor, float* out, std::int32_t key)
{
    Procedure frame(actor, table.model);
    const std::int32_t i = IndexOf(table, frame.instance(), key);
    *out = i < 0 ? 0.0f : GetAt(frame.instance(), table.values, i);
}

void Player_Float_Exists(const FloatKeys& table, ObjRef actor, std::int32_t* out, std::int32_t key)
{
    Procedure frame(actor, table.model);
    *out = IndexOf(table, frame.instance(), key) >= 0 ? 1 : 0;
}

void Gravity_Disable(const FloatKeys& table, ObjRef actor, void (*remove)(ObjRef actor, std::int32_t key))
{
    Procedure frame(actor, table.model);
    if (!frame.instance())
    {
        return;
    }
    std::int32_t held = 0;
    // Asked first so that the removal runs only for a key the table holds; remove must then be a
    // valid function.
    Player_Float_Exists(table, actor, &held, kGravityKey);
    if (held != 0)
    {
        remove(actor, kGravityKey);
    }
    const MATH_Vector none{};
    AI_Dyn_SetGravity(frame.object(), &none);
}

void Gravity_Restore(const FloatKeys& table, ObjRef actor)
{
    Procedure frame(actor, table.model);
    // Player_Float_Get gives 0 for a missing key, which would be set as zero gravity. Testing for
    // the key first keeps the current gravity instead.
    if (!frame.instance() || IndexOf(table, frame.instance(), kGravityKey) < 0)
    {
        return;
    }
    float z = 0.0f;
    Player_Float_Get(table, actor, &z, kGravityKey);
    const MATH_Vector gravity{0.0f, 0.0f, z};
    AI_Dyn_SetGravity(frame.object(), &gravity);
}

} // namespace scripts::common
