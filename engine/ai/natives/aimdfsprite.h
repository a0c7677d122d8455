// The modifier natives of the sprite fields (type 23), found by their key: flag bits, the thirteen floats,
// the colours, the mode and the counts. A field's arrays keep the size of its first build; the field clamps
// what these set to them.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct MDF_SpriteFieldData;
struct OBJ_GameObject;

// The record of the object's sprite field with the key; null without one (the setters then change nothing).
MDF_SpriteFieldData* AI_Mdf_FindType23(const OBJ_GameObject* object, std::int32_t key);
// Bit 0 to 11 of the flags takes bit 0 of the value; other bit numbers change nothing.
MDF_SpriteFieldData* AI_Mdf_SetType23Flag(OBJ_GameObject* object, std::int32_t key, std::int32_t bit,
                                          std::int32_t value);
// Selector 0 to 12: size, size noise amplitude and frequency, width, width noise amplitude and frequency,
// base sway amplitude and frequency, tip sway amplitude and frequency, opacity, opacity noise amplitude
// and frequency.
MDF_SpriteFieldData* AI_Mdf_SetType23Param(OBJ_GameObject* object, std::int32_t key, std::int32_t selector,
                                           float value);
// Selector 0 root colour, 1 tip colour, 2 base quad colour, 3 mode, 4 count A, 5 count B.
MDF_SpriteFieldData* AI_Mdf_SetType23Value(OBJ_GameObject* object, std::int32_t key, std::int32_t selector,
                                           std::int32_t value);

extern const AI_NativeRow AI_MdfSpriteRows[];
extern const std::size_t AI_MdfSpriteRowCount;
