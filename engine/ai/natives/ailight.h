// The light natives: colour, attenuation ranges and flag bits of the light an object carries (identity flag
// 0x10 and a light in the extended part's graphic object), and one display option. An object without a
// light reads 0 and changes nothing.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct DISP_Light;
struct OBJ_GameObject;

DISP_Light* AI_Lgt_LightOf(const OBJ_GameObject* object);

void AI_Lgt_SetColor(OBJ_GameObject* object, std::int32_t colour);
// Only for omni, spot and attenuated directional lights; a negative value leaves its field.
void AI_Lgt_SetRanges(OBJ_GameObject* object, float nearDistance, float farDistance);
// Bit (bit AND 31) of the flags word; bits 0-3 are the light's kind.
void AI_Lgt_SetFlag(OBJ_GameObject* object, std::int32_t bit, std::int32_t on);

// The display context's option bit that 8514 switches.
inline constexpr std::uint32_t AI_LGT_DISPLAY_OPTION = 0x4000;

extern const AI_NativeRow AI_LightRows[];
extern const std::size_t AI_LightRowCount;
