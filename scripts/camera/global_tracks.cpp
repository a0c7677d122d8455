// The interface object's start, main track, own effect and presence flag.
#include "engine/ai/aiinstance.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aitextobject.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/display/textlayout.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_fade.h"
#include "scripts/camera/global_input.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Global
{
namespace
{
constexpr int kStateByte = 1;
constexpr std::int32_t kMsgWorld = 2;
constexpr std::int32_t kWorldIsCurrent = 206;
constexpr std::int32_t kMsgSave = 7;
constexpr std::int32_t kTracksPostPass = 21;
constexpr std::int32_t kNoEffect = -1;
constexpr float kEndFadeHold = 100000.0f;
// Serves both as the fade-in time given to StartScreenFade and as the wait in RunEndFade, so the
// outcome of the end sequence comes just when the black should be full. Changing one use without
// the other would break that match.
constexpr float kBlackFadeIn = 0.5f;
constexpr float kInputLockSeconds = 0.4f;

// The start's particle generators, by index 1 up; 0 is none.
constexpr std::uint32_t kTracksFootSteps[2][6] = {
    {0x2D0034B9, 0, 0x2E00587A, 0x2E005865, 0x2E004F22, 0x2D0034BA},
    {0, 0x2E004F22, 0, 0, 0, 0},
};
constexpr std::uint32_t kTracksSteps[5] = {0x2E0104FB, 0x2E0104FB, 0x2E010502, 0, 0};
constexpr std::uint32_t kTracksWeaponHits[6] = {0x2E004F22, 0x2E004F59, 0x2E00584C, 0x30019292, 0x2E00586F, 0x2E00587A};
constexpr std::uint32_t kStepLayers[2][5] = {
    {0x2E004F2D, 0x2E010ECF, 0x2E010ECD, 0x2E010ECA, 0x2E004F2D},
    {0, 0, 0, 0, 0x2E004F38},
};

// A zero key gives kNoObject without going through ResolveChecked, so the empty slots of the
// tables never reach the checked lookup.
ObjRef Generator(std::uint32_t key)
{
    return key == 0 ? kNoObject : ResolveChecked({type::Object, key});
}

void SetPostParameter(std::int32_t parameter, float value)
{
    GFX_SetPostEffect(kTracksPostPass, 1, parameter, value);
}

// The tables are laid out as [layer][i] but the script arrays are addressed as {i, layer}, so the
// two indices swap: kTracksFootSteps[0][5], 0x2D0034BA, lands in element {5, 0}. The bounds 6, 5
// and 2 are plain numbers and must change together with the tables.
void FillGenerators(AI_Instance* self)
{
    for (std::int32_t i = 0; i < 6; ++i)
    {
        for (std::int32_t layer = 0; layer < 2; ++layer)
        {
            SetAt(self, mao_FootStepParticles, {i, layer}, Generator(kTracksFootSteps[layer][i]));
        }
        SetAt(self, mao_WeaponHitParticles, i, Generator(kTracksWeaponHits[i]));
    }
    for (std::int32_t i = 0; i < 5; ++i)
    {
        SetAt(self, mao_StepParticles, i, Generator(kTracksSteps[i]));
        for (std::int32_t layer = 0; layer < 2; ++layer)
        {
            SetAt(self, mao_StepLayerParticles, {i, layer}, Generator(kStepLayers[layer][i]));
        }
    }
}

// The text object's effect and its two strings, the second over the first as its shadow.
void SetUpTexts()
{
    // With no text object the set-up is skipped and bhv_Start carries on to its track switch.
    OBJ_GameObject* text = camera::ObjectFor(camera::Key::TextObject);
    if (!text)
    {
        return;
    }
    constexpr std::int32_t kTextEffect = 17;
    constexpr std::int32_t kEffectId = 1;
    GFX_CreateEffectForObjectWithId(text, kTextEffect, kEffectId);
    // String 0 lies 0.002 further along x and y than string 1 and takes the black 0x60000000,
    // which gives the offset dark copy.
    constexpr MATH_Vector kPositions[2] = {{0.952f, 0.952f, 0.2f}, {0.95f, 0.95f, 0.2f}};
    constexpr std::uint32_t kColours[2] = {0x60000000u, 0xA0D0F0F5u};
    constexpr MATH_Vector kSize{-0.75f, 1.0f, 0.0f};
    for (std::int32_t string = 0; string < 2; ++string)
    {
        AI_Txt_SetLetterPos(text, string, kPositions[string]);
        AI_Txt_SetLettersValue(text, string, 0, -1, static_cast<std::int32_t>(kColours[string]));
        AI_Txt_SetStringValue(text, string, 10);
        AI_Txt_SetLettersAttr(text, string, 0, -1, 0, -1);
        DISP_Text_SetLettersSize(text, string, 0, -1, &kSize);
    }
    GFX_SetEffectFlagById(text, kEffectId, 0, Get(camera::GameState(), Universe::kOption2005));
}

void HandleMessages(OBJ_GameObject* object)
{
    ForEachMessage(object,
                   [object](const AI_Message& message)
                   {
                       if (message.id == kMsgWorld && message.i1 == kWorldIsCurrent)
                       {
                           // Loaded and requested world get the same id, so the two agree once a
                           // world has reported itself current.
                           AI_Instance* universe = camera::GameState();
                           Set(universe, Universe::kLoadedWorld, message.i2);
                           Set(universe, Universe::kRequestedWorld, message.i2);
                       }
                       else if (message.id == kMsgSave && message.i1 == 1)
                       {
                           fn_SaveCheckpoint(RefOf(object));
                       }
                   });
}

// The black fade that ends the sequence, then its outcome by kind.
void RunEndFade(OBJ_GameObject* object, AI_Instance* self, float now)
{
    // A negative start time means that no black fade is running; zero or more is the time at which
    // it began.
    if (Get(self, mf_EndFadeStart) >= 0.0f)
    {
        // With a start of 10.0, a turn at 10.3 leaves here and a turn at 10.5 goes on to the
        // outcome.
        if (now - Get(self, mf_EndFadeStart) < kBlackFadeIn)
        {
            return;
        }
        SetFadeColour(object, kBlackFadeId, kOpaqueBlack);
        // Back to idle before the outcome is handled, so a later turn can't run the same outcome
        // again.
        Set(self, mf_EndFadeStart, -1.0f);
        Diag_Hook("Global: the end fade is over");
        Diag_Hook("Global: the end sequence ends");
        const std::int32_t mode = Get(self, mi_EndMode);
        if (mode == 3)
        {
            Set(self, mb_EndReached, 1);
        }
        else if (mode == 2)
        {
            fn_GotoMap(RefOf(object), Get(self, mi_EndWorld));
        }
        // The value is -1 and not 0, and bhv_Main tests for anything but 0. It therefore keeps
        // resetting the input after the sequence has ended, until mi_EndMode is set to 0.
        Set(self, mi_EndMode, -1);
    }
    else if (Get(self, mi_EndMode) == 2 && Get(self, mf_EndStart) < 0.0f)
    {
        // Mode 2 gets its black fade here, while mode 3 gets it in fn_EndSequenceStep.
        // RunEndEffects runs first in the turn, so the fade can start in the very turn in which it
        // put mf_EndStart back to -1.
        Set(self, mf_EndFadeStart, now);
        StartScreenFade(object, kBlackFadeId, kOpaqueBlack, kBlackFadeIn, kEndFadeHold);
    }
}

// The post-effect countdown, then its ramp and the white fade.
void RunEndEffects(OBJ_GameObject* object, AI_Instance* self, float now)
{
    if (Get(self, mf_EndStart) < 0.0f)
    {
        return;
    }
    // The countdown falls by one per turn, not by time. From 4 it sends 3, 2 and 1 to parameter 7
    // over three turns, and the last of them also prepares the ramp. A value of 1 or less goes
    // straight to the ramp.
    if (Get(self, mi_EndCountdown) > 1)
    {
        const std::int32_t count = Get(self, mi_EndCountdown) - 1;
        Set(self, mi_EndCountdown, count);
        SetPostParameter(7, static_cast<float>(count));
        if (count == 1)
        {
            SetPostParameter(5, 0.0f);
            SetPostParameter(0, 0.0f);
            // The clock restarts here, so the ramp below measures t from the end of the countdown
            // and not from the start of the sequence.
            Set(self, mf_EndStart, now);
            GFX_DeleteEffectById(object, kWhiteFadeId);
            // The ramp starts a white fade only while this holds kNoEffect, so it has to be
            // cleared along with the deleted effect.
            Set(self, mi_EndFadeEffect, kNoEffect);
        }
        return;
    }
    // The ramp has three active stretches: parameter 5 rises during the first second, the white
    // fade and parameter 7 follow in the next, and the end step comes at 2.4. Between 2.0 and 2.4
    // no branch applies and the last values stay.
    const float t = now - Get(self, mf_EndStart);
    if (t < 1.0f)
    {
        SetPostParameter(5, t * 255.0f);
    }
    else if (t < 2.0f)
    {
        // This branch runs on every turn of its second, and the stored id keeps the fade from
        // being started again each time.
        if (Get(self, mi_EndFadeEffect) == kNoEffect)
        {
            Set(self, mi_EndFadeEffect, StartScreenFade(object, kWhiteFadeId, kOpaqueWhite, 1.0f, kEndFadeHold));
        }
        // At t = 1.2 this sends 51; at t = 1.0 the product is 0 and the clamp raises it to 2.
        SetPostParameter(7, static_cast<float>(std::clamp(AI_RoundToInt((t - 1.0f) * 255.0f), 2, 255)));
    }
    else if (t >= 2.4f)
    {
        SetPostParameter(5, 128.0f);
        SetPostParameter(7, 4.0f);
        SetPostParameter(0, 1.0f);
        // Cleared before the end step, so the ramp can't fire twice and RunEndFade, later in the
        // same turn, sees the effects as finished.
        Set(self, mf_EndStart, -1.0f);
        fn_EndSequenceStep(RefOf(object));
    }
}
} // namespace

// Runs the one-time set-up and hands over to the GlobalMain track as its last act, when input, key
// table, generators and texts have been dealt with.
int bhv_Start()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    AI_Inst_SetStateByte(object, kStateByte);
    fn_ResetInput(me);
    fn_InitKeyTable(me);
    FillGenerators(self);
    AI_Gui_SetPauseMenuAllowed(1);
    fn_SetWorkInProgress(me, 0);
    SetUpTexts();
    AI_Flow_SwitchCurrentTrack(camera::FunctionFor(camera::Key::GlobalMain));
    return kGoOn;
}

