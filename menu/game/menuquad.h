// The one way the game's menus draw: a textured quad through the screen-quad slot of the current display
// context's driver. Menu text is laid out bottom-up and images top-down; this converts both into the
// slot's top-down corners and its texture order, and reveals each corner with the menu fade.
#pragma once

#include <cstdint>

struct MenuQuad
{
    // Page fractions, 0..1.
    float left = 0.0f;
    float right = 0.0f;
    // The page edges at the top and the bottom of the picture.
    float top = 0.0f;
    float bottom = 0.0f;
    // top and bottom are measured up from the page's bottom edge.
    bool bottomUp = false;
    // The texture cell, v growing downwards.
    float uLeft = 0.0f;
    float uRight = 1.0f;
    float vTop = 0.0f;
    float vBottom = 1.0f;
    // Top-left, top-right, bottom-right, bottom-left as seen on the page.
    uint32_t colours[4] = {};
    // Radians, turning clockwise on the page around the quad's centre.
    float angle = 0.0f;
    int32_t blend = 1;
    int32_t texture = -1;
};

// Nothing without a current display context or quad slot.
void MENU_DrawQuad(const MenuQuad& quad);
