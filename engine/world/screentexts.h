// stand-in: the screen texts are not drawn yet and their groups do not fade: the table keeps its 20
// entries and 30 group places as the text natives fill them, so what would be drawn can be checked.
#pragma once

#include <cstdint>

inline constexpr int TXT_SCREEN_TEXTS = 20;
inline constexpr int TXT_TEXT_GROUPS = 30;
inline constexpr int TXT_GROUP_TEXTS = 10;

struct ScreenTextEntry
{
    const char* text; // null: the entry is free
    float x;          // 0..640
    float y;          // 0..480 from the bottom
    float style[4];
};

class ScreenTextGroup
{
public:
    void Init();
    // The group's start offset, fade values, delay, direction, the two last values and whether it follows
    // the clock (not the playing video).
    void Start(float offset, std::int32_t a, std::int32_t b, float c, float d, bool forward, float e, float f,
               bool clock);
    // False when the group's 10 places are used.
    bool AddText(int entry);

    float values[8] = {};
    bool forward = true;
    bool clock = true;
    int texts[TXT_GROUP_TEXTS] = {};
};

class ScreenTextTable
{
public:
    // At normalised (x, y), stored as x * 640 and (1 - y) * 480; -1 when the 20 entries are used.
    int Add(const char* text, float x, float y, const float style[4]);
    // Empties every entry and frees the groups.
    void Reset();
    // Takes the group into the first empty place; -1 (the group is not kept) when all 30 are used.
    int AddGroup(ScreenTextGroup* group);
    ScreenTextGroup* GroupAt(int place) const;

    ScreenTextEntry entries[TXT_SCREEN_TEXTS] = {};
    ScreenTextGroup* groups[TXT_TEXT_GROUPS] = {};
};

// The engine's one table.
ScreenTextTable& TXT_GetScreenTexts();
