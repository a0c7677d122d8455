/*
 * Shows timed captions, line by line, as a text drawn twice: a shadow and the caption over it. A
 * hurt message's code is looked up as a text key, and fn_Caption_Show stores where that text
 * starts and when its first line is due. From then on the display, fade-in and fade-out functions
 * hand track 3 to one another: display watches the clocks and starts lines through
 * fn_Caption_NextLine, and each fade returns to display. They share no state but the instance's
 * variables, so fn_Caption_Show must fill these before a line can start.
 */
#include "scripts/levels/caption_display.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitext.h"
#include "engine/ai/natives/aitextobject.h"
#include "engine/ai/natives/aitime.h"
#include "engine/display/texteffects.h"
#include "engine/display/textlayout.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

#include <algorithm>
#include <cstdint>

namespace scripts::Caption_Display
{
namespace
{
constexpr auto mk_Bank = VarOf<std::int32_t>(kVars, "mk_Bank");
constexpr auto mi_FirstIndex = VarOf<std::int32_t>(kVars, "mi_FirstIndex");
constexpr auto mi_Duration = VarOf<std::int32_t>(kVars, "mi_Duration");
constexpr auto mb_Active = VarOf<std::int32_t>(kVars, "mb_Active");
constexpr auto mb_SetUp = VarOf<std::int32_t>(kVars, "mb_SetUp");
constexpr auto mf_SequenceTime = VarOf<float>(kVars, "mf_SequenceTime");
constexpr auto mf_LineTime = VarOf<float>(kVars, "mf_LineTime");
constexpr auto mf_Opacity = VarOf<float>(kVars, "mf_Opacity");
constexpr auto mi_LinesStarted = VarOf<std::int32_t>(kVars, "mi_LinesStarted");
constexpr auto mi_NextLineTime = VarOf<std::int32_t>(kVars, "mi_NextLineTime");
constexpr auto mi_LineStart = VarOf<std::int32_t>(kVars, "mi_LineStart");
// The two display options that must both be on for captions to show.
constexpr auto kOptionA = VarOf<std::int32_t>(Universe::kVars, "mb_InterfaceEnabled");
constexpr auto kOptionB = VarOf<std::int32_t>(Universe::kVars, "Univ_Option2008");

constexpr std::int32_t kEffectKind = 17;
constexpr std::int32_t kEffectId = 110;
constexpr std::int32_t kShadow = 0;
constexpr std::int32_t kCaption = 1;
constexpr std::uint32_t kShadowColour = 0xff000000u;
constexpr std::uint32_t kCaptionColour = 0xffb0a8a0u;
constexpr std::int32_t kStringValue = 5;
// The clocks advance by ten per unit of frame time, so a line with start 25 is due once the frame
// times add up to 2.5.
constexpr float kTenths = 10.0f;
// Opacity gained per unit of frame time: a full fade in takes 1/8 = 0.125 of a unit, a full fade
// out 1/4 = 0.25.
constexpr float kFadeInRate = 8.0f;
constexpr float kFadeOutRate = 4.0f;
// What the strings hold between lines: the set-up function's two text constants.
constexpr const char* kIdleTexts[] = {"", ""};

struct CodeKey
{
    std::int32_t code;
    std::uint32_t key;
};
// Searched from the front by fn_Caption_GetTextKey, so the order is free, but of two rows with one
// code only the first would be found.
constexpr CodeKey kCodes[] = {
    {1, 0x2f00a53d},     {101, 0x2f008f11},   {103, 0x2f008f17},   {201, 0x2f00a552},   {202, 0x2f00a553},
    {401, 0x2f00a554},   {402, 0x2f00a555},   {452, 0x2f00a556},   {453, 0x2f00a557},   {4541, 0x2f00a558},
    {4542, 0x2f00a559},  {455, 0x2f00a55a},   {551, 0x2f00a55b},   {552, 0x2f00a55c},   {5541, 0x2f00a55d},
    {5542, 0x2f00b73c},  {5551, 0x2f00a55e},  {5552, 0x2f00a55f},  {556, 0x2f00a560},   {651, 0x2f00a561},
    {6521, 0x2f00a562},  {6522, 0x2f00b71c},  {6523, 0x2f00b71d},  {6531, 0x2f00a563},  {6532, 0x2f00a564},
    {6541, 0x2f00a565},  {6542, 0x2f00a566},  {655, 0x2f00a567},   {6561, 0x2f00a568},  {6562, 0x2f00b752},
    {657, 0x2f00a569},   {6581, 0x2f00a56a},  {6582, 0x2f00b75d},  {701, 0x2f00a56b},   {702, 0x2f00a56c},
    {8511, 0x2f00a56d},  {8512, 0x2f00a56e},  {852, 0x2f00a56f},   {1001, 0x2f00a570},  {1002, 0x2f00a571},
    {1003, 0x2f00a572},  {1004, 0x2f00a573},  {10511, 0x2f00a574}, {10512, 0x2f00b747}, {1101, 0x2f00a575},
    {1102, 0x2f00a576},  {1151, 0x2f00a577},  {1201, 0x2f00a578},  {1252, 0x2f00a579},  {21511, 0x2f00a57a},
    {21512, 0x2f00a57b}, {2301, 0x2f00a57c},  {2351, 0x2f00a57d},  {4001, 0x2f00a57e},  {4251, 0x2f00a57f},
    {42521, 0x2f00a580}, {42522, 0x2f00b773}, {4253, 0x2f00a581},  {6151, 0x2f00a582},  {6152, 0x2f00a583},
    {7101, 0x2f00a584},  {71021, 0x2f00a585}, {71022, 0x2f00b768}, {71031, 0x2f00a586}, {71032, 0x2f00b77e},
    {71033, 0x2f00b77f}, {7104, 0x2f00a587},  {7105, 0x2f00a588},  {7152, 0x2f00a589},
};
constexpr std::int32_t kNumberedFirst = 9001;
constexpr std::int32_t kNumberedLast = 9070;
constexpr std::uint32_t kNumberedFirstKey = 0x2f00b854;

// The text entry that lies offset lines after the caption's first one, in the same bank. The sum
// wraps because both numbers can come from data.
AI_TextRef Entry(const AI_Instance* self, std::int32_t offset)
{
    return {static_cast<std::uint32_t>(Get(self, mk_Bank)),
            static_cast<std::uint32_t>(WrappingSum(Get(self, mi_FirstIndex), offset))};
}

void SetStrings(OBJ_GameObject* caption, const char* shadow, const char* text)
{
    DISP_Text_SetString(caption, kShadow, shadow);
    DISP_Text_SetString(caption, kCaption, text);
}

void SetAlpha(OBJ_GameObject* caption, std::int32_t alpha)
{
    AI_Txt_SetLetterRange(caption, kShadow, 0, -1, alpha);
    AI_Txt_SetLetterRange(caption, kCaption, 0, -1, alpha);
}

// Puts one of the three functions on track 3. The slot numbers follow the order of the key list,
// and a key that is neither display nor fade-in selects fade-out. No object is named here, so the
// fn_ procedures open their Procedure frame first.
void Switch(std::uint32_t key)
{
    static KeyCache keys({KeySpec{type::Function, kDisplayKey}, KeySpec{type::Function, kFadeInKey},
                          KeySpec{type::Function, kFadeOutKey}});
    keys.Refresh();
    const std::size_t slot = key == kDisplayKey ? 0 : key == kFadeInKey ? 1 : 2;
    AI_Flow_SwitchTrack(3, keys.Function(slot));
}

// The opacity one fade step towards the target, with the letters' alpha; whether the fade is over.
bool Fade(OBJ_GameObject* caption, AI_Instance* self, float target, float rate)
{
    float opacity = 0.0f;
    GameInterfaceManager::fn_StepTowards(kNoObject, &opacity, Get(self, mf_Opacity), target,
                                         AI_Time_GetFrameTime() * rate);
    Set(self, mf_Opacity, opacity);
    const std::int32_t alpha = std::clamp(AI_RoundToInt(opacity * 255.0f), 0, 255);
    SetAlpha(caption, alpha);
    // The end is judged by the rounded alpha, not by the opacity: 0.999 gives 254.7, which rounds
    // to 255 and counts as done. The callers therefore store the exact end value afterwards.
    return alpha == (target > 0.0f ? 255 : 0);
}
} // namespace

int bhv_Messages()
{
    const ObjRef caption = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == objects::kMsgHurt)
                       {
                           std::int32_t key = 0;
                           // A code without a text leaves the key at 0, which fn_Caption_Show
                           // ignores, so a running caption goes on. If several messages name a
                           // text, each restarts the sequence and the last one stays.
                           fn_Caption_GetTextKey(caption, &key, message.i1);
                           fn_Caption_Show(caption, key);
                       }
                   });
    return kGoOn;
}

