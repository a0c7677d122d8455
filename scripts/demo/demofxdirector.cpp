/*
 * Plays kTimeline by counting calls in "frames" and running the steps whose frame equals the
 * count. Between steps an effect is known by its id in an instance variable: Create stores it, and
 * later steps find it by variable name, as the mask's do in frame 360.
 */
#include "scripts/demo/demofxdirector.h"

#include "engine/ai/aistack.h"
#include "engine/gfx/effectscript.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <string_view>

namespace scripts::DemoFxDirector
{
namespace
{
// The variable a step names; the description checks at compile time that every name is one of its rows.
Var<std::int32_t> EffectVar(const char* name)
{
    for (const VarRow& row : kVars)
    {
        if (std::string_view(name) == row.name)
        {
            return {row.offset};
        }
    }
    return {0};
}

std::int32_t IdOf(const AI_Instance* self, const Step& step)
{
    return Get(self, EffectVar(step.effect));
}

void Run(AI_Instance* self, const Step& step)
{
    OBJ_GameObject* me = AI_CurObject;
    switch (step.op)
    {
    // A fade's name is null, so this case must not look it up. The colour returns to unsigned with
    // its bits unchanged.
    case StepOp::Fade:
        GFX_StartScreenFade(static_cast<std::uint32_t>(step.value), step.seconds[0], step.seconds[1], step.seconds[2]);
        break;
    case StepOp::Create:
        Set(self, EffectVar(step.effect), GFX_CreateEffectForObject(me, step.number));
        break;
    case StepOp::SetInt:
        GFX_SetEffectInt(me, IdOf(self, step), step.number, step.value);
        break;
    case StepOp::SetFloat:
        GFX_SetEffectFloat(me, IdOf(self, step), step.number, step.seconds[0]);
        break;
    case StepOp::SwitchOn:
        GFX_SetEffectFlagById(me, IdOf(self, step), 0, 1);
        break;
    }
}
} // namespace

int bhv_Timeline()
{
    AI_Instance* self = AI_CurInstance;
    // The interpreted twin's "++" wraps at 32 bits; so does this one.
    const auto frame = static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(self, frames)) + 1u);
    Set(self, frames, frame);
    for (const Step& step : kTimeline)
    {
        // Steps sharing a frame run in table order, so a Create must stand before the steps that
        // use its id.
        if (step.frame == frame)
        {
            Run(self, step);
        }
    }
    return kGoOn;
}

} // namespace scripts::DemoFxDirector
