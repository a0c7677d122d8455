// The manager's variable handles.
#pragma once

#include "engine/ai/aitypes.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager_model.h"

namespace scripts::IO_Manager
{

// The number after each name is the row's position in kVars, so inserting or moving a row there
// means renumbering here.
inline constexpr auto mi_IO_Id = RunOf<std::int32_t>(kVars, "mi_IO_Id", 0);
inline constexpr auto mo_IO = RunOf<std::uint32_t>(kVars, "mo_IO", 1);
inline constexpr auto mi_TypedIO_Type = RunOf<std::int32_t>(kVars, "mi_TypedIO_Type", 2);
inline constexpr auto mv_Interact_GrabPoint = VarOf<MATH_Vector>(kVars, "mv_Interact_GrabPoint", 3);
inline constexpr auto mf_Interact_Width = VarOf<float>(kVars, "mf_Interact_Width", 4);
inline constexpr auto mv_Interact_Normal = VarOf<MATH_Vector>(kVars, "mv_Interact_Normal", 5);
inline constexpr auto mi_TypedIO_Count = VarOf<std::int32_t>(kVars, "mi_TypedIO_Count", 6);
inline constexpr auto mo_TypedIO = RunOf<std::uint32_t>(kVars, "mo_TypedIO", 7);
inline constexpr auto mo_GP = RunOf<std::uint32_t>(kVars, "mo_GP", 8);
// This handle and the next address other models' variables: use them with the universe's and the
// container's instance, never with the manager's own.
inline constexpr auto kUniverseReady = CrossOf<std::int32_t>(kWrites, "IOManagerReady");
inline constexpr auto kContentKind = CrossOf<std::int32_t>(kWrites, "ContentKind");

// The typed entries in use, bounded by the list whatever the count word holds.
inline std::int32_t TypedCount(const AI_Instance* self)
{
    // Clamped so that loops over the list stay inside it: a count of -3 reads as 0 and one of 250
    // as 100.
    const std::int32_t count = Get(self, mi_TypedIO_Count);
    return count < 0 ? 0 : count > static_cast<std::int32_t>(kEntries) ? kEntries : count;
}

} // namespace scripts::IO_Manager