int bhv_Setup()
{
    OBJ_GameObject* caption = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // The effect is created once per instance; a later run only switches back to display.
    if (!Get(self, mb_SetUp))
    {
        GFX_CreateEffectForObjectWithId(caption, kEffectKind, kEffectId);
        SetStrings(caption, kIdleTexts[0], kIdleTexts[1]);
        SetAlpha(caption, 0);
        // The shadow sits 0.002 off the caption in the first two coordinates.
        AI_Txt_SetLetterPos(caption, kShadow, {0.502f, 0.852f, 0.2f});
        AI_Txt_SetLetterPos(caption, kCaption, {0.5f, 0.85f, 0.2f});
        AI_Txt_SetStringValue(caption, kShadow, kStringValue);
        AI_Txt_SetStringValue(caption, kCaption, kStringValue);
        GFX_SetEffectFlagById(caption, kEffectId, 0, 1);
        Set(self, mb_SetUp, 1);
    }
    Switch(kDisplayKey);
    return kGoOn;
}

int bhv_Display()
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    OBJ_GameObject* caption = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const AI_Instance* universe = GameStateOf(keys[0]);
    // Set before the test for an active caption, so the options are followed while idle too.
    // Without a game state both options read zero and the effect is off. The fades do not touch
    // the flag, so a change made during one shows when display runs again.
    GFX_SetEffectFlagById(caption, kEffectId, 0, Get(universe, kOptionA) && Get(universe, kOptionB) ? 1 : 0);
    if (!Get(self, mb_Active))
    {
        return kGoOn;
    }
    const float t = AI_Time_GetFrameTime() * kTenths;
    Set(self, mf_SequenceTime, Get(self, mf_SequenceTime) + t);
    Set(self, mf_LineTime, Get(self, mf_LineTime) + t);
    const std::int32_t next = Get(self, mi_NextLineTime);
    // The sequence clock runs on from fn_Caption_Show across all lines, while the line clock
    // restarts with each. A negative start means that no further line is due.
    if (next >= 0 && Get(self, mf_SequenceTime) >= static_cast<float>(next))
    {
        fn_Caption_NextLine(RefOf(caption));
    }
    // Read only now because fn_Caption_NextLine may just have replaced it. Zero keeps the line up
    // until the next one is due, a negative value fades it out at once, and 40 fades it out when
    // the line clock reaches 40.
    const std::int32_t duration = Get(self, mi_Duration);
    if (duration < 0 || (duration > 0 && Get(self, mf_LineTime) >= static_cast<float>(duration)))
    {
        Switch(kFadeOutKey);
    }
    return kGoOn;
}

