/*
 * Draws the player's in-game interface as one compound effect and decides how opaque it is. After
 * a two-second set-up, the update compares the player's live values with those stored on the
 * manager's instance and restarts the components concerned; a refresh then stores the new values,
 * and a visibility pass turns the show timers into an opacity. The order matters: a refresh before
 * the comparison would hide the changes from it. A deactivation counter switches track 2 between
 * hiding, reappearing and updating, and the visibility pass reads the same counter to keep the
 * effect off.
 */
#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aitext.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/gfx/effectscript.h"
#include "engine/sound/soundglue.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager_layout.h"
#include "scripts/enemies/coordination/gameinterfacemanager_parts.h"
#include "scripts/enemies/coordination/gameinterfacemanager_reads.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_reads.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>

namespace scripts::GameInterfaceManager
{
namespace
{
constexpr auto kInterfaceEnabled = VarOf<std::int32_t>(Universe::kVars, "mb_InterfaceEnabled");

// The set-up's resume point after its 2-second wait (the track's cursor 17).
constexpr int kSetUpDone = 1;
constexpr float kSetUpWait = 2.0f;
constexpr std::uint32_t kTextBank = 0x68005E62;

// mi_State: fresh after set-up or an activation message, shown once a visibility pass has given an
// opacity above 0, deactivated by message. WatchPowerGauge fades the interface in only from the
// fresh state.
constexpr std::int32_t kStateShown = 0;
constexpr std::int32_t kStateDeactivated = 1;
constexpr std::int32_t kStateFresh = 2;

constexpr std::int32_t kLifeMain = 3;
constexpr std::int32_t kFirstDecoration = 19;
constexpr std::int32_t kDecorations = 6;
constexpr int kFlickerDraws = 32;
constexpr std::int32_t kWeaponFrame = 41;
constexpr std::int32_t kWeaponIcon = 42;

constexpr float kLowLifeCycle = 30.0f;
constexpr float kLowLifeSound = 3.0f;
constexpr float kLowLifeBeat = 0.75f;
constexpr float kSoundFade = 0.2f;
constexpr float kBlinkPeriod = 0.25f;
constexpr float kNewsDisplay = 2.0f;
constexpr float kFlagDisplay = 5.0f;
constexpr float kChangeDisplay = 10.0f;

// Values of i1 in message 7, read by bhv_Messages.
constexpr std::int32_t kDeactivate = 2;
constexpr std::int32_t kActivate = 3;

// Only notes the start and the length; fn_UpdateVisibility turns them into an opacity. A later
// call replaces an earlier one even when it is shorter, so a 2-second show cuts a running
// 10-second one.
void ShowFor(AI_Instance* self, float seconds)
{
    Set(self, mf_ShowTime, AI_Time_GetCurrent());
    Set(self, mf_ShowDuration, seconds);
}

void ClearShow(AI_Instance* self)
{
    Set(self, mf_ShowTime, -1.0f);
    Set(self, mf_ShowDuration, 0.0f);
}

// True from the exact moment on. A cleared time of -1 counts here as a real moment one second
// before time 0, so the low-life cycle and the show timers test the sign first.
bool Elapsed(float since, float seconds)
{
    return AI_Time_GetCurrent() - since >= seconds;
}

// A decoration other than the last one restarts; the draws are bounded, and the next one is taken when
// they keep meeting the last.
void Flicker(const Parts& parts)
{
    AI_Instance* self = parts.self;
    const std::int32_t countdown = Get(self, mi_FlickerCountdown);
    // The countdown is in updates, not seconds, so the flicker's pace follows the frame rate.
    if (countdown > 0)
    {
        Set(self, mi_FlickerCountdown, countdown - 1);
        return;
    }
    Set(self, mi_FlickerCountdown, AI_Rand_Int(2, 20));
    const std::int32_t last = Get(self, mi_LastFlicker);
    std::int32_t c = AI_Rand_Int(0, kDecorations);
    for (int draws = 1; c == last && draws < kFlickerDraws; ++draws)
    {
        c = AI_Rand_Int(0, kDecorations);
    }
    if (c == last)
    {
        // Any index but the last will do: 0, or 1 when the last was 0.
        c = (last == 0) ? 1 : 0;
    }
    parts.Restart(c + kFirstDecoration);
    Set(self, mi_LastFlicker, c);
}

// Pulses the main life component while life is above 0 and below the threshold. With a start at
// time 100 it restarts at 100 and then on the first update at least 0.75 seconds after each beat;
// at 130 the cycle and its beat start over. Setting changed on each of these updates keeps the
// interface fully shown for as long as life stays low.
void LowLifeWarning(const Parts& parts, std::int32_t life, bool& changed)
{
    AI_Instance* self = parts.self;
    if (AI_Vcr_IsRewinding())
    {
        // Both times go back to -1 so that the warning begins a new cycle once time runs forward
        // again with life still low.
        Set(self, mf_LowLifeStart, -1.0f);
        Set(self, mf_LowLifeBeat, -1.0f);
        if (const std::int32_t handle = Get(self, mi_SoundHandle); handle != -1)
        {
            SNDG_FadeOutSound(handle, kSoundFade);
            Set(self, mi_SoundHandle, -1);
        }
        return;
    }
    std::int32_t threshold = 0;
    Talvan::fn_GetScaledValue25(kMainActor, &threshold);
    if (life >= threshold || life <= 0)
    {
        Set(self, mf_LowLifeStart, -1.0f);
        Set(self, mf_LowLifeBeat, -1.0f);
        // Unlike the rewind case, this only forgets the handle and does not fade the sound.
        Set(self, mi_SoundHandle, -1);
        return;
    }
    changed = true;
    const float now = AI_Time_GetCurrent();
    const float start = Get(self, mf_LowLifeStart);
    if (start < 0.0f || Elapsed(start, kLowLifeCycle))
    {
        Set(self, mf_LowLifeStart, now);
        Set(self, mf_LowLifeBeat, now);
        parts.Restart(kLifeMain);
    }
    else if (Elapsed(start, kLowLifeSound))
    {
        Set(self, mi_SoundHandle, -1);
    }
    // A cycle begun just above has set the beat to now, so this does not restart the component a
    // second time in the same update.
    if (Elapsed(Get(self, mf_LowLifeBeat), kLowLifeBeat))
    {
        Set(self, mf_LowLifeBeat, now);
        parts.Restart(kLifeMain);
    }
}

// In mode 0 a rising value is not counted as a change, as that would hold the interface up for the
// whole refill and 10 seconds beyond it. It starts a fade-in from the fresh state, or a 2-second
// show otherwise. Other changes count unless the new value is 0.
void WatchPowerGauge(AI_Instance* self, bool& changed)
{
    const float v = PowerGaugeValue(Get(self, mi_GaugeMode));
    const float last = Get(self, mf_GaugeLast);
    if (v == last)
    {
        return;
    }
    if (Get(self, mi_GaugeMode) == 0 && v > last)
    {
        if (Get(self, mf_RewindShowTime) < 0.0f && Get(self, mi_State) == kStateFresh)
        {
            Set(self, mf_RewindShowTime, AI_Time_GetCurrent());
        }
        // Read again because the lines above may just have started the fade-in; a plain show would
        // override its partial opacity in fn_UpdateVisibility.
        if (Get(self, mf_RewindShowTime) < 0.0f)
        {
            ShowFor(self, kNewsDisplay);
        }
    }
    else if (v != 0.0f)
    {
        changed = true;
    }
}

// Compares the held weapon with mo_Weapon, which still names the weapon of the last refresh. The
// refresh at the end of the update stores the new one, so a swap is seen in a single update.
void WatchWeapon(const Parts& parts, bool& changed)
{
    AI_Instance* self = parts.self;
    const ObjRef weapon = HeldWeapon();
    const ObjRef shown = Get(self, mo_Weapon);
    if (ObjectOf(weapon) != ObjectOf(shown))
    {
        changed = true;
        if (ObjectOf(weapon))
        {
            fn_Weapon_Show(RefOf(parts.me), weapon);
            parts.Restart(kWeaponFrame);
            parts.Restart(kWeaponIcon);
        }
        else
        {
            // The parts of a lost weapon are not hidden at once: they restart with kPlayOut, and
            // the last test of this function hides them when the restart is over. The
            // fn_Refresh(…, 0) that follows leaves them alone, since without a weapon it hides
            // them only when full is set.
            parts.Restart(kWeaponFrame);
            parts.Restart(kWeaponIcon);
            parts.SetValue(kWeaponFrame, 0.0f);
            parts.SetValue(kWeaponIcon, 1.0f);
            parts.ChangeFlags(kWeaponFrame, kPlayOut, 0);
            parts.ChangeFlags(kWeaponIcon, kPlayOut | kShown, 0);
        }
    }
    else if (ObjectOf(weapon))
    {
        std::int32_t durability = 0;
        Weapon::fni_GetDurability(weapon, &durability);
        const std::int32_t before = Get(self, mi_Durability);
        if (durability != before)
        {
            changed = true;
            // Only a loss restarts the parts; a gain counts as a change but plays nothing.
            if (durability < before)
            {
                parts.Restart(kWeaponFrame);
                parts.Restart(kWeaponIcon);
            }
        }
        std::int32_t warning = 0;
        Weapon::fni_Weapon_GetWarningLevel(weapon, &warning);
        // The icon is steady above the warning level and blinks at or below it: with a level of
        // 10, durability 11 shows it and 10 blinks it. Show also ends a blink that stopped in its
        // dark half.
        if (warning < durability)
        {
            parts.Show(kWeaponIcon);
        }
        else if (Elapsed(Get(self, mf_WeaponBlinkTime), kBlinkPeriod))
        {
            Set(self, mf_WeaponBlinkTime, AI_Time_GetCurrent());
            // The first argument is the inverse of the current kShown bit, which makes this a
            // toggle every quarter of a second.
            parts.ChangeFlags(kWeaponIcon, (parts.Flags(kWeaponIcon) & kShown) ^ kShown, kShown);
        }
    }
    // Waits for kRestarting to clear, as hiding earlier would cut the play-out short.
    if (!ObjectOf(weapon) && (parts.Flags(kWeaponFrame) & kShown) && !(parts.Flags(kWeaponFrame) & kRestarting))
    {
        fn_Weapon_Hide(RefOf(parts.me));
    }
}

// Each comparison needs the value of the previous refresh, so fn_Refresh comes after them all, and
// fn_UpdateVisibility last because it reads the mi_Changed and mi_PlayerFlag just stored.
void Update(const Parts& parts)
{
    AI_Instance* self = parts.self;
    Set(self, mf_FrameTime, AI_Time_GetFrameTime());
    bool changed = false;
    Flicker(parts);
    std::int32_t life = 0;
    Talvan::fni_GetLife(kMainActor, &life);
    changed = changed || life != Get(self, mi_Life);
    LowLifeWarning(parts, life, changed);
    std::int32_t lifeMax = 0;
    Talvan::fn_GetMaxLife(kMainActor, &lifeMax);
    changed = changed || lifeMax != Get(self, mi_LifeMax);
    std::int32_t wants = 0;
    Talvan::fni_WantsInterface(kMainActor, &wants);
    if (wants != 0)
    {
        // Renewed on each update while wanted, so the 2 seconds count from the last request.
        ShowFor(self, kNewsDisplay);
    }
    if (Get(self, mi_Refreshed) == 0)
    {
        changed = true;
        fn_PowerIcons_Restart(RefOf(parts.me));
    }
    std::int32_t segments = 0;
    Talvan::fn_GetPower(kMainActor, &segments);
    if (segments != Get(self, mi_Segments))
    {
        changed = true;
        if (segments > Get(self, mi_Segments))
        {
            Set(self, mf_SegmentGainTimer, 0.001f);
        }
    }
    WatchPowerGauge(self, changed);
    WatchWeapon(parts, changed);
    std::int32_t flag = 0;
    Talvan::fn_IsMainWeaponDrawnIdle(kMainActor, &flag);
    // mi_PlayerFlag holds the previous refresh's value, so this catches the one update where the
    // flag drops to 0. While the flag is set the interface is fully shown without a timer.
    if (flag == 0 && Get(self, mi_PlayerFlag) != 0)
    {
        ShowFor(self, kFlagDisplay);
    }
    // mi_Changed still holds the previous update's result, so the 10 seconds start on the first
    // quiet update after a run of changes. Coming after the 5-second show above, it wins when both
    // fall together.
    if (!changed && Get(self, mi_Changed) != 0)
    {
        ShowFor(self, kChangeDisplay);
    }
    Set(self, mi_Changed, changed ? 1 : 0);
    fn_Refresh(RefOf(parts.me), 0);
    fn_UpdateVisibility(RefOf(parts.me));
}
} // namespace

// Runs in two passes: the first builds the effect and returns a wait, the second enters at
// kSetUpDone and only hands the track to the update function.
int bhv_Setup()
{
    static KeyCache keys({KeySpec{type::Function, kUpdateKey}});
    keys.Refresh();
    if (ResumePoint() == kSetUpDone)
    {
        AI_Flow_SwitchCurrentTrack(keys.Function(0));
        return kGoOn;
    }
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(me);
    AI_Msg_EnableReceive(me);
    // Stored before anything else is built, because fn_UpdateVisibility below finds the effect
    // through mi_EffectId.
    Set(self, mi_EffectId, GFX_CreateEffectForObjectWithId(me, kEffectKind, kEffectId));
    const std::int32_t effect = Get(self, mi_EffectId);
    GFX_SetEffectFloat(me, effect, 24000, 1.4f);
    GFX_SetEffectFloat(me, effect, 24001, 0.0f);
    GFX_SetEffectVector(me, effect, 24200, MATH_Vector{0.015625f, 0.02083f, 80.0f});
    GFX_SetEffectFlagById(me, effect, 8, 1);
    std::int32_t modeThree = 0;
    fni_IsModeThree(manager, &modeThree);
    MakeComponents(me, self, modeThree != 0);
    fn_Refresh(manager, 1);
    fn_UpdateVisibility(manager);
    // The visibility pass may have switched flag 0 on and moved the state to shown; both are put
    // back so that the interface stays undrawn during the wait and starts out fresh.
    GFX_SetEffectFlagById(me, effect, 0, 0);
    Set(self, mi_State, kStateFresh);
    std::int32_t text = 0;
    fn_CreateTextEffect(manager, &text);
    AI_TextRef ref{};
    AI_Txt_MakeRef(kTextBank, 0, &ref);
    SetAt(self, mt_Text, 0, static_cast<std::int32_t>(ref.key));
    SetAt(self, mt_Text, 1, static_cast<std::int32_t>(ref.index));
    return Wait(kSetUpDone, kSetUpWait);
}

int bhv_Update()
{
    Update(PartsOf(AI_CurObject, AI_CurInstance));
    return kGoOn;
}

int bhv_Messages()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(me,
                   [&](const AI_Message& message)
                   {
                       if (message.id != 7)
                       {
                           return;
                       }
                       // Repeated deactivation messages count once, while each activation message
                       // reaches fn_Activated. The state is set first because fn_Deactivated runs
                       // a visibility pass, which then clears the show timers and gives opacity 0.
                       if (message.i1 == kDeactivate && Get(self, mi_State) != kStateDeactivated)
                       {
                           Set(self, mi_State, kStateDeactivated);
                           fn_Deactivated(RefOf(me));
                       }
                       else if (message.i1 == kActivate)
                       {
                           // fn_Activated leaves mi_State alone, so an interface deactivated by
                           // message stays hidden until this message, even when the counter is
                           // back at 0.
                           Set(self, mi_State, kStateFresh);
                           ClearShow(self);
                           fn_Activated(RefOf(me));
                       }
                   });
    return kGoOn;
}

