// The rewind screen effect (kind 26) that the start of a rewind and the manager's messages make and end.
#pragma once

#include <cstdint>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::VCR_Manager
{

inline constexpr std::int32_t kEffectRate = 26000;
inline constexpr std::int32_t kEffectObject = 26301;

// A new effect on the manager with the running rate; its id (or -1) goes into mi_EffectId.
std::int32_t CreateEffect(OBJ_GameObject* manager, AI_Instance* self);
// Ends the effect mi_EffectId names, if any, and forgets it.
void EndEffect(OBJ_GameObject* manager, AI_Instance* self);

} // namespace scripts::VCR_Manager
