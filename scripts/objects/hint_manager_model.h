// The description of the hint manager: the level's one object that shows the on-screen hints. Each frame its
// choosers propose hints by priority, the winner's text fades in as a shadow and a face inside a box, and the
// events other systems report are recorded here for the choosers to test.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Hint_Manager
{

// Names the manager as an object in the level, apart from kModel.key, which belongs to the
// description. The hint zones look it up as type::Object in their KeyCache and pass the reference
// on as the manager in their calls.
inline constexpr std::uint32_t kObjectKey = 0x0B004619;

// The keys from here to kFadeOutKey name functions. Each has a row in kKeys; the ones the engine
// starts by itself are also placed in kModel.data, so a changed key is picked up in both through
// its constant.
inline constexpr std::uint32_t kMessagesKey = 0x0B00460F;
inline constexpr std::uint32_t kInitKey = 0x0B004612;
// Track 2 begins here and not at kMainKey: the box and the text lines must be set up before the
// main track draws into them.
inline constexpr std::uint32_t kDisplaySetupKey = 0x0B004618;
inline constexpr std::uint32_t kMainKey = 0x0B004622;
// The general chooser and the three lessons have no track or event of their own. They run inside
// the main track's frame, so they stop whenever it does.
inline constexpr std::uint32_t kGeneralChooserKey = 0x0B004778;
inline constexpr std::uint32_t kThirdLessonKey = 0x26000220;
inline constexpr std::uint32_t kFirstLessonKey = 0x260001A3;
inline constexpr std::uint32_t kSecondLessonKey = 0x260001A5;
inline constexpr std::uint32_t kPlayerSetupKey = 0x260001AA;
// Fading in and fading out share track 4, so switching that track to one of them takes the place
// of the other.
inline constexpr std::uint32_t kFadeInKey = 0x0B009752;
inline constexpr std::uint32_t kFadeOutKey = 0x0B009753;

// Hint numbers run from 0 to 78. The number is also the index into mai_Priority, which takes 79 *
// 4 = 316 bytes, from offset 84 up to 400; mf_StepTime follows at 404. Raising the count by more
// than one would run into it, so later offsets would have to move. Texts are kept here for only
// some hints: the zones bring their own for numbers such as 57 or 76.
inline constexpr std::int32_t kHints = 79;
// Hint 24's priority is the data's.
inline constexpr std::uint32_t kDataPriorities[25] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 35};
// Initial values are written as unsigned words, so -1 is given by its bit pattern and reads back
// as -1 through an std::int32_t handle. Hint 0 is a real hint, so mi_Shown, mi_Chosen and
// mi_Requested need a start value other than 0 to name no hint.
inline constexpr std::uint32_t kMinusOne = 0xFFFFFFFFu;

