/*
 * Each handler pops its arguments from the script stack, calls the matching AI_ function, pushes
 * any result and returns AI_Next so the script goes on. The last script argument lies on top, so
 * arguments come off in reverse order. The AI_ functions mostly pass the work to the shell through
 * ENG_CallShell, while screen texts and text groups go to the world's text tables. The one piece
 * of state kept here is AI_CineSeenMask, which decides whether a listed cinematic may be skipped.
 * The table at the end binds native numbers to handlers.
 */
#include "engine/ai/natives/aicinema.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitext.h"
#include "engine/base/engclock.h"
#include "engine/world/screentexts.h"
#include "engine/world/shellhooks.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

std::uint32_t AI_CineSeenMask = 0;

namespace
{
// A number's position here is its bit in AI_CineSeenMask: 100 is entry 6, so its bit is 0x40.
// Reordering the list changes what bits already set mean, and the 32-bit mask allows at most 32
// entries; 23 are used.
constexpr std::int32_t kListedCinematics[] = {0,   1,   2,   3,   4,    5,    100,  101,  102,  400,  550, 650,
                                              651, 652, 653, 654, 1150, 1250, 2350, 4000, 4001, 7100, 7101};
// Indexed by area minus 1. The order is not plain counting: area 4 gives video 11 and area 5 gives
// video 4.
constexpr std::int32_t kAreaVideos[13] = {1, 2, 3, 11, 4, 5, 12, 13, 14, 15, 16, 17, 18};
constexpr float kCentredX = -0.0033f;

const AI_ShellHooks& Shell()
{
    return AI_GetShellHooks();
}

AI_Word PlayFile(AI_Node* node)
{
    // The integers go into locals first because C++ does not fix the order in which call arguments
    // are evaluated. Only the name, the deepest argument, is taken inside the call.
    const std::int32_t b = AI_Stack_TakeInt();
    const std::int32_t a = AI_Stack_TakeInt();
    AI_Stack_PushInt(AI_Video_PlayFile(AI_Txt_TakeString(), a, b));
    return AI_Next(node);
}

AI_Word PlayByType(AI_Node* node)
{
    const std::int32_t value = AI_Stack_TakeInt();
    const std::int32_t skippable = AI_Stack_TakeInt();
    const std::int32_t number = AI_Stack_TakeInt();
    AI_Stack_PushInt(AI_Video_PlayByType(AI_Stack_TakeInt(), number, skippable, value));
    return AI_Next(node);
}

// The setter is a template argument, so each one-integer native gets its own handler without a
// handwritten wrapper.
template <void (*Set)(std::int32_t)> AI_Word TakeInt(AI_Node* node)
{
    Set(AI_Stack_TakeInt());
    return AI_Next(node);
}

template <void (*Call)()> AI_Word NoArguments(AI_Node* node)
{
    Call();
    return AI_Next(node);
}

template <std::int32_t (*Get)()> AI_Word PushInt(AI_Node* node)
{
    AI_Stack_PushInt(Get());
    return AI_Next(node);
}

AI_Word SetInterstitial(AI_Node* node)
{
    const std::int32_t number = AI_Stack_TakeInt();
    // The kind lies under the number on the stack, so it is taken second although it is passed
    // first.
    AI_Cine_SetInterstitial(AI_Stack_TakeInt(), number);
    return AI_Next(node);
}

AI_Word RequestSaveMessage(AI_Node* node)
{
    AI_Stack_PushInt(AI_Cine_RequestSaveMessage(AI_Stack_TakeInt()));
    return AI_Next(node);
}

AI_Word GetSystemTime(AI_Node* node)
{
    AI_Stack_PushFloat(AI_Time_GetSystemTime());
    return AI_Next(node);
}

AI_Word ZeroVector(AI_Node* node)
{
    // The argument is dropped unread, so the result is the zero vector whatever the script passed.
    AI_Stack_Drop(1);
    AI_Stack_PushVector({0.0f, 0.0f, 0.0f});
    return AI_Next(node);
}

AI_Word AddScreenText(AI_Node* node)
{
    const float y = AI_Stack_TakeFloat();
    const float x = AI_Stack_TakeFloat();
    const std::int32_t centred = AI_Stack_TakeInt();
    const float fourth = AI_Stack_TakeFloat();
    const std::int32_t style = AI_Stack_TakeInt();
    // The text comes off the stack as raw bytes. The buffer has room for the largest stack value,
    // since the take may write more than an AI_TextRef holds, and memcpy avoids alignment and
    // aliasing trouble.
    std::uint8_t value[AI_kLargestValue];
    AI_Stack_Take(value);
    AI_TextRef text;
    std::memcpy(&text, value, sizeof text);
    AI_Stack_PushInt(AI_Txt_AddScreenText(text, style, fourth, centred, x, y));
    return AI_Next(node);
}

AI_Word CreateTextGroup(AI_Node* node)
{
    // Taken from last to first. In AI_Txt_CreateTextGroup, offset becomes the fade, a and b the
    // colours, c and d the alphas, and e and f the start and end times.
    const float f = AI_Stack_TakeFloat();
    const float e = AI_Stack_TakeFloat();
    const std::int32_t flag = AI_Stack_TakeInt();
    const float d = AI_Stack_TakeFloat();
    const float c = AI_Stack_TakeFloat();
    const std::int32_t b = AI_Stack_TakeInt();
    const std::int32_t a = AI_Stack_TakeInt();
    const float offset = AI_Stack_TakeFloat();
    AI_Stack_PushInt(AI_Txt_CreateTextGroup(offset, a, b, c, d, flag, e, f));
    return AI_Next(node);
}

AI_Word AddToTextGroup(AI_Node* node)
{
    const std::int32_t group = AI_Stack_TakeInt();
    AI_Txt_AddToTextGroup(AI_Stack_TakeInt(), group);
    return AI_Next(node);
}

AI_Word IsVideoPlaying(AI_Node* node)
{
    AI_Stack_PushInt(ENG_CallShell(Shell().videoPlaying) ? 1 : 0);
    return AI_Next(node);
}

AI_Word SetSkipMark(AI_Node* node)
{
    AI_Video_SetSkipMark(AI_Stack_TakeFloat());
    return AI_Next(node);
}

AI_Word QueueVideoByName(AI_Node* node)
{
    const std::int32_t flag = AI_Stack_TakeInt();
    ENG_CallShell(Shell().queueNavMapVideo, AI_Txt_TakeString(), flag == 1 ? 1 : 0);
    return AI_Next(node);
}

AI_Word QueueVideo(AI_Node* node)
{
    const std::int32_t flag = AI_Stack_TakeInt();
    AI_Map_QueueVideo(AI_Stack_TakeInt(), flag);
    return AI_Next(node);
}
} // namespace

