// The renderer attached to a headless window for the renderer's benchmarks, once per program.
#pragma once

#include "engine/base/fasttables.h"
#include "engine/display/display.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "platform/d3d9_control.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// The first call's size holds for the program.
inline DISP_DisplayContext* BenchRenderer(int width = 64, int height = 64)
{
    static DISP_DisplayContext* const context = [width, height]
    {
        MATH_Init();
        PCRenderSettings& settings = PC_Settings();
        settings.screenWidth = width;
        settings.screenHeight = height;
        // Full screen with immediate presents and no draw journal: a frame costs what the renderer and the
        // device do, not a wait for the display's pace nor the device's test records.
        settings.fullScreen = 1;
        settings.switches[PC_SWITCH_PRESENT_IMMEDIATELY] = 1;
        PLAT_D3D_KeepJournal(false);
        settings.capabilities = 0x1 | 0x4 | 0x8 | 0xFC0 | 0x2020;
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "BenchWindow";
        RegisterClassA(&windowClass);
        HWND window = CreateWindowExA(0, "BenchWindow", "bench", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                      nullptr, nullptr);
        DISP_DisplayContext* created = DISP_CreateDisplayContext();
        DISP_InstallPCDriver(created);
        if (created->driver.l_AttachWindow(window, created) != 0 || !g_PCRender.device)
        {
            std::fprintf(stderr, "no device\n");
            std::exit(1);
        }
        DISP_CurrentContext = created;
        // The device goes before the statics that hold its buffers.
        std::atexit([] { DISP_CurrentContext->driver.l_DetachWindow(DISP_CurrentContext); });
        return created;
    }();
    return context;
}

// The renderer with a frame work area and one element of separate triangles to draw again and again.
struct BenchElementScene
{
    explicit BenchElementScene(std::uint32_t faceCount, int width = 64, int height = 64)
    {
        context = BenchRenderer(width, height);
        work = std::make_unique<DISP_FrameWorkArea>();
        work->baseColour = 0xFF808080;
        context->work = work.get();
        context->currentRenderFlags = 0x1000000;
        for (std::uint32_t v = 0; v < 3 * faceCount; ++v)
        {
            positions.push_back({static_cast<float>(v % 7), static_cast<float>(v % 5), 0.5f});
            coordinates.push_back(0.1f * static_cast<float>(v % 3));
            coordinates.push_back(0.1f * static_cast<float>(v % 4));
        }
        for (std::uint32_t f = 0; f < faceCount; ++f)
        {
            const auto v = static_cast<std::uint16_t>(3 * f);
            faces.push_back(
                {{v, std::uint16_t(v + 1), std::uint16_t(v + 2)}, {v, std::uint16_t(v + 1), std::uint16_t(v + 2)}, 0});
        }
        element.faceCount = faceCount;
        element.faces = faces.data();
    }
    void Draw() { context->driver.v_DrawElement(&element, positions.data(), coordinates.data(), 0); }

    DISP_DisplayContext* context;
    std::unique_ptr<DISP_FrameWorkArea> work;
    std::vector<MATH_Vector> positions;
    std::vector<float> coordinates;
    std::vector<DISP_Face> faces;
    DISP_Element element{};
};
