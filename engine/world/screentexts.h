// Screen texts: a table of up to 20 texts placed on a 640 by 480 screen, and timed groups of them that
// fade their colour and alpha in, out or back and forth (subtitles, navigation map labels, text natives).
#pragma once

#include <cstdint>

inline constexpr int TXT_SCREEN_ENTRIES = 20;
inline constexpr int TXT_OWNED_TEXTS = 30;
inline constexpr int TXT_GROUP_SLOTS = 10;
inline constexpr int TXT_MAX_GROUPS = 30;
// An end time of -1 lasts a year.
inline constexpr float TXT_FOREVER = 31536000.0f;

struct ScreenTextEntry
{
    std::int32_t x; // 0..640; -1 in x and y: a free entry
    std::int32_t y; // 0..480 from the bottom
    const char* text;
    std::uint32_t colour; // alpha in the top byte
    std::uint32_t size;
    std::uint32_t styleA;
    std::uint32_t styleB;
    std::uint8_t fontSize;
};

class ScreenTextTable
{
public:
    ScreenTextTable();
    // The owned texts go with Reset only: the engine's table outlives the allocators at exit.
    virtual ~ScreenTextTable() = default;

    // At normalised (x, y); the entry's index, or -1 when all 20 are used.
    virtual int Add(const char* text, float x, float y, std::uint32_t colour, std::uint32_t size, std::uint32_t styleA,
                    std::uint32_t styleB, std::uint8_t fontSize);
    // Frees the owned texts and owned groups and empties the entries.
    virtual void Reset();
    // Updates the registered groups, then draws every used entry.
    virtual void Draw();
    // Moves every used entry by normalised amounts (a positive y moves up).
    void Move(float x, float y);

    ScreenTextEntry entries[TXT_SCREEN_ENTRIES];
    char* owned[TXT_OWNED_TEXTS];
    float scale = 1.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    // Applied to every entry's alpha when drawn (the subtitles fade with it).
    float alpha = 1.0f;
    // Compared with video frames; a follow-up video starts its texts at the previous one's frame count.
    std::int32_t startFrame = 0;
};

class ScreenTextGroup
{
public:
    virtual ~ScreenTextGroup() = default;

    // A negative start time is a delay of that length and a start at 0; an end time of -1 lasts a year;
    // colours of -1 leave the entries' colours alone.
    virtual void Init(float startTime, float endTime, float fade, std::int32_t startColour, std::int32_t endColour,
                      float startAlpha, float endAlpha, bool repeat, bool videoTime);
    virtual void Start();
    // Adds a table entry to the group; false when its ten slots are used.
    virtual bool AddText(int entry);
    virtual void Clear();
    virtual void Update(ScreenTextTable* table);
    // Pauses every group's clock, or resumes it shifting their starts by the pause.
    static void PauseAll(bool pause);
    static bool Paused();

    float startOffset = 0.0f;
    float fade = 0.0f;
    std::int32_t direction = 1; // 1 forward
    float delay = 0.0f;
    float startTime = 0.0f;
    float endTime = TXT_FOREVER;
    float clockStart = 0.0f;
    std::int32_t startColour = -1;
    std::int32_t endColour = -1;
    float startAlpha = 1.0f;
    float endAlpha = 1.0f;
    std::uint8_t repeat = 0;
    std::uint8_t videoTime = 0;
    std::int32_t slots[TXT_GROUP_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

private:
    float Now() const;
};

// The engine's table and the groups its Draw updates (null-terminated, at most 30).
ScreenTextTable& TXT_GetScreenTexts();
// The group's place in the table (its existing place when already there); -1 when all 30 are used. An owned
// group (made with new) is deleted by the table's Reset, so the groups of cleared texts do not hold places
// or reach the entries that later texts take.
int TXT_RegisterScreenTextGroup(ScreenTextGroup* group, bool owned = false);
// The group at a place; null for an empty or out-of-range place.
ScreenTextGroup* TXT_ScreenTextGroupAt(int place);
void TXT_UnregisterScreenTextGroup(ScreenTextGroup* group);
