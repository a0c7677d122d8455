/*
 * Shows a movie's subtitles in step with its frames. Starting picks the text bank for the movie
 * number; each update then compares the video time with the next line's start, puts due lines into
 * the shared screen text table and fades them in and out. All progress lives in one g_subtitles
 * record, whose state runs from 0 (idle) through 1 (waiting), 2 (fading in) and 3 (shown) to 4
 * (fading out). Stopping must follow a started movie, because starting changes the menu fade and
 * the text table's alpha, and only stopping puts them back.
 */
#include "engine/ai/natives/aitext.h"
#include "engine/world/screentexts.h"
#include "menu/game/gamemenusystem.h"
#include "menu/game/menutransition.h"
#include "menu/menusystem.h"
#include "pc/app/gamesettings.h"
#include "pc/app/shellstate.h"
#include "pc/app/video.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct SubtitleBank
{
    int movie;
    std::uint32_t key;
};
// A key of 0 means the movie has no subtitles, which VIDEO_StartSubtitles treats like a number
// that is not in the table.
const SubtitleBank kSubtitleBanks[22] = {
    {0, 0},
    {1, 0},
    {2, 0},
    {3, 0},
    {4, 0x2F00AF97},
    {5, 0x2F00AF98},
    {100, 0x2F00AF99},
    {101, 0},
    {102, 0x2F00AF9A},
    {400, 0x2F00AF9B},
    {550, 0x2F00BC13},
    {650, 0x2F00BC14},
    {651, 0x2F00BC15},
    {652, 0},
    {653, 0},
    {654, 0x2F00BC16},
    {1250, 0},
    {2350, 0},
    {4000, 0x2F00AF9C},
    {4001, 0},
    {7100, 0x2F00AF9D},
    {7101, 0},
};

// Added once per update call, not per second: a full fade takes 17 calls, as 16 x 0.06 is 0.96.
constexpr float kAlphaStep = 0.06f;
constexpr float kLineStep = 0.05f;
constexpr int kSubtitleSize = 24;

struct Subtitles
{
    int state = 0;
    std::uint32_t bank = 0;
    // Index of the next line to show, not of the one on screen.
    std::uint32_t line = 0;
    float alpha = 0.0f;
    bool enabled = false;
    std::int32_t nextStart = -1; // tenths of a second of video time
    // Tenths of a second; 0 keeps the line until the next one replaces it, and a negative value
    // starts the fade-out at once.
    std::int32_t length = 0;
    float lineTime = 0.0f;
};

Subtitles g_subtitles;

// Time follows the frame number, so subtitles wait when the picture does: frame 75 at 25 frames
// per second is 3.0 seconds. A rate of 0 gives time 0 instead of a division by zero.
float VideoTime()
{
    const float rate = VIDEO_GetFrameRate();
    return rate > 0.0f ? static_cast<float>(VIDEO_GetFrameNum()) / rate : 0.0f;
}

// The line's text, or null past the end of the bank.
const char* LineText(std::uint32_t line)
{
    AI_TextRef ref{};
    if (AI_Txt_MakeRef(g_subtitles.bank, line, &ref) < 0)
        return nullptr;
    return AI_Txt_GetString(ref);
}

std::int32_t LineStart(std::uint32_t line)
{
    const char* text = LineText(line);
    if (!text)
        return -1; // past the end of the bank: the subtitles end
    std::int32_t start = 0, length = 0;
    AI_Txt_ParsePrefix(text, &start, &length);
    return start;
}

// The screen lines of a subtitle: "\n" and "/n" (two characters each) split them.
std::vector<std::string> ScreenLines(const char* text)
{
    // The text starts after the first ')', which closes the timing prefix. Without one the result
    // is a single empty line, so the list has at least one entry and size() - 1 in
    // VIDEO_ShowNextSubtitle cannot wrap.
    const char* body = std::strchr(text, ')');
    body = body ? body + 1 : "";
    std::vector<std::string> lines(1);
    for (const char* p = body; *p; ++p)
    {
        if ((p[0] == '\\' || p[0] == '/') && p[1] == 'n')
        {
            lines.emplace_back();
            ++p;
        }
        else
            lines.back() += *p;
    }
    return lines;
}
} // namespace

