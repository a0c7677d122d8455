/*
 * Plays a queue of numbered map videos one after another and lays labels and markers over the
 * final frame as screen texts. Opening empties the queue; callers then queue videos and call
 * APP_UpdateNavMap regularly, which starts the videos, moves along the queue and adds the texts
 * once. An update that finds the queue empty closes the map. All state is in g_map, including the
 * hold taken at opening, which decides whether the recorder is paused and later resumed.
 */
#include "menu/game/navmap.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitext.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"
#include "engine/world/screentexts.h"
#include "engine/world/world.h"
#include "menu/game/menutransition.h"
#include "menu/game/screentextfont.h"
#include "pc/app/menumanager.h"
#include "pc/app/navmapflags.h"
#include "pc/app/video.h"
#include "platform/staticorder.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr float kToggleGuard = 0.5f;
constexpr std::uint32_t kMapTexts = 0x7E0000AA;
constexpr int kHintText = 36;
constexpr char kHintGlyphCode = static_cast<char>(0xBC);
constexpr char kHintGlyph = static_cast<char>(186);
constexpr const char* kPlayerGlyph = "\xD0";
constexpr const char* kObjectiveGlyph = "\xD7";
constexpr std::uint32_t kShadow = 0x222222;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kMarkerGrey = 0xCCCCCC;
constexpr std::uint32_t kMarkerBlue = 0x0000BB;
constexpr std::uint8_t kLabelSize = 18;
constexpr std::uint8_t kGlyphSize = 24;

struct WorldLabel
{
    int world;
    int variant;
    int text;
};

// The last number of a row is an index into the kMapTexts bank. World 65 has two rows, told apart
// by the variant.
const WorldLabel kWorldLabels[] = {
    {20, 0, 2},   {35, 0, 19},  {40, 0, 3},   {45, 0, 3},   {55, 0, 4},   {65, 0, 5},   {65, 1, 14},  {70, 0, 6},
    {75, 0, 6},   {85, 0, 7},   {100, 0, 11}, {105, 0, 11}, {110, 0, 12}, {115, 0, 12}, {120, 0, 13}, {125, 0, 13},
    {205, 0, 8},  {210, 0, 9},  {215, 0, 9},  {230, 0, 10}, {235, 0, 10}, {400, 0, 15}, {410, 0, 16}, {415, 0, 16},
    {425, 0, 17}, {605, 0, 21}, {615, 0, 20}, {710, 0, 18}, {715, 0, 18},
};

// The worlds of number 65 that are the throne area's rooms take variant 1. Their names are game content
// that no data of ours holds yet.
constexpr std::array<const char*, 0> kVariantOneWorlds{};

struct Point
{
    float x;
    float y;
};

// Pixels of a 640 by 480 screen, kept normalised; -1 in both: no marker.
constexpr Point Px(float x, float y)
{
    // Px(245, 405) gives about 0.383 and 0.844. Only x is tested, so a negative x alone means no
    // marker.
    return x < 0.0f ? Point{-1.0f, -1.0f} : Point{x / 640.0f, y / 480.0f};
}

struct PlayerMarker
{
    int world;
    Point at;
};

// World 10 is listed without a marker, which has the same effect as a world that is not listed.
const PlayerMarker kPlayerMarkers[] = {
    {10, Px(-1, -1)},    {20, Px(245, 405)},  {35, Px(330, 350)},  {40, Px(205, 325)},  {45, Px(205, 325)},
    {55, Px(265, 240)},  {65, Px(290, 190)},  {70, Px(285, 275)},  {75, Px(285, 275)},  {85, Px(300, 300)},
    {100, Px(380, 305)}, {105, Px(380, 305)}, {110, Px(460, 185)}, {115, Px(460, 185)}, {120, Px(365, 135)},
    {125, Px(365, 135)}, {205, Px(210, 200)}, {210, Px(240, 150)}, {215, Px(240, 150)}, {230, Px(195, 115)},
    {235, Px(195, 115)}, {400, Px(135, 300)}, {410, Px(165, 265)}, {415, Px(165, 265)}, {425, Px(150, 220)},
    {605, Px(128, 139)}, {615, Px(125, 335)}, {710, Px(365, 90)},  {715, Px(365, 90)},
};

struct Objective
{
    int key;
    Point markers[2];
    int text;
};

