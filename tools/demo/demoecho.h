// "Echo": a demo object running an Enemies_FXCopy instance. On its first AI frame it copies its template
// (an object showing the demo cube) to its own placement; after its copy duration (1 s) it stops the
// updates of both; once its timer runs far below zero it removes itself. Echo is turned about Z, so the
// copy's placement is told apart from the template's. The instance, its own variables and the model's
// files are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoEcho = 0x0E00010D;         // the main world key + 0x10B
inline constexpr uint32_t kDemoEchoTemplate = 0x0E00010E; // the main world key + 0x10C
inline constexpr float kDemoEchoTurn = 0.5f;              // radians about Z
inline constexpr float kDemoEchoCopyDuration = 1.0f;

// Adds Echo, its template (drawn with the graphic object and material) and its AI items.
void AddDemoEcho(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey);

} // namespace tvm_tools
