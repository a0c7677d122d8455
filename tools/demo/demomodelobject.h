// An object of the demo's main world that runs a compiled script model: the object with its AI instance,
// and the model's files written from its description. Their items go to the main world's bin.
#pragma once

#include "scripts/kit/description.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// Extended flags the models check at their set-up: the recorder keeps the object's AI state, and its position
// (a door that slides, a mover's sliding parts).
inline constexpr uint16_t kDemoRecordsAi = 0x1000, kDemoRecordsPosition = 0x100;

// Adds the object (given the base, extended and AI flags and the instance key), then its AI items in the
// order the loader asks for them: the instance, the model, the instance's own variables (under the next
// key, only with overrides), the model's variables and functions (compiled: no nodes).
void AddDemoModelObject(WorldArchive& archive, uint32_t objectKey, GaoDesc object,
                        const scripts::ModelDescription& model, uint32_t instanceKey,
                        const std::vector<AiOverride>& overrides);
// Another object of a model already added: the object, its instance and its own variables.
void AddDemoModelInstanceObject(WorldArchive& archive, uint32_t objectKey, GaoDesc object,
                                const scripts::ModelDescription& model, uint32_t instanceKey,
                                const std::vector<AiOverride>& overrides);

} // namespace tvm_tools
