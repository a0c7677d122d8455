// stand-in: the renderer (Direct3D device, targets, display modes, screenshots) is not built yet; a
// screenshot is only counted, the colour format is the default, and the vertex processing mode is what the
// tests set.
#pragma once

#include <cstdint>

class PCRender
{
public:
    PCRender() = default;
    virtual ~PCRender() = default;
    PCRender(const PCRender&) = delete;
    PCRender& operator=(const PCRender&) = delete;

    // Saves a screenshot; the result of releasing the surface, or 0.
    virtual long SaveBackBufferToFile();

    // 0x40 hardware, 0x20 software (0x80 mixed), as the device was created.
    std::uint32_t GetVertexProcessingMode() const { return m_vertexProcessing; }
    void SetVertexProcessingMode(std::uint32_t mode) { m_vertexProcessing = mode; }
    // The Direct3D format code of the back buffer: D3DFMT_A8R8G8B8 (21) unless changed.
    virtual unsigned int GetColorFormat() const { return 21; }

    // Test control: screenshots asked for since the program started.
    int ScreenshotCount() const { return m_screenshots; }

private:
    int m_screenshots = 0;
    std::uint32_t m_vertexProcessing = 0;
};

// The one renderer, from program start to exit.
extern PCRender g_PCRender;
