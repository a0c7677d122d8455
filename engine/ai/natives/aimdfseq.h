// The effect sequence natives: sequences, emitters and fades of an object's last effect sequence modifier
// (type 47) requested, stopped and tested by key, on the object or on a channel object of its owner.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct MDF_EffectSeqData;

// The data of the object's last type-47 modifier; null without one.
MDF_EffectSeqData* AI_Mdf_FindType47(const OBJ_GameObject* object);
// Start requested, played at speed 1 (play time -1.0).
void AI_Mdf_TriggerType47Entry(OBJ_GameObject* object, std::int32_t key);
void AI_Mdf_TriggerType47EntryTimed(OBJ_GameObject* object, std::int32_t key, float playTime);
void AI_Mdf_ResetType47(OBJ_GameObject* object, std::int32_t key);
// 1 while the sequence plays (bits 0 and 3), else 0.
std::int32_t AI_Mdf_IsType47EntryActive(OBJ_GameObject* object, std::int32_t key);
void AI_Mdf_StartType47Fade(OBJ_GameObject* object, std::int32_t key);
void AI_Mdf_StartType47Emitter(OBJ_GameObject* object, std::int32_t key);
// The channel object of the object's channel owner for the channel's low byte (255: the first displayed).
OBJ_GameObject* AI_Mdf_ChannelTarget(OBJ_GameObject* object, std::int32_t channel);
std::int32_t AI_Mdf_IsChannelType47EntryActive(OBJ_GameObject* object, std::int32_t channel, std::int32_t key);

extern const AI_NativeRow AI_MdfSeqRows[];
extern const std::size_t AI_MdfSeqRowCount;
