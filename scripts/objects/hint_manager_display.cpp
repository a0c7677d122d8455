// The hint manager's frame: the choosers' run, the box, and the two text lines' fades.
#include "scripts/objects/hint_manager.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitextobject.h"
#include "engine/ai/natives/aitime.h"
#include "engine/display/texteffects.h"
#include "engine/display/textlayout.h"
#include "engine/gfx/effectscript.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/enemies/coordination/gameinterfacemanager_hints.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/levels/caption_display.h"
#include "scripts/objects/hint_manager_vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Hint_Manager
{
namespace
{
constexpr std::int32_t kBoxKind = 17;
constexpr std::int32_t kBoxId = 111;
constexpr std::int32_t kShadow = 0;
constexpr std::int32_t kFace = 1;
constexpr std::int32_t kStringValue = 5;
constexpr std::uint32_t kShadowColour = 0xFF000000u;
constexpr std::uint32_t kFaceColour = 0xFFD0F0F5u;
constexpr float kFadeRate = 8.0f;
// Both fades run on this one track, so starting one takes the place of the other.
constexpr std::int32_t kFadeTrack = 4;
// What the lines hold while nothing shows: the set-up's and the fade out's text constants.
constexpr const char* kIdleText = "";

// The values index the key list in DisplayKeys, so both must keep the same order and length.
enum DisplaySlot : std::size_t
{
    kInterface,
    kUniverse,
    kFirstLesson,
    kSecondLesson,
    kThirdLesson,
    kGeneral,
    kCaption,
    kMain,
    kFadeIn,
    kFadeOut,
};

KeyCache<10>& DisplayKeys()
{
    static KeyCache keys({KeySpec{type::Object, GameInterfaceManager::kObjectKey}, KeySpec{type::Object, kGameStateKey},
                          KeySpec{type::Function, kFirstLessonKey}, KeySpec{type::Function, kSecondLessonKey},
                          KeySpec{type::Function, kThirdLessonKey}, KeySpec{type::Function, kGeneralChooserKey},
                          KeySpec{type::Object, Caption_Display::kObjectKey}, KeySpec{type::Function, kMainKey},
                          KeySpec{type::Function, kFadeInKey}, KeySpec{type::Function, kFadeOutKey}});
    // Refreshed on each call, so callers fetch a key through this function when they need it and
    // don't hold on to one between frames.
    keys.Refresh();
    return keys;
}

void SetStrings(OBJ_GameObject* manager, const char* text)
{
    DISP_Text_SetString(manager, kShadow, text);
    DISP_Text_SetString(manager, kFace, text);
}

bool CaptionRunning()
{
    std::int32_t state = 0;
    Caption_Display::fn_Caption_GetState(DisplayKeys()[kCaption], &state);
    return state != 0;
}

// Both lines take the alpha, or 0 while a caption sequence holds the screen.
void ShowAlpha(OBJ_GameObject* manager, std::int32_t alpha)
{
    // Only the alpha sent to the lines is replaced; mi_TextAlpha keeps the real one, from which
    // bhv_Main restores the text when the caption ends.
    const std::int32_t shown = CaptionRunning() ? 0 : alpha;
    AI_Txt_SetLetterRange(manager, kShadow, 0, -1, shown);
    AI_Txt_SetLetterRange(manager, kFace, 0, -1, shown);
}

// The fade's step of this frame; a time scale of 0 is reported, and a step that is no number leaves the
// fade where it is.
float FadeStep()
{
    const float scale = AI_Time_GetTimeScale();
    if (scale == 0.0f)
    {
        Diag_Hook("Hint_Manager - time scale 0");
    }
    // Dividing by the time scale makes up for slowed time: a frame time of 0.01 at scale 0.5
    // counts as 0.02 and gives a step of 0.16.
    const float step = kFadeRate * (AI_Time_GetFrameTime() / scale);
    return std::isfinite(step) ? step : 0.0f;
}

// One step of the fade towards the target; the alpha it gives.
std::int32_t StepFade(OBJ_GameObject* manager, AI_Instance* self, float target)
{
    float fade = 0.0f;
    GameInterfaceManager::fn_StepTowards(DisplayKeys()[kInterface], &fade, Get(self, mf_Fade), target, FadeStep());
    Set(self, mf_Fade, fade);
    // A fade of 0.2 gives alpha 51. The clamp keeps the result a valid alpha if the fade leaves 0
    // to 1.
    const std::int32_t alpha = std::clamp(AI_RoundToInt(fade * 255.0f), 0, 255);
    Set(self, mi_TextAlpha, alpha);
    ShowAlpha(manager, alpha);
    // The alpha before any caption hides it, so a fade runs to its end behind a caption.
    return alpha;
}

void StartFade(std::size_t slot)
{
    AI_Flow_SwitchTrack(kFadeTrack, DisplayKeys().Function(slot));
}

// Runs the chooser; false when its result ends the track's run.
bool RunChooser(std::size_t slot, int* result)
{
    *result = AI_Flow_CallFunction(DisplayKeys().Function(slot));
    return *result == kGoOn;
}
} // namespace

int bhv_DisplaySetup()
{
    OBJ_GameObject* manager = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    GFX_CreateEffectForObjectWithId(manager, kBoxKind, kBoxId);
    // The box starts with its flag at 0; bhv_Main raises it in frames that may show hints and
    // lowers it in the others.
    GFX_SetEffectFlagById(manager, kBoxId, 0, 0);
    SetStrings(manager, kIdleText);
    AI_Txt_SetLetterRange(manager, kShadow, 0, -1, 0);
    AI_Txt_SetLetterRange(manager, kFace, 0, -1, 0);
    // The shadow is offset from the face by 0.002 on the first two axes; moving the text means
    // moving both.
    AI_Txt_SetLetterPos(manager, kShadow, {0.502f, 0.852f, 0.2f});
    AI_Txt_SetLetterPos(manager, kFace, {0.5f, 0.85f, 0.2f});
    AI_Txt_SetStringValue(manager, kShadow, kStringValue);
    AI_Txt_SetStringValue(manager, kFace, kStringValue);
    // -1 stands for a value not computed in that frame, the same mark that bhv_Main restores after
    // each full run.
    Set(self, mi_Prev576, -1);
    Set(self, mi_Frame576, -1);
    Set(self, mi_PrevCachedFlag, -1);
    Set(self, mi_CachedFlag, -1);
    // Hands this track over to the main behaviour, so the set-up isn't repeated each frame.
    AI_Flow_SwitchCurrentTrack(DisplayKeys().Function(kMain));
    return kGoOn;
}

int bhv_Main()
{
    OBJ_GameObject* manager = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const AI_Instance* universe = GameStateOf(DisplayKeys()[kUniverse]);
    std::int32_t may = 0;
    GameInterfaceManager::fni_MayShowHints(DisplayKeys()[kInterface], &may);
    int result = kGoOn;
    if (may && Get(universe, kHintsOn) && Get(universe, kHintsAllowed))
    {
        // Lesson choosers run only while their flag is set, and the general one runs last. Since
        // fn_CanShow refuses equal priority, an earlier chooser's request wins a tie. A result
        // other than kGoOn leaves at once, skipping the display and the resets at the end.
        if ((Get(self, mi_Zone1006) && !RunChooser(kFirstLesson, &result)) ||
            (Get(self, mi_Zone4022) && !RunChooser(kSecondLesson, &result)) ||
            (Get(self, mi_Zone4507) && !RunChooser(kThirdLesson, &result)) || !RunChooser(kGeneral, &result))
        {
            return result;
        }
        GFX_SetEffectFlagById(manager, kBoxId, 0, 1);
        fn_Display(RefOf(manager), Get(self, mi_Chosen));
    }
    else
    {
        Set(self, mi_Chosen, -1);
        GFX_SetEffectFlagById(manager, kBoxId, 0, 0);
        // The first lesson's chooser still runs while hints are switched off, but nothing displays
        // its choice, and the reset below drops it.
        if (may && Get(self, mi_Zone1006) && !RunChooser(kFirstLesson, &result))
        {
            return result;
        }
    }
    // Repeated each frame because no fade may be running: a steady text must still vanish when a
    // caption starts and return when it ends.
    if (Get(self, mi_TextAlpha) > 0)
    {
        ShowAlpha(manager, Get(self, mi_TextAlpha));
    }
    // The copies must come before the resets, or the previous frame's values would be lost.
    // Resetting mi_Chosen opens the next frame to a hint of any priority, and resetting
    // mi_CachedFlag makes fn_GetPlayerFlag ask again.
    Set(self, mi_Prev576, Get(self, mi_Frame576));
    Set(self, mi_PrevCachedFlag, Get(self, mi_CachedFlag));
    Set(self, mi_Chosen, -1);
    Set(self, mi_Frame576, -1);
    Set(self, mi_CachedFlag, -1);
    return kGoOn;
}

void fn_Display(ObjRef managerRef, std::int32_t n)
{
    Procedure frame(managerRef, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (n == -1)
    {
        Set(self, mf_Timer36, -1.0f);
        Set(self, mf_Timer652, -1.0f);
        Set(self, mf_Timer708, -1.0f);
        // mi_Requested still holds the previous call's number, so the fade out starts once, on the
        // change to -1, and isn't restarted in each empty frame.
        if (Get(self, mi_Requested) != -1)
        {
            Set(self, mi_Shown, -1);
            StartFade(kFadeOut);
        }
    }
    else if (n != Get(self, mi_Requested) && Get(self, mi_Chosen) != Get(self, mi_Shown))
    {
        // The text is copied because the choosers may overwrite mt_ChosenText in later frames,
        // before the fade in reads it. The change begins with a fade out even if nothing shows;
        // that ends on its first step and goes on to the fade in.
        Set(self, mi_Shown, Get(self, mi_Chosen));
        SetText(self, mt_ShownText, TextOf(self, mt_ChosenText));
        StartFade(kFadeOut);
    }
    Set(self, mi_Requested, n);
}

int bhv_FadeOut()
{
    OBJ_GameObject* manager = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // Ends on the rounded alpha, which reaches 0 while the fade may still be slightly above it.
    if (StepFade(manager, self, 0.0f) > 0)
    {
        return kGoOn;
    }
    // Has to be exactly 0, because bhv_FadeIn loads the new text only when it finds that value.
    Set(self, mf_Fade, 0.0f);
    SetStrings(manager, kIdleText);
    // fn_Display set mi_Shown before starting this fade: -1 means the hint was withdrawn, another
    // number that its text is waiting to come in.
    if (Get(self, mi_Shown) == -1)
    {
        AI_Flow_StopCurrentTrack();
    }
    else
    {
        StartFade(kFadeIn);
    }
    return kGoOn;
}

int bhv_FadeIn()
{
    static const MATH_Vector kSize{-1.0f, 1.0f, 0.0f};
    OBJ_GameObject* manager = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mi_Shown) == -1)
    {
        Diag_Hook("Hint_Manager - fade in without a hint");
    }
    // True at the start of a fade in, before the first step raises the value, so the text is
    // loaded once while invisible. A step of 0 leaves the value at 0 and simply repeats this.
    if (Get(self, mf_Fade) == 0.0f)
    {
        const char* text = AI_Txt_GetString(TextOf(self, mt_ShownText));
        SetStrings(manager, text ? text : kIdleText);
        AI_Txt_SetLettersValue(manager, kShadow, 0, -1, static_cast<std::int32_t>(kShadowColour));
        AI_Txt_SetLettersValue(manager, kFace, 0, -1, static_cast<std::int32_t>(kFaceColour));
        DISP_Text_SetLettersSize(manager, kShadow, 0, -1, &kSize);
        DISP_Text_SetLettersSize(manager, kFace, 0, -1, &kSize);
        // Keeps the blinking added for an earlier hint from carrying over to this text.
        DISP_Text_RemoveEffect(manager, -1);
    }
    if (StepFade(manager, self, 1.0f) < 255)
    {
        return kGoOn;
    }
    // The rounded alpha can reach 255 a little early; the exact 1 gives the next fade out a full
    // start.
    Set(self, mf_Fade, 1.0f);
    std::int32_t blinking = 0;
    fn_IsBlinking(RefOf(manager), &blinking, Get(self, mi_Shown));
    if (blinking)
    {
        // Added only after the fade is complete, and only to the face, so the shadow stays steady.
        const std::int32_t effect = DISP_Text_AddEffect(manager, 2, kFace, 0, -1);
        DISP_Text_SetEffectParam(manager, effect, 0, 1);
        DISP_Text_SetEffectParam(manager, effect, 200, static_cast<std::int32_t>(0xFF6F787Cu));
        DISP_Text_SetEffectParam(manager, effect, 201, static_cast<std::int32_t>(0xC04F6C74u));
        DISP_Text_SetEffectParam2(manager, effect, 250, 0.1f);
    }
    // The text stays on screen after the track stops, since bhv_Main keeps applying the stored
    // alpha.
    AI_Flow_StopCurrentTrack();
    return kGoOn;
}

} // namespace scripts::Hint_Manager
