// Described models that only the script tests run, under keys of our own block that no script model
// uses: the recording receiver (script_fixture.cpp), whose track keeps every message it is sent, and a
// pad reader standing where the player stands, whose track reads pad 0 through the input queries each
// frame. Scenes place them like any described model; the fixture installs their rows beside the game's,
// and the run and load sweeps cover them.
#pragma once

#include "scripts/all/models.h"
#include "scripts/kit/description.h"
#include "tests/support/stated_models.h"

#include <array>
#include <bit>
#include <iterator>

namespace scene_models
{
using scripts::KeyRow;
using scripts::ModelDescription;
using scripts::VarRow;
namespace type = scripts::type;

inline constexpr std::uint32_t kReceiverTrackKey = 0x5C00B002;
inline constexpr VarRow kReceiverVars[] = {
    {"unused", type::Int, 0},
};
inline constexpr KeyRow kReceiverKeys[] = {
    {kReceiverTrackKey, "keeps every message (track 0)"},
};
inline constexpr ModelDescription kReceiver = {
    .name = "RecordingReceiver",
    .key = 0x5C00B000,
    .variablesKey = 0x5C00B001,
    .blockSize = 4,
    .vars = kReceiverVars,
    .keys = kReceiverKeys,
    .data = {.tracks = {kReceiverTrackKey}, .events = {}},
};

// Each frame the pad reader moves its object by the move stick (x and y, times its speed and the frame
// time), keeps the camera stick, counts the frames the button is held and its releases, and at each press
// counts it and tells its told object (message kMsgPressed, the press count as the first float).
inline constexpr std::uint32_t kPadTrackKey = 0x5C00B012;
inline constexpr std::int32_t kPadButton = 4;
inline constexpr std::int32_t kMsgPressed = 7;
inline constexpr VarRow kPadVars[] = {
    {"mf_Speed", type::Float, 0, scripts::Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(2.0f)},
    {"mi_Presses", type::Int, 4},
    {"mi_Releases", type::Int, 8},
    {"mi_HeldFrames", type::Int, 12},
    {"mo_Told", type::Object, 16},
    {"mv_Camera", type::Vector, 20},
};
static_assert(scripts::LayoutIsSound(kPadVars, 32));
inline constexpr KeyRow kPadKeys[] = {
    {kPadTrackKey, "reads pad 0 (track 0)"},
};
inline constexpr ModelDescription kPadReader = {
    .name = "PadReader",
    .key = 0x5C00B010,
    .variablesKey = 0x5C00B011,
    .blockSize = 32,
    .vars = kPadVars,
    .keys = kPadKeys,
    .data = {.tracks = {kPadTrackKey}, .events = {}},
};

int bhv_ReadPad();

inline constexpr const ModelDescription* kTestModels[] = {&kReceiver, &kPadReader};

// What the run and load sweeps cover: every described script model, then the test models.
inline constexpr auto kSweptModels = scripts::JoinedModels(scripts::kAllModels, kTestModels);

} // namespace scene_models
