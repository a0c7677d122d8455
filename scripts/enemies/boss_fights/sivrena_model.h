// The description of the boss of both boss fights: one model whose instance data says which boss it plays
// (the boss kind) and which encounter (the fight number). Its block holds the rows its copies of the
// enemies' common procedures state (sivrena_rows.h) and the model's own; a row both give is kept once, and
// a name given twice with another place or type stops the build.
#pragma once

#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/kit/description.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace scripts::Sivrena
{

// These keys name the model's behaviours. kModel.data binds six of them to tracks and events, and
// kKeys lists all twelve with a remark. The numbers have gaps, so a key cannot be worked out by
// counting on from the one before.
inline constexpr std::uint32_t kModeWatchKey = 0x13016E86;
inline constexpr std::uint32_t kInitKey = 0x13016E87;
inline constexpr std::uint32_t kStartKey = 0x13016E88;
inline constexpr std::uint32_t kRemoveKey = 0x13016E89;
inline constexpr std::uint32_t kUpdateKey = 0x13016E8A;
inline constexpr std::uint32_t kMonitorKey = 0x13016E8B;
inline constexpr std::uint32_t kPlacementKey = 0x13016E8C;
inline constexpr std::uint32_t kSpecialKey = 0x13016E91;
inline constexpr std::uint32_t kIdleKey = 0x13016E92;
inline constexpr std::uint32_t kFightKey = 0x13016E93;
inline constexpr std::uint32_t kCinematicKey = 0x13016E95;
inline constexpr std::uint32_t kMessagesKey = 0x13016E96;

// The event the engine raises once the object's animation is posed.
inline constexpr int kEventPosed = 3;

// The two kinds are single bits, 17 and 18, so a mask can tell them apart as well as a comparison
// can. They are not 0 and 1 and do not serve as an index.
inline constexpr std::int32_t kKindSivrena = 0x20000;
inline constexpr std::int32_t kKindTorveli = 0x40000;

// The values skip 3, so code must not step through the modes by adding one or take the last value
// for their count.
inline constexpr std::int32_t kModeNone = 0;
inline constexpr std::int32_t kModeSetUp = 1;
inline constexpr std::int32_t kModeOffline = 2;
inline constexpr std::int32_t kModeOnline = 4;
inline constexpr std::int32_t kModeRemoved = 5;

// Lengths of the array rows in kOwnRows. A length is tied to the offsets after it:
// mai_Attachment_Mode starts at 136 and its five 4-byte entries end at 156, where mf_Timer156
// begins. Raising kAttachments to 6 would run into that timer.
inline constexpr std::uint32_t kAttachments = 5;
inline constexpr std::uint32_t kOrbits = 6;
inline constexpr std::uint32_t kTornadoes = 4;
// Shared by the music, duel and tornado threshold rows, so a change resizes them together.
// mai_Tornado_Done takes this length while maf_Tornado_HP takes kTornadoes; changing just one of
// the two constants gives those rows different lengths.
inline constexpr std::uint32_t kThresholds = 4;
inline constexpr std::uint32_t kRelays = 3;
inline constexpr std::uint32_t kAttackEntries = 6;

// All 32 bits set, which reads as -1 in a signed word. The two mk_ rows of kOwnRows carry it in
// their last field.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Each row gives a name, a type and a byte offset into the instance's block, then for arrays the
// storage and the length. The rows stand in rising offset order, which makes a free place or an
// overlap easier to spot: mv_Slide_Dir at 60 takes three floats, so the next row starts at 72.
// Rows that kStatedRows also has, such as mo_Focus and mi_WaitFlags, must agree with it in type,
// offset, storage and length.
inline constexpr VarRow kOwnRows[] = {
    {"mi_Slot_ResultA", type::Int, 0},
    {"mf_AnimSpeed_Current", type::Float, 4},
    {"mi_Alert_State", type::Int, 20},
    {"mf_Timer24", type::Float, 24},
    {"mi_LayoutSlot", type::Int, 32},
    {"mf_LayoutTimer", type::Float, 36},
    {"mf_SlowMotion_Delay", type::Float, 44},
    {"mi_Arena_Waves", type::Int, 48},
    {"mf_Timer52", type::Float, 52},
    {"mf_MoveDelay", type::Float, 56},
    {"mv_Slide_Dir", type::Vector, 60},
    {"mf_AnimSpeed_Base", type::Float, 72},
    {"mf_Push_Speed", type::Float, 76},
    {"mf_Push_Time", type::Float, 80},
    {"mf_Timer84", type::Float, 84},
    {"mi_Arena_Up", type::Int, 88},
    {"mf_Timer92", type::Float, 92},
    {"mf_StepDelay", type::Float, 100},
    {"mi_AnimFreq_LastItem", type::Int, 104},
    {"mf_HP_Ratio", type::Float, 108},
    {"mv_Slot_Cross", type::Vector, 112},
    {"mf_Slot_Dot", type::Float, 124},
    {"mi_Alert2_State", type::Int, 128},
    {"mai_Attachment_Mode", type::Int, 136, Storage::PlainRun, kAttachments},
    {"mf_Timer156", type::Float, 156},
    {"mo_Focus", type::Object, 160},
    {"mo_Focus2", type::Object, 164},
    {"mf_Timer176", type::Float, 176},
    {"mi_Item_Orient", type::Int, 180},
    {"mf_AnimFreq_Rate", type::Float, 216},
    {"mai_Music_Done", type::Int, 224, Storage::PlainRun, kThresholds},
    {"mf_Timer240", type::Float, 240},
    {"mf_LOS_Elapsed", type::Float, 244},
    {"mf_Slot_Distance", type::Float, 260},
    {"mf_Slide_SpeedB", type::Float, 264},
    {"mf_Slide_SpeedA", type::Float, 268},
    {"mf_AnimFreq_Factor", type::Float, 272},
    {"mf_Hold_Timer", type::Float, 288},
    {"mi_RandomSeed", type::Int, 292},
    {"mf_Duel_FX_Timer", type::Float, 304},
    {"mo_Slide_Toward", type::Object, 308},
    {"mi_Slide_Type", type::Int, 312},
    {"mf_LOS_Delay", type::Float, 320},
    {"mi_Guard_Flags", type::Int, 336},
    {"mi_Item_NextBits", type::Int, 340},
    {"mf_Death_Timer", type::Float, 344},
    {"mf_AnimFreq_RampMax", type::Float, 348},
    {"mi_SlowMotion_Owner", type::Int, 376},
    {"mi_LOS_Requested", type::Int, 380},
    {"mi_Hurt_Reaction", type::Int, 384},
    {"mf_Timer392", type::Float, 392},
    {"mf_IdleTimer", type::Float, 400},
    {"mi_HP", type::Int, 408},
    {"mf_Timer412", type::Float, 412},
    {"mf_Slide_Speed", type::Float, 416},
    {"mb_Slide_On", type::Int, 420},
    {"mv_Push_Dir", type::Vector, 436},
    {"mi_Hurt_Flag", type::Int, 448},
    {"mi_Hurt_Answer1", type::Int, 452},
    {"mai_FX_State", type::Int, 476, Storage::PlainRun, kAttachments},
    {"mf_Tornado_Timer", type::Float, 496},
    {"mf_LOS_Wait", type::Float, 504},
    {"mo_Held", type::Object, 508},
    {"mai_Duel_Done", type::Int, 516, Storage::PlainRun, kThresholds},
    {"mi_Hits_Taken", type::Int, 532},
    {"mi_Item_Bits", type::Int, 536},
    {"mi_State", type::Int, 540},
    {"mi_HP_Previous", type::Int, 544},
    {"mf_Slot_ResultValue", type::Float, 548},
    {"mf_Slide_Limit", type::Float, 580},
    {"mf_Slide_Strength", type::Float, 584},
    {"mf_AnimSpeed_Target", type::Float, 588},
    {"mf_Contact_Cooldown", type::Float, 592},
    {"mf_Attack_Elapsed", type::Float, 604},
    {"mi_WaitFlags", type::Int, 608},
    {"mi_LOS_Seen", type::Int, 620},
    {"mi_Slot_ResultB", type::Int, 628},
    {"mi_Hits_MarkB", type::Int, 632},
    {"mf_Timer636", type::Float, 636},
    {"mb_GridWall_On", type::Int, 648},
    {"mai_Orbit_Word", type::Int, 692, Storage::PlainRun, kOrbits},
    {"mf_AnimFreq_RampWeight", type::Float, 716},
    {"mf_Push_Ramp", type::Float, 720},
    {"mi_Hits_MarkA", type::Int, 724},
    {"mi_Mode_Wanted", type::Int, 728},
    {"mf_AnimFreq_RampState", type::Float, 760},
    {"mb_Push_Active", type::Int, 764},
    {"mf_Timer768", type::Float, 768},
    {"mi_Tornado_Waves", type::Int, 776},
    {"mf_Duel_Timer", type::Float, 792},
    {"mai_Tornado_Done", type::Int, 824, Storage::PlainRun, kThresholds},
    {"mi_Hurt_Answer2", type::Int, 844},
    {"mi_AnimFreq_LastAction", type::Int, 852},
    {"mi_Fight", type::Int, 856},
    {"mv_LastFreeHome", type::Vector, 860},
    {"maf_Attack_Range", type::Float, 884, Storage::PlainRun, kAttackEntries},
    {"mi_Cinematic_Action", type::Int, 940},
    {"mf_Reach944", type::Float, 944},
    {"mo_Arena", type::Object, 952},
    {"mo_HeightReference", type::Object, 1052},
    {"mo_Bone_Pelvis", type::Object, 1056},
    {"mfn_Bhv_Extra", type::Function, 1072},
    {"mk_Fight2_Target", type::Int, 1076, Storage::Scalar, 1, 0, kNone},
    {"maf_TurnRate_Max", type::Float, 1112, Storage::PlainRun, 5},
    {"mai_Attack_Used", type::Int, 1152, Storage::PlainRun, kAttackEntries},
    {"maf_Tornado_HP", type::Float, 1200, Storage::PlainRun, kTornadoes},
    {"mai_Relay_Value", type::Int, 1224, Storage::PlainRun, kRelays},
    {"ma_Music_Sound", type::SoundEvent, 1236, Storage::PlainRun, kThresholds},
    {"mai_Music_Row", type::Int, 1260, Storage::PlainRun, kThresholds},
    {"mo_Remains", type::Object, 1560},
    {"mi_ModeWatch_Flag", type::Int, 1564},
    // The same word keeps the open dialog line, which the mode watch clears after a rewind.
    {"mi_Dialog_Entry", type::Int, 1564, Storage::Scalar, 1, 0, 0, true},
    {"maf_TurnRate_Accel", type::Float, 1572, Storage::PlainRun, 5},
    {"mi_HP_Max", type::Int, 1600},
    {"mo_Interactive", type::Object, 1616},
    {"mf_Push_Force", type::Float, 1620},
    {"mai_Attack_Action", type::Int, 1628, Storage::PlainRun, kAttackEntries},
    {"mo_Tornado_Template", type::Object, 1652},
    {"mf_Tornado_Period", type::Float, 1656},
    {"mo_ParticleGenerator", type::Object, 1660},
    {"mo_WalkTarget", type::Object, 1716},
    {"mi_Tornado_Count", type::Int, 1724},
    {"mo_Hurt_Template", type::Object, 1728},
    {"mi_Filter_Word1732", type::Int, 1732},
    {"mi_Push_Kind", type::Int, 1740},
    {"mfn_Bhv_Idle", type::Function, 1748},
    {"maf_Music_HP", type::Float, 1776, Storage::PlainRun, kThresholds},
    {"mf_Damage_Factor", type::Float, 1796},
    {"mi_Cinematic_Mode", type::Int, 1804},
    {"mf_Cinematic_Delay", type::Float, 1808},
    // Set: the boss walks towards its slot even with the cell ahead blocked.
    {"mb_Walk_FrontAllowed", type::Int, 1816},
    {"mf_HurtHeight", type::Float, 2188},
    {"mi_Counter_Hits", type::Int, 2192},
    {"mao_Attachment", type::Object, 2200, Storage::PlainRun, kAttachments},
    {"mo_Duel_Generator", type::Object, 2240},
    {"mfn_Bhv_Fight", type::Function, 2252},
    {"maf_Duel_HP", type::Float, 2256, Storage::PlainRun, kThresholds},
    {"mo_SightObject", type::Object, 2276},
    {"mi_RandomSeed_Limit", type::Int, 2284},
    {"maf_Relay_HP", type::Float, 2288, Storage::PlainRun, kRelays},
    {"mai_Relay_Done", type::Int, 2308, Storage::PlainRun, kRelays},
    {"mf_SlowMotion_DelayLimit", type::Float, 2320},
    {"mi_Target_WordA", type::Int, 2460},
    {"mv_Location_Position", type::Vector, 2468},
    {"mf_HurtTimer24_Value", type::Float, 2608},
    {"mf_Reach2652", type::Float, 2652},
    {"mai_Attack_Rest", type::Int, 2660, Storage::PlainRun, kAttackEntries},
    {"mai_Attack_Priority", type::Int, 2688, Storage::PlainRun, kAttackEntries},
    {"mao_Attachment_Template", type::Object, 2716, Storage::PlainRun, kAttachments},
    {"mi_Cinematic_State", type::Int, 2736},
    {"mi_Deactivated", type::Int, 2740},
    {"msg_Saved1", type::Message, 2748},
    {"mo_Cinematic_ActionSource", type::Object, 2992},
    {"mao_Tornado", type::Object, 3016, Storage::PlainRun, kTornadoes},
    {"mf_HurtTimer176_Value", type::Float, 3252},
    {"msg_Saved2", type::Message, 3256},
    {"mi_Nav_CellMark", type::Int, 3308},
    {"mi_Torveli_Rand", type::Int, 3316},
    {"mf_Duel_FX_Period", type::Float, 3320},
    {"mv_LayoutSlotCentre", type::Vector, 3328},
    {"mi_BossKind", type::Int, 3340},
    {"mo_Torveli_Child7", type::Object, 3344},
    {"mi_Attack_Count", type::Int, 3348},
    {"mo_Spawned", type::Object, 3376},
    {"mo_Spawner", type::Object, 3648},
    {"mo_Head_Bone", type::Object, 3656},
    {"mo_Head_Channel29", type::Object, 3660},
    {"mfn_Bhv_Special", type::Function, 3688},
    {"mfn_Bhv_Cinematic", type::Function, 3692},
    {"mk_Fight1_Interactive", type::Int, 3696, Storage::Scalar, 1, 0, kNone},
    {"mf_Reach3712", type::Float, 3712},
    {"mi_Tornado_Allowed", type::Int, 3716},
    {"mai_Element_Damage", type::Int, 3724, Storage::PlainRun, kAttachments},
    {"mo_Head", type::Object, 4132},
    {"mi_Setup_Flags", type::Int, 4136},
    {"mo_Head_Channel30", type::Object, 4144},
    {"mi_Damage_Base", type::Int, 4172},
    // The frames counted since the set-up: the word the layout names for it lies inside the path.
    {"mi_FrameCount", type::Int, 4196},
    {"mao_Orbit", type::Object, 4200, Storage::PlainRun, kOrbits},
};
// The last row sets this size: mao_Orbit starts at 4200 and six 4-byte references end at 4224. A
// row placed after it, or a larger kOrbits, needs a larger block.
inline constexpr std::uint32_t kBlockSize = 4224;

namespace detail
{
// Compares the characters. Comparing the pointers themselves would compare addresses, and equal
// names from two tables could count as different.
constexpr bool SameName(const char* a, const char* b)
{
    return std::string_view(a) == std::string_view(b);
}
// Only type, offset, storage and length are compared. Rows that differ in their remaining fields
// still count as the same, and then the stated row is the one kept, because Merged drops the
// model's own.
constexpr bool SameRow(const VarRow& a, const VarRow& b)
{
    return a.type == b.type && a.offset == b.offset && a.storage == b.storage && a.count == b.count;
}
// Whether the own row is already stated; throws when it is stated otherwise.
constexpr bool Stated(const VarRow& own)
{
    // A plain search through the stated rows for each name. The cost falls on the build alone,
    // since the merge runs while compiling.
    for (const VarRow& s : kStatedRows)
    {
        if (SameName(s.name, own.name))
        {
            if (!SameRow(s, own))
            {
                // Never thrown at run time: Merged and MergedCount are evaluated by the compiler,
                // and reaching a throw there is a build error. If the stated rows had mo_Focus at
                // 168 against the 160 given here, the build would stop at this point.
                throw "a stated row and the model's own row of the same name differ";
            }
            return true;
        }
    }
    return false;
}
// The array's size has to be known before it can be filled, so the rows are counted in a pass of
// their own. With 10 stated rows and 5 own rows, 2 of them already stated, the count is 10 + 3 =
// 13.
consteval std::size_t MergedCount()
{
    std::size_t n = std::size(kStatedRows);
    for (const VarRow& own : kOwnRows)
    {
        n += Stated(own) ? 0 : 1;
    }
    return n;
}
// Fills exactly the number of rows MergedCount found. Both use Stated as their test and must go on
// doing so: a looser test here would write past the end, and a stricter one would leave blank rows
// at the end.
consteval std::array<VarRow, MergedCount()> Merged()
{
    std::array<VarRow, MergedCount()> rows{};
    std::size_t n = 0;
    for (const VarRow& s : kStatedRows)
    {
        // Stated rows go first and are copied without a test, so a shared name keeps its stated
        // version. The merged table is therefore not in offset order as a whole.
        rows[n++] = s;
    }
    for (const VarRow& own : kOwnRows)
    {
        // An own row that is already stated is left out, which keeps one row for each shared name.
        if (!Stated(own))
        {
            rows[n++] = own;
        }
    }
    return rows;
}
} // namespace detail

// The merged table needs a name of its own because kVars only points at it; a span over a
// temporary array would be left pointing at nothing.
inline constexpr auto kVarRows = detail::Merged();
inline constexpr std::span<const VarRow> kVars = kVarRows;
// Checks the merged rows against the block size in every source that includes this header, so a
// bad offset shows up when building and not in the game.
static_assert(LayoutIsSound(kVars, kBlockSize));

// One remark for each behaviour key, with its track or event in brackets. The text is not checked
// against kModel.data, so moving a behaviour to another slot means changing its remark as well.
inline constexpr KeyRow kKeys[] = {
    {kModeWatchKey, "the wanted mode, the attachments' modifiers, the reported target, the rewind's end (track 3)"},
    {kInitKey, "the instance's first set-up, then mode 1 (event 5)"},
    {kStartKey, "the idle action and the idle behaviour (event 4)"},
    {kRemoveKey, "mode 5 (event 6)"},
    {kUpdateKey, "the per-frame update (track 0)"},
    {kMonitorKey, "health thresholds, the fight manager's state, the fall-out check (track 4)"},
    {kPlacementKey, "the look-at and the attached objects' placement (event 3)"},
    {kSpecialKey, "duels, staggers, hurts, death and removal (track 2)"},
    {kIdleKey, "the idle states (track 2)"},
    {kFightKey, "the fight (track 2)"},
    {kCinematicKey, "the cinematic hand-over (track 2)"},
    {kMessagesKey, "the message queue, newest first (track 1)"},
};

// Ties the tables above together for the engine side. In data the position is the number: the
// second entry of tracks is track 1 and holds the messages, the fourth is track 3 and holds the
// mode watch. In events, entry 3 is the placement and matches kEventPosed, followed by start at 4,
// set-up at 5 and removal at 6. The zeros hold the places of slots without a key here, so taking
// one out would shift every later behaviour to the wrong number.
inline constexpr ModelDescription kModel = {
    .name = "Sivrena",
    .key = kModelKey.key,
    .variablesKey = kOwnVariablesFirst + 0xA88,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, kMessagesKey, 0, kModeWatchKey},
             .events = {0, 0, 0, kPlacementKey, kStartKey, kInitKey, kRemoveKey}},
};

} // namespace scripts::Sivrena
