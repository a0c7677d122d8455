// The strand natives: restart a strand, give it a target, set its wind, read what it touched and how much
// it moves, and drive the descent along its track. The descent natives take their object as the first
// argument and leave the call context alone; on an object without a strand they give 0, 0.0 or the zero
// vector and change nothing.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

void AI_Mdf_ResetStrands(OBJ_GameObject* object);
void AI_Mdf_SetType18Target(OBJ_GameObject* object, OBJ_GameObject* target);

extern const AI_NativeRow AI_MdfStrandRows[];
extern const std::size_t AI_MdfStrandRowCount;
