// The hurt message's bit fields, unpacked into the variables a family keeps them in.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/description.h"

#include <array>
#include <cstdint>
#include <optional>

namespace scripts::common
{

// The ten fields in their order in the message's two words: of the first, bits 0-3, 4-7, 8-10, 11-13 (the
// direction), 14-15 and 19-20; of the second, bits 0-3, 16-18, 19-20 and 21-22. A field a family keeps no
// variable for is not stored.
using HurtFieldVars = std::array<std::optional<Var<std::int32_t>>, 10>;
inline constexpr std::size_t kHurtDirectionField = 3;

void Hurt_StoreFields(AI_Instance* self, const HurtFieldVars& into, const AI_Message& message);

} // namespace scripts::common
