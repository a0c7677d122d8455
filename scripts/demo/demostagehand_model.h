// The description of the demo's Stagehand: an object without a visual whose track 0 plays a timeline by
// game time (seconds): it hangs the bauble on the actor's last channel, resets the Totem and the Obelisk, and
// plays on Cue, an object with an effect sequence modifier, and on the hanging rope through its third knot.
// It prints what it reads under its world index (native 8005). The timeline is a table that both twins read: the demo
// data tool writes the interpreted nodes from it, the compiled function walks it. "stage" counts the steps done, so
// each step runs once, in the first frame at or after its time. Its keys are the demo main world's, so its files travel
// in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoStagehand
{

// The objects it plays on: Cue, the rope's third knot (its segment 2), the bauble on its spring and the
// actor, whose last channel the bauble is hung on.
inline constexpr std::uint32_t kCueKey = 0x0e001410;
inline constexpr std::uint32_t kKnotKey = 0x0e001334;
inline constexpr std::uint32_t kBaubleKey = 0x0e0012cd;
inline constexpr std::uint32_t kActorKey = 0x0e000180;
inline constexpr std::int32_t kLastChannel = 3;
// The Totem and the Obelisk, stored with empty bounding volumes, and the reason they are reset with: that of
// an object of a world just loaded.
inline constexpr std::uint32_t kTotemKey = 0x0e001d00;
inline constexpr std::uint32_t kObeliskKey = 0x0e001d10;
inline constexpr std::int32_t kResetReason = 14;

inline constexpr std::uint32_t kObjectKey = 0x0e001400;
inline constexpr std::uint32_t kInstanceKey = 0x0e001401;
inline constexpr std::uint32_t kTimelineKey = 0x0e001404;

inline constexpr int kWorldIndex = 73;
// Cue's sequence, and the effect sequence modifier's type.
inline constexpr std::int32_t kSequence = 1;
inline constexpr std::int32_t kSequenceType = 47;
// The grab: the direction the knot is taken in, and the grab distance then set.
inline constexpr float kGrabDirection[3] = {1.0f, 0.0f, 0.0f};
inline constexpr float kGrabDistance = 1.0f;

inline constexpr VarRow kVars[] = {{"stage", type::Int, 0}};
static_assert(LayoutIsSound(kVars, 4));

inline constexpr KeyRow kKeys[] = {{kTimelineKey, "plays the Cue and rope timeline (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoStagehand",
    .key = 0x0e001402,
    .variablesKey = 0x0e001403,
    .blockSize = 4,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kTimelineKey}},
};

inline constexpr auto stage = VarOf<std::int32_t>(kVars, "stage", 0);

enum class StepOp : std::uint8_t
{
    HangBauble,       // the bauble's father becomes the actor's last channel object (8156, 13014): the
                      // channels are made at run time, so no archive key can name one
    ResetVolumeProps, // the Totem and the Obelisk reset (8114 with kResetReason): their volumes come from
                      // their channel objects and their level-of-detail visual
    Trigger,          // Cue's sequence requested (15869 through the prefix)
    PrintActive,      // prints whether Cue's sequence plays (15874)
    Disable,          // Cue's effect sequence modifiers disabled (8173: the type, key -1, on)
    GrabRope,         // the knot grabbed (15712), the grab distance set (15784); prints the grab distance
                      // (15783) and the rope's length (15719)
};

struct Step
{
    float seconds;
    StepOp op;
};

// The bauble is hung and the Totem and the Obelisk are reset in the first frame. Each trigger is checked
// half a second later, while the sequence's emitters run, and two and a half seconds later, when they have
// stopped; the last trigger finds the modifier disabled.
inline constexpr Step kTimeline[] = {
    {0.0f, StepOp::HangBauble},  {0.0f, StepOp::ResetVolumeProps}, {1.0f, StepOp::Trigger}, {1.5f, StepOp::PrintActive},
    {2.0f, StepOp::GrabRope},    {3.5f, StepOp::PrintActive},      {4.0f, StepOp::Trigger}, {4.5f, StepOp::PrintActive},
    {6.5f, StepOp::PrintActive}, {6.5f, StepOp::Disable},          {7.0f, StepOp::Trigger}, {7.5f, StepOp::PrintActive},
};

} // namespace scripts::DemoStagehand
