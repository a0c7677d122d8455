// The walkers that run an object's modifiers at fixed points of the frame: the drawing pass around a
// visual's geometry, the display pass around an object's drawing (and the channel placement of a pose),
// the update pass of a world and the frame bracket around a world's update.
#pragma once

#include "engine/modifiers/modifierwalk.h"

#include <cstdint>

struct WOR_World;
struct WOR_ObjectTable;

// The drawing pass: modifiers with none of the pass bits, with the graphic object.
void MDF_ApplyAll(OBJ_GameObject* object);
void MDF_UnapplyAll(OBJ_GameObject* object);
// Apply of every enabled modifier whose flags share a bit with the mask; the owner is made the display
// context's current object before each call.
inline void MDF_ApplyPhase(OBJ_GameObject* object, std::uint32_t mask)
{
    // The display pass, by far the most frequent mask, takes the single-bit test.
    if (mask == MDF_FLAG_DISPLAY)
    {
        MDF_WalkWithGraphicObject<&MDF_TypeEntry::apply>(object, true, MDF_EnabledFor<MDF_FLAG_DISPLAY>{});
        return;
    }
    MDF_WalkWithGraphicObject<&MDF_TypeEntry::apply>(
        object, true, [mask](std::uint32_t flags) { return (flags & mask) != 0 && !(flags & MDF_FLAG_DISABLED); });
}
// Unapply of every enabled display-pass modifier.
inline void MDF_UnapplyDisplayPass(OBJ_GameObject* object)
{
    MDF_WalkWithGraphicObject<&MDF_TypeEntry::unapply>(object, true, MDF_EnabledFor<MDF_FLAG_DISPLAY>{});
}
// The update pass over the world's update-pass table (objects hidden or not shown skipped).
void MDF_ApplyUpdatePass(WOR_World* world);

// The frame bracket of one object (with the object itself as the argument) and of a whole table.
void WOR_ApplyFrameModifiers(OBJ_GameObject* object);
void WOR_UnapplyFrameModifiers(OBJ_GameObject* object);
void WOR_ApplyFrameModifierTable(WOR_ObjectTable* table);
void WOR_UnapplyFrameModifierTable(WOR_ObjectTable* table);
// True when any modifier of the object carries a bit of the mask.
bool MDF_HasFlag(const OBJ_GameObject* object, std::uint32_t mask);
