/*
 * Narrows a light list down to the few lights that shine on one object. DISP_Light_Select runs two
 * stages in order: the gathering stage filters and scores the list into fixed arrays, and the
 * picking stage copies the best of them into the selection. The colour at a point is worked out
 * separately, by adding up lights straight from list A of the current context, which must be set
 * by then. Positions come from the translation row of an object's first matrix. Apart from the
 * directional switch, which is read and not changed here, the routines keep no state between
 * calls.
 */
#include "engine/display/lightchoice.h"

#include "engine/base/vec3.h"
#include "engine/collision/intersect.h"
#include "engine/collision/volume.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/light.h"
#include "engine/display/lightowner.h"
#include "engine/display/visual.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/world/gameobject.h"

#include <cstring>

// Read by the gathering path; DISP_Light_ColourAtPoint goes by its own argument instead.
bool DISP_DirectionalLightsAllowed = true;

namespace
{
MATH_Vector Position(const OBJ_GameObject* object)
{
    const MATH_Matrix& m = object->matrices[0];
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// The light's direction: the negated second row of its object's matrix.
MATH_Vector Direction(const OBJ_GameObject* object)
{
    const MATH_Matrix& m = object->matrices[0];
    return {-m.m[1][0], -m.m[1][1], -m.m[1][2]};
}

// The small form of the volume, which every object has; the extended box is not part of the sphere.
OBJ_BoundingVolume CopyVolume(const OBJ_BoundingVolume* volume)
{
    // Zeroed first, so whatever lies beyond the small form has a known value in the copy.
    OBJ_BoundingVolume copy{};
    std::memcpy(&copy, volume, OBJ_SMALL_VOLUME_SIZE);
    return copy;
}

bool Masked(const DISP_Light* light, std::uint32_t mask)
{
    // The group number has five bits but the mask covers eight groups, so a light in group 8 to 31
    // cannot be masked out. Group 3, for example, is tested against mask bit 0x08.
    const std::uint32_t group = light->flags >> DISP_LIGHT_GROUP_SHIFT & 0x1F;
    return group < 8 && (mask & 0xFF & (1u << group));
}

bool TakesDirectional(const DISP_Light* light)
{
    // A point light flagged as directional obeys the switch like a real directional light; other
    // point lights and spot lights pass regardless.
    const std::uint32_t kind = light->flags & DISP_LIGHT_KIND_MASK;
    const bool directional = kind == DISP_LIGHT_DIRECTIONAL ||
                             (kind == DISP_LIGHT_POINT && (light->flags & DISP_LIGHT_POINT_AS_DIRECTIONAL));
    return !directional || DISP_DirectionalLightsAllowed || (light->flags & DISP_LIGHT_ALWAYS);
}

// Adds the three low bytes, giving 0 to 765, and ignores the top byte: 0xFF204080 gives 32 + 64 +
// 128 = 224.
float ColourSum(std::uint32_t colour)
{
    return static_cast<float>((colour & 0xFF) + (colour >> 8 & 0xFF) + (colour >> 16 & 0xFF));
}

// The renderer's light sets hold point, directional and spot lights.
bool RendererTakes(const OBJ_GameObject* object)
{
    // The comparison is numeric, so it depends on the spot kind having the highest number of the
    // three.
    const DISP_Light* light = DISP_ObjectLight(object);
    return light && (light->flags & DISP_LIGHT_KIND_MASK) <= DISP_LIGHT_SPOT;
}
} // namespace

float DISP_ObjectRadius(const OBJ_GameObject* object)
{
    if (!object->volume)
    {
        return 0.0f;
    }
    // The conversion works in place, so it is done on a copy and the object keeps its own kind of
    // volume.
    OBJ_BoundingVolume sphere = CopyVolume(object->volume);
    if (COL_GetVolumeKind(&sphere) != COL_VOLUME_KIND_SPHERE)
    {
        COL_ConvertVolume(&sphere, COL_VOLUME_KIND_SPHERE);
    }
    return sphere.max.x;
}

int DISP_Light_Affects(OBJ_GameObject* object, OBJ_GameObject* lightObject, const DISP_Light* light, std::uint32_t mask)
{
    // Tested before the volume, so a masked light is turned away even for an object without one.
    if (Masked(light, mask))
    {
        return 0;
    }
    if (!object->volume)
    {
        return 1;
    }
    const MATH_Vector at = Position(object);
    const MATH_Vector from = Position(lightObject);
    switch (light->flags & DISP_LIGHT_KIND_MASK)
    {
    case DISP_LIGHT_POINT:
    {
        const OBJ_BoundingVolume& volume = *object->volume;
        if (COL_GetVolumeKind(&volume) == COL_VOLUME_KIND_SPHERE)
        {
            // A sphere keeps its centre in min, as an offset from the object's position, and its
            // radius in max.x.
            MATH_Vector centre;
            MATH_Vec3Add(&centre, &at, &volume.min);
            return COL_SpheresOverlap(&from, light->farRadius, &centre, volume.max.x);
        }
        // The box is also relative to the object, so the light is moved into its coordinates
        // instead of moving both corners.
        MATH_Vector relative;
        MATH_Vec3Sub(&relative, &from, &at);
        return COL_PointInBox(&relative, light->farRadius, &volume.min, &volume.max);
    }
    case DISP_LIGHT_SPOT:
    {
        const MATH_Vector axis = Direction(lightObject);
        // With radius 0 the test asks whether the object's position lies in the cone; the size of
        // its volume has no part in it.
        return COL_SphereOverlapsCone(&at, 0.0f, &from, &axis, light->parameters[1]);
    }
    default:
        return 1;
    }
}

void DISP_Light_Gather(const DISP_LightList* list, OBJ_GameObject* object, OBJ_GameObject** outLights, float* outScores,
                       int* outCount, std::uint32_t mask, const MATH_Vector* point, float radius)
{
    const MATH_Vector target = point ? *point : Position(object);
    int n = 0;
    // Stops at the 32nd accepted light in list order, so a brighter one further on is not
    // considered. Both output arrays need room for 32.
    for (std::int32_t i = 0; i < list->count && n < DISP_LIGHT_CANDIDATES; ++i)
    {
        OBJ_GameObject* lightObject = list->items[i];
        const DISP_Light* light = DISP_ObjectLight(lightObject);
        if (!light || !DISP_Light_Affects(object, lightObject, light, mask) || !TakesDirectional(light))
        {
            continue;
        }
        const MATH_Vector from = Position(lightObject);
        float d = MATH_Vec3Distance(&from, &target) - radius;
        // Once the radius is taken off, the distance can be negative when the light is inside the
        // sphere; that counts as touching.
        d = d < 0.0f ? 0.0f : d;
        float factor = 1.0f;
        const std::uint32_t kind = light->flags & DISP_LIGHT_KIND_MASK;
        if (kind == DISP_LIGHT_POINT || kind == DISP_LIGHT_SPOT)
        {
            // With near 10 and far 30, a distance of 15 gives (30 - 15) / 20 = 0.75. Equal radii
            // never reach the division, because one of the other two cases applies first.
            factor = d > light->farRadius    ? 0.0f
                     : d > light->nearRadius ? (light->farRadius - d) / (light->farRadius - light->nearRadius)
                                             : 1.0f;
        }
        outLights[n] = lightObject;
        outScores[n] = factor * ColourSum(light->colour);
        ++n;
    }
    *outCount = n;
}

void DISP_Light_PickStrongest(OBJ_GameObject** lights, float* scores, int n, OBJ_GameObject** outLights,
                              float* outScores, int* outCount)
{
    const DISP_DisplayContext* context = DISP_CurrentContext;
    const int picks = context && DISP_Light_OwnerRecordOf(context->animatedOwner) ? 3 : DISP_SELECTION_LIGHTS;
    bool taken[DISP_LIGHT_CANDIDATES] = {};
    int count = 0;
    for (int pick = 0; pick < picks; ++pick)
    {
        int best = -1;
        for (int i = 0; i < n && i < DISP_LIGHT_CANDIDATES; ++i)
        {
            // The strict comparison keeps the earlier light on ties, and best < 0 lets in the
            // first one even with score 0. Scores 5, 9, 9 are picked in the order 1, 2, 0.
            if (!taken[i] && RendererTakes(lights[i]) && (best < 0 || scores[i] > scores[best]))
            {
                best = i;
            }
        }
        if (best < 0)
        {
            break;
        }
        taken[best] = true;
        outLights[count] = lights[best];
        outScores[count] = scores[best];
        ++count;
    }
    *outCount = count;
}

void DISP_Light_Select(const DISP_LightList* list, OBJ_GameObject* object, DISP_LightSelection* selection,
                       const MATH_Vector* point)
{
    const OBJ_Visual* visual = (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
    OBJ_GameObject* candidates[DISP_LIGHT_CANDIDATES];
    float scores[DISP_LIGHT_CANDIDATES];
    int count = 0;
    // Without a visual the mask is 0, which shuts out no group.
    DISP_Light_Gather(list, object, candidates, scores, &count, visual ? visual->lightMask : 0, point,
                      DISP_ObjectRadius(object));
    float picked[DISP_SELECTION_LIGHTS];
    int chosen = 0;
    DISP_Light_PickStrongest(candidates, scores, count, selection->lights, picked, &chosen);
    // Entries of the lights array beyond this count are not cleared, so readers must stop at it.
    selection->count = chosen;
    selection->chosen = chosen;
}

std::uint32_t DISP_Light_ColourAtPoint(const MATH_Vector* point, std::uint32_t base, int allowDirectional,
                                       std::uint32_t groupMask)
{
    const DISP_LightList& list = DISP_CurrentContext->lightsA;
    std::uint32_t colour = base;
    for (std::int32_t i = 0; i < list.count; ++i)
    {
        const DISP_Light* light = DISP_ObjectLight(list.items[i]);
        if (!light || Masked(light, groupMask))
        {
            continue;
        }
        const std::uint32_t kind = light->flags & DISP_LIGHT_KIND_MASK;
        const bool always = light->flags & DISP_LIGHT_ALWAYS;
        if (kind == DISP_LIGHT_DIRECTIONAL)
        {
            // Here the 0x8000 flag keeps a directional light out, whereas in TakesDirectional it
            // lets one in.
            if (allowDirectional && !always)
            {
                DISP_ColorAddSat(&colour, light->colour);
            }
            continue;
        }
        const bool asDirectional = light->flags & DISP_LIGHT_POINT_AS_DIRECTIONAL;
        if ((kind != DISP_LIGHT_POINT && kind != DISP_LIGHT_SPOT) ||
            (kind == DISP_LIGHT_POINT && asDirectional && (!allowDirectional || always)))
        {
            continue;
        }
        const MATH_Vector from = Position(list.items[i]);
        const float squared = MATH_Vec3DistanceSq(&from, point);
        const float farSquared = light->farRadius * light->farRadius;
        const float nearSquared = light->nearRadius * light->nearRadius;
        if (squared > farSquared)
        {
            continue;
        }
        // The ramp runs over squared distances: with near 10 and far 30, a point 20 away gets (900
        // - 400) / (900 - 100) = 0.625. The division is reached only between the two radii, so the
        // divisor is above zero there.
        DISP_ColorAddSat(&colour,
                         squared <= nearSquared
                             ? light->colour
                             : DISP_ColorScale(light->colour, (farSquared - squared) / (farSquared - nearSquared)));
    }
    return colour;
}
