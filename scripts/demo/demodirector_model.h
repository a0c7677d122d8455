// The description of the demo's Director: an object without a visual whose track 0 plays a timeline on
// Spinner, Moon and the demo cube by game time (seconds). The timeline is a table that both twins read:
// the demo data tool writes the interpreted nodes from it, the compiled function walks it. "stage" counts
// the steps done, so each step runs once, in the first frame at or after its time. Its keys are the demo
// main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoDirector
{

// The objects it plays on.
inline constexpr std::uint32_t kSpinnerKey = 0x0e000b01;
inline constexpr std::uint32_t kMoonKey = 0x0e000b02;
inline constexpr std::uint32_t kCubeKey = 0x0e000102;

inline constexpr std::uint32_t kInstanceKey = 0x0e000b10;
inline constexpr std::uint32_t kTimelineKey = 0x0e000b13;

// Where the copy of Spinner is made, and what the Director prints under its world index.
inline constexpr float kCopyAt[3] = {6.0f, -2.0f, 1.0f};
inline constexpr std::int32_t kCopyFlag = 0x0100;
inline constexpr std::uint32_t kRecolour = 0xFF0000FFu;
inline constexpr int kWorldIndex = 50;

inline constexpr VarRow kVars[] = {
    {"stage", type::Int, 0},
    {"copy", type::Object, 4},
    {"father", type::Object, 8},
};
static_assert(LayoutIsSound(kVars, 12));

inline constexpr KeyRow kKeys[] = {{kTimelineKey, "plays the Spinner timeline (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoDirector",
    .key = 0x0e000b11,
    .variablesKey = 0x0e000b12,
    .blockSize = 12,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kTimelineKey}},
};

inline constexpr auto stage = VarOf<std::int32_t>(kVars, "stage", 0);
inline constexpr auto copy = VarOf<std::uint32_t>(kVars, "copy", 1);
inline constexpr auto father = VarOf<std::uint32_t>(kVars, "father", 2);

enum class StepOp : std::uint8_t
{
    AttachMoon,   // Moon's father becomes Spinner ("father" keeps the previous one)
    Duplicate,    // the recorder starts; "copy" takes a copy of Spinner at kCopyAt, Spinner its world owner
    FlagCopy,     // the copy's user flag kCopyFlag; prints the rewind fraction
    DestroyCopy,  // the copy is destroyed; prints whether it was, in this update
    Recolour,     // Spinner's material made its own and coloured kRecolour; prints Spinner's colour, the
                  // cube's and Spinner's material flags
    PauseTracks,  // Spinner's tracks paused
    ResumeTracks, // and resumed
};

struct Step
{
    float seconds;
    StepOp op;
};

inline constexpr Step kTimeline[] = {
    {0.5f, StepOp::AttachMoon}, {1.0f, StepOp::Duplicate},   {2.0f, StepOp::FlagCopy},     {3.0f, StepOp::DestroyCopy},
    {4.0f, StepOp::Recolour},   {5.0f, StepOp::PauseTracks}, {6.0f, StepOp::ResumeTracks},
};

} // namespace scripts::DemoDirector
