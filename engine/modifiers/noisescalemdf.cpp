/*
 * Rescales an object for the length of its draw. Load or a template fills the ranges and rates,
 * Apply turns the game time into one scale per axis through Axis, and Unapply puts back the scale
 * that Apply saved. The record carries that saved scale between the two calls, so each Apply needs
 * its Unapply before the next one.
 */
#include "engine/modifiers/noisescalemdf.h"

#include "engine/ai/natives/aitime.h"
#include "engine/base/matrix.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/noise.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"

#include <cstring>

namespace
{
void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_NoiseScaleData*>(MDF_AllocData(sizeof(MDF_NoiseScaleData)));
    modifier->data = data;
    modifier->flags = MDF_FLAG_DISPLAY;
    if (templateData)
    {
        std::memcpy(data, templateData, sizeof *data);
        return;
    }
    // Equal limits cancel the noise term in Axis, so a record made with no template holds the unit
    // scale whatever the rates are.
    data->minimum = MATH_UnitScale;
    data->maximum = MATH_UnitScale;
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_NoiseScaleData*>(modifier->data);
    modifier->flags |= MDF_FLAG_DISPLAY;
    LOA_ReadInt(cursor, 0);
    LOA_ReadVector(cursor, &data->minimum, 0);
    LOA_ReadVector(cursor, &data->maximum, 0);
    LOA_ReadVector(cursor, &data->rates, 0);
    // A four-byte integer and three vectors of twelve bytes make 40.
    return 40;
}

// Maps noise from [-1, 1] onto the range: limits 0.5 and 1.5 give 1.0 for noise 0 and 0.5 for
// noise -1.
float Axis(float minimum, float maximum, float rate, float t, float offset)
{
    return minimum + (MATH_GradientNoise1(t * rate + offset) + 1.0f) * 0.5f * (maximum - minimum);
}

void Apply(MDF_Modifier* modifier, void*)
{
    auto* data = static_cast<MDF_NoiseScaleData*>(modifier->data);
    OBJ_GameObject* object = modifier->owner;
    if (!object)
    {
        return;
    }
    const float t = AI_Time_GetGameTime();
    // The different offsets keep axes with equal rates from moving in step.
    data->current = {Axis(data->minimum.x, data->maximum.x, data->rates.x, t, 6.11f),
                     Axis(data->minimum.y, data->maximum.y, data->rates.y, t, 22.0f),
                     Axis(data->minimum.z, data->maximum.z, data->rates.z, t, 16.34f)};
    // Must come before the set, or Unapply would restore the noisy scale.
    MATH_MatrixGetScale(&data->saved, &object->matrices[0]);
    MATH_MatrixSetScale(&object->matrices[0], &data->current);
    OBJ_ComputeLocalMatrix(object);
}

void Unapply(MDF_Modifier* modifier, void*)
{
    auto* data = static_cast<MDF_NoiseScaleData*>(modifier->data);
    if (modifier->owner)
    {
        MATH_MatrixSetScale(&modifier->owner->matrices[0], &data->saved);
    }
}
} // namespace

void MDF_NoiseScale_Register()
{
    MDF_RegisterType({MDF_TYPE_NOISE_SCALE, Create, MDF_DestroyDataClear, Apply, Unapply, Load, nullptr, nullptr});
}
