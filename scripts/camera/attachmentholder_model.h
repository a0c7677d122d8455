// The attachment holder: two objects held on bones of an owner with their local axes, and up to six
// objects it owns, made from its templates by the player's creation function.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"

namespace scripts::AttachmentHolder
{

inline constexpr std::uint32_t kInitKey = 0x3200E5AA;
inline constexpr std::uint32_t kDestroyKey = 0x13019149;
// The player's function that makes the owned objects from the templates.
inline constexpr std::uint32_t kCreateOwnedKey = 0x1301914C;
inline constexpr std::uint32_t kHeldCount = 2;
inline constexpr std::uint32_t kOwnedCount = 6;

inline constexpr VarRow kVars[] = {
    {"mao_Held", type::Object, 0, Storage::AiArray, kHeldCount},
    {"mao_Owned", type::Object, 12, Storage::AiArray, kOwnedCount},
    {"mao_OwnedTemplate", type::Object, 40, Storage::AiArray, kOwnedCount},
    {"mav_HeldAxisX", type::Vector, 68, Storage::AiArray, kHeldCount},
    {"mav_HeldAxisY", type::Vector, 96, Storage::AiArray, kHeldCount},
    {"mav_HeldAxisZ", type::Vector, 124, Storage::AiArray, kHeldCount},
};
inline constexpr std::uint32_t kBlockSize = 152;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "default axes, empty owned slots, hidden; the creation function on track 2 (event 5)"},
    {kDestroyKey, "destroys the owned objects (event 6)"},
};

inline constexpr ModelDescription kModel = {
    .name = "AttachmentHolder",
    .key = kOwnKeyFirst + 0x2C4,
    .variablesKey = kOwnVariablesFirst + 0x2C4,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, 0, kInitKey, kDestroyKey}},
};

} // namespace scripts::AttachmentHolder
