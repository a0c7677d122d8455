// Plain records shared by the whole menu framework: boxes, points and the input records of the page stack.
#pragma once

#include <cstdint>
#include <string>

using MenuWideString = std::u16string;

// Four signed 16-bit values {left, right, top, bottom}, inclusive; the same as {min x, max x, min y, max y}.
struct MenuBox
{
    int16_t left = 0;
    int16_t right = 0;
    int16_t top = 0;
    int16_t bottom = 0;

    // Moves the box so that (left, top) becomes (x, y), keeping its width and height.
    void MoveTo(int x, int y);
    bool Contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    void UnionWith(const MenuBox& other);
    // Adds x to both horizontal limits and y to both vertical ones.
    void Offset(int x, int y);
};

struct MenuPoint
{
    int16_t x = 0;
    int16_t y = 0;
};

// Key codes understood by the controls.
enum : int32_t
{
    MENU_KEY_CHAR = 0,
    MENU_KEY_BACKSPACE = 8,
    MENU_KEY_ENTER = 13,
    MENU_KEY_ESCAPE = 27,
    MENU_KEY_SPACE = 32,
    MENU_KEY_PAGEUP = 33,
    MENU_KEY_PAGEDOWN = 34,
    MENU_KEY_END = 35,
    MENU_KEY_HOME = 36,
    MENU_KEY_LEFT = 37,
    MENU_KEY_UP = 38,
    MENU_KEY_RIGHT = 39,
    MENU_KEY_DOWN = 40,
    MENU_KEY_DELETE = 127,
    MENU_KEY_PAD_ACCEPT = 128,
    MENU_KEY_PAD_BACK = 129,
    MENU_KEY_PAD_BACK2 = 133,
};

struct MenuKeyEvent
{
    int32_t code = 0;
    int32_t character = 0;
};

// Button 1 left, 2 right, 0 other.
struct MenuButtonEvent
{
    int32_t button = 0;
    int16_t x = 0;
    int16_t y = 0;
};

// Held buttons: bit 0 left, bit 1 right.
struct MenuMoveEvent
{
    int32_t buttons = 0;
    int16_t x = 0;
    int16_t y = 0;
};

bool MENU_IsAcceptKey(int32_t code);
bool MENU_IsBackKey(int32_t code);

// Float to integer conversions that truncate toward zero and saturate instead of overflowing.
int16_t MENU_TruncToInt16(double value);
int32_t MENU_TruncToInt32(double value);
uint8_t MENU_TruncToByte(double value);
int16_t MENU_ClampToInt16(int64_t value);

// (frame duration x frame) formed in 64 bits, in seconds.
float MENU_FrameSeconds(int32_t frameDurationMs, int32_t frame);
