// The sound listener, music and voice-message natives (15831-15880): where the listener sits, channel and
// master fades, music rows, and the voice messages with their banks and talk lines. While sound is off
// the listener and voice natives do nothing and their getters answer null, the zero vector, 0 or 1.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

void AI_Snd_SetListenerCameraBetween(OBJ_GameObject* camera, OBJ_GameObject* second, float blend);
// The zero vector while sound is off.
void AI_Snd_GetListenerPosition(MATH_Vector* out);
// count objects of the array (at most capacity, none for a negative count) are copied with the message.
void AI_Snd_AddVoiceMessage(OBJ_GameObject* object, std::int32_t id, std::int32_t count, const std::uint32_t* objects,
                            std::int32_t capacity);
// 1 when the talk ring has no line waiting, and while sound is off.
std::int32_t AI_Snd_IsTalkQueueEmpty();

extern const AI_NativeRow AI_VoiceRows[];
extern const std::size_t AI_VoiceRowCount;