// The order within a turn matters: countdowns and locks are updated first, then messages are taken
// in, then the pads are sampled. The end sequence and the input lock come last, so their input
// reset follows this turn's sampling.
int bhv_Main()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    Diag_Hook("Global: main turn");
    fn_AgeFlag(me);
    fn_UpdateControlLock(me);
    fn_UpdateRecordResetCountdownB(me);
    fn_UpdateRecordClearCountdownA(me);
    Set(self, mi_TurnMark, 0);
    if (Get(self, mb_FlushInput) != 0)
    {
        AI_Inp_ResetButtons(0);
        Set(self, mb_FlushInput, 0);
    }
    HandleMessages(object);
    AI_Instance* universe = camera::GameState();
    // The request is cleared before the world change is asked for, so it is acted on once. The
    // early return skips pad sampling, the end sequence and the input lock for this turn.
    if (Get(universe, Universe::kReinitRequest) != 0)
    {
        Set(universe, Universe::kReinitRequest, 0);
        return static_cast<int>(AI_Wor_RequestWorldChange());
    }
    // One reading of the clock serves the pads, both end routines and the lock, so they all
    // measure from the same moment.
    const float now = AI_Time_GetCurrent();
    for (std::int32_t pad = 0; pad < static_cast<std::int32_t>(kPads); ++pad)
    {
        SamplePad(self, pad, now);
    }
    if (Get(self, mi_EndMode) != 0)
    {
        fn_ResetInput(me);
        RunEndEffects(object, self, now);
        RunEndFade(object, self, now);
    }
    // Here 0.0 means no lock, unlike the end timers, where a negative value means idle. The turn
    // that finds 0.4 seconds gone still resets the input and only then lifts the lock.
    if (Get(self, mf_InputLockStart) != 0.0f)
    {
        fn_ResetInput(me);
        if (now - Get(self, mf_InputLockStart) >= kInputLockSeconds)
        {
            Set(self, mf_InputLockStart, 0.0f);
        }
    }
    Diag_Hook("Global: main turn done");
    return kGoOn;
}

