// The description of the sunken hall's contact puzzle: three movers brought within a radius of their
// targets in x and y, each fixed and released in turn, and a finale once all three are made. Which
// contacts are made is kept under the owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::SunkenHall400
{

// Listed under tracks in kModel, so the description itself puts it on track 0.
inline constexpr std::uint32_t kMessagesKey = 0x3e000018;
inline constexpr std::uint32_t kSetupKey = 0x3e00001b;
inline constexpr std::uint32_t kStartKey = 0x3e00001c;
// First put on track 2 by bhv_Start and again after each release. The answer wait and the release
// wait take its place on the same track, so no scan runs during a wait.
inline constexpr std::uint32_t kScanKey = 0x3e000034;
inline constexpr std::uint32_t kReleaseWaitKey = 0x3e00003a;
inline constexpr std::uint32_t kReleaseResetKey = 0x3e00003c;
inline constexpr std::uint32_t kAnswerWaitKey = 0x3e00004f;
inline constexpr std::uint32_t kSaveKey = 0x1301918a;
inline constexpr std::uint32_t kFirstPosition = 145;

// Length of the runs indexed by contact, and the number of bits used in mi_Made. A fourth contact
// would also need new offsets and make the full value 15 instead of 7.
inline constexpr std::uint32_t kContacts = 3;
// Length of maf_ObjectDelays, mai_Axes and mao_FinaleObjects, which share one index.
inline constexpr std::uint32_t kFinaleObjects = 10;
// Length of the ids, receivers and delays of the finale messages, again read with one index.
inline constexpr std::uint32_t kFinaleMessages = 5;

// The code finds its handles by these names, so a renamed row needs the same change in
// sunkenhall400.cpp. Offsets are fixed by hand and may leave gaps: maf_ObjectDelays ends at 16 +
// 10 * 4 = 56, and mai_Axes starts at 64.
inline constexpr VarRow kVars[] = {
    {"mi_Current", type::Int, 0},
    {"mb_Answered", type::Int, 4},
    {"mi_Made", type::Int, 8},
    {"mb_Release", type::Int, 12},
    {"maf_ObjectDelays", type::Float, 16, Storage::PlainRun, kFinaleObjects},
    {"mai_Axes", type::Int, 64, Storage::PlainRun, kFinaleObjects},
    {"mao_Sectors", type::Object, 108, Storage::PlainRun, kContacts},
    {"mai_MessageIds", type::Int, 124, Storage::PlainRun, kFinaleMessages},
    {"mao_MadeSwitches", type::Object, 148, Storage::PlainRun, kContacts},
    {"mf_BaseDrop", type::Float, 160},
    {"mao_FinaleObjects", type::Object, 168, Storage::PlainRun, kFinaleObjects},
    {"mao_Targets", type::Object, 212, Storage::PlainRun, kContacts},
    {"maf_RadiusSq", type::Float, 224, Storage::PlainRun, kContacts},
    {"mao_MadeEvents", type::Object, 244, Storage::PlainRun, kContacts},
    {"mb_FinaleDone", type::Int, 256},
    {"mao_FixedEvents", type::Object, 264, Storage::PlainRun, kContacts},
    {"mk_owner", type::Int, 276, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mao_Movers", type::Object, 284, Storage::PlainRun, kContacts},
    {"mo_Base", type::Object, 296},
    {"maf_Radius", type::Float, 300, Storage::PlainRun, kContacts},
    {"maf_Reduction", type::Float, 316, Storage::PlainRun, kContacts},
    {"mao_Receivers", type::Object, 336, Storage::PlainRun, kFinaleMessages},
    {"maf_MessageDelays", type::Float, 356, Storage::PlainRun, kFinaleMessages},
};
// The last run, maf_MessageDelays, starts at 356 and takes 5 * 4 bytes, which gives 376.
inline constexpr std::uint32_t kBlockSize = 376;
// Stops the build when LayoutIsSound rejects the rows for this size.
static_assert(LayoutIsSound(kVars, kBlockSize));

// Three of these functions take turns on track 2, where each switches to the next, so one of them
// runs at a time.
inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "release, answer and checkpoint messages (track 0)"},
    {kSetupKey, "squared radii, message receipt (event 5)"},
    {kStartKey, "restores the made contacts, places the objects, starts the scan (event 4)"},
    {kScanKey, "finds the contacts made, runs the finale once all are (track 2)"},
    {kReleaseWaitKey, "frees the fixed mover on the release (track 2)"},
    {kReleaseResetKey, "a release goes back to the scan"},
    {kAnswerWaitKey, "fixes the mover once the main actor answered (track 2)"},
    {kSaveKey, "saves the made contacts (event 8)"},
};

// The position in events is the event number: start at 4, set-up at 5 and save at 8. Track 2 is
// not listed because bhv_Start switches it on after loading and placing.
inline constexpr ModelDescription kModel = {
    .name = "SunkenHall400",
    .key = kOwnKeyFirst + 0x782,
    .variablesKey = kOwnVariablesFirst + 0x782,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kStartKey, kSetupKey, 0, 0, kSaveKey}},
};

} // namespace scripts::SunkenHall400
