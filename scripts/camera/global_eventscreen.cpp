// The event screens: the lines of an event's text bank laid over one of the thirteen event videos as
// screen texts with timed groups (the video layer draws the screen texts over every video frame), and the
// video played.
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicinema.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Global
{
namespace
{
constexpr std::int32_t kFlagPlain = 1;
constexpr std::int32_t kFlagShadow = 2;
constexpr std::int32_t kFlagEmphasis = 4;
constexpr std::int32_t kFlagSlide = 8;
constexpr std::int32_t kKindAppear = 0;
constexpr std::int32_t kKindDisappear = 1;
constexpr std::int32_t kKindTint = 2;
constexpr std::int32_t kKindSlide = 3;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kDimmed = 0x77;
constexpr std::int32_t kEffectOff = 0;
constexpr std::int32_t kEffectOn = 1;
constexpr float kShadowDrop = 0.004166667f;
constexpr float kSizeToHeight = 0.00020833334f;
constexpr float kLineStep = 0.039583333f;
constexpr int kMaxTitle = 45;
constexpr int kBodyLines = 10;
constexpr std::int32_t kGroupDeath = 512;
constexpr std::int32_t kLastEvent = 516;

// Where an event's lines lie and which video goes with them: line k is text base + k of the bank.
struct Screen
{
    std::uint32_t bank;
    std::int32_t base;
    std::int32_t video; // -1: chosen from the title's length
};

// The bank, the line base and the fixed video of the event; false outside the three ranges.
bool ScreenOf(std::int32_t n, Screen* out)
{
    if (n < 0 || n > kLastEvent)
    {
        return false;
    }
    const std::int32_t group = n & ~0xFF;
    // Each event outside the last group owns twelve texts, and index 0 of the bank stays free for
    // the line they share. Event 258 has base 2 x 12 + 1 = 25, so its texts are 25 to 36. Events
    // 512 to 516 all use base 0 and differ only in their video.
    const std::int32_t base = group == kGroupDeath ? 0 : (n % 256) * 12 + 1;
    const std::uint32_t bank = group == 0 ? 0xAC0093A6 : group == 256 ? 0xAC0093A5 : 0x0B00411F;
    std::int32_t video = -1;
    // Videos 5 to 7 belong to events 6 to 8, and 8 to 12 to events 512 to 516. The other events
    // leave -1 and get one of 0 to 4 from the length of their title.
    if (n >= 6 && n <= 8)
    {
        video = n - 1;
    }
    else if (group == kGroupDeath)
    {
        video = n - kGroupDeath + 8;
    }
    *out = {bank, base, video};
    return true;
}

int Length(AI_TextRef text)
{
    return std::max(0, AI_Txt_GetLength(text));
}

// Counts the limits the length reaches: 14 passes 10 and 13 and gives 2, and 19 or more gives 4.
// The test of v comes first so that the table is not read past its end.
std::int32_t VideoOfTitle(int length)
{
    constexpr int kLimits[] = {10, 13, 16, 19};
    std::int32_t v = 0;
    while (v < 4 && length >= kLimits[v])
    {
        ++v;
    }
    return v;
}
} // namespace

void fn_ShowEventScreen(ObjRef global, std::int32_t number)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    // Done before the number is checked, so a number that shows nothing still clears the texts of
    // an earlier screen.
    AI_Txt_ResetScreenTexts();
    Screen screen{};
    if (!self || !ScreenOf(number, &screen))
    {
        return;
    }
    const auto line = [&](std::int32_t k) {
        return AI_TextRef{screen.bank, static_cast<std::uint32_t>(screen.base + k)};
    };
    const bool death = (number & ~0xFF) == kGroupDeath;
    const int title = std::min(Length(line(death ? 0 : 1)), kMaxTitle);
    // A longer title gets a smaller size: up to 10 characters give 45, 20 give 35, and the cap of
    // 45 on the length keeps the size at 10 or more.
    const float titleSize = static_cast<float>(std::min(55 - title, kMaxTitle));
    const std::int32_t video = screen.video >= 0 ? screen.video : VideoOfTitle(title);
    if (death)
    {
        fn_AddEventText(me, line(4), 30.0f, 0.45833334f, 2.0f, kFlagEmphasis);
    }
    else
    {
        fn_AddEventText(me, line(0), 23.0f, 0.30833334f, 1.6f, kFlagPlain);
        // The title is added twice at the same place and time: first the black copy, which
        // fn_AddEventText sets slightly lower, then the white one.
        fn_AddEventText(me, line(1), titleSize, 0.41041666f, 2.0f, kFlagShadow);
        fn_AddEventText(me, line(1), titleSize, 0.41041666f, 2.0f, kFlagPlain);
        int count = 0;
        for (int k = 1; k <= kBodyLines; ++k)
        {
            count = Length(line(1 + k)) > 0 ? k : count;
        }
        // Centres the block of lines around 0.6625: four lines start two steps higher, at about
        // 0.583.
        float y = 0.6625f - static_cast<float>(count) * 0.5f * kLineStep;
        for (int k = 1; k <= count; ++k)
        {
            if (Length(line(1 + k)) > 0)
            {
                fn_AddEventText(me, line(1 + k), 17.0f, y, 2.733f, kFlagPlain);
            }
            // Moves on for an empty line too, so a gap in the text stays visible as a gap.
            y += kLineStep;
        }
        fn_AddEventText(me, AI_TextRef{screen.bank, 0}, 19.0f, 0.87083334f, 3.9f, kFlagSlide);
        // The video stops at its end until a button lets it go; the pulsing slide line runs meanwhile.
        AI_Video_SetSkipMark(4.5f);
    }
    // The names are put in this table by bhv_Restore; with a null entry the texts are laid but no
    // video is played.
    if (const char* name = ADDR32_ToPtrAs<const char>(GetAt(self, mas_EventVideos, video)))
    {
        AI_Video_PlayFile(name, 0, 0);
    }
}