void VIDEO_StartSubtitles(int number)
{
    std::uint32_t key = 0;
    for (const SubtitleBank& row : kSubtitleBanks)
        if (row.movie == number)
            key = row.key;
    if (key == 0)
    {
        g_subtitles.state = 0;
        return;
    }
    APP_MenuTransition.fade = 1.0f;
    g_subtitles = Subtitles{};
    g_subtitles.state = 1;
    g_subtitles.bank = key;
    const GameSettingsMgr* settings = APP_Shell().settings;
    // When disabled, lines are still timed and the state still advances; only the text is left
    // out.
    g_subtitles.enabled = settings ? settings->GetSubtitles() != 0 : true;
    TXT_GetScreenTexts().alpha = 0.0f;
    // The subtitles draw with the menu font: the menus look its glyph table up again.
    if (auto* menus = dynamic_cast<GameMenuSystem*>(MENU_GetSystem()))
    {
        menus->RefreshImages();
    }
    // LineStart reads the bank from g_subtitles, so the key must be stored first.
    g_subtitles.nextStart = LineStart(0);
}

void VIDEO_ShowNextSubtitle()
{
    const char* text = LineText(g_subtitles.line);
    std::int32_t start = -1, length = 0;
    if (text)
        AI_Txt_ParsePrefix(text, &start, &length);
    g_subtitles.lineTime = VideoTime();
    if (start < 0)
    {
        g_subtitles.nextStart = -1;
        return;
    }
    g_subtitles.length = length;
    g_subtitles.nextStart = LineStart(g_subtitles.line + 1);
    ScreenTextTable& texts = TXT_GetScreenTexts();
    texts.Reset();
    if (g_subtitles.enabled)
    {
        const std::vector<std::string> lines = ScreenLines(text);
        for (std::size_t n = 0; n < lines.size(); ++n)
        {
            const float offset = kLineStep * static_cast<float>(n);
            // Entries beyond the list's 20 are dropped (Add gives -1).
            texts.Add(lines[n].c_str(), -0.0086f, 0.905f + offset, 0xFF000000u, 1, 1, 0, kSubtitleSize);
            texts.Add(lines[n].c_str(), -0.0036f, 0.9f + offset, 0xFFFFFFFFu, 1, 1, 0, kSubtitleSize);
        }
        // The shift grows with the extra lines: 0 for one line, 0.1 for three.
        texts.Move(0.0f, kLineStep * static_cast<float>(lines.size() - 1));
    }
    ++g_subtitles.line;
    g_subtitles.state = 2;
}

void VIDEO_UpdateSubtitles()
{
    if (g_subtitles.state == 0)
        return;
    // The fade works from the state before a new line is shown, so a line that appears in this
    // call starts to fade in on the next one.
    const int before = g_subtitles.state;
    const float now = VideoTime();
    if (g_subtitles.nextStart >= 0 && 10.0f * now >= static_cast<float>(g_subtitles.nextStart))
        VIDEO_ShowNextSubtitle();
    if (before == 2)
    {
        g_subtitles.alpha += kAlphaStep;
        if (g_subtitles.alpha >= 1.0f)
        {
            g_subtitles.alpha = 1.0f;
            g_subtitles.state = 3;
        }
    }
    else if (before == 4)
    {
        g_subtitles.alpha -= kAlphaStep;
        if (g_subtitles.alpha <= 0.0f)
        {
            g_subtitles.alpha = 0.0f;
            // Once faded out, the state returns to waiting if another line follows and otherwise
            // becomes idle.
            g_subtitles.state = g_subtitles.nextStart >= 0 ? 1 : 0;
        }
    }
    if ((before == 2 || before == 3) &&
        (g_subtitles.length < 0 ||
         (g_subtitles.length > 0 && 10.0f * (now - g_subtitles.lineTime) >= static_cast<float>(g_subtitles.length))))
        g_subtitles.state = 4;
    ScreenTextTable& texts = TXT_GetScreenTexts();
    texts.alpha = g_subtitles.alpha;
    if (g_subtitles.enabled && g_subtitles.alpha > 0.0f)
        texts.Draw();
}

void VIDEO_StopSubtitles()
{
    APP_MenuTransition.fade = 0.0f;
    ScreenTextTable& texts = TXT_GetScreenTexts();
    texts.Reset();
    // The text table is shared, so the alpha that fading left behind is set back to full for its
    // other users.
    texts.alpha = 1.0f;
    g_subtitles.state = 0;
}

int VIDEO_SubtitleState()
{
    return g_subtitles.state;
}

float VIDEO_SubtitleAlpha()
{
    return g_subtitles.alpha;
}

std::uint32_t VIDEO_SubtitleBank()
{
    return g_subtitles.bank;
}