// Copies the player's values to the instance and redraws the parts from them. A non-zero full also
// sets up or hides the weapon parts from scratch; with 0 only the durability follows, and a lost
// weapon is left to WatchWeapon.
void fn_Refresh(ObjRef manager, std::int32_t full)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_LifePrevious, Get(self, mi_Life));
    std::int32_t value = 0;
    Talvan::fni_GetLife(kMainActor, &value);
    Set(self, mi_Life, value);
    Talvan::fn_GetMaxLife(kMainActor, &value);
    Set(self, mi_LifeMax, value);
    Set(self, mi_IconCount, PlayerIconCount());
    Talvan::fn_GetPower(kMainActor, &value);
    Set(self, mi_Segments, value);
    Talvan::fn_IsMainWeaponDrawnIdle(kMainActor, &value);
    Set(self, mi_PlayerFlag, value);
    Set(self, mi_Refreshed, 1);
    fn_LifeGauge_Update(manager, full);
    const ObjRef weapon = HeldWeapon();
    // Must come before the durability update, which takes the weapon from mo_Weapon and not from
    // an argument.
    Set(self, mo_Weapon, weapon);
    if (ObjectOf(weapon))
    {
        if (full != 0)
        {
            fn_Weapon_Show(manager, weapon);
        }
        else
        {
            fn_Weapon_UpdateDurability(manager);
        }
    }
    else if (full != 0)
    {
        fn_Weapon_Hide(manager);
    }
    std::int32_t bossShown = 0;
    fn_BossBar_Check(manager, &bossShown);
    if (bossShown != 0)
    {
        fn_BossBar_Update(manager, full);
    }
    fn_PowerGauge_Update(manager);
    fn_PowerIcons_Update(manager, full);
    fn_Upgrade_Update(manager);
}