// Texts are references of two ints (bank key, index). Gates (mi_Gate..., mi_Comm70Clear) are opened by a
// level's data and only cleared.
inline constexpr VarRow kVars[] = {
    {"mt_Hint5", type::Int, 0, Storage::PlainRun, 2},
    {"mi_Event125Value", type::Int, 8},
    {"mt_Hint6", type::Int, 12, Storage::PlainRun, 2},
    {"mi_Report4150", type::Int, 20},
    {.name = "mi_Comm310", .type = type::Int, .offset = 24, .init = kMinusOne},
    {"mi_PlayerHasItem", type::Int, 28},
    {"mi_Flag21", type::Int, 32},
    {"mf_Timer36", type::Float, 36},
    {"mf_Event126Time", type::Float, 40},
    {"mi_Flag44", type::Int, 44},
    {"mi_Zone4022", type::Int, 48},
    {"mi_Event126", type::Int, 52},
    {"mi_Comm318", type::Int, 56},
    {.name = "mi_LastCommEvent", .type = type::Int, .offset = 60, .init = kMinusOne},
    {"mi_Comm70", type::Int, 64},
    {.name = "mi_Shown", .type = type::Int, .offset = 68, .init = kMinusOne},
    {"mf_Event125Time", type::Float, 72},
    {.name = "mi_CommState", .type = type::Int, .offset = 76, .init = kMinusOne},
    {.name = "mai_Priority",
     .type = type::Int,
     .offset = 84,
     .storage = Storage::PlainRun,
     .count = kHints,
     .words = kDataPriorities},
    {"mf_StepTime", type::Float, 404},
    {"mt_Hint21", type::Int, 408, Storage::PlainRun, 2},
    {"mt_Hint25", type::Int, 416, Storage::PlainRun, 2},
    {"mi_Gate4", type::Int, 424},
    {"mi_Flag428", type::Int, 428},
    {"mi_TextAlpha", type::Int, 432},
    {"mi_Comm70Clear", type::Int, 436},
    {"mi_Event127Dash", type::Int, 440},
    {"mi_Comm313", type::Int, 444},
    {"mi_Value448", type::Int, 448},
    {"mt_Hint28", type::Int, 452, Storage::PlainRun, 2},
    {"mt_Hint24", type::Int, 460, Storage::PlainRun, 2},
    {"mi_Gate22", type::Int, 468},
    {"mi_Zone4022Seen", type::Int, 472},
    {"mt_ShownText", type::Int, 476, Storage::PlainRun, 2},
    {"mt_Hint22", type::Int, 484, Storage::PlainRun, 2},
    {"mt_Hint26", type::Int, 492, Storage::PlainRun, 2},
    {"mi_Gate3", type::Int, 500},
    {.name = "mi_CachedFlag", .type = type::Int, .offset = 504, .init = kMinusOne},
    {"mt_Hint7", type::Int, 508, Storage::PlainRun, 2},
    {"mt_Hint23", type::Int, 516, Storage::PlainRun, 2},
    {"mt_Hint78", type::Int, 524, Storage::PlainRun, 2},
    {"mt_Hint77", type::Int, 532, Storage::PlainRun, 2},
    {.name = "mi_CommValue", .type = type::Int, .offset = 540, .init = kMinusOne},
    {"mi_Comm316", type::Int, 544},
    {.name = "mi_Chosen", .type = type::Int, .offset = 548, .init = kMinusOne},
    {"mt_Hint0", type::Int, 552, Storage::PlainRun, 2},
    {"mt_Hint8", type::Int, 560, Storage::PlainRun, 2},
    {"mi_Zone4023", type::Int, 568},
    {"mi_Report2100", type::Int, 572},
    {.name = "mi_Frame576", .type = type::Int, .offset = 576, .init = kMinusOne},
    {"mt_Hint1", type::Int, 580, Storage::PlainRun, 2},
    {"mt_Hint9", type::Int, 588, Storage::PlainRun, 2},
    {"mt_Hint14", type::Int, 596, Storage::PlainRun, 2},
    {"mt_Hint15", type::Int, 604, Storage::PlainRun, 2},
    {"mi_Zone4507", type::Int, 612},
    {.name = "mi_PrevCachedFlag", .type = type::Int, .offset = 616, .init = kMinusOne},
    {"mi_Ended287", type::Int, 620},
    {"mi_Flag624", type::Int, 624},
    {"mt_Hint2", type::Int, 628, Storage::PlainRun, 2},
    {"mt_Hint10", type::Int, 636, Storage::PlainRun, 2},
    {"mt_Hint16", type::Int, 644, Storage::PlainRun, 2},
    {"mf_Timer652", type::Float, 652},
    {"mf_Fade", type::Float, 656},
    {"mt_ChosenText", type::Int, 660, Storage::PlainRun, 2},
    {"mo_Player", type::Object, 668},
    {"mt_Hint3", type::Int, 672, Storage::PlainRun, 2},
    {"mt_Hint11", type::Int, 680, Storage::PlainRun, 2},
    {"mi_Zone1006", type::Int, 688},
    {"mi_Zone4507Seen", type::Int, 692},
    {"mi_Gate77", type::Int, 696},
    {.name = "mi_Prev576", .type = type::Int, .offset = 700, .init = kMinusOne},
    {"mi_Event126Value", type::Int, 704},
    {"mf_Timer708", type::Float, 708},
    {"mf_PressStart", type::Float, 712},
    {"mt_Hint4", type::Int, 716, Storage::PlainRun, 2},
    {"mt_Hint12", type::Int, 724, Storage::PlainRun, 2},
    {"mt_Hint13", type::Int, 732, Storage::PlainRun, 2},
    {"mi_Gate78", type::Int, 740},
    {.name = "mi_Requested", .type = type::Int, .offset = 744, .init = kMinusOne},
    {"mf_PressNow", type::Float, 748},
};
// The end of the last row: mf_PressNow starts at 748 and takes 4 bytes. A new int placed at 752
// would need a size of 756.
inline constexpr std::uint32_t kBlockSize = 752;
// Ties the hand-written offsets and the size together at compile time, so a row moved or resized
// in a way LayoutIsSound rejects stops the build instead of reading another variable's bytes at
// run time.
static_assert(LayoutIsSound(kVars, kBlockSize));

// Pairs each function key with a note on its work and where it runs. Only four of these keys are
// bound in kModel.data: messages, init, display setup and player setup. The main track, the
// choosers and the fades are reached from the manager's own functions.
inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "records the reported events and zones (track 0)"},
    {kInitKey, "receives messages and writes the priority table (event 5)"},
    {kDisplaySetupKey, "sets the box and the two text lines up, then the main track (track 2)"},
    {kMainKey, "runs the choosers and the display each frame (track 2)"},
    {kGeneralChooserKey, "proposes the hints of every level (called by the main track)"},
    {kThirdLessonKey, "the third lesson's steps (called by the main track)"},
    {kFirstLessonKey, "the first lesson's steps (called by the main track)"},
    {kSecondLessonKey, "the second lesson's steps (called by the main track)"},
    {kPlayerSetupKey, "records the main actor, clears the recorded codes, tests the hint switch (event 4)"},
    {kFadeInKey, "fades the shown text in (track 4)"},
    {kFadeOutKey, "fades the old text out (track 4)"},
};

// The place in each list is the track or event number. The 0 in tracks leaves track 1 without a
// function and keeps the display setup on track 2; dropping it would move the setup to track 1. In
// events, four zeros come first so that the player setup answers event 4 and the init function
// event 5. kMainKey is absent because the display setup hands track 2 over to it.
inline constexpr ModelDescription kModel = {
    .name = "Hint_Manager",
    .key = kOwnKeyFirst + 0x360,
    .variablesKey = kOwnVariablesFirst + 0x360,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey, 0, kDisplaySetupKey}, .events = {0, 0, 0, 0, kPlayerSetupKey, kInitKey}},
};

} // namespace scripts::Hint_Manager