int bhv_SetupEffect()
{
    OBJ_GameObject* object = AI_CurObject;
    constexpr std::int32_t kKind = 14;
    constexpr std::int32_t kId = 1;
    const std::int32_t id = GFX_CreateEffectForObjectWithId(object, kKind, kId);
    Set(AI_CurInstance, mi_EffectId, id);
    GFX_SetEffectFlagById(object, id, 0, 1);
    GFX_SetEffectFlagById(object, id, 3, 1);
    GFX_SetEffectFlagById(object, id, 4, 0);
    GFX_SetEffectFlagById(object, id, 2, 1);
    // The effect takes the object's own visual, whole (no element of a multi-visual).
    GFX_SetEffectMaterialFromObject(object, id, object, -1);
    GFX_SetEffectInt(object, id, 14100, 258);
    GFX_SetEffectInt(object, id, 14101, static_cast<std::int32_t>(kOpaqueBlack));
    // Value i goes to parameter 14000 + i, so 0.85 at index 3 sets 14003. The loop's 7 must match
    // the length of this list.
    constexpr float kFloats[] = {0.0f, 0.15f, 1.0f, 0.85f, 0.0f, 0.5f, 0.5f};
    for (std::int32_t i = 0; i < 7; ++i)
    {
        GFX_SetEffectFloat(object, id, 14000 + i, kFloats[i]);
    }
    return kGoOn;
}