// Settles the opacity by priority: hidden by state, suppression or the global switch; else full
// while the player flag or a change holds; else the timed show; else the fade-in computed first,
// or 0.
void fn_UpdateVisibility(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float now = AI_Time_GetCurrent();
    float a = 0.0f;
    // With a start at 50 and a fade-in of 0.5, time 50.25 gives 0.5; from 50.5 on the timer is
    // cleared and a 2-second show takes over, unless one is already running.
    if (const float rewind = Get(self, mf_RewindShowTime); rewind >= 0.0f)
    {
        const float fadeIn = Get(self, mf_RewindFadeIn);
        if (Elapsed(rewind, fadeIn))
        {
            Set(self, mf_RewindShowTime, -1.0f);
            if (Get(self, mf_ShowTime) < 0.0f)
            {
                ShowFor(self, kNewsDisplay);
            }
            a = 1.0f;
        }
        else
        {
            a = (now - rewind) / fadeIn;
        }
    }
    std::int32_t suppressed = 0;
    fni_IsSuppressed(manager, &suppressed);
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    if (Get(self, mi_State) == kStateDeactivated || suppressed != 0 ||
        Get(GameStateOf(keys[0]), kInterfaceEnabled) == 0)
    {
        ClearShow(self);
        a = 0.0f;
    }
    else if (Get(self, mi_PlayerFlag) != 0 || Get(self, mi_Changed) != 0)
    {
        ClearShow(self);
        a = 1.0f;
    }
    else if (const float show = Get(self, mf_ShowTime); show >= 0.0f && Get(self, mf_ShowDuration) > 0.0f)
    {
        // A show begun at 100 for 2 seconds with a fade-out of 1 is opaque until 102, at 0.5 at
        // 102.5 and cleared from 103 on. A fade-out of 0 or less clears the show at once, which
        // also keeps the division below away from 0.
        const float duration = Get(self, mf_ShowDuration);
        const float fadeOut = Get(self, mf_FadeOut);
        if (fadeOut <= 0.0f || Elapsed(show + duration, fadeOut))
        {
            ClearShow(self);
            a = 0.0f;
        }
        else
        {
            a = 1.0f;
            if (Elapsed(show, duration))
            {
                // The fade runs over mf_FadeOut seconds from the end of the show.
                a = std::clamp(1.0f - (now - show - duration) / fadeOut, 0.0f, 1.0f);
            }
        }
    }
    const std::int32_t effect = Get(self, mi_EffectId);
    GFX_SetEffectFloat(frame.object(), effect, 24001, a);
    GFX_SetEffectFlagById(frame.object(), effect, 0, a > 0.0f ? 1 : 0);
    if (a > 0.0f && Get(self, mi_State) == kStateFresh)
    {
        Set(self, mi_State, kStateShown);
    }
}

