// The description of the counterbalance: two sides of up to two platforms each; the side the player stands
// on sinks and the other rises, and with nobody on it both come back to the middle. It tells the receivers
// of a side stood on, and the event objects of the side that went down once both ends are reached.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_CounterBalance
{

// The message, move and watch functions are looked up through a KeyCache and put on tracks by the
// script; the init and setup functions are reached through the event list of kModel.
inline constexpr std::uint32_t kMessagesKey = 0x3e00075f;
inline constexpr std::uint32_t kInitKey = 0x3e000762;
inline constexpr std::uint32_t kSetupKey = 0x3e000763;
inline constexpr std::uint32_t kMoveKey = 0x3e00076d;
inline constexpr std::uint32_t kWatchKey = 0x3e00076f;

// The length of every Pair below. The offsets are written for 2 entries: with 3,
// mao_RHS_EventObject at 172 would end at 184 and run into mas_RHS_EndSound at 180.
inline constexpr std::uint32_t kPlatforms = 2;
// The length of every Five below. With 6 entries mai_RHS_Once at 124 would end at 148, past the
// start of maf_LHS_MsgDelay at 144.
inline constexpr std::uint32_t kReceivers = 5;

// Keeps the run length tied to kPlatforms, so the table and the loops over platforms cannot
// disagree.
constexpr VarRow Pair(const char* name, std::uint16_t type, std::uint32_t offset)
{
    return {name, type, offset, Storage::PlainRun, kPlatforms};
}
constexpr VarRow Five(const char* name, std::uint16_t type, std::uint32_t offset)
{
    return {name, type, offset, Storage::PlainRun, kReceivers};
}

// The script finds its variables here by name, so a renamed row needs the same change in kRHS,
// kLHS or the single handles. Offsets are in bytes and ascend. Some bytes belong to no row, such
// as 16 to 19 between maf_LHS_Pos and mi_Side, so an offset cannot be worked out from the row
// before it.
inline constexpr VarRow kVars[] = {
    {"mi_State", type::Int, 0},
    {"mi_LHS_Sent", type::Int, 4},
    Pair("maf_LHS_Pos", type::Float, 8),
    {"mi_Side", type::Int, 20},
    {"mi_RHS_Sent", type::Int, 24},
    {"mi_Stop", type::Int, 28},
    {"mi_AtEnd", type::Int, 32},
    Pair("maf_RHS_Pos", type::Float, 36),
    {"mi_AtMiddle", type::Int, 48},
    Pair("mai_LHS_EndSoundParam", type::Int, 56),
    Pair("maf_LHS_Travel", type::Float, 64),
    Pair("mav_LHS_Base", type::Vector, 76),
    {"mi_LHS_Count", type::Int, 104},
    Pair("mao_LHS_EventObject", type::Object, 112),
    Five("mai_RHS_Once", type::Int, 124),
    Five("maf_LHS_MsgDelay", type::Float, 144),
    Pair("mao_RHS_EventObject", type::Object, 172),
    Pair("mas_RHS_EndSound", type::SoundEvent, 180),
    Pair("maf_LHS_Speed", type::Float, 192),
    Pair("maf_LHS_SpeedDown", type::Float, 204),
    Pair("maf_RHS_Speed", type::Float, 216),
    {"mi_StopAfterLHS", type::Int, 228},
    Pair("mas_LHS_StartSound", type::SoundEvent, 232),
    Five("mai_LHS_MsgId", type::Int, 248),
    Pair("mav_RHS_Base", type::Vector, 268),
    {"mh_Sound", type::Int, 296, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    Five("mai_RHS_MsgId", type::Int, 304),
    {"mi_RHS_Count", type::Int, 324},
    Pair("mas_RHS_StartSound", type::SoundEvent, 328),
    Pair("mas_LHS_EndSound", type::SoundEvent, 340),
    {"mi_FadePrevious", type::Int, 352},
    Pair("maf_RHS_SpeedDown", type::Float, 356),
    Pair("maf_LHS_SpeedUp", type::Float, 368),
    Pair("mao_RHS_Platform", type::Object, 384),
    Pair("maf_RHS_Travel", type::Float, 392),
    {"mi_StopAfterRHS", type::Int, 404},
    Pair("maf_RHS_EventDelay", type::Float, 408),
    Pair("maf_LHS_EventDelay", type::Float, 420),
    Five("maf_RHS_MsgDelay", type::Float, 432),
    {"mk_owner", type::Int, 456, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mf_FadeTime", type::Float, 460},
    Five("mao_LHS_Receiver", type::Object, 468),
    {"mi_StartAtSetUp", type::Int, 488},
    Pair("maf_RHS_SpeedUp", type::Float, 492),
    Five("mai_LHS_Once", type::Int, 508),
    Pair("mai_RHS_EventKind", type::Int, 532),
    {"mi_SoundOnSelf", type::Int, 540},
    Pair("mai_RHS_StartSoundParam", type::Int, 548),
    Pair("mao_LHS_Platform", type::Object, 560),
    Pair("mai_LHS_StartSoundParam", type::Int, 572),
    Five("mao_RHS_Receiver", type::Object, 584),
    Pair("mai_RHS_EndSoundParam", type::Int, 608),
    Pair("mai_LHS_EventKind", type::Int, 620),
};
// The last row, mai_LHS_EventKind, starts at 620 and holds two 4-byte values, which ends exactly
// at 628.
inline constexpr std::uint32_t kBlockSize = 628;
// Checks the table against the block size while compiling, so a bad layout stops the build instead
// of corrupting variables at run time.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "starts, stops, checkpoint (track 0)"},
    {kInitKey, "the message loop, checks, the platforms at the middle (event 5)"},
    {kSetupKey, "its record; starts when asked (event 4)"},
    {kMoveKey, "the sides down, up and back to the middle (track 2)"},
    {kWatchKey, "which side is stood on (track 3)"},
};

// No track is listed: bhv_Init starts track 0, and tracks 2 and 3 start at setup or by message. In
// the event list the position is the event number, so the four zeros must stay for setup to be 4
// and init 5.
inline constexpr ModelDescription kModel = {
    .name = "IO_CounterBalance",
    .key = kOwnKeyFirst + 0xD7,
    .variablesKey = kOwnVariablesFirst + 0xD7,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kSetupKey, kInitKey}},
};

} // namespace scripts::IO_CounterBalance
