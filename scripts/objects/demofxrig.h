// The steps of the demo's effect rigs: a table that says which world effects an object makes, how it sets
// them up, which commands it repeats and which parameters follow the object every frame. Both twins read
// the same table: the demo data tool writes the interpreted nodes from it (tools/demo/demofxrig.h), the
// compiled track walks it (RunRigSteps). Frames count from 1, the first frame the object's world runs.
#pragma once

#include "scripts/kit/description.h"

#include <span>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::DemoFxRig
{

// Create: the effect variable takes the id of a new effect of kind `number`. SetInt, SetFloat and
// SetVector: parameter `number` of the variable's effect takes `value`, v[0] or v. Follow: vector
// parameter `number` takes the object's reading `value` (a Reading). Material: the effects materials
// object's sub-material `number`. SwitchOn: the effect's flag bit 0 on.
enum class Op : std::uint8_t
{
    Create,
    SetInt,
    SetFloat,
    SetVector,
    Follow,
    Material,
    SwitchOn,
};

// What a Follow step reads of the object, named by the object native that reads it.
enum Reading : std::int32_t
{
    kPosition = 8101,
    kSight = 8119,
    kAxisX = 8122,
    kAxisZ = 8123,
};

struct Step
{
    std::int32_t frame;  // the first frame it runs in
    std::int32_t period; // 0: that frame only; otherwise again every `period` frames
    Op op;
    Var<std::int32_t> effect; // the model's variable holding the effect's id
    std::int32_t number = 0;
    std::int32_t value = 0;
    float v[3] = {};
};

constexpr bool RunsIn(const Step& step, std::int32_t frame)
{
    if (step.period <= 0)
    {
        return frame == step.frame;
    }
    return frame >= step.frame && (frame - step.frame) % step.period == 0;
}

// A packed ARGB colour as the integer parameter that carries it.
constexpr std::int32_t Argb(std::uint32_t colour)
{
    return static_cast<std::int32_t>(colour);
}

// Runs the steps of the frame, in table order, for the running object, with the effects materials object.
void RunRigSteps(AI_Instance* self, OBJ_GameObject* me, std::span<const Step> steps, std::int32_t frame,
                 OBJ_GameObject* materials);

} // namespace scripts::DemoFxRig
