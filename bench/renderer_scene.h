// The renderer attached to a headless window for the renderer's benchmarks, once per program.
#pragma once

#include "engine/base/fasttables.h"
#include "engine/display/display.h"
#include "engine/display/displaycontext.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "platform/window.h"

#include <cstdlib>
#include <cstdio>

// The first call's size holds for the program.
inline DISP_DisplayContext* BenchRenderer(int width = 64, int height = 64)
{
    static DISP_DisplayContext* const context = [width, height] {
        MATH_Init();
        PCRenderSettings& settings = PC_Settings();
        settings.screenWidth = width;
        settings.screenHeight = height;
        settings.fullScreen = 0;
        settings.capabilities = 0x1 | 0x4 | 0x8 | 0xFC0 | 0x2020;
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "BenchWindow";
        RegisterClassA(&windowClass);
        HWND window = CreateWindowExA(0, "BenchWindow", "bench", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr,
                                      nullptr);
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
