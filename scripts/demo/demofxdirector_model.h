// The description of the demo's FX Director: an object without a visual whose track 0 plays a timeline of
// screen effects, counted in frames from the first one its world runs. The timeline is a table that both
// twins read: the demo data tool writes the interpreted nodes from it, the compiled function walks it. Its
// keys are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoFxDirector
{

inline constexpr std::uint32_t kInstanceKey = 0x0e000702;
inline constexpr std::uint32_t kTimelineKey = 0x0e000705;

inline constexpr VarRow kVars[] = {
    {"frames", type::Int, 0},
    {"mask", type::Int, 4},
    {"warp", type::Int, 8},
    {"iris", type::Int, 12},
};
static_assert(LayoutIsSound(kVars, 16));

inline constexpr KeyRow kKeys[] = {{kTimelineKey, "plays the screen-effect timeline (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoFxDirector",
    .key = 0x0e000703,
    .variablesKey = 0x0e000704,
    .blockSize = 16,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kTimelineKey}},
};

inline constexpr auto frames = VarOf<std::int32_t>(kVars, "frames", 0);

// One step of the timeline, run in the frame it names. Fade: colour and (fade-in, hold, fade-out). Create:
// the effect variable takes the id of a new effect of kind `number`. SetInt and SetFloat: parameter
// `number` of the effect the variable holds. SwitchOn: that effect's flag bit 0 on.
enum class StepOp : std::uint8_t
{
    Fade,
    Create,
    SetInt,
    SetFloat,
    SwitchOn,
};

struct Step
{
    std::int32_t frame;
    StepOp op;
    const char* effect; // the variable holding the effect's id; none for a fade
    std::int32_t number = 0;
    std::int32_t value = 0;
    float seconds[3] = {};
};

inline constexpr std::int32_t kBlack = static_cast<std::int32_t>(0xFF000000u);
inline constexpr std::int32_t kWhite = static_cast<std::int32_t>(0xFFFFFFFFu);

// Frame 1 a black fade (hold 0.5 s, fade-out 1 s); 90 (1.5 s) a window mask opening on a centred window of
// 0.8 x 0.8 with corner marks; 120 (2 s) a warp, ended at 240 (4 s); 360 (6 s) the mask closes; 420 (7 s)
// an iris.
inline constexpr Step kTimeline[] = {
    {1, StepOp::Fade, nullptr, 0, 0, {0.0f, 0.5f, 1.0f}},
    {90, StepOp::Create, "mask", 14},
    {90, StepOp::SetInt, "mask", 14100, 0x1 | 0x2 | 0x10 | 0x100},
    {90, StepOp::SetFloat, "mask", 14000, 0, {0.8f}},
    {90, StepOp::SetFloat, "mask", 14001, 0, {0.8f}},
    {90, StepOp::SetFloat, "mask", 14004, 0, {0.0f}},
    {90, StepOp::SetFloat, "mask", 14005, 0, {0.5f}},
    {90, StepOp::SetInt, "mask", 14101, kBlack},
    {90, StepOp::SetInt, "mask", 14102, kWhite},
    {90, StepOp::SetFloat, "mask", 14007, 0, {8.0f}},
    {90, StepOp::SetFloat, "mask", 14008, 0, {8.0f}},
    {90, StepOp::SetFloat, "mask", 14009, 0, {24.0f}},
    {90, StepOp::SetFloat, "mask", 14010, 0, {24.0f}},
    {90, StepOp::SetFloat, "mask", 14011, 0, {3.0f}},
    {90, StepOp::SwitchOn, "mask"},
    {120, StepOp::Create, "warp", 26},
    {120, StepOp::SetInt, "warp", 26101, 0},
    {120, StepOp::SetFloat, "warp", 26000, 0, {0.5f}},
    {120, StepOp::SetInt, "warp", 26100, 1},
    {240, StepOp::SetInt, "warp", 26100, 2},
    {360, StepOp::SetFloat, "mask", 14006, 0, {0.5f}},
    {360, StepOp::SetInt, "mask", 14100, 0x10 | 0x200},
    {420, StepOp::Create, "iris", 15},
    {420, StepOp::SetFloat, "iris", 15000, 0, {0.0f}},
    {420, StepOp::SetFloat, "iris", 15001, 0, {0.5f}},
    {420, StepOp::SetFloat, "iris", 15002, 0, {0.5f}},
    {420, StepOp::SetFloat, "iris", 15003, 0, {0.5f}},
    {420, StepOp::SetInt, "iris", 15100, kBlack},
    {420, StepOp::SwitchOn, "iris"},
};

// Every step but a fade names an integer variable of the model.
consteval bool TimelineNamesItsVariables()
{
    for (const Step& step : kTimeline)
    {
        if (step.op != StepOp::Fade)
        {
            VarOf<std::int32_t>(kVars, step.effect);
        }
    }
    return true;
}
static_assert(TimelineNamesItsVariables());

} // namespace scripts::DemoFxDirector
