// Turns a compiled script model's description into the AI writer's input: the variables file with the
// description's offsets, flags, initial values, tracks and events, and the file set of one instance of
// the model (its model file, its ".ova" and one ".ofc" per registered key, each without nodes: compiled
// code replaces them).
#pragma once

#include "scripts/kit/description.h"
#include "tools/ai/aiwriter.h"

#include <cstdint>

namespace tvm_tools
{

AiVariablesFile AiVariablesFromDescription(const scripts::ModelDescription& model);
// The files of an instance of the model under the instance key.
AiFileSet AiFilesFromDescription(const scripts::ModelDescription& model, uint32_t instanceKey);

} // namespace tvm_tools
