// How a cinematic hands an enemy back and what floats it: the link test, the merge of the lent action,
// the per-key float table's two queries and the gravity kept in its key 4. Each is one body over a copy.
#pragma once

#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>

namespace scripts::common
{

// The variables a copy reaches of its running cinematic.
struct CinematicCopy
{
    ModelKey model{0};
    Var<ObjRef> link = kNone<ObjRef>;
    Var<std::int32_t> immediate = kNone<std::int32_t>;
    Var<std::int32_t> action = kNone<std::int32_t>;
    Var<ObjRef> source = kNone<ObjRef>;
};
// True unless an immediate cinematic's link had already ended; a running one is ended here.
void Cinematic_IsLinkEnded(const CinematicCopy& copy, ObjRef actor, std::int32_t* out);
// The lent action copied from its source's kit at its own index; a negative index merges nothing.
void Actions_Merge(const CinematicCopy& copy, ObjRef actor);

// The per-key float table's keys (four, in a row) and their current values.
struct FloatKeys
{
    ModelKey model{0};
    Run<std::int32_t> keys{};
    Array<float> values{};
};
// The key's current value, 0 for a key the table lacks.
void Player_Float_Get(const FloatKeys& table, ObjRef actor, float* out, std::int32_t key);
void Player_Float_Exists(const FloatKeys& table, ObjRef actor, std::int32_t* out, std::int32_t key);
// Gravity off: key 4 taken out of the table through the model's removal, then no gravity at all.
void Gravity_Disable(const FloatKeys& table, ObjRef actor, void (*remove)(ObjRef actor, std::int32_t key));
// The vertical gravity of key 4 while the table holds it; otherwise the gravity is left as it is.
void Gravity_Restore(const FloatKeys& table, ObjRef actor);

} // namespace scripts::common
