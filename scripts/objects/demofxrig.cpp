/*
 * Plays a table of effect steps for one object and one frame. RunRigSteps picks the steps due in
 * the frame and Run carries each out through the effect natives, with Read supplying the object's
 * vectors for Follow steps. The steps share state through the model's variables: Create stores an
 * effect's id there and later steps read it back, so a Create must stand before the steps that use
 * its effect.
 */
#include "scripts/objects/demofxrig.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/gfx/effectscript.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoFxRig
{
namespace
{
MATH_Vector Read(OBJ_GameObject* me, std::int32_t reading)
{
    MATH_Vector out{};
    switch (reading)
    {
    case kPosition:
        AI_Obj_GetPosition(me, &out);
        break;
    case kSight:
        AI_Obj_GetSight(me, &out);
        break;
    case kAxisX:
        AI_Obj_GetWorldAxisX(me, &out);
        break;
    case kAxisZ:
        AI_Obj_GetWorldAxisZ(me, &out);
        break;
    // An unknown reading leaves the zero vector.
    default:
        break;
    }
    return out;
}

void Run(AI_Instance* self, OBJ_GameObject* me, const Step& step, OBJ_GameObject* materials)
{
    // Read afresh for each step, so a step right after a Create in the same frame already gets the
    // new id.
    const std::int32_t id = Get(self, step.effect);
    switch (step.op)
    {
    case Op::Create:
        Set(self, step.effect, GFX_CreateEffectForObject(me, step.number));
        break;
    case Op::SetInt:
        GFX_SetEffectInt(me, id, step.number, step.value);
        break;
    case Op::SetFloat:
        GFX_SetEffectFloat(me, id, step.number, step.v[0]);
        break;
    case Op::SetVector:
        GFX_SetEffectVector(me, id, step.number, {step.v[0], step.v[1], step.v[2]});
        break;
    case Op::Follow:
        GFX_SetEffectVector(me, id, step.number, Read(me, step.value));
        break;
    case Op::Material:
        GFX_SetEffectMaterialFromObject(me, id, materials, step.number);
        break;
    case Op::SwitchOn:
        GFX_SetEffectFlagById(me, id, 0, 1);
        break;
    }
}
} // namespace

void RunRigSteps(AI_Instance* self, OBJ_GameObject* me, std::span<const Step> steps, std::int32_t frame,
                 OBJ_GameObject* materials)
{
    for (const Step& step : steps)
    {
        // Steps not due are passed over without ending the walk, so the table need not be sorted
        // by frame.
        if (RunsIn(step, frame))
        {
            Run(self, me, step, materials);
        }
    }
}

} // namespace scripts::DemoFxRig
