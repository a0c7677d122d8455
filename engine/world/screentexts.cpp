/*
 * Keeps a fixed table of placed texts and animates them through timed groups. A caller adds a
 * text, gives the returned index to a group, then initialises, starts and registers that group.
 * Drawing first lets the registered groups write colour and alpha into the entries they refer to,
 * then draws the entries, so a group acts on the screen only through the table. The group lists
 * and the pause state are shared by the whole program rather than held by a table.
 */
#include "engine/world/screentexts.h"

#include "engine/base/engclock.h"
#include "engine/display/screentextdraw.h"
#include "engine/world/shellhooks.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr float kScreenWidth = 640.0f;
constexpr float kScreenHeight = 480.0f;
// Packed from the front: the first null ends the list, and the loops below stop there.
ScreenTextGroup* g_groups[TXT_MAX_GROUPS];
// The registered groups that Reset deletes. Unlike g_groups, this list may have gaps.
ScreenTextGroup* g_owned[TXT_MAX_GROUPS];
bool g_paused = false;
float g_pausedAt = 0.0f;

float ClockSeconds()
{
    return static_cast<float>(static_cast<double>(TIM_Clock.gameTime) * 1e-6);
}

// A normalised coordinate on the 640 by 480 screen; what a script passes may lie anywhere (or be no number),
// so it is held within a million pixels either way.
std::int32_t ScreenPixels(float normalised, float size)
{
    // Converting a float outside the integer's range is undefined, hence the clamp before the
    // cast. Not-a-number fails the first comparison and becomes -1000000.
    constexpr float kFar = 1.0e6f;
    const float pixels = normalised * size;
    return static_cast<std::int32_t>(pixels > -kFar ? (pixels < kFar ? pixels : kFar) : -kFar);
}

std::uint32_t Channel(std::uint32_t colour, int shift)
{
    return colour >> shift & 0xFFu;
}

// Blends one channel and returns it in its own bit position, so that the results can be joined
// with OR. From 0 to 255 at f 0.25 with shift 16, 63.75 truncates to 63 and gives 0x3F0000.
std::uint32_t Mix(std::uint32_t from, std::uint32_t to, float f, int shift)
{
    const float a = static_cast<float>(Channel(from, shift));
    const float b = static_cast<float>(Channel(to, shift));
    return static_cast<std::uint32_t>(std::clamp(a + (b - a) * f, 0.0f, 255.0f)) << shift;
}
} // namespace

ScreenTextTable::ScreenTextTable()
{
    std::memset(owned, 0, sizeof owned);
    // Zeroed entries would count as used texts at (0, 0), so the free mark has to be written
    // explicitly.
    for (ScreenTextEntry& entry : entries)
    {
        entry = {-1, -1, nullptr, 0, 0, 0, 0, 0};
    }
}

int ScreenTextTable::Add(const char* text, float x, float y, std::uint32_t colour, std::uint32_t size,
                         std::uint32_t styleA, std::uint32_t styleB, std::uint8_t fontSize)
{
    int index = 0;
    while (index < TXT_SCREEN_ENTRIES && !(entries[index].x == -1 && entries[index].y == -1))
    {
        ++index;
    }
    int ownedSlot = 0;
    while (ownedSlot < TXT_OWNED_TEXTS && owned[ownedSlot])
    {
        ++ownedSlot;
    }
    // Both places are checked before allocating, so a refusal leaves nothing to undo. The two
    // indices are independent.
    if (index == TXT_SCREEN_ENTRIES || ownedSlot == TXT_OWNED_TEXTS)
    {
        return -1;
    }
    const std::size_t length = text ? std::strlen(text) : 0;
    char* copy = static_cast<char*>(MEM_GetDefaultAllocator()->MallocOrThrow(length + 1));
    std::memcpy(copy, text ? text : "", length);
    copy[length] = '\0';
    owned[ownedSlot] = copy;
    // The y axis is flipped here: (0.5, 0.25) is stored as (320, 360).
    entries[index] = {ScreenPixels(x, kScreenWidth),
                      ScreenPixels(1.0f - y, kScreenHeight),
                      copy,
                      colour,
                      size,
                      styleA,
                      styleB,
                      fontSize};
    return index;
}

