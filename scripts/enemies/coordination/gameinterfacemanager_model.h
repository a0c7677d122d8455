// The description of the in-game interface manager: the object that draws the player's life gauge, the
// power gauge and icons, the held weapon and a boss's life bar as the components of one compound effect.
// The rows at 0, 8, 88, 160 and 324 belong to the countdown, the time attack and the timer that share
// the object.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::GameInterfaceManager
{

// The model's key and its variables key below use the same offset, 0x160, each from its own base.
inline constexpr std::uint32_t kModelKey = kOwnKeyFirst + 0x160;
// The game-interface manager's object.
inline constexpr std::uint32_t kObjectKey = 0x0E00027F;
inline constexpr std::uint32_t kSetupKey = 0x0E00024E;
inline constexpr std::uint32_t kUpdateKey = 0x0E00024F;
inline constexpr std::uint32_t kMessagesKey = 0x32001F60;
inline constexpr std::uint32_t kSetupPosition = 802;
// The two tracks the deactivation and the activation switch track 2 to.
inline constexpr std::uint32_t kDeactivatedKey = 0x0B00431F;
inline constexpr std::uint32_t kReactivationKey = 0x0B01FF24;

// The bit pattern of the float -1.0, needed because the table stores initial values as raw 32-bit
// words.
inline constexpr std::uint32_t kMinusOne = 0xBF800000u;

// Each row gives a variable's name, type and byte offset in the block. Row order matters, since
// the accessors below name their row by position; inserting a row shifts the numbers of those
// after it. Initial values are raw bits: 0x3F000000 is 0.5, 0x3F800000 is 1.0, and 0xFFFFFFFF in
// an integer row is -1.
inline constexpr VarRow kVars[] = {
    {"mf_CountdownTime", type::Float, 0},
    {"mf_ElapsedTime", type::Float, 8},
    {"mf_Score", type::Float, 88},
    {"mf_GaugeLast", type::Float, 104},
    {"mi_LifeTrail", type::Int, 108},
    {"mf_BossBarStart", type::Float, 112},
    {"mi_LastFlicker", type::Int, 124},
    {"mi_DeactivateCount", type::Int, 140},
    {"mi_Life", type::Int, 144},
    {"mf_LifeShown", type::Float, 152},
    {"mi_ScoreShown", type::Int, 160},
    {"mi_GaugeMode", type::Int, 164},
    {"mf_GaugeFlash", type::Float, 168},
    {"mi_LifePrevious", type::Int, 172},
    {"mi_LifeMax", type::Int, 176},
    {.name = "mf_RewindFadeIn", .type = type::Float, .offset = 208, .init = 0x3F000000u},
    {"mi_Segments", type::Int, 212},
    {"mi_LifeFull", type::Int, 220},
    {"mi_State", type::Int, 224},
    {"mi_Refreshed", type::Int, 228},
    {"mi_FlickerCountdown", type::Int, 232},
    {"mi_IconCount", type::Int, 236},
    {"mi_UpgradePending", type::Int, 244},
    {.name = "mf_ReactivateTime", .type = type::Float, .offset = 252, .init = kMinusOne},
    {.name = "mi_SoundHandle", .type = type::Int, .offset = 256, .init = 0xFFFFFFFFu},
    {"mf_ShowDuration", type::Float, 264},
    {"mi_ExternalValue", type::Int, 268},
    {"mi_UpgradeIcon", type::Int, 276},
    {"mo_Weapon", type::Object, 280},
    {"mi_BossLifeLast", type::Int, 284},
    {"mf_BossBarDrawn", type::Float, 288},
    {.name = "mf_ShowTime", .type = type::Float, .offset = 296, .init = kMinusOne},
    {"mf_UpgradeTimer", type::Float, 300},
    {.name = "mf_FadeOut", .type = type::Float, .offset = 304, .init = 0x3F800000u},
    {.name = "mf_LowLifeStart", .type = type::Float, .offset = 308, .init = kMinusOne},
    {"mf_WeaponBlinkTime", type::Float, 312},
    {"mf_BossBarTarget", type::Float, 316},
    {"mi_TimerShown", type::Int, 324},
    {"mi_Changed", type::Int, 328},
    {.name = "mf_RewindShowTime", .type = type::Float, .offset = 332, .init = kMinusOne},
    {"mi_Durability", type::Int, 336},
    {.name = "mf_LowLifeBeat", .type = type::Float, .offset = 340, .init = kMinusOne},
    {"mf_SegmentGainTimer", type::Float, 344},
    {"mf_UpgradeStep", type::Float, 348},
    {"mf_WarningTime", type::Float, 352},
    {"mi_BossBarShown", type::Int, 356},
    {"mi_GaugePulses", type::Int, 368},
    {"mf_FrameTime", type::Float, 372},
    {"mi_BossBarHit", type::Int, 376},
    {"mf_BossBarShake", type::Float, 380},
    // A text reference: the bank's key, then the entry.
    {"mt_Text", type::Int, 388, Storage::PlainRun, 2},
    {"mi_EffectId", type::Int, 400},
    {"mi_PlayerFlag", type::Int, 412},
    {"mf_BossBarTime", type::Float, 416},
};
// The last row starts at 416 and takes 4 bytes, which gives 420. A new variable at the end has to
// raise this.
inline constexpr std::uint32_t kBlockSize = 420;
// Stops the build if the table and the block size do not pass the layout check.
static_assert(LayoutIsSound(kVars, kBlockSize));

// Four of these keys share track 2, so set-up, update, hidden and reactivation replace one another
// there, while the messages run beside them on track 0.
inline constexpr KeyRow kKeys[] = {
    {kSetupKey, "builds the interface's effect, then waits 2 s (track 2)"},
    {kUpdateKey, "refreshes the gauges and the visibility every frame (track 2)"},
    {kMessagesKey, "deactivation and activation messages (track 0)"},
    {kDeactivatedKey, "keeps the interface hidden (track 2)"},
    {kReactivationKey, "shows the interface again after half a second (track 2)"},
};

// The object starts with the message key on track 0 and the set-up key on track 2; the update key
// is not among the starting tracks.
inline constexpr ModelDescription kModel = {
    .name = "GameInterfaceManager",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x160,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey, 0, kSetupKey, 0, 0}},
};