int bhv_ClearPresent()
{
    Set(camera::GameState(), Universe::kGlobalPresent, 0);
    return kGoOn;
}

void fn_AgeFlag(ObjRef global)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    // While the flag is set the age runs 0, 1, 2 and then stays at 2; a cleared flag puts it back
    // to 0 at once. An age of 1 thus marks the first turn on which the flag was seen.
    Set(self, mi_FlagAge, Get(self, mb_Flag) != 0 ? std::min(Get(self, mi_FlagAge), 1) + 1 : 0);
}

// RunEndEffects calls this once its ramp is over. Mode 1 changes map at once, mode 2 plays the
// video and leaves fade and map change to RunEndFade, and mode 3 starts the fade whose end sets
// mb_EndReached. Other modes do nothing.
void fn_EndSequenceStep(ObjRef global)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    switch (Get(self, mi_EndMode))
    {
    case 2:
        AI_Video_PlayFile("e3_end.int", 1, 0);
        break;
    case 1:
        Diag_Hook("Global: the end sequence ends");
        Diag_Hook("Global: the end world is asked for");
        fn_GotoMap(global, Get(self, mi_EndWorld));
        break;
    case 3:
        Set(self, mf_EndFadeStart, AI_Time_GetCurrent());
        StartScreenFade(frame.object(), kBlackFadeId, kOpaqueBlack, kBlackFadeIn, kEndFadeHold);
        break;
    default:
        break;
    }
}

void fnb_GetFlag(ObjRef global, std::int32_t* out)
{
    Procedure frame(global, kModel);
    *out = Get(frame.instance(), mb_Flag);
}

} // namespace scripts::Global