void ScreenTextTable::Reset()
{
    for (ScreenTextGroup*& group : g_owned)
    {
        if (ScreenTextGroup* gone = std::exchange(group, nullptr))
        {
            // The group leaves g_groups before it is deleted, otherwise the next Draw would update
            // freed memory.
            TXT_UnregisterScreenTextGroup(gone);
            delete gone;
        }
    }
    for (char*& text : owned)
    {
        MEM_Free(text);
        text = nullptr;
    }
    // The entries borrow the text pointers just freed, so they must be emptied too.
    for (ScreenTextEntry& entry : entries)
    {
        entry = {-1, -1, nullptr, 0, 0, 0, 0, 0};
    }
}

void ScreenTextTable::Move(float x, float y)
{
    for (ScreenTextEntry& entry : entries)
    {
        if (entry.x == -1 && entry.y == -1)
        {
            continue;
        }
        entry.x += static_cast<std::int32_t>(x * kScreenWidth);
        entry.y += static_cast<std::int32_t>(y * kScreenHeight);
    }
}

void ScreenTextTable::Draw()
{
    for (int i = 0; i < TXT_MAX_GROUPS && g_groups[i]; ++i)
    {
        // While paused, one-shot groups are frozen but repeating ones keep animating.
        if (!g_paused || g_groups[i]->repeat)
        {
            g_groups[i]->Update(this);
        }
    }
    for (const ScreenTextEntry& entry : entries)
    {
        if (entry.x == -1 && entry.y == -1)
        {
            continue;
        }
        // The table's alpha scales only the drawn colour, not the stored one: 200 at 0.5 draws as
        // 100. The cap stops an alpha above 1 from spilling out of the top byte.
        const auto entryAlpha = static_cast<std::uint32_t>(static_cast<float>(entry.colour >> 24) * alpha);
        TXT_DrawScreenText(entry.text, static_cast<float>(entry.x) + xOffset * kScreenWidth,
                           static_cast<float>(entry.y) + yOffset * kScreenHeight,
                           (entry.colour & 0x00FFFFFFu) | (std::min<std::uint32_t>(entryAlpha, 255) << 24),
                           static_cast<float>(entry.fontSize) * scale, entry.styleA, entry.styleB);
    }
}

// Leaves clockStart alone. Start has to come after this, because it reads the clock that
// followsVideo selects.
void ScreenTextGroup::Init(float start, float end, float fadeTime, std::int32_t fromColour, std::int32_t toColour,
                           float fromAlpha, float toAlpha, bool repeats, bool followsVideo)
{
    delay = start < 0.0f ? -start : 0.0f;
    startTime = start < 0.0f ? 0.0f : start;
    endTime = end == -1.0f ? TXT_FOREVER : end;
    fade = fadeTime;
    startColour = fromColour;
    endColour = toColour;
    startAlpha = fromAlpha;
    endAlpha = toAlpha;
    repeat = repeats;
    videoTime = followsVideo;
    direction = 1;
}

// Seconds on the group's own clock: frame 150 at 30 frames a second is 5. A rate of zero or less
// gives 0 instead of dividing by it.
float ScreenTextGroup::Now() const
{
    if (videoTime)
    {
        const ENG_ShellHooks& shell = ENG_GetShellHooks();
        const float rate = ENG_CallShell(shell.videoFrameRate);
        return rate > 0.0f ? static_cast<float>(ENG_CallShell(shell.videoFrameNumber)) / rate : 0.0f;
    }
    return ClockSeconds();
}

void ScreenTextGroup::Start()
{
    clockStart = Now();
    direction = 1;
}

bool ScreenTextGroup::AddText(int entry)
{
    for (std::int32_t& slot : slots)
    {
        if (slot == -1)
        {
            slot = entry;
            return true;
        }
    }
    return false;
}

// Timing, colours and registration stay as they were.
void ScreenTextGroup::Clear()
{
    std::fill(std::begin(slots), std::end(slots), -1);
    endAlpha = 1.0f;
}