// Any one of three reasons is enough: the camera's look, a counter that is not 0, or track 2 still
// in its reactivation function. The last covers the half second in which the counter is already 0
// but the values are not yet refreshed.
void fni_IsSuppressed(ObjRef manager, std::int32_t* out)
{
    static KeyCache keys({KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Function, kReactivationKey}});
    keys.Refresh();
    Procedure frame(manager, kModel);
    std::int32_t hidden = 0;
    if (ObjectOf(keys[0]))
    {
        Camera::fnb_IsInCinematicOrIdleLook(keys[0], &hidden);
    }
    AI_Function* reactivation = keys.Function(1);
    const bool reactivating = reactivation && AI_Flow_IsTrackFunction(2, reactivation) != 0;
    *out = hidden != 0 || Get(frame.instance(), mi_DeactivateCount) != 0 || reactivating ? 1 : 0;
}

void fni_IsModeThree(ObjRef manager, std::int32_t* out)
{
    std::int32_t difficulty = 0;
    Global::fni_GetDifficulty(manager, &difficulty);
    *out = difficulty == 3 ? 1 : 0;
}

void fn_SetExternalValue(ObjRef manager, std::int32_t value)
{
    Procedure frame(manager, kModel);
    Set(frame.instance(), mi_ExternalValue, value);
}

