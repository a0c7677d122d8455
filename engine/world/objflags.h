// The one operation that adds and removes parts of a live object, the script state bits and the change
// of an object's world.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct MATH_Vector;
struct MATH_Matrix;

// As the old flags of OBJ_ChangeIdentityFlags: the object's current identity flags.
inline constexpr std::uint32_t OBJ_CURRENT_FLAGS = 0xFFFFFFFF;

// The flags an object is made with: 0x1000000 brings 0x200000, a part bit brings its container, and a
// visual keeps the shared slot from an animation record.
std::uint32_t OBJ_CompleteIdentityFlags(std::uint32_t flags);

void OBJ_ChangeIdentityFlags(OBJ_GameObject* object, std::uint32_t newFlags, std::uint32_t oldFlags);

// Mode bit 0 set: true when none of the bits is set; otherwise true when any is.
bool OBJ_TestStateBits(const OBJ_GameObject* object, int mode, std::uint8_t bits);
// Mode bit 0 set clears the bits, otherwise sets them; OBJ_SetStateBits does the opposite.
void OBJ_ChangeStateBits(OBJ_GameObject* object, int mode, std::uint8_t bits);
void OBJ_SetStateBits(OBJ_GameObject* object, int mode, std::uint8_t bits);

// Replaces the control flags (the upper half of the second flags word) by those of flags and files the
// object into or out of its world's tables to match: 0x400000 deactivates and 0x200000 takes it out of
// the passive lists (state bit 0x4) each time they are asked for; bit 0x80 of flags newly set enters it
// into the broad phase; 0x400000 and 0x200000 cleared activate and re-file it. The object's own world is
// used, the current world when it has none; without either only the word changes.
void OBJ_SetControlFlags(OBJ_GameObject* object, std::uint32_t flags);

// Gives the object the other object's world.
void OBJ_SetWorldFromObject(OBJ_GameObject* object, const OBJ_GameObject* other);

// The translation row of a matrix as a vector.
MATH_Vector* OBJ_TranslationOf(MATH_Matrix* matrix);
