// The description of the action group: switched on, it sets up to 15 members in motion (an action, their
// event tracks, or a message), waits until they end and leaves them in their end state, with sounds, an
// effect at a waypoint, particle generators and collision switched around it; its finished state is saved.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_ActionGroup
{

inline constexpr std::uint32_t kSetupCheckKey = 0x320028a6;
inline constexpr std::uint32_t kSetupKey = 0x320028a7;
inline constexpr std::uint32_t kWaitKey = 0x320028a8;
inline constexpr std::uint32_t kMessagesKey = 0x320028aa;
inline constexpr std::uint32_t kRemoveKey = 0x320028ac;
inline constexpr std::uint32_t kAfterRewindKey = 0x3204b0fa;

inline constexpr std::uint32_t kMembers = 15;
inline constexpr std::uint32_t kGenerators = 5;
inline constexpr std::uint32_t kSounds = 3;

constexpr VarRow PerMember(const char* name, std::uint16_t type, std::uint32_t offset)
{
    return {name, type, offset, Storage::PlainRun, kMembers};
}
// A [2][15] table, row 0 the message id and row 1 its parameter, row after row.
constexpr VarRow MessageTable(const char* name, std::uint32_t offset)
{
    return {name, type::Int, offset, Storage::PlainRun, 2 * kMembers};
}
constexpr VarRow PerGenerator(const char* name, std::uint16_t type, std::uint32_t offset)
{
    return {name, type, offset, Storage::PlainRun, kGenerators};
}
constexpr VarRow PerSound(const char* name, std::uint16_t type, std::uint32_t offset)
{
    return {name, type, offset, Storage::PlainRun, kSounds};
}

inline constexpr VarRow kVars[] = {
    {"mi_Started", type::Int, 0},
    {"mi_Done", type::Int, 4},
    PerMember("mai_MemberState", type::Int, 12),
    {"mo_Effect", type::Object, 76},
    PerMember("mao_CollisionOnAtSetUp", type::Object, 84),
    {"mo_Next", type::Object, 144},
    {"mao_Notify", type::Object, 152, Storage::PlainRun, 2},
    MessageTable("maai_StartMessage", 160),
    PerMember("mai_EndMessageAlways", type::Int, 292),
    PerGenerator("mai_GeneratorOffAtSetUp", type::Int, 356),
    MessageTable("maai_EndMessage", 376),
    PerSound("mai_SoundParam", type::Int, 508),
    PerGenerator("mai_GeneratorOffAtStart", type::Int, 524),
    PerSound("mas_EndSound", type::SoundEvent, 544),
    {"mi_IOId", type::Int, 560, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_NotifyWith104", type::Int, 564},
    PerGenerator("mai_GeneratorOffAtEnd", type::Int, 572),
    {"mi_StartAtSetUp", type::Int, 592},
    MessageTable("maai_SetUpMessage", 596),
    {"mi_SaveRunningAsDone", type::Int, 724},
    PerMember("mai_UpdateDisabledAtSetUp", type::Int, 732),
    PerSound("mao_SoundObject", type::Object, 796),
    PerMember("mai_UpdateDisabledAtEnd", type::Int, 812),
    PerGenerator("mai_GeneratorChannel", type::Int, 876),
    PerSound("mas_StartSound", type::SoundEvent, 896),
    PerMember("mao_Member", type::Object, 916),
    PerMember("mao_CollisionOffAtEnd", type::Object, 980),
    PerMember("maf_EndMessageDelay", type::Float, 1040),
    {"mo_EffectTemplate", type::Object, 1108},
    {"mk_owner", type::Int, 1112, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_AlwaysRequest", type::Int, 1116},
    PerMember("maf_SetUpMessageDelay", type::Float, 1120),
    PerMember("mai_EndAction", type::Int, 1188),
    PerMember("mao_EndPlacement", type::Object, 1252),
    PerGenerator("mao_Generator", type::Object, 1316),
    PerMember("mai_MemberStarts", type::Int, 1340),
    PerMember("mao_CollisionOffAtSetUp", type::Object, 1404),
    PerMember("maf_StartMessageDelay", type::Float, 1464),
    PerMember("mai_SetUpMode", type::Int, 1532),
    PerMember("mai_Kind", type::Int, 1596),
    PerMember("mao_CollisionOnAtEnd", type::Object, 1660),
    {"mo_AnimTargetSource", type::Object, 1720},
    {"mo_EffectWaypoint", type::Object, 1728},
};
inline constexpr std::uint32_t kBlockSize = 1732;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kSetupCheckKey, "receives, checks, loads its state, the members' animation target (event 5)"},
    {kSetupKey, "registers, the set-up or silent end pass, the message loop (event 4)"},
    {kWaitKey, "waits for the started members, then the end pass (track 2)"},
    {kMessagesKey, "start, stop, a member's end, collision off, request, checkpoint (track 0)"},
    {kRemoveKey, "saves and leaves the manager (event 6)"},
    {kAfterRewindKey, "the set-up pass again when a rewind ends before the group is done (event 7)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_ActionGroup",
    .key = kOwnKeyFirst + 0xDA,
    .variablesKey = kOwnVariablesFirst + 0xDA,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kSetupKey, kSetupCheckKey, kRemoveKey, kAfterRewindKey}},
};

} // namespace scripts::IO_ActionGroup