void fn_CreateTextEffect(ObjRef manager, std::int32_t* out)
{
    // The interactive objects' flash procedure is this one: its effect (kind 17, fixed id 112) belongs to
    // the object it is called for, which in the game is this interface.
    objects::fn_CreateFxFlash(manager, out);
}

// The activation counter.

namespace
{
// fni_IsSuppressed names this track by the number 2, so the two must change together.
constexpr int kDisplayTrack = 2;
constexpr std::int32_t kInterfaceEffect = 111;
constexpr float kReappearDelay = 0.5f;

// The values index the key list in Track2Function, so both must keep the same order.
enum class Track2
{
    Hidden,
    Reappear,
    Update,
};

// The update's function may be absent (0): switching to it then stops the track.
AI_Function* Track2Function(Track2 f)
{
    static KeyCache keys({KeySpec{type::Function, kDeactivatedKey}, KeySpec{type::Function, kReactivationKey},
                          KeySpec{type::Function, kUpdateKey}});
    keys.Refresh();
    return keys.Function(static_cast<std::size_t>(f));
}
} // namespace

void fn_Deactivated(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    Diag_Hook("GameInterfaceManager - Deactivated");
    if (!self)
    {
        return;
    }
    // Only the step from 0 to 1 touches the display. With two menus nested the counter goes 1, 2,
    // 1, 0, and the interface is hidden once and brought back once.
    if (Get(self, mi_DeactivateCount) == 0)
    {
        fn_UpdateVisibility(frame.self());
        // That update still finds the interface allowed (the count rises below), and a paused game runs
        // no hidden track: the interface's own effect is hidden here, its show timers kept for the return.
        GFX_SetEffectFlagById(frame.object(), Get(self, mi_EffectId), 0, 0);
        GFX_SetEffectFlagById(frame.object(), kInterfaceEffect, 0, 0);
        Set(self, mf_LowLifeStart, -1.0f);
        Set(self, mf_LowLifeBeat, -1.0f);
        // The warning sound itself plays on.
        Set(self, mi_SoundHandle, -1);
        AI_Flow_SwitchTrack(kDisplayTrack, Track2Function(Track2::Hidden));
    }
    Set(self, mi_DeactivateCount, WrappingSum(Get(self, mi_DeactivateCount), 1));
}

