// The description of a Pouncer: a small grid fighter. Its block is laid out whole by the model's data
// (300 bytes, bytes 192 to 195 unused); its start values are those of a plain Pouncer, hidden and lurking.
#pragma once

#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Pouncer
{

// The keys name the Pouncer's procedures. Those for tracks and events are wired up in kModel's
// data below; the ones marked as behaviours in kKeys have no fixed place there. Each key appears
// once in kKeys, so a new one needs a row there as well.
inline constexpr std::uint32_t kMessagesKey = 0x3B00EF13;
inline constexpr std::uint32_t kSetupKey = 0x3B00EF16;
inline constexpr std::uint32_t kStartKey = 0x3B00EF17;
inline constexpr std::uint32_t kRemoveKey = 0x3B00EF18;
inline constexpr std::uint32_t kTimeFactorKey = 0x3B00EF1F;
inline constexpr std::uint32_t kPhysicsKey = 0x3B00EF20;
inline constexpr std::uint32_t kDeathKey = 0x3B00EF22;
inline constexpr std::uint32_t kFightKey = 0x3B00EF36;
inline constexpr std::uint32_t kLurkKey = 0x3B00FE92;
inline constexpr std::uint32_t kCloseAttackKey = 0x3B00FE68;
inline constexpr std::uint32_t kReactionKey = 0x3B00FE6A;
inline constexpr std::uint32_t kLeapKey = 0x3B00FE8F;
inline constexpr std::uint32_t kKnockDownKey = 0x3B00FEA4;
inline constexpr std::uint32_t kDodgeKey = 0x3B00FEA6;
inline constexpr std::uint32_t kRestoreKey = 0x3B00FECC;
inline constexpr std::uint32_t kFallKey = 0x3B0141B3;

// Five references of 4 bytes fill bytes 196 to 215, and mo_Channel3 follows at 216. A longer list
// would run into it unless the later rows and the block size move too.
inline constexpr std::uint32_t kHitListEntries = 5;
// Two pi, one full turn in radians; mf_SlowPhase starts from it.
inline constexpr float kFullTurn = 6.283185f;

// Each row gives a name, a type and a byte offset; the longer rows add the storage, the entry
// count and, last, the start value. That value is held as a raw 32-bit word, which is why floats
// pass through bit_cast while integers stand as they are. Scalars and references take 4 bytes and
// vectors 12, so mv_Sight at 64 is followed by mi_Sense at 76. Scripts look fields up by name and
// find them by offset, so both must stay in step with their users. mi_HP states no start value
// here, although mi_MaxHP starts at 100; fn_RestoreHP copies the one into the other.
inline constexpr VarRow kVars[] = {
    {"mf_SlowPhase", type::Float, 0, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(kFullTurn)},
    {"mf_StateTime", type::Float, 4, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(-1.0f)},
    {"mi_HP", type::Int, 8},
    {"mi_DialogId", type::Int, 12},
    {"mf_HoldOffTime", type::Float, 16},
    {"mi_Flags", type::Int, 20, Storage::Scalar, 1, 0, 0x2},
    {"mi_BounceDamage", type::Int, 24, Storage::Scalar, 1, 0, 5},
    {"mo_ShieldTemplate", type::Object, 28},
    {"mi_TargetHasAttackers", type::Int, 32},
    {"mi_LinkAction", type::Int, 36},
    {"mi_AttackVariant", type::Int, 40, Storage::Scalar, 1, 0, 1},
    {"mo_Location", type::Object, 44},
    {"mo_Shield", type::Object, 48},
    {"mf_BackInteractChance", type::Float, 52, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(0.5f)},
    {"mo_DropTemplate", type::Object, 56},
    {"mf_DodgeTime", type::Float, 60},
    {"mv_Sight", type::Vector, 64},
    {"mi_Sense", type::Int, 76},
    {"mi_MaxHP", type::Int, 80, Storage::Scalar, 1, 0, 100},
    {"mi_Damage", type::Int, 84, Storage::Scalar, 1, 0, 10},
    {"mi_WeakHP", type::Int, 88, Storage::Scalar, 1, 0, 40},
    {"mi_LandingDamage", type::Int, 92},
    {"mi_HasArmour", type::Int, 96},
    {"mo_BodyTemplate", type::Object, 100},
    {"mo_RemainsTemplate", type::Object, 104},
    {"mo_Channel30", type::Object, 108},
    {"mv_Cell", type::Vector, 112},
    {"mo_Target", type::Object, 124},
    {"mo_BodyChannel30", type::Object, 128},
    {"mi_InteractDamage", type::Int, 132, Storage::Scalar, 1, 0, 20},
    {"mf_DodgeChance", type::Float, 136, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(0.3f)},
    {"mi_AlliedType", type::Int, 140},
    {"mi_Mode", type::Int, 144},
    {"mf_InteractDodgeChance", type::Float, 148, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(0.5f)},
    {"mo_BodyChannel3", type::Object, 152},
    {"mv_TargetPos", type::Vector, 156},
    {"mi_FlagsApplied", type::Int, 168},
    {"mo_LinkSource", type::Object, 172},
    {"mf_DodgeChanceCrowd", type::Float, 176, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(0.6f)},
    {"mo_BodyDouble", type::Object, 180},
    {"mf_TargetDistSq", type::Float, 184},
    {"mf_CloseAttackSpeed", type::Float, 188, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(1.0f)},
    {"mao_HitList", type::Object, 196, Storage::PlainRun, kHitListEntries},
    {"mo_Channel3", type::Object, 216},
    {"mo_RemainsDouble", type::Object, 220},
    {"mv_Destination", type::Vector, 224},
    {"mf_AttackTime", type::Float, 236},
    {"mi_HitCount", type::Int, 240},
    {"mf_Now", type::Float, 244},
    {"mf_CloseAttackSpeedCrowd", type::Float, 248, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(1.2f)},
    {"mo_Weapon", type::Object, 252},
    {"mo_Spawner", type::Object, 256},
    {"mv_GroundPoint", type::Vector, 260},
    {"mv_TargetSight", type::Vector, 272},
    {"mi_SetupFlags", type::Int, 284},
    {"mv_Pos", type::Vector, 288},
};
// The last row, mv_Pos, starts at 288 and takes 12 bytes, which ends the block at exactly 300.
inline constexpr std::uint32_t kBlockSize = 300;
// Checks the table against the block size at compile time, so a layout the check rejects stops the
// build.
static_assert(LayoutIsSound(kVars, kBlockSize));

// Pairs each key with a short account of its work and of where it runs. The track and event
// numbers in these texts repeat the positions in kModel's data, so moving a key there means
// changing its text here.
inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "senses, takes its messages newest first, occupies its cell (track 0)"},
    {kSetupKey, "dynamics, channels, mode 0, home, life scaled by the difficulty (event 5)"},
    {kStartKey, "the main actor as target, then lurks (event 4)"},
    {kRemoveKey, "lets go of its weapon, shield, managers, spawner, doubles and lines (event 6)"},
    {kTimeFactorKey, "the time factor: the target's, the slow motion's or 1 (track 1)"},
    {kPhysicsKey, "sight, status, gravity, grid marks, collision masks and the hold-off (track 3)"},
    {kDeathKey, "the death sequence, its doubles and the destruction (behaviour)"},
    {kFightKey, "the decision at each action's end and the dodge check (behaviour)"},
    {kLurkKey, "waits unseen, then leaps in next to the target or comes out at its location (behaviour)"},
    {kCloseAttackKey, "the close strike's hit tests (behaviour)"},
    {kReactionKey, "the ends of hurt, cling and interaction actions (behaviour)"},
    {kLeapKey, "the arrival and leaving leaps (behaviour)"},
    {kKnockDownKey, "knocked down, lying and getting up (behaviour)"},
    {kDodgeKey, "the dodge hops and their landing (behaviour)"},
    {kRestoreKey, "marks itself restored and lifts its grid marks (event 7)"},
    {kFallKey, "thrown flight, bounces and landing (behaviour)"},
};

// In the data, the position is the number: kPhysicsKey stands fourth and so runs as track 3, and
// kStartKey stands fifth and so answers event 4. The zeros hold places without a key and cannot be
// dropped, or the later entries would shift. Track 2 is left at 0 because it is the behaviour
// track, whose procedure changes as the Pouncer switches behaviour.
inline constexpr ModelDescription kModel = {
    .name = "Pouncer",
    .key = model_keys::kPouncer,
    .variablesKey = kOwnVariablesFirst + 0xAE8,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey, kTimeFactorKey, 0, kPhysicsKey},
             .events = {0, 0, 0, 0, kStartKey, kSetupKey, kRemoveKey, kRestoreKey}},
};

} // namespace scripts::Pouncer
