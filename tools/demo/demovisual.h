// The visual flags of the demo objects whose geometry is drawn.
#pragma once

#include <cstdint>

namespace tvm_tools
{

// A new visual's flags: among them 0x8, without which the geometry draws nothing. Texture carriers keep 0 so
// that they stay undrawn.
inline constexpr uint32_t kDemoVisualFlags = 0x0D2251FF;

} // namespace tvm_tools