// The number is the row's position in kVars, counted from 0, and has to match the name. Rows 0, 1,
// 2, 10 and 37 have no accessor here; they are the ones belonging to the countdown, time attack
// and timer.
inline constexpr auto mf_GaugeLast = VarOf<float>(kVars, "mf_GaugeLast", 3);
// 0 for no trail, 1 while a loss is shown and 2 while a gain is shown.
inline constexpr auto mi_LifeTrail = VarOf<std::int32_t>(kVars, "mi_LifeTrail", 4);
inline constexpr auto mf_BossBarStart = VarOf<float>(kVars, "mf_BossBarStart", 5);
inline constexpr auto mi_LastFlicker = VarOf<std::int32_t>(kVars, "mi_LastFlicker", 6);
inline constexpr auto mi_DeactivateCount = VarOf<std::int32_t>(kVars, "mi_DeactivateCount", 7);
// Written as well as read by the life gauge's update, which raises it to the full life under
// mi_LifeFull and caps it at mf_LifeShown.
inline constexpr auto mi_Life = VarOf<std::int32_t>(kVars, "mi_Life", 8);
// The maximum life as currently drawn, in life points. It eases towards the real maximum and is
// stored after each life gauge update.
inline constexpr auto mf_LifeShown = VarOf<float>(kVars, "mf_LifeShown", 9);
// Any non-zero mode keeps the indicator restarting, and mode 1 also doubles the speed of the
// upgrade animation.
inline constexpr auto mi_GaugeMode = VarOf<std::int32_t>(kVars, "mi_GaugeMode", 11);
// 0 when idle; a flash runs from 1 to 5 and then returns to 0.
inline constexpr auto mf_GaugeFlash = VarOf<float>(kVars, "mf_GaugeFlash", 12);
// The life that mi_Life is compared with to tell a loss from a gain; the trail of a loss is drawn
// at this value.
inline constexpr auto mi_LifePrevious = VarOf<std::int32_t>(kVars, "mi_LifePrevious", 13);
inline constexpr auto mi_LifeMax = VarOf<std::int32_t>(kVars, "mi_LifeMax", 14);
inline constexpr auto mf_RewindFadeIn = VarOf<float>(kVars, "mf_RewindFadeIn", 15);
// How many power icons have the value 1 at rest. Animations derive their icon from it as segments
// - 1.
inline constexpr auto mi_Segments = VarOf<std::int32_t>(kVars, "mi_Segments", 16);
// Non-zero makes the full life b the target in place of mi_LifeMax.
inline constexpr auto mi_LifeFull = VarOf<std::int32_t>(kVars, "mi_LifeFull", 17);
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State", 18);
inline constexpr auto mi_Refreshed = VarOf<std::int32_t>(kVars, "mi_Refreshed", 19);
inline constexpr auto mi_FlickerCountdown = VarOf<std::int32_t>(kVars, "mi_FlickerCountdown", 20);
// Separate from mi_Segments: this count picks the icons' frames and the warning's place, the other
// their values.
inline constexpr auto mi_IconCount = VarOf<std::int32_t>(kVars, "mi_IconCount", 21);
// Upgrade runs still to finish, including the one playing.
inline constexpr auto mi_UpgradePending = VarOf<std::int32_t>(kVars, "mi_UpgradePending", 22);
inline constexpr auto mf_ReactivateTime = VarOf<float>(kVars, "mf_ReactivateTime", 23);
inline constexpr auto mi_SoundHandle = VarOf<std::int32_t>(kVars, "mi_SoundHandle", 24);
inline constexpr auto mf_ShowDuration = VarOf<float>(kVars, "mf_ShowDuration", 25);
inline constexpr auto mi_ExternalValue = VarOf<std::int32_t>(kVars, "mi_ExternalValue", 26);
// The icon type being animated, counted down by one for each further queued run.
inline constexpr auto mi_UpgradeIcon = VarOf<std::int32_t>(kVars, "mi_UpgradeIcon", 27);
inline constexpr auto mo_Weapon = VarOf<std::uint32_t>(kVars, "mo_Weapon", 28);
inline constexpr auto mi_BossLifeLast = VarOf<std::int32_t>(kVars, "mi_BossLifeLast", 29);
inline constexpr auto mf_BossBarDrawn = VarOf<float>(kVars, "mf_BossBarDrawn", 30);
inline constexpr auto mf_ShowTime = VarOf<float>(kVars, "mf_ShowTime", 31);
// Above 0 while an upgrade plays. It takes precedence over mf_SegmentGainTimer, which waits
// unchanged until it is back at 0.
inline constexpr auto mf_UpgradeTimer = VarOf<float>(kVars, "mf_UpgradeTimer", 32);
inline constexpr auto mf_FadeOut = VarOf<float>(kVars, "mf_FadeOut", 33);
inline constexpr auto mf_LowLifeStart = VarOf<float>(kVars, "mf_LowLifeStart", 34);
inline constexpr auto mf_WeaponBlinkTime = VarOf<float>(kVars, "mf_WeaponBlinkTime", 35);
// Set-up gives this and mf_BossBarDrawn the same full width, 0.7.
inline constexpr auto mf_BossBarTarget = VarOf<float>(kVars, "mf_BossBarTarget", 36);
inline constexpr auto mi_Changed = VarOf<std::int32_t>(kVars, "mi_Changed", 38);
inline constexpr auto mf_RewindShowTime = VarOf<float>(kVars, "mf_RewindShowTime", 39);
inline constexpr auto mi_Durability = VarOf<std::int32_t>(kVars, "mi_Durability", 40);
inline constexpr auto mf_LowLifeBeat = VarOf<float>(kVars, "mf_LowLifeBeat", 41);
inline constexpr auto mf_SegmentGainTimer = VarOf<float>(kVars, "mf_SegmentGainTimer", 42);
// The time scale s of the upgrade animation: 1, 0.5 or 0.2 depending on the event, where smaller
// values play faster.
inline constexpr auto mf_UpgradeStep = VarOf<float>(kVars, "mf_UpgradeStep", 43);
// The start time of the warning icon. Zero or less means none is showing, and the icon code writes
// -1 when it ends.
inline constexpr auto mf_WarningTime = VarOf<float>(kVars, "mf_WarningTime", 44);
inline constexpr auto mi_BossBarShown = VarOf<std::int32_t>(kVars, "mi_BossBarShown", 45);
// Remaining indicator pulses, set to 2 by an upgrade and counted down by the power gauge's update.
inline constexpr auto mi_GaugePulses = VarOf<std::int32_t>(kVars, "mi_GaugePulses", 46);
// Scales the gauge easing, the flash and the icon animations, so it has to be current before those
// updates run.
inline constexpr auto mf_FrameTime = VarOf<float>(kVars, "mf_FrameTime", 47);
inline constexpr auto mi_BossBarHit = VarOf<std::int32_t>(kVars, "mi_BossBarHit", 48);
inline constexpr auto mf_BossBarShake = VarOf<float>(kVars, "mf_BossBarShake", 49);
// Covers two consecutive integers at 388 and 392, hence RunOf in place of VarOf.
inline constexpr auto mt_Text = RunOf<std::int32_t>(kVars, "mt_Text", 50);
inline constexpr auto mi_EffectId = VarOf<std::int32_t>(kVars, "mi_EffectId", 51);
inline constexpr auto mi_PlayerFlag = VarOf<std::int32_t>(kVars, "mi_PlayerFlag", 52);
inline constexpr auto mf_BossBarTime = VarOf<float>(kVars, "mf_BossBarTime", 53);

} // namespace scripts::GameInterfaceManager
