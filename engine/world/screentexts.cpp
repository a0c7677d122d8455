// stand-in: see screentexts.h.
#include "engine/world/screentexts.h"

void ScreenTextGroup::Init()
{
    *this = ScreenTextGroup{};
    for (int& text : texts)
    {
        text = -1;
    }
}

void ScreenTextGroup::Start(float offset, std::int32_t a, std::int32_t b, float c, float d, bool forwardFlag,
                            float e, float f, bool clockFlag)
{
    const float given[8] = {offset, static_cast<float>(a), static_cast<float>(b), c, d, e, f, 0.0f};
    for (int i = 0; i < 8; ++i)
    {
        values[i] = given[i];
    }
    forward = forwardFlag;
    clock = clockFlag;
}

bool ScreenTextGroup::AddText(int entry)
{
    for (int& text : texts)
    {
        if (text == -1)
        {
            text = entry;
            return true;
        }
    }
    return false;
}

int ScreenTextTable::Add(const char* text, float x, float y, const float style[4])
{
    for (int i = 0; i < TXT_SCREEN_TEXTS; ++i)
    {
        ScreenTextEntry& entry = entries[i];
        if (!entry.text)
        {
            entry = {text ? text : "", x * 640.0f, (1.0f - y) * 480.0f, {style[0], style[1], style[2], style[3]}};
            return i;
        }
    }
    return -1;
}

void ScreenTextTable::Reset()
{
    for (ScreenTextEntry& entry : entries)
    {
        entry = {};
    }
    for (ScreenTextGroup*& group : groups)
    {
        delete group;
        group = nullptr;
    }
}

int ScreenTextTable::AddGroup(ScreenTextGroup* group)
{
    for (int i = 0; i < TXT_TEXT_GROUPS; ++i)
    {
        if (!groups[i])
        {
            groups[i] = group;
            return i;
        }
    }
    delete group;
    return -1;
}

ScreenTextGroup* ScreenTextTable::GroupAt(int place) const
{
    return place >= 0 && place < TXT_TEXT_GROUPS ? groups[place] : nullptr;
}

ScreenTextTable& TXT_GetScreenTexts()
{
    static ScreenTextTable table;
    return table;
}
