// The description of the alignment puzzle: up to five elements (turned into an angle range or switched)
// that must all be correct; element 3 powers the installation, whose links, glow and power objects follow
// the others and fade in or out with it. The correct flags are kept under the owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_AlignPuzzle
{

// kMessagesKey and kFadeKey are looked up by the code that starts tracks 0 and 2. The other three
// are bound to events in kModel below.
inline constexpr std::uint32_t kMessagesKey = 0x680022b3;
inline constexpr std::uint32_t kEnableReceiveKey = 0x680022b6;
inline constexpr std::uint32_t kInitKey = 0x680022b7;
inline constexpr std::uint32_t kSaveKey = 0x680022b8;
inline constexpr std::uint32_t kFadeKey = 0x68004de7;

// Sizes the per-element runs as well as the saved record, so a new value moves the offsets in
// kVars, changes the second dimension of maaf_Ranges and alters the number of words saved.
inline constexpr std::uint32_t kElements = 5;
// kLinkRules needs one entry for each link, as an entry left out would be filled with {0, 0} and
// follow element 0.
inline constexpr std::uint32_t kLinks = 6;
inline constexpr std::uint32_t kGlows = 3;

// Offsets are in bytes within the instance block, and the code finds its rows by name, so a
// renamed row must be renamed there too. mai_Correct at 28 holds five 4-byte values and ends at
// 48, where mi_FadeDir begins. The two-dimensional arrays take eight bytes more than their
// elements: 20 floats from 476 need 80 bytes, and eight more reach the block size of 564.
inline constexpr VarRow kVars[] = {
    {"mi_PowerShown", type::Int, 0},
    {"mi_Lit", type::Int, 4},
    {"mf_Fade", type::Float, 8},
    {"mi_FadeTarget", type::Int, 16},
    {"mi_Solved", type::Int, 20},
    {"mai_Correct", type::Int, 28, Storage::PlainRun, kElements},
    {"mi_FadeDir", type::Int, 48},
    {"mai_ElementKind", type::Int, 56, Storage::PlainRun, kElements},
    {.name = "maai_GlowElements",
     .type = type::Int,
     .offset = 76,
     .storage = Storage::AiArray,
     .count = 12,
     .dims = {4, 3}},
    {"mo_SolvedOnce", type::Object, 132},
    {"mao_Switchable", type::Object, 140, Storage::PlainRun, 4},
    {"mao_SolvedTargets", type::Object, 160, Storage::PlainRun, 2},
    {"mf_SwitchTime", type::Float, 168},
    {"mf_Angle", type::Float, 172},
    {"mf_FadeTime", type::Float, 176},
    {"mao_PowerModifiers", type::Object, 184, Storage::PlainRun, 6},
    {"mi_IOId", type::Int, 208, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_LinksChanged", type::Int, 212},
    {"mao_Glow", type::Object, 220, Storage::PlainRun, kGlows},
    {"m_Msg", type::Message, 232},
    {"mao_PowerObjectsB", type::Object, 288, Storage::PlainRun, 12},
    {"mao_Links", type::Object, 340, Storage::PlainRun, kLinks},
    {"mi_SolvedOnceSent", type::Int, 364},
    {"mk_owner", type::Int, 368, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mao_Elements", type::Object, 376, Storage::PlainRun, kElements},
    {"mo_PowerTarget", type::Object, 396},
    {"mi_Sender", type::Int, 400},
    {"mao_PowerObjectsA", type::Object, 408, Storage::PlainRun, 11},
    {"mai_ElementEnabled", type::Int, 456, Storage::PlainRun, kElements},
    {.name = "maaf_Ranges",
     .type = type::Float,
     .offset = 476,
     .storage = Storage::AiArray,
     .count = 20,
     .dims = {4, 5}},
};
inline constexpr std::uint32_t kBlockSize = 564;
// Checks the rows against the block size while compiling, so a wrong offset stops the build.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "the elements' reports, the switchables, the checkpoint (track 0)"},
    {kEnableReceiveKey, "turns message receipt on (event 5)"},
    {kInitKey, "the tracks, its saved flags, the visuals, the request (event 4)"},
    {kSaveKey, "saves the correct flags (event 8)"},
    {kFadeKey, "fades the installation in or out (track 2)"},
};

// The place in the events list is the event number, so the zeros hold positions and must stay. No
// tracks are listed because bhv_Init and fn_StartFade switch them on at run time.
inline constexpr ModelDescription kModel = {
    .name = "IO_AlignPuzzle",
    .key = kOwnKeyFirst + 0x2E3,
    .variablesKey = kOwnVariablesFirst + 0x2E3,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kInitKey, kEnableReceiveKey, 0, 0, kSaveKey}},
};

} // namespace scripts::IO_AlignPuzzle