// The key is compared with APP_CurrentObjective. Objective 12 is the one with two markers; the
// others fill the second place with -1.
const Objective kObjectives[] = {
    {1, {Px(205, 325), Px(-1, -1)}, 22},  {3, {Px(300, 300), Px(-1, -1)}, 23},    {9, {Px(290, 190), Px(-1, -1)}, 24},
    {11, {Px(265, 240), Px(-1, -1)}, 25}, {12, {Px(200, 135), Px(365, 135)}, 26}, {14, {Px(365, 135), Px(-1, -1)}, 27},
    {17, {Px(290, 190), Px(-1, -1)}, 28}, {19, {Px(245, 405), Px(-1, -1)}, 29},   {22, {Px(295, 145), Px(-1, -1)}, 30},
    {23, {Px(365, 90), Px(-1, -1)}, 31},  {24, {Px(265, 240), Px(-1, -1)}, 32},   {25, {Px(295, 145), Px(-1, -1)}, 33},
    {29, {Px(365, 90), Px(-1, -1)}, 34},  {30, {Px(365, 90), Px(-1, -1)}, 35},    {40, {Px(200, 135), Px(-1, -1)}, 27},
};

// The texts are split by how they fade. The world label group also holds the hint and the player's
// marker.
enum Group
{
    kObjectiveMarkers,
    kObjectiveLabel,
    kWorldLabel,
    kGroupCount
};

struct NavMapState
{
    NavMapState()
    {
        // A number of -1 marks a free entry. The zeros of the plain initialiser would look like
        // queued videos.
        for (APP_NavMapVideo& entry : queue)
        {
            entry = {-1, 0};
        }
    }

    bool open = false;
    bool labelsShown = false;
    // Far enough back that the first open is never refused.
    float lastToggle = -1000.0f;
    // The value of APP_InGameMenuHold taken by the last call to open; 0 lets the map pause and
    // resume the recorder.
    std::int32_t held = 0;
    APP_NavMapVideo queue[APP_NAV_MAP_VIDEOS] = {};
    int position = 0;
    ScreenTextGroup groups[kGroupCount];
};

NavMapState g_map PLAT_STATIC_STEP(PLAT_kStepNavMapTexts);
PLAT_STATIC_MARK(g_mapMark, PLAT_kStepNavMapTexts);

float Now()
{
    return TIM_Clock.gameTimeSeconds;
}

// A clock moved back past the last toggle (a rewind) is past the guard too: the guard only keeps one press
// from toggling twice, and would otherwise hold the map shut for as long as the rewind went back.
bool GuardPassed()
{
    const float since = Now() - g_map.lastToggle;
    return since < 0.0f || since >= kToggleGuard;
}

// A fade of the group's entries from the start to the end alpha, for as long as the map shows them.
void StartGroup(ScreenTextGroup& group, float startAlpha, bool repeat)
{
    group.Init(0.0f, -1.0f, 0.5f, -1, -1, startAlpha, 1.0f, repeat, false);
    group.Start();
}

std::string MapText(int index)
{
    // A failed reference or a missing text gives an empty string, so callers need no check of
    // their own.
    AI_TextRef ref{};
    if (AI_Txt_MakeRef(kMapTexts, static_cast<std::uint32_t>(index), &ref) < 0)
    {
        return {};
    }
    const char* text = AI_Txt_GetString(ref);
    return text ? text : "";
}

void AddText(const std::string& text, Point at, std::uint32_t colour, float scale, std::uint8_t size, Group group)
{
    // The bits of the float are passed on, not its value: a plain conversion would turn 1.5 into
    // 1.
    const std::uint32_t scaleBits = std::bit_cast<std::uint32_t>(scale);
    const int entry = TXT_GetScreenTexts().Add(text.c_str(), at.x, at.y, colour, scaleBits, scaleBits, 0, size);
    // A text that could not be added must not enter the group, which works with the entry numbers.
    if (entry >= 0)
    {
        g_map.groups[group].AddText(entry);
    }
}

// A label with its shadow a little right and below.
void AddShadowed(const std::string& text, Point shadow, Point at, Group group)
{
    AddText(text, shadow, kShadow, 1.0f, kLabelSize, group);
    AddText(text, at, kWhite, 1.0f, kLabelSize, group);
}

// The first three characters of the player's world name as a decimal number, or -1; the variant too.
int CurrentWorldNumber(int* variant)
{
    const OBJ_GameObject* player = AI_GetMainActor();
    const WOR_World* world = player ? player->world : nullptr;
    // The length is read within the array, so a name that fills it without a terminator does no
    // harm.
    if (!world || strnlen(world->name, sizeof world->name) < 3)
    {
        return -1;
    }
    // A name beginning with 065 gives 65; one beginning with 65a gives -1.
    int number = 0;
    for (int i = 0; i < 3; ++i)
    {
        const char c = world->name[i];
        if (c < '0' || c > '9')
        {
            return -1;
        }
        number = number * 10 + (c - '0');
    }
    *variant = 0;
    for (const char* name : kVariantOneWorlds)
    {
        if (std::strncmp(world->name, name, sizeof world->name) == 0)
        {
            *variant = 1;
        }
    }
    return number;
}

