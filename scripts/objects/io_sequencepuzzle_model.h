// The description of the sequence puzzle: four elements to activate in a set order (shuffled at start when
// asked); each right one lights with a fade, a wrong one puts them all out; the last fade in solves it.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_SequencePuzzle
{

// kModel ties three of these keys to event numbers. The messages and fade keys stand in no event
// slot; kKeys names tracks 0 and 2 for them.
inline constexpr std::uint32_t kMessagesKey = 0x680015af;
inline constexpr std::uint32_t kVisualSetupKey = 0x680015b2;
inline constexpr std::uint32_t kInitKey = 0x680015b3;
inline constexpr std::uint32_t kSaveKey = 0x680015b4;
inline constexpr std::uint32_t kFadeKey = 0x680015d8;

// Sizes the runs kept per element. The glow arrays write their 4 columns and their counts of 8 and
// 12 as plain numbers, so another element count means changing those rows, and the offsets after
// each run, by hand.
inline constexpr std::uint32_t kElements = 4;

// Rows go by rising byte offset. A plain run is filled exactly by its four-byte entries: mai_Lit
// starts at 8, takes 4 times 4 bytes and ends at 24, where mi_Step begins. The AiArray rows get
// more room than their entries need: maf_FadeStart has 16 bytes of floats from 208, yet the next
// row starts at 228, not 224.
inline constexpr VarRow kVars[] = {
    {"mi_Done", type::Int, 0},
    {"mai_Lit", type::Int, 8, Storage::PlainRun, kElements},
    {"mi_Step", type::Int, 24},
    {"mai_Fading", type::Int, 32, Storage::PlainRun, kElements},
    {"mi_LastPressed", type::Int, 48},
    {"mai_FadingOut", type::Int, 56, Storage::PlainRun, kElements},
    {"mao_ElementModifiers", type::Object, 76, Storage::PlainRun, kElements},
    {.name = "maao_GlowC", .type = type::Object, .offset = 92, .storage = Storage::AiArray, .count = 8, .dims = {2, 4}},
    {"mao_Elements", type::Object, 136, Storage::PlainRun, kElements},
    {"mi_IOId", type::Int, 152, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_RandomOrder", type::Int, 156},
    {"mi_Forced", type::Int, 160},
    {"mi_SolvedByMessage", type::Int, 164},
    {.name = "maao_GlowB",
     .type = type::Object,
     .offset = 168,
     .storage = Storage::AiArray,
     .count = 8,
     .dims = {2, 4}},
    {"maf_FadeStart", type::Float, 208, Storage::AiArray, kElements},
    {"mo_CinematicFlag", type::Object, 228},
    {"mi_Solved", type::Int, 232},
    {"mao_SolvedTargets", type::Object, 240, Storage::PlainRun, 2},
    {"mk_owner", type::Int, 248, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_StartSolved", type::Int, 252},
    {"mo_SolvedModifier", type::Object, 256},
    {"mao_InitTargets", type::Object, 264, Storage::PlainRun, 2},
    {.name = "maao_GlowA",
     .type = type::Object,
     .offset = 272,
     .storage = Storage::AiArray,
     .count = 12,
     .dims = {3, 4}},
    {"mao_Revealed", type::Object, 332, Storage::PlainRun, 20},
    {"mao_SolvedNotify", type::Object, 416, Storage::PlainRun, 2},
    {"mf_FadeTime", type::Float, 424},
    {"mai_Order", type::Int, 432, Storage::PlainRun, kElements},
    {"mi_Fail", type::Int, 448},
    {"mi_SolvedByFade", type::Int, 452},
};
// The last row, mi_SolvedByFade, starts at 452 and takes 4 bytes, which gives 456.
inline constexpr std::uint32_t kBlockSize = 456;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "solve, fail, checkpoint and the elements' reports (track 0)"},
    {kVisualSetupKey, "receipt, unique visuals, the first glow (event 5)"},
    {kInitKey, "registration, modifiers, restore, the order (event 4)"},
    {kSaveKey, "saves the step and unregisters (event 8)"},
    {kFadeKey, "the elements' fades and the solve after the last (track 2)"},
};

// The place in the events list is the event number, counted from 0: kInitKey stands at 4,
// kVisualSetupKey at 5 and kSaveKey at 8. An entry inserted in the middle would shift those after
// it to other events.
inline constexpr ModelDescription kModel = {
    .name = "IO_SequencePuzzle",
    .key = kOwnKeyFirst + 0x2E2,
    .variablesKey = kOwnVariablesFirst + 0x2E2,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kInitKey, kVisualSetupKey, 0, 0, kSaveKey}},
};

} // namespace scripts::IO_SequencePuzzle
