// Compiled twice by the build's compile-fail check (check.cmake): as it stands it must compile, and with
// TVM_UNKNOWN_NAME defined it must not, since a handle naming a variable that its description lacks stops
// the build.
#include "scripts/kit/description.h"

#include <cstdint>

namespace
{
using namespace scripts;

constexpr VarRow kRows[] = {
    {"mi_Count", type::Int, 0},
    {"mf_Speed", type::Float, 4},
    {"mai_Slots", type::Int, 8, Storage::AiArray, 3},
};
constexpr std::span<const VarRow> kVars = kRows;

constexpr auto mi_Count = VarOf<std::int32_t>(kVars, "mi_Count");
constexpr auto mf_Speed = VarOf<float>(kVars, "mf_Speed", 1);
constexpr auto mai_Slots = ArrayOf<std::int32_t>(kVars, "mai_Slots");
static_assert(mi_Count.offset == 0 && mf_Speed.offset == 4 && mai_Slots.count == 3);
#ifdef TVM_UNKNOWN_NAME
constexpr auto mi_Missing = VarOf<std::int32_t>(kVars, "mi_Missing");
#endif
} // namespace
