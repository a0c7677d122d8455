// Puts speed mode back as the test found it. Left on, it makes every later super world in the process
// start a dynamic loader, which outlives a world the test destroys by hand.
#pragma once

#include "engine/loading/loaderflags.h"

#include <cstdint>

class SpeedModeScope
{
public:
    SpeedModeScope() : m_before(LOA_SpeedModeEnabled) {}
    ~SpeedModeScope() { LOA_SpeedModeEnabled = m_before; }
    SpeedModeScope(const SpeedModeScope&) = delete;
    SpeedModeScope& operator=(const SpeedModeScope&) = delete;

private:
    std::uint32_t m_before;
};