// After this, the next skippable showing of each listed cinematic is forced to be unskippable
// again.
void AI_Cine_ClearSeenMask()
{
    AI_CineSeenMask = 0;
}

std::int32_t AI_Video_PlayFile(const char* name, std::int32_t a, std::int32_t b)
{
    return ENG_CallShell(Shell().requestVideo, name, a, b, 0, 1, -1, -1, -1, -1);
}

std::int32_t AI_Video_PlayByType(std::int32_t category, std::int32_t number, std::int32_t skippable, std::int32_t value)
{
    // The mask is read and set only for category 1 with skipping requested. A showing already
    // requested as unskippable does not count as seen. For number 100, the first skippable request
    // passes 0 and sets bit 0x40, and the second passes the caller's value.
    if (skippable != 0 && category == 1)
    {
        for (std::uint32_t i = 0; i < sizeof kListedCinematics / sizeof kListedCinematics[0]; ++i)
        {
            if (kListedCinematics[i] != number)
            {
                continue;
            }
            // The first showing of a listed cinematic cannot be skipped.
            if (!(AI_CineSeenMask & (1u << i)))
            {
                skippable = 0;
            }
            AI_CineSeenMask |= 1u << i;
            break;
        }
    }
    return ENG_CallShell(Shell().playVideoByType, category, number, skippable, value, 0);
}

std::int32_t AI_Txt_AddScreenText(AI_TextRef text, std::int32_t style, float fourth, std::int32_t centred, float x,
                                  float y)
{
    // The entry keeps its four style words as given: the style (the colour), then the scales 1.0, 1.0 and the
    // fourth, which is the size the text is drawn at.
    const auto one = std::bit_cast<std::uint32_t>(1.0f);
    // Clamped before the cast because converting an out-of-range float to a byte is undefined:
    // 300.0 gives 255, 12.7 gives 12, and negative values or NaN give 0.
    const auto size = static_cast<std::uint8_t>(fourth > 0.0f ? std::min(fourth, 255.0f) : 0.0f);
    return TXT_GetScreenTexts().Add(AI_Txt_GetString(text), centred == 1 ? kCentredX : x, y,
                                    static_cast<std::uint32_t>(style), one, one, std::bit_cast<std::uint32_t>(fourth),
                                    size);
}

void AI_Txt_AddToTextGroup(std::int32_t entry, std::int32_t group)
{
    // A group number with no group behind it is ignored.
    if (ScreenTextGroup* found = TXT_ScreenTextGroupAt(group))
    {
        found->AddText(entry);
    }
}

void AI_Txt_ResetScreenTexts()
{
    TXT_GetScreenTexts().Reset();
}

