// The description of the tethered actor: a stationary animated actor hit in place, with a head carried on
// one of its channels, up to six strand effects aimed at it, a count of hits before it dies and two
// objects it tells of its death.
#pragma once

#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"

namespace scripts::Enemies_TetheredActor
{

inline constexpr std::uint32_t kModelKey = model_keys::kTetheredActor;
inline constexpr std::int32_t kFirstPosition = 396;
inline constexpr std::uint32_t kMessagesKey = 0x130178DB;
inline constexpr std::uint32_t kFirstStartKey = 0x130178DE;
inline constexpr std::uint32_t kStartKey = 0x130178DF;
inline constexpr std::uint32_t kReleaseKey = 0x130178E0;
inline constexpr std::uint32_t kFrameKey = 0x130189CD;
inline constexpr std::uint32_t kFollowKey = 0x130189D1;
inline constexpr std::uint32_t kUpdateFollowKey = 0x1301916D;
inline constexpr std::uint32_t kSaveKey = 0x1301918C;

// Each row gives a name, a type, the byte where the variable starts and, for a run, its storage
// and length. Entries take four bytes: mao_Tethers holds six from byte 32, so it ends at 56, where
// mo_Head begins. The four-byte gaps at 20, 28, 60 and 88 belong to no row. Offsets are written
// out, so lengthening a run means moving the rows after it by hand.
inline constexpr VarRow kVars[] = {
    {"mi_HitsLeft", type::Int, 0},
    {"mf_IdleTimer", type::Float, 4},
    {"mf_FinalHitWindow", type::Float, 8},
    {"maf_NotifyDelay", type::Float, 12, Storage::PlainRun, 2},
    {"mf_IdlePeriod", type::Float, 24},
    {"mao_Tethers", type::Object, 32, Storage::PlainRun, 6},
    {"mo_Head", type::Object, 56},
    {"mao_NotifyTarget", type::Object, 64, Storage::PlainRun, 2},
    {"mi_RecordKey", type::Int, 72},
    {"mi_Active", type::Int, 76},
    {"mi_Finished", type::Int, 80},
    {"mi_HitCount", type::Int, 84},
    {"mai_NotifyCode", type::Int, 92, Storage::PlainRun, 2},
    {"mo_BodyChannel29", type::Object, 100},
    {"mo_HeadChannel29", type::Object, 104},
    {"mo_BodyChannel30", type::Object, 108},
    {"mo_HeadChannel30", type::Object, 112},
};
// The last row, mo_HeadChannel30, starts at 112 and takes four bytes, which gives 116. A row added
// at the end must raise this number too.
inline constexpr std::uint32_t kBlockSize = 116;
static_assert(LayoutIsSound(kVars, kBlockSize));

// The four keys whose text names an event stand in the events list of kModel as well, so the two
// tables have to be changed together.
inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "hits, the switches, the save and the death by the boss (track 0)"},
    {kFirstStartKey, "receipt, the hit zone's byte, the first idle delay and the body's channels (event 5)"},
    {kStartKey, "loads the finished flag, sets up the head and the tethers and puts the tracks on (event 4)"},
    {kReleaseKey, "saves the finished flag and lets the tethers go (event 6)"},
    {kFrameKey, "the head follows the body, the last hit's window and the actions (track 2)"},
    {kFollowKey, "the head's channels follow the body's"},
    {kUpdateFollowKey, "the actor's update follows the head's (track 4)"},
    {kSaveKey, "saves the finished flag (event 8)"},
};

// The place in the events list is the event number: kStartKey is at index 4, kFirstStartKey at 5,
// kReleaseKey at 6 and kSaveKey at 8. The zeros hold the places of the other events; dropping one
// would shift the later keys to the wrong event.
inline constexpr ModelDescription kModel = {
    .name = "Enemies_TetheredActor",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x7A0,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kStartKey, kFirstStartKey, kReleaseKey, 0, kSaveKey}},
};

// The last argument of each accessor is the row's index in kVars, counted from 0: mao_Tethers is
// the sixth row and passes 5. Inserting or reordering rows means renumbering these, and the name
// and value type must match the row.
inline constexpr auto mi_HitsLeft = VarOf<std::int32_t>(kVars, "mi_HitsLeft", 0);
inline constexpr auto mf_IdleTimer = VarOf<float>(kVars, "mf_IdleTimer", 1);
inline constexpr auto mf_FinalHitWindow = VarOf<float>(kVars, "mf_FinalHitWindow", 2);
inline constexpr auto maf_NotifyDelay = RunOf<float>(kVars, "maf_NotifyDelay", 3);
inline constexpr auto mf_IdlePeriod = VarOf<float>(kVars, "mf_IdlePeriod", 4);
inline constexpr auto mao_Tethers = RunOf<std::uint32_t>(kVars, "mao_Tethers", 5);
inline constexpr auto mo_Head = VarOf<std::uint32_t>(kVars, "mo_Head", 6);
inline constexpr auto mao_NotifyTarget = RunOf<std::uint32_t>(kVars, "mao_NotifyTarget", 7);
inline constexpr auto mi_RecordKey = VarOf<std::int32_t>(kVars, "mi_RecordKey", 8);
inline constexpr auto mi_Active = VarOf<std::int32_t>(kVars, "mi_Active", 9);
inline constexpr auto mi_Finished = VarOf<std::int32_t>(kVars, "mi_Finished", 10);
inline constexpr auto mi_HitCount = VarOf<std::int32_t>(kVars, "mi_HitCount", 11);
inline constexpr auto mai_NotifyCode = RunOf<std::int32_t>(kVars, "mai_NotifyCode", 12);
inline constexpr auto mo_BodyChannel29 = VarOf<std::uint32_t>(kVars, "mo_BodyChannel29", 13);
inline constexpr auto mo_HeadChannel29 = VarOf<std::uint32_t>(kVars, "mo_HeadChannel29", 14);
inline constexpr auto mo_BodyChannel30 = VarOf<std::uint32_t>(kVars, "mo_BodyChannel30", 15);
inline constexpr auto mo_HeadChannel30 = VarOf<std::uint32_t>(kVars, "mo_HeadChannel30", 16);

} // namespace scripts::Enemies_TetheredActor
