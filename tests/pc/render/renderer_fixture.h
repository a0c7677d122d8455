// A renderer attached to a headless window through the PC driver, with the settings of the default device
// profile; the log and debugger lines are collected, and every test ends by checking that the device
// refused nothing.
#pragma once

#include "engine/display/displaycontext.h"
#include "pc/render/pcsettings.h"
#include "platform/d3d9_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The capability word that agrees with the default device profile ("Hardware.INI" of the demo data).
inline constexpr std::uint32_t kDefaultProfileCaps = 0x1 | 0x4 | 0x8 | 0x10 | 0xFC0 | 0x2020 | 0x4000 | 0x10000 |
                                                     0x20000 | 0x40000 | 0x1000000 | 0x10000000 | 0x80000000;

class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Attaches the window; the driver's status.
    std::int32_t Attach();
    // Attaches, makes the context current and starts a frame on the off-screen target.
    void AttachForFrame();
    // The draws of the current frame after the first `before`.
    std::vector<PLAT_D3DDrawRecord> DrawsSince(std::size_t before) const;
    void Detach();

    // The lines logged and sent to the debugger output since the last take.
    std::vector<std::string> TakeLog();
    std::vector<std::string> TakeDebug();
    // The device's vertex shader constants, four floats each.
    std::vector<float> VertexConstants(int first, int count);
    // The device shader made for a fixed pixel shader id; null for a fixed program or an empty id.
    static IDirect3DPixelShader9* FixedShaderHandle(int id);

    DISP_DisplayContext* context_ = nullptr;
    HWND window_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    std::uint32_t errorCode_ = 0;
    bool attached_ = false;
};