void AddWorldLabel(int number, int variant)
{
    std::string label;
    for (const WorldLabel& row : kWorldLabels)
    {
        if (row.world == number && row.variant == variant)
        {
            label = MapText(row.text);
            break;
        }
    }
    // A world without a row still gets this part, so its label begins with the dash.
    label += " - " + MapText(AI_Gui_GetTitleTextIndex() == 1 ? 1 : 0);
    AddShadowed(label, {0.089f, 0.9085f}, {0.085f, 0.906f}, kWorldLabel);
}

void AddPlayerMarker(int number)
{
    for (const PlayerMarker& row : kPlayerMarkers)
    {
        if (row.world == number)
        {
            // A negative x must not be passed on, since it would centre the glyph instead of
            // hiding it.
            if (row.at.x >= 0.0f)
            {
                AddText(kPlayerGlyph, {row.at.x - 0.02f, row.at.y - 0.04f}, kWhite, 1.0f, kGlyphSize, kWorldLabel);
            }
            return;
        }
    }
}

void AddHint()
{
    // Map text 36 is copied: the bank stays as loaded.
    std::string hint = MapText(kHintText);
    if (!hint.empty() && hint[0] == kHintGlyphCode)
    {
        hint[0] = kHintGlyph;
    }
    // Subtracting the width aligns the hint to the right: its white text ends at 0.914 whatever
    // its length. A hint 128 pixels wide is 0.2 of the screen and starts at 0.714.
    const float width = MENU_ScreenTextWidth(hint.c_str(), kLabelSize) / 640.0f;
    AddShadowed(hint, {0.917f - width, 0.9085f}, {0.914f - width, 0.906f}, kWorldLabel);
}

void AddObjective()
{
    for (const Objective& row : kObjectives)
    {
        if (row.key != APP_CurrentObjective)
        {
            continue;
        }
        for (const Point& at : row.markers)
        {
            if (at.x < 0.0f)
            {
                continue;
            }
            // Four grey copies, each 0.002 away in x and y from the blue glyph's own offset of
            // 0.01 and 0.02, form an outline around it.
            const Point offsets[] = {{0.012f, 0.022f}, {0.012f, 0.018f}, {0.008f, 0.018f}, {0.008f, 0.022f}};
            for (const Point& offset : offsets)
            {
                AddText(kObjectiveGlyph, {at.x - offset.x, at.y - offset.y}, kMarkerGrey, 1.5f, kGlyphSize,
                        kObjectiveMarkers);
            }
            AddText(kObjectiveGlyph, {at.x - 0.01f, at.y - 0.02f}, kMarkerBlue, 1.5f, kGlyphSize, kObjectiveMarkers);
        }
        // A negative x centres the label.
        AddShadowed(MapText(row.text), {-0.0065f, 0.114f}, {-0.0045f, 0.11f}, kObjectiveLabel);
        return;
    }
}

bool AtLastFrame()
{
    const int count = VIDEO_GetFrameCount();
    // A count of -1 is ruled out first, so that a frame number of -1 would not pass for the end.
    return count != -1 && VIDEO_GetFrameNum() == count;
}

void FreeQueue()
{
    for (APP_NavMapVideo& entry : g_map.queue)
    {
        entry = {-1, 0};
    }
    g_map.position = 0;
}
} // namespace

bool APP_IsNavMapOpen()
{
    return g_map.open;
}

void APP_OpenNavMap()
{
    // The hold serves one call: it is taken and cleared before the checks, so a refused open uses
    // it up too.
    g_map.held = APP_InGameMenuHold;
    APP_InGameMenuHold = 0;
    if (g_map.open || !GuardPassed())
    {
        return;
    }
    // Set before the menu check, so an open refused because a menu is shown also starts the guard
    // time.
    g_map.lastToggle = Now();
    if (!APP_IsMenuStackEmpty() && g_map.held == 0)
    {
        return;
    }
    APP_NavMapShown = 1;
    APP_PlayMenuPageSound();
    // With a hold the recorder is left alone both here and on closing, which keeps pause and
    // resume paired.
    if (g_map.held == 0 && ENG_Recorder)
    {
        VCR_Pause(ENG_Recorder);
    }
    VIDEO_SetKeepScreenTexts(1);
    g_map.open = true;
    g_map.labelsShown = false;
    // Closing leaves the groups and the queue as they were. Without this, the old videos would
    // play again and new ones would line up behind them.
    for (ScreenTextGroup& group : g_map.groups)
    {
        group.Clear();
    }
    FreeQueue();
    StartGroup(g_map.groups[kWorldLabel], 0.0f, false);
}

