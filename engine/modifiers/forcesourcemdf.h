// stand-in: the force-source modifier (type 27) is not built yet; its data record is a holder whose first
// field is the force source it owns, which the force receivers follow.
#pragma once

struct MDF_Modifier;
struct ForceSource;

inline constexpr int MDF_TYPE_FORCE_SOURCE = 27;

struct MDF_ForceSourceData
{
    ForceSource* source;
};

// The force source the modifier owns; null for a type that owns none or a modifier without data.
ForceSource* MDF_GetForceSource(const MDF_Modifier* modifier);