void fn_Activated(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    Diag_Hook("GameInterfaceManager - Activated");
    if (!self)
    {
        return;
    }
    Set(self, mi_DeactivateCount, WrappingSum(Get(self, mi_DeactivateCount), -1));
    // A surplus call takes the counter from 0 to -1; it is put back to 0 and then passes the test
    // below, so the delay starts again.
    if (Get(self, mi_DeactivateCount) < 0)
    {
        Diag_Hook("WARNING: GameInterfaceManager - Activated once too much");
        Set(self, mi_DeactivateCount, 0);
    }
    if (Get(self, mi_DeactivateCount) == 0)
    {
        AI_Flow_SwitchTrack(kDisplayTrack, Track2Function(Track2::Reappear));
        // A negative time makes bhv_Reappear take its start from its own first run, not from this
        // call.
        Set(self, mf_ReactivateTime, -1.0f);
    }
}

int bhv_Hidden()
{
    fn_UpdateVisibility(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Reappear()
{
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mf_ReactivateTime) < 0.0f)
    {
        Set(self, mf_ReactivateTime, AI_Time_GetCurrent());
    }
    if (AI_Time_IsElapsed(Get(self, mf_ReactivateTime), kReappearDelay) != 0)
    {
        // The full refresh stores what changed while hidden, so the first update does not take an
        // old difference in life, power or weapon for a new one.
        fn_Refresh(RefOf(AI_CurObject), 1);
        AI_Flow_SwitchTrack(kDisplayTrack, Track2Function(Track2::Update));
    }
    return kGoOn;
}

} // namespace scripts::GameInterfaceManager
