// The description of the moving door: a door that slides along a vector or turns about an axis between
// its start and end poses, with its states, sounds, collision switches, grid marking and openers.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_MovingDoor
{

// Describes the moving door as data: the keys of its functions, the layout of its variable block,
// and the model that joins them to the events. The message and motion functions work on the same
// block and communicate through it, mainly by mi_State and mf_StateTime. The functions that no
// event names are reached by key, as the message function does when it puts kMotionKey on track 2.
inline constexpr std::uint32_t kModelKey = 0x080013dc;
inline constexpr std::uint32_t kInitKey = 0x3200e618;
inline constexpr std::uint32_t kStartKey = 0x3200e619;
inline constexpr std::uint32_t kMessagesKey = 0x080013d8;
inline constexpr std::uint32_t kMotionKey = 0x080013da;
inline constexpr std::uint32_t kRefreshKey = 0x7b000a07;
inline constexpr std::uint32_t kUnregisterKey = 0x3200115e;
inline constexpr std::uint32_t kSaveKey = 0x32040aa2;

// Reads as -1 in a signed Int variable, the value the door's code writes to a sound handle to
// clear it.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Rows run in ascending offset and have to stay clear of each other. Not every byte has a row:
// mv_GridAxis takes 24 to 35 and the next row starts at 40, while mao_Openers starts at 192
// although the row before it ends at 188. mf_StateTime is a time base rather than a fixed record
// of when a state began, since reversals and retriggers move it into the past.
inline constexpr VarRow kVars[] = {
    {"mi_OpenersNotified", type::Int, 0},
    {"mi_CloseAllowed", type::Int, 4},
    {"mi_StopRequest", type::Int, 8},
    {"mi_State", type::Int, 12},
    {"mf_StateTime", type::Float, 16},
    {"mi_Retrigger", type::Int, 20},
    {"mv_GridAxis", type::Vector, 24},
    {"mi_CollisionOpen", type::Int, 40},
    {"mi_CollisionOpening", type::Int, 44},
    {"mf_OpenWait", type::Float, 48},
    {"ms_OpenEnd", type::SoundEvent, 52},
    {"mi_CollisionSwitching", type::Int, 56},
    {"mi_GridValueClosed", type::Int, 60},
    {"ms_Move", type::SoundEvent, 64},
    {"mh_CloseStart", type::Int, 68, Storage::Scalar, 1, 0, kNone},
    {"ms_OpenStart", type::SoundEvent, 72},
    {"mi_IOId", type::Int, 76, Storage::Scalar, 1, 0, kNone},
    {"mi_ActiveAtStart", type::Int, 80},
    {"mh_CloseEnd", type::Int, 84, Storage::Scalar, 1, 0, kNone},
    {"mi_OpenAtStart", type::Int, 88},
    {"mi_StayOpen", type::Int, 92},
    {"mi_PlacedAtEnd", type::Int, 96},
    {"mi_CollisionClosed", type::Int, 100},
    {"mv_RotationAxis", type::Vector, 104},
    {"ms_CloseStart", type::SoundEvent, 116},
    {"mi_CloseEndGroup", type::Int, 120},
    {"mv_EndPose", type::Vector, 124},
    {"mv_Translation", type::Vector, 136},
    {"mi_OpenEndGroup", type::Int, 148},
    {"mf_RotationAngle", type::Float, 152},
    {"mi_GridMode", type::Int, 156},
    {"mh_MoveBack", type::Int, 160, Storage::Scalar, 1, 0, kNone},
    {"mi_AskBeforeClosing", type::Int, 164},
    {"mv_LocalTranslation", type::Vector, 168},
    {"mf_GridHalfLength", type::Float, 180},
    {"mi_GridValueOpen", type::Int, 184},
    {"mao_Openers", type::Object, 192, Storage::PlainRun, 2},
    {"mk_owner", type::Int, 200, Storage::Scalar, 1, 0, kNone},
    {"mi_NoRestore", type::Int, 204},
    {"mi_ManualClose", type::Int, 208},
    {"mf_CloseDuration", type::Float, 212},
    {"mv_StartPose", type::Vector, 216},
    {"mi_DustOnClose", type::Int, 228},
    {"mi_CollisionClosing", type::Int, 232},
    {"mi_CloseStartGroup", type::Int, 236},
    {"mf_OpenDuration", type::Float, 240},
    {"mv_GridMin", type::Vector, 244},
    {"mh_OpenEnd", type::Int, 256, Storage::Scalar, 1, 0, kNone},
    {"mv_GridMax", type::Vector, 260},
    {"mi_MoveGroup", type::Int, 272},
    {"mh_Move", type::Int, 276, Storage::Scalar, 1, 0, kNone},
    {"ms_CloseEnd", type::SoundEvent, 280},
    {"mi_OpenStartGroup", type::Int, 284},
    {"mh_OpenStart", type::Int, 288, Storage::Scalar, 1, 0, kNone},
};
// The last row, mh_OpenStart, starts at 288 and takes four bytes, which gives 292. A row added at
// the end has to raise this value.
inline constexpr std::uint32_t kBlockSize = 292;
static_assert(LayoutIsSound(kVars, kBlockSize));

// The texts note what starts each function: an event, a track, or for kRefreshKey neither.
inline constexpr KeyRow kKeys[] = {
    {kInitKey, "checks the set-up, computes the poses (event 5)"},
    {kStartKey, "registers, restores, message function on track 0 (event 4)"},
    {kMessagesKey, "opening, closing and following requests (track 0)"},
    {kMotionKey, "the state machine (track 2)"},
    {kRefreshKey, "stops the state's sounds and sets its collision"},
    {kUnregisterKey, "saves and leaves the manager (event 6)"},
    {kSaveKey, "saves the state (event 8)"},
};

// The position in the event list is the event number, so the zeros hold places and must stay.
// Events 6 and 8 have separate functions here, because leaving the manager goes with event 6
// alone. The track list is empty; the start function puts the message function on track 0, and
// messages bring the motion function to track 2.
inline constexpr ModelDescription kModel = {
    .name = "IO_MovingDoor",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0xA8,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey, kUnregisterKey, 0, kSaveKey}},
};

} // namespace scripts::IO_MovingDoor
