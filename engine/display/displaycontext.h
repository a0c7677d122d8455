// stand-in: the display layer's context record; the flags word that the engine clock reads, the window,
// the world on display and the renderer with its creation and release callbacks.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

struct WOR_World;

// Asks the engine clock for fixed 1-ms frames.
inline constexpr std::uint32_t DISP_CF_FIXED_STEP = 0x00800000;

struct DISP_DisplayContext
{
    std::uint32_t flags = 0;
    HWND window = nullptr;
    WOR_World* world = nullptr;
    void* renderer = nullptr;
    void* (*createRenderer)(DISP_DisplayContext* context) = nullptr;
    void (*releaseRenderer)(void* renderer) = nullptr;
};
