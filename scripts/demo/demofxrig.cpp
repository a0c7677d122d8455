/*
 * Carries out the effect rigs' step tables. RunRigSteps picks the steps due in a frame and hands
 * them to Run, which acts on the effect whose id sits in the step's instance variable. The caller
 * fetches the material objects from RigMaterials and passes them in.
 */
#include "scripts/demo/demofxrig.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/gfx/effectscript.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoFxRig
{
namespace
{
MATH_Vector Read(OBJ_GameObject* me, std::int32_t reading)
{
    // A reading that matches no case yields the zero vector.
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
    default:
        break;
    }
    return out;
}

void Run(AI_Instance* self, OBJ_GameObject* me, const Step& step, std::span<OBJ_GameObject* const> materials)
{
    // Read before the switch, so a Create step still sees the old id here; the new one serves from
    // the next step on.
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
    case Op::FollowPoint:
    {
        // One reading fills three consecutive float parameters: from number 8000, x goes to 8000,
        // y to 8001 and z to 8002.
        const MATH_Vector point = Read(me, step.value);
        GFX_SetEffectFloat(me, id, step.number, point.x);
        GFX_SetEffectFloat(me, id, step.number + 1, point.y);
        GFX_SetEffectFloat(me, id, step.number + 2, point.z);
        break;
    }
    case Op::Material:
        // The value must be an index within materials; the number is passed on as the
        // sub-material.
        GFX_SetEffectMaterialFromObject(me, id, materials[static_cast<std::size_t>(step.value)], step.number);
        break;
    case Op::SwitchOn:
        GFX_SetEffectFlagById(me, id, 0, 1);
        break;
    case Op::Flag:
        GFX_SetEffectFlagById(me, id, step.number, 1);
        break;
    }
}
} // namespace

RigMaterials::RigMaterials()
    : m_cache({{type::Object, kEffectMaterialsObjectKey}, {type::Object, kGlowMaterialsObjectKey}})
{
}

std::array<OBJ_GameObject*, kMaterialsObjectCount> RigMaterials::Objects()
{
    m_cache.Refresh();
    // Material steps index this array by position, so its order must agree with the two constants.
    return {m_cache.Object(kEffectMaterials), m_cache.Object(kGlowMaterials)};
}

void RunRigSteps(AI_Instance* self, OBJ_GameObject* me, std::span<const Step> steps, std::int32_t frame,
                 std::span<OBJ_GameObject* const> materials)
{
    // Table order counts within a frame: the prop's ribbon is started after its Follow steps have
    // placed it.
    for (const Step& step : steps)
    {
        if (RunsIn(step, frame))
        {
            Run(self, me, step, materials);
        }
    }
}

} // namespace scripts::DemoFxRig
