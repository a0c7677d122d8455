/*
 * Builds and animates the demo's interface by walking two step tables every frame. The track
 * advances two counters kept in the instance's variables: one counts on from the start and picks
 * the rows of kSteps, the other restarts after 240 and picks those of kCycleSteps. Each matching
 * row goes through one dispatcher, which turns it into a graphics call for the running object.
 * Levels are written after the steps, so in frame 1 the components are created before they receive
 * a level.
 */
#include "scripts/demo/demointerface.h"

#include "engine/ai/aistack.h"
#include "engine/gfx/compound.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectscript.h"
#include "engine/gfx/minimap.h"
#include "engine/world/world.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoInterface
{
namespace
{
// A Track step's `b` indexes this cache directly, so the order must stay that of kTrackedCube and
// kTrackedProp.
KeyCache<2> g_tracked({{type::Object, kTracked[kTrackedCube]}, {type::Object, kTracked[kTrackedProp]}});

// The quad creators passed in share one signature, so a row is unpacked in one place. The material
// indices travel as floats: kNoMaterial arrives as 255.0.
void Quad(OBJ_GameObject* me, const Step& step, GFX_QuadCreator create)
{
    create(me, step.id, step.a, static_cast<std::uint32_t>(step.b), step.f[0], step.f[1], step.f[2], step.f[3],
           static_cast<float>(step.m), static_cast<float>(step.n));
}

void Run(const Step& step)
{
    OBJ_GameObject* me = AI_CurObject;
    switch (step.op)
    {
    case StepOp::Create:
        GFX_CreateEffectForObjectWithId(me, step.a, step.id);
        break;
    case StepOp::Flag:
        GFX_SetEffectFlagById(me, step.id, step.a, 1);
        break;
    case StepOp::Float:
        GFX_SetEffectFloat(me, step.id, step.a, step.f[0]);
        break;
    case StepOp::Int:
        GFX_SetEffectInt(me, step.id, step.a, step.b);
        break;
    case StepOp::Vector:
        GFX_SetEffectVector(me, step.id, step.a, {step.f[0], step.f[1], step.f[2]});
        break;
    case StepOp::AtlasMaterial:
        GFX_SetEffectMaterialFromObject(me, step.id, me, step.a);
        break;
    case StepOp::Bar:
        Quad(me, step, GFX_AddBarGaugeComponent);
        break;
    case StepOp::SignedRadial:
        Quad(me, step, GFX_AddSignedRadialGaugeComponent);
        break;
    case StepOp::StateIcon:
        Quad(me, step, GFX_AddStateIconComponent);
        break;
    case StepOp::Image:
        Quad(me, step, GFX_AddImageComponent);
        break;
    case StepOp::ObjectComponent:
        GFX_AddObjectComponent(me, step.id, step.a, static_cast<std::uint32_t>(step.b));
        break;
    case StepOp::Bytes:
        // The call's order is m, b, n, not the row's: the bar's row gives 2 (kFlash), 255, 2.
        GFX_SetComponentBytes(me, step.id, step.a, static_cast<float>(step.m), static_cast<float>(step.b),
                              static_cast<float>(step.n));
        break;
    case StepOp::Param:
        GFX_SetComponentParam(me, step.id, step.a, step.f[0]);
        break;
    case StepOp::Value2:
        GFX_SetComponentValue2(me, step.id, step.a, step.f[0]);
        break;
    case StepOp::SetFlags:
        GFX_SetComponentFlags(me, step.id, step.a, static_cast<std::uint32_t>(step.b), 0);
        break;
    case StepOp::Restart:
        GFX_RestartComponent(me, step.id, step.a);
        break;
    case StepOp::Track:
        g_tracked.Refresh();
        GFX_SetMinimapObject(GFX_ListForId(WOR_CurrentWorld, step.id), step.id, g_tracked.Object(step.b), step.a, 0);
        break;
    }
}
} // namespace

int bhv_Track()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* me = AI_CurObject;
    // The interpreted twin's "++" wraps at 32 bits; so do these counts.
    const auto frame = static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(self, frames)) + 1u);
    Set(self, frames, frame);
    std::int32_t inCycle = static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(self, cycle)) + 1u);
    // Count 241 becomes frame 1 of the next cycle, with the level cleared before this frame's rise
    // adds to it.
    if (inCycle > kCycleFrames)
    {
        inCycle = 1;
        Set(self, level, 0.0f);
    }
    Set(self, cycle, inCycle);
    for (const Step& step : kSteps)
    {
        // Matched against the running count, not the cycle, so the set-up is not repeated every
        // 240 frames.
        if (step.frame == frame)
        {
            Run(step);
        }
    }
    for (const Step& step : kCycleSteps)
    {
        if (step.frame == inCycle)
        {
            Run(step);
        }
    }
    // Frames 1 to 120 each add 1/120: frame 30 gives about 0.25 and frame 120 about 1, which then
    // holds until the cycle restarts.
    if (inCycle < kRiseFrames + 1)
    {
        const float raised = Get(self, level) + kRiseStep;
        Set(self, level, raised);
        for (std::int32_t i = 0; i < kRisingComponents; ++i)
        {
            GFX_SetComponentLevel(me, kElement, i, raised);
        }
        GFX_SetEffectFloat(me, kGauge, 23004, raised);
    }
    return kGoOn;
}

} // namespace scripts::DemoInterface
