// The description of the shuttle: it slides a set distance along one of its axes, or turns about one for a
// set time, in legs with acceleration and braking; it may pause, come back, loop or go on one way, plays
// its sounds, and saves only whether it has finished.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_Shuttle
{

// The start, init and save keys reach their functions through the events in kModel. The other two
// are put on tracks by code: bhv_Start places the messages on track 0, and fn_Begin or fn_Mem_Load
// places the motion on track 2.
inline constexpr std::uint32_t kInitKey = 0x1a003593;
inline constexpr std::uint32_t kStartKey = 0x1a003594;
inline constexpr std::uint32_t kMessagesKey = 0x1a003590;
inline constexpr std::uint32_t kMotionKey = 0x1a00359b;
inline constexpr std::uint32_t kSaveKey = 0x1a003595;

// Sizes three runs that share an index: heading k, its sound and its reached flag. The offsets
// after each run are written by hand and have to follow a change.
inline constexpr std::uint32_t kHeadings = 4;

// Some values change meaning when bhv_Init runs: mf_MaxAngularSpeed is in degrees before it and in
// radians after, and with a positive maximum mf_Decel and mf_AngularDecel are never above 0. The
// offsets leave gaps: mf_PrevSpeed ends at 84 and the next row starts at 88.
inline constexpr VarRow kVars[] = {
    {"mv_Axis", type::Vector, 0},
    {"mf_PauseLeft", type::Float, 12},
    {"mi_ReverseRequest", type::Int, 16},
    {"mf_Speed", type::Float, 20},
    {"mf_LegTime", type::Float, 24},
    {"mv_Position", type::Vector, 28},
    {"mi_Returning", type::Int, 40},
    {"mi_Phase", type::Int, 44},
    {"mf_TurnedAngle", type::Float, 48},
    {"mf_Progress", type::Float, 52},
    {"mf_AngularSpeed", type::Float, 56},
    {"mf_BrakeDistance", type::Float, 60},
    {"mf_StartTime", type::Float, 64},
    {"mi_Finished", type::Int, 68},
    {"mf_Accel", type::Float, 72},
    {"mf_Decel", type::Float, 76},
    {"mf_PrevSpeed", type::Float, 80},
    {"mai_HeadingReached", type::Int, 88, Storage::PlainRun, kHeadings},
    {"mi_StopRequested", type::Int, 104},
    {"mi_Loop", type::Int, 108},
    {"mf_AngularDecelTime", type::Float, 112},
    {"mi_HasEnd", type::Int, 120},
    {"mi_StartMessage", type::Int, 124},
    {"mi_SoundRow", type::Int, 132},
    {"mf_AngularAccel", type::Float, 140},
    {"ms_Start2", type::SoundEvent, 144},
    {"mas_HeadingSounds", type::SoundEvent, 148, Storage::PlainRun, kHeadings},
    {"mf_AngularDecel", type::Float, 168},
    {"mi_StopMessage", type::Int, 172},
    {"ms_LegEnd", type::SoundEvent, 176},
    {"mi_Mode", type::Int, 180},
    {"mf_LegDuration", type::Float, 184},
    {"ms_Resume", type::SoundEvent, 188},
    {"mf_MaxSpeed", type::Float, 192},
    {"mf_LegAngle", type::Float, 196},
    {"mf_AccelTime", type::Float, 200},
    {"mf_AngularAccelTime", type::Float, 204},
    {"mk_owner", type::Int, 228, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mv_StartPosition", type::Vector, 232},
    {"mf_MaxAngularSpeed", type::Float, 244},
    {"mi_AxisCode", type::Int, 252},
    {"mf_PauseAtStart", type::Float, 256},
    {"ms_Start1", type::SoundEvent, 260},
    {"mi_OneWay", type::Int, 264},
    {"mi_AutoStart", type::Int, 268},
    {"mf_PauseAtEnd", type::Float, 272},
    {"mf_DecelTime", type::Float, 276},
    {"mav_Headings", type::Vector, 284, Storage::PlainRun, kHeadings},
    {"mf_LegLength", type::Float, 336},
    {"ms_Finish", type::SoundEvent, 340},
};
// The last row, ms_Finish, starts at 340 and takes 4 bytes, which gives 344.
inline constexpr std::uint32_t kBlockSize = 344;
// A row or size that LayoutIsSound rejects stops the build, so a wrong offset it can detect does
// not get as far as a running shuttle.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "axis, rates and the leg's angle; at rest, finished (event 5)"},
    {kStartKey, "restores, the message loop, starts by itself when asked (event 4)"},
    {kMessagesKey, "start, stop, the lever's steps, checkpoint (track 0)"},
    {kMotionKey, "the legs, their pauses and sounds (track 2)"},
    {kSaveKey, "saves whether it finished (event 8)"},
};

// The place in the events list, counted from 0, is the event number: bhv_Start at 4, bhv_Init at
// 5, bhv_Save at 8. Despite the numbers, bhv_Start depends on what bhv_Init has set.
inline constexpr ModelDescription kModel = {
    .name = "IO_Shuttle",
    .key = kOwnKeyFirst + 0xD5,
    .variablesKey = kOwnVariablesFirst + 0xD5,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey, 0, 0, kSaveKey}},
};

} // namespace scripts::IO_Shuttle
