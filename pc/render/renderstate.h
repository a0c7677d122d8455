// stand-in: the renderer's render state (modes, streams, second texture, depth bias) is not built yet: it
// keeps only the fog switch and colour that the driver's fog request hands it.
#pragma once

#include <cstdint>

class RenderState
{
public:
    RenderState() = default;
    virtual ~RenderState() = default;
    RenderState(const RenderState&) = delete;
    RenderState& operator=(const RenderState&) = delete;

    // The colour in the device's order (0xAARRGGBB).
    virtual void SetFog(bool on, std::uint32_t colour)
    {
        m_fogOn = on;
        m_fogColour = colour;
    }
    bool IsFogOn() const { return m_fogOn; }
    std::uint32_t GetFogColour() const { return m_fogColour; }

private:
    bool m_fogOn = false;
    std::uint32_t m_fogColour = 0;
};

extern RenderState g_RenderState;