void ScreenTextGroup::Update(ScreenTextTable* table)
{
    const float time = Now() - clockStart - startOffset;
    if (time < delay)
    {
        return;
    }
    // Capping at endTime freezes the fade instead of removing the text. With start 2, end 5 and
    // fade 4, elapsed stops at 3 and f at 0.75.
    const float elapsed = std::min(time - delay, endTime) - startTime;
    // A group not yet at its start leaves the entries alone: a text's later groups (its fade-out) must not
    // overwrite what its earlier ones show.
    if (!(elapsed >= 0.0f))
    {
        return;
    }
    float f = fade > 0.0f ? std::clamp(elapsed / fade, 0.0f, 1.0f) : 1.0f;
    const bool reached = f >= 1.0f;
    if (direction < 0)
    {
        f = 1.0f - f;
    }
    const float blended = startAlpha + (endAlpha - startAlpha) * f;
    const float alpha = blended > 0.0f ? std::min(blended, 1.0f) : 0.0f;
    const bool colours = startColour != -1 || endColour != -1;
    // A single colour of -1 borrows the other, giving a constant colour rather than a fade.
    const auto from = static_cast<std::uint32_t>(startColour != -1 ? startColour : endColour);
    const auto to = static_cast<std::uint32_t>(endColour != -1 ? endColour : startColour);
    for (const std::int32_t slot : slots)
    {
        if (slot < 0 || slot >= TXT_SCREEN_ENTRIES)
        {
            continue;
        }
        ScreenTextEntry& entry = table->entries[slot];
        std::uint32_t rgb = entry.colour & 0x00FFFFFFu;
        if (colours)
        {
            rgb = Mix(from, to, f, 16) | Mix(from, to, f, 8) | Mix(from, to, f, 0);
        }
        // Alpha is overwritten even when the colours are left alone. If groups share an entry, the
        // one registered last wins.
        entry.colour = static_cast<std::uint32_t>(alpha * 255.0f) << 24 | rgb;
    }
    if (repeat && reached)
    {
        direction = -direction;
        // Rewinds so that elapsed is 0 on the next pass, skipping the delay and start time. As the
        // direction has flipped too, f continues from the value just shown.
        clockStart = Now() - delay - startOffset - startTime;
    }
}

void ScreenTextGroup::PauseAll(bool pause)
{
    // A second pause would overwrite g_pausedAt and lose the time already spent paused.
    if (pause == g_paused)
    {
        return;
    }
    g_paused = pause;
    if (pause)
    {
        g_pausedAt = ClockSeconds();
        return;
    }
    // A group started at 8, paused at 10 and resumed at 14 gets a start of 12, so 2 seconds have
    // still elapsed.
    const float paused = ClockSeconds() - g_pausedAt;
    for (int i = 0; i < TXT_MAX_GROUPS && g_groups[i]; ++i)
    {
        g_groups[i]->clockStart += paused;
    }
}

bool ScreenTextGroup::Paused()
{
    return g_paused;
}

ScreenTextTable& TXT_GetScreenTexts()
{
    static ScreenTextTable table;
    return table;
}

// Reaching a null proves the group is not listed, since the list has no gaps. For a group already
// listed, the owned argument is ignored.
int TXT_RegisterScreenTextGroup(ScreenTextGroup* group, bool owned)
{
    for (int place = 0; place < TXT_MAX_GROUPS; ++place)
    {
        if (g_groups[place] == group)
        {
            return place;
        }
        if (!g_groups[place])
        {
            g_groups[place] = group;
            // A free slot exists here, because owned groups are also in g_groups, which has the
            // same size and just had room.
            if (owned)
            {
                *std::find(std::begin(g_owned), std::end(g_owned), nullptr) = group;
            }
            return place;
        }
    }
    return -1;
}

ScreenTextGroup* TXT_ScreenTextGroupAt(int place)
{
    return place >= 0 && place < TXT_MAX_GROUPS ? g_groups[place] : nullptr;
}

// Does not delete the group. Later groups move down to close the gap, so places returned earlier
// can change: removing place 1 of three puts the third at 1.
void TXT_UnregisterScreenTextGroup(ScreenTextGroup* group)
{
    std::replace(std::begin(g_owned), std::end(g_owned), group, static_cast<ScreenTextGroup*>(nullptr));
    auto* end = std::remove(std::begin(g_groups), std::end(g_groups), group);
    // std::remove leaves stale pointers in the tail, which must be nulled to end the list.
    std::fill(end, std::end(g_groups), nullptr);
}
