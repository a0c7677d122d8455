// The force-source modifier (type 27): owns one force source, attached to its object and registered with
// the force-field manager when the object is reinitialised; its varying strength and direction are
// updated in the display pass. The force receivers follow the source of a followed object's modifier.
#pragma once

#include <cstdint>

struct MDF_Modifier;
struct ForceSource;

inline constexpr std::uint32_t MDF_TYPE_FORCE_SOURCE = 27;
// The object's list-kind bit of a force source.
inline constexpr std::uint16_t MDF_LIST_KIND_FORCE_SOURCE = 0x10;

struct MDF_ForceSourceData
{
    ForceSource* source;
};

void MDF_ForceSource_Register();
// The force source the modifier owns; null for another type or a modifier without data.
ForceSource* MDF_GetForceSource(const MDF_Modifier* modifier);