int bhv_FadeIn()
{
    OBJ_GameObject* caption = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float t = AI_Time_GetFrameTime() * kTenths;
    // Both clocks run during the fade, so it counts as part of the line's duration. A line that
    // falls due meanwhile waits until display is back.
    Set(self, mf_SequenceTime, Get(self, mf_SequenceTime) + t);
    Set(self, mf_LineTime, Get(self, mf_LineTime) + t);
    if (Fade(caption, self, 1.0f, kFadeInRate))
    {
        Set(self, mf_Opacity, 1.0f);
        Switch(kDisplayKey);
    }
    return kGoOn;
}

int bhv_FadeOut()
{
    OBJ_GameObject* caption = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // Held at zero during the fade, so that back in display a positive duration has to run out
    // anew before it can switch here again.
    Set(self, mf_LineTime, 0.0f);
    Set(self, mf_SequenceTime, Get(self, mf_SequenceTime) + AI_Time_GetFrameTime() * kTenths);
    if (Fade(caption, self, 0.0f, kFadeOutRate))
    {
        Set(self, mf_Opacity, 0.0f);
        // Only the end of the last line makes the caption inactive; in a gap between lines it
        // still counts as active.
        if (Get(self, mi_NextLineTime) == -1)
        {
            Set(self, mb_Active, 0);
        }
        // The strings are emptied only once their alpha has reached 0, so the text does not vanish
        // in mid-fade.
        SetStrings(caption, kIdleTexts[0], kIdleTexts[1]);
        Switch(kDisplayKey);
    }
    return kGoOn;
}