void APP_CloseNavMap()
{
    // A close within the guard time is refused. With an empty queue the update keeps asking, so a
    // map opened without videos closes after about half a second.
    if (!g_map.open || !GuardPassed())
    {
        return;
    }
    g_map.lastToggle = Now();
    APP_NavMapShown = 0;
    APP_PlayMenuPageSound();
    if (g_map.held == 0 && ENG_Recorder)
    {
        VCR_Resume(ENG_Recorder);
    }
    VIDEO_SetKeepScreenTexts(0);
    VIDEO_Close();
    TXT_GetScreenTexts().Reset();
    g_map.open = false;
}

void APP_QueueNavMapVideo(const char* name, bool flag)
{
    // The number is read within the name: a name of six characters or fewer has none.
    if (!g_map.open || !name || strnlen(name, 7) < 7)
    {
        return;
    }
    // The first six characters are skipped without being compared: NavMap07.bik gives 7. The bound
    // in the loop stops after six significant digits, well before an int overflows.
    int number = 0;
    for (const char* at = name + 6; *at >= '0' && *at <= '9' && number < 100000; ++at)
    {
        number = number * 10 + (*at - '0');
    }
    if (number <= 0)
    {
        return;
    }
    // Entries fill from the front, so a free first entry means an empty queue and the first free
    // one marks its end. A video that finds no free entry is dropped.
    for (APP_NavMapVideo& entry : g_map.queue)
    {
        if (entry.number == -1)
        {
            entry = {number, flag ? 1 : 0};
            return;
        }
    }
}

void APP_UpdateNavMap()
{
    if (g_map.queue[0].number == -1)
    {
        APP_CloseNavMap();
        return;
    }
    if (VIDEO_Playing)
    {
        const int next = g_map.position + 1;
        // Without a next entry the position stays, so the last video remains the current one.
        if (AtLastFrame() && next < APP_NAV_MAP_VIDEOS && g_map.queue[next].number != -1)
        {
            VIDEO_Close();
            VIDEO_SkipNextClear();
            VIDEO_Update();
            g_map.position = next;
        }
    }
    // Tested again instead of using an else, so a video closed just above can be followed by the
    // next in the same update.
    if (!VIDEO_Playing)
    {
        const APP_NavMapVideo& entry = g_map.queue[g_map.position];
        char name[32];
        // Number 7 gives NavMap07.bik and 123 gives NavMap123.bik. The queue takes at most six
        // digits, so the name fits.
        std::snprintf(name, sizeof name, "NavMap%02d.bik", entry.number);
        VIDEO_RequestPlay(name, 0, 0, 0);
        VIDEO_SetKeepSounds(1);
        if (entry.flag)
        {
            VIDEO_SetHoldAtEnd(1);
        }
    }
    // The last frame can stay up for many updates; labelsShown keeps the texts from being added
    // again in each.
    if (AtLastFrame() && !g_map.labelsShown)
    {
        int variant = 0;
        // With no usable world number the world label and player marker are left out, but the hint
        // and the objective still appear.
        const int number = CurrentWorldNumber(&variant);
        if (number >= 0)
        {
            AddWorldLabel(number, variant);
        }
        AddHint();
        if (number >= 0)
        {
            AddPlayerMarker(number);
        }
        AddObjective();
        // The world label group is not started here, since it has been running since the map
        // opened.
        StartGroup(g_map.groups[kObjectiveLabel], 0.0f, false);
        StartGroup(g_map.groups[kObjectiveMarkers], 0.4f, true);
        g_map.labelsShown = true;
    }
    for (ScreenTextGroup& group : g_map.groups)
    {
        group.Update(&TXT_GetScreenTexts());
    }
}

// Points at all APP_NAV_MAP_VIDEOS entries, free ones included, and stays valid because the queue
// is part of g_map.
const APP_NavMapVideo* APP_NavMapVideos()
{
    return g_map.queue;
}

int APP_NavMapQueuePosition()
{
    return g_map.position;
}

bool APP_NavMapLabelsShown()
{
    return g_map.labelsShown;
}

// The index is not checked: it must be 0 for the objective markers, 1 for the objective label or 2
// for the world label.
const ScreenTextGroup& APP_NavMapGroup(int index)
{
    return g_map.groups[index];
}