// Adds one screen text, then gives it its timed effects: appear and disappear for every line, with
// slide and tint added by the flags.
void fn_AddEventText(ObjRef global, AI_TextRef text, float size, float y, float start, std::int32_t flags)
{
    Procedure frame(global);
    const float at = (flags & kFlagShadow) ? y + kShadowDrop : y;
    const std::int32_t overlay = AI_Txt_AddScreenText(text, kWhite, size, 1, 0.0f, size * kSizeToHeight + at);
    // No overlay was made, so there is nothing to attach effects to.
    if (overlay == -1)
    {
        return;
    }
    const auto attach = [&](std::int32_t kind, float time)
    {
        std::int32_t effect = -1;
        fn_MakeTextEffect(global, &effect, kind, time, flags);
        AI_Txt_AddToTextGroup(overlay, effect);
    };
    attach(kKindAppear, start);
    if (flags & kFlagSlide)
    {
        // Starts 0.3 s into the appearing, which lasts 0.5 s, so the two overlap.
        attach(kKindSlide, start + 0.3f);
    }
    float end = 4.6f;
    // The tint runs from 4.25 to 4.75, and the disappearing is moved from 4.6 to 4.75 so that it
    // begins as the tint ends.
    if (flags & kFlagEmphasis)
    {
        attach(kKindTint, 4.25f);
        end = 4.75f;
    }
    attach(kKindDisappear, end);
}

void fn_MakeTextEffect(ObjRef global, std::int32_t* out, std::int32_t kind, float time, std::int32_t flags)
{
    Procedure frame(global);
    // A shadow copy is black in its effects as well; without this they would turn it white.
    const std::int32_t c = (flags & kFlagShadow) ? 0 : kWhite;
    switch (kind)
    {
    case kKindAppear:
        *out = AI_Txt_CreateTextGroup(0.5f, c, c, 0.0f, 1.0f, kEffectOff, time, time + 0.5f);
        return;
    case kKindDisappear:
    {
        // An emphasised line has already been tinted to this colour, so it must disappear from it;
        // starting from c would make the colour jump back.
        const std::int32_t faded = (flags & kFlagEmphasis) ? kDimmed : c;
        *out = AI_Txt_CreateTextGroup(1.0f, faded, faded, 1.0f, 0.0f, kEffectOff, time, time + 1.0f);
        return;
    }
    case kKindTint:
        *out = AI_Txt_CreateTextGroup(0.5f, c, kDimmed, 1.0f, 1.0f, kEffectOff, time, time + 0.5f);
        return;
    case kKindSlide:
        *out = AI_Txt_CreateTextGroup(0.6f, c, c, 0.25f, 1.0f, kEffectOn, -time, -1.0f);
        return;
    default:
        *out = -1;
    }
}

void fni_GetTextLength(ObjRef global, std::int32_t* out, AI_TextRef text)
{
    Procedure frame(global);
    *out = Length(text);
}

} // namespace scripts::Global