std::int32_t AI_Txt_CreateTextGroup(float fade, std::int32_t startColour, std::int32_t endColour, float startAlpha,
                                    float endAlpha, std::int32_t flag, float startTime, float endTime)
{
    auto* group = new ScreenTextGroup;
    // The last two arguments are opposites, so exactly one of them is true. The times go first
    // here although they come last in the parameter list.
    group->Init(startTime, endTime, fade, startColour, endColour, startAlpha, endAlpha, flag != 0, flag == 0);
    group->Start();
    const int place = TXT_RegisterScreenTextGroup(group, true);
    // A negative place means the registry did not take the group, so it is still owned here and
    // must be deleted. Otherwise it must stay alive for the registry.
    if (place < 0)
    {
        delete group;
    }
    return place;
}

void AI_Video_SetSkipMark(float mark)
{
    ENG_CallShell(Shell().setSkipMark, mark);
}

void AI_Cine_SetSaveKind(std::int32_t kind)
{
    // Only the low six bits count: 69 becomes 5 and is passed on, while 64 becomes 0 and 60 stays
    // 60, and both of those give -1.
    const std::int32_t low = kind & 63;
    ENG_CallShell(Shell().setSaveKind, low >= 1 && low <= 53 ? low : -1);
}

void AI_Cine_StartLoadingScreen()
{
    ENG_CallShell(Shell().startLoadingScreen);
}

void AI_Cine_SetInterstitial(std::int32_t kind, std::int32_t number)
{
    ENG_CallShell(Shell().setInterstitial, kind, number);
}

std::int32_t AI_Cine_RequestSaveMessage(std::int32_t flag)
{
    return ENG_CallShell(Shell().requestSaveMessage, flag != 0 ? 1 : 0);
}

std::int32_t AI_Cine_RequestLoadMessage()
{
    return ENG_CallShell(Shell().requestLoadMessage);
}

float AI_Time_GetSystemTime()
{
    // The scaling is done in double so that precision is lost only in the final narrowing: a clock
    // value of 2500000 gives 2.5.
    return static_cast<float>(static_cast<double>(TIM_Clock.now) * 1e-6);
}

void AI_Map_Open()
{
    ENG_CallShell(Shell().openNavMap);
}

void AI_Map_Close()
{
    ENG_CallShell(Shell().closeNavMap);
}

std::int32_t AI_Map_IsOpen()
{
    return ENG_CallShell(Shell().isNavMapOpen) ? 1 : 0;
}

std::int32_t AI_Map_VideoOfArea(std::int32_t area)
{
    // The range test must come before the lookup, as area 0 or 14 would index outside the table.
    return area >= 1 && area <= 13 ? kAreaVideos[area - 1] : 0;
}

void AI_Map_QueueVideo(std::int32_t area, std::int32_t flag)
{
    // Video number 0 would queue nothing.
    if (AI_Map_VideoOfArea(area) == 0)
    {
        return;
    }
    char name[32];
    // The number is padded to two digits: area 1 gives navmap01.bik and area 4 gives navmap11.bik.
    // The buffer ends with this function, so the pointer is valid only during the shell call.
    std::snprintf(name, sizeof name, "navmap%02d.bik", static_cast<int>(AI_Map_VideoOfArea(area)));
    ENG_CallShell(Shell().queueNavMapVideo, static_cast<const char*>(name), flag == 1 ? 1 : 0);
}

// The header's extern declaration gives this const table external linkage. Template rows name the
// function they wrap, whose signature must fit the wrapper.
const AI_NativeRow AI_CinemaRows[] = {
    {16200, PlayFile},
    {16201, PlayByType},
    {16500, TakeInt<AI_Cine_SetSaveKind>},
    {16501, NoArguments<AI_Cine_StartLoadingScreen>},
    {16502, SetInterstitial},
    {16503, RequestSaveMessage},
    {16504, PushInt<AI_Cine_RequestLoadMessage>},
    {16505, GetSystemTime},
    {16600, ZeroVector},
    {16601, ZeroVector},
    {17550, AddScreenText},
    {17551, NoArguments<AI_Txt_ResetScreenTexts>},
    {17553, CreateTextGroup},
    {17554, AddToTextGroup},
    {17555, IsVideoPlaying},
    {17556, SetSkipMark},
    {19000, NoArguments<AI_Map_Open>},
    {19001, NoArguments<AI_Map_Close>},
    {19002, PushInt<AI_Map_IsOpen>},
    {19003, QueueVideoByName},
    {19004, QueueVideo},
};
// Computed from the table, so it follows when rows are added or removed.
const std::size_t AI_CinemaRowCount = sizeof AI_CinemaRows / sizeof AI_CinemaRows[0];
