// stand-in: the object modifier types are not built yet; suspending and resuming an object's modifiers
// only sets or clears their suspended bit, which the passes will read.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_F_SUSPENDED = 0x10000000;

// Every modifier of an object with extended data; with alsoBones, of every bone object of its skeleton too.
void MDF_SuspendObjectModifiers(OBJ_GameObject* object, int alsoBones);
void MDF_ResumeObjectModifiers(OBJ_GameObject* object, int alsoBones);