void fn_Caption_Show(ObjRef caption, std::int32_t key)
{
    Procedure frame(caption, kModel);
    AI_Instance* self = frame.instance();
    if (!self || key == 0)
    {
        return;
    }
    AI_TextRef first{};
    AI_Txt_MakeRef(static_cast<std::uint32_t>(key), 0, &first);
    Set(self, mk_Bank, static_cast<std::int32_t>(first.key));
    Set(self, mi_FirstIndex, static_cast<std::int32_t>(first.index));
    Set(self, mi_LinesStarted, 0);
    Set(self, mf_SequenceTime, 0.0f);
    Set(self, mf_LineTime, 0.0f);
    Set(self, mf_Opacity, 0.0f);
    Set(self, mi_LineStart, 0);
    // Zero sets no time limit, so display waits for the first line instead of fading out before
    // it.
    Set(self, mi_Duration, 0);
    // Entry reads the bank and first index from the instance, so both must be stored before this
    // call.
    const std::int32_t start = AI_Txt_ParseFirstInt(Entry(self, 0));
    Set(self, mi_NextLineTime, start);
    // With a negative start there is no line to wait for, and the active flag and the track stay
    // as they were.
    if (start >= 0)
    {
        Set(self, mb_Active, 1);
        Switch(kDisplayKey);
    }
}

void fn_Caption_Hide(ObjRef caption)
{
    Procedure frame(caption, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Inactive from this moment, though the text still fades. Display then returns before it looks
    // at the next line's time, so the stored one starts nothing.
    Set(self, mb_Active, 0);
    Set(self, mf_SequenceTime, 0.0f);
    Switch(kFadeOutKey);
}

// Gives 255 while a sequence is active, gaps between its lines included, and 0 otherwise or
// without an instance.
void fn_Caption_GetState(ObjRef caption, std::int32_t* out)
{
    Procedure frame(caption, kModel);
    *out = Get(frame.instance(), mb_Active) ? 255 : 0;
}

void fn_Caption_GetTextKey(ObjRef, std::int32_t* out, std::int32_t code)
{
    *out = 0;
    // These codes have consecutive keys: 9003 gives 0x2f00b854 + 2 = 0x2f00b856.
    if (code >= kNumberedFirst && code <= kNumberedLast)
    {
        *out = static_cast<std::int32_t>(kNumberedFirstKey + static_cast<std::uint32_t>(code - kNumberedFirst));
        return;
    }
    const auto found =
        std::find_if(std::begin(kCodes), std::end(kCodes), [&](const CodeKey& c) { return c.code == code; });
    if (found != std::end(kCodes))
    {
        *out = static_cast<std::int32_t>(found->key);
    }
}

void fn_Caption_NextLine(ObjRef caption)
{
    static const MATH_Vector kSize{-1.0f, 1.0f, 0.0f};
    Procedure frame(caption, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* object = frame.object();
    // The count of lines started is also the index of the next one: the first call reads entry 0.
    const AI_TextRef entry = Entry(self, Get(self, mi_LinesStarted));
    Set(self, mi_LineStart, AI_Txt_ParseFirstInt(entry));
    Set(self, mi_Duration, AI_Txt_ParseSecondInt(entry));
    Set(self, mf_LineTime, 0.0f);
    // An entry with a negative start ends the sequence; the -1 lets a following fade-out clear the
    // active flag, and the strings are left alone.
    if (Get(self, mi_LineStart) < 0)
    {
        Set(self, mi_NextLineTime, -1);
        return;
    }
    // Looks one entry ahead, so that display knows when to call again and fade-out knows whether
    // this line is the last.
    Set(self, mi_NextLineTime, AI_Txt_ParseFirstInt(Entry(self, WrappingSum(Get(self, mi_LinesStarted), 1))));
    const char* body = AI_Txt_GetBody(entry);
    SetStrings(object, body ? body : "", body ? body : "");
    AI_Txt_SetLettersValue(object, kShadow, 0, -1, static_cast<std::int32_t>(kShadowColour));
    AI_Txt_SetLettersValue(object, kCaption, 0, -1, static_cast<std::int32_t>(kCaptionColour));
    // Hides the new letters until the first fade step. The stored opacity is not reset, so a line
    // that replaces one still showing fades on from that opacity.
    SetAlpha(object, 0);
    DISP_Text_SetLettersSize(object, kShadow, 0, -1, &kSize);
    DISP_Text_SetLettersSize(object, kCaption, 0, -1, &kSize);
    DISP_Text_RemoveEffect(object, -1);
    // Raised only after both entries are read, since each is found from the old count.
    Set(self, mi_LinesStarted, WrappingSum(Get(self, mi_LinesStarted), 1));
    Switch(kFadeInKey);
}

} // namespace scripts::Caption_Display
