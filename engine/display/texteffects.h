// Letter effects: fades, blinks, colour changes, gradients, waves and jitter over a letter range of a
// text object, applied to the quads its drawing wrote and retired when their time runs out.
#pragma once

#include <cstdint>

struct DISP_LetterEffect;
struct DISP_TextVisual;
struct OBJ_GameObject;

inline constexpr std::uint32_t DISP_LE_KIND = 0xFF;
inline constexpr std::uint32_t DISP_LE_SMOOTH = 0x10000;
inline constexpr std::uint32_t DISP_LE_PHASE = 0x1000000;

// The key of the new effect, or -1 without a text visual or with all 32 slots in use.
std::int32_t DISP_Text_AddEffect(OBJ_GameObject* object, std::int32_t kind, std::int32_t string, std::int32_t start,
                                 std::int32_t count);
DISP_LetterEffect* DISP_Text_FindEffect(DISP_TextVisual* visual, std::int32_t key);
// A negative key removes every effect.
void DISP_Text_RemoveEffect(OBJ_GameObject* object, std::int32_t key);
void DISP_Text_RemoveStringEffects(DISP_TextVisual* visual, std::int32_t string);
void DISP_Text_SetEffectParam(OBJ_GameObject* object, std::int32_t key, std::int32_t id, std::int32_t value);
void DISP_Text_SetEffectParam2(OBJ_GameObject* object, std::int32_t key, std::int32_t id, float value);
// 1 when the effect has finished.
std::int32_t DISP_Text_UpdateEffect(DISP_TextVisual* visual, DISP_LetterEffect* effect);
void DISP_Text_UpdateEffects(DISP_TextVisual* visual);
// Float parameters are held in the effect's words.
float DISP_LetterEffect_Float(const DISP_LetterEffect* effect, int index);
void DISP_LetterEffect_SetFloat(DISP_LetterEffect* effect, int index, float value);
