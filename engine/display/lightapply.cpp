/*
 * Lights one object: each light is moved into the object's space, handed to the renderer's state
 * cache and, where the processor does the lighting, added to the vertex colours in the work area.
 * DISP_Light_Apply takes its lights from the animated owner's record if there is one, otherwise
 * from the selection, and ApplyOne chooses the calculation by kind. The calculations change the
 * colours already in the work area, so these must hold their starting values first.
 * DISP_FinishVertexColours works on the same array and belongs after the lights, adding the
 * ambient colour and applying the geometry's own colours.
 */
#include "engine/display/lightapply.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/light.h"
#include "engine/display/lightchoice.h"
#include "engine/display/lightowner.h"
#include "engine/world/gameobject.h"
#include "pc/render/renderstatecache.h"

#include <algorithm>

namespace
{
// The renderer's light codes.
constexpr std::uint32_t kRendererDirectional = 1;
constexpr std::uint32_t kRendererPointAsDirectional = 2;
constexpr std::uint32_t kRendererPoint = 3;
constexpr std::uint32_t kRendererSpot = 4;
// 0x40 in each byte, about a quarter of full strength.
constexpr std::uint32_t kFillColour = 0x40404040;
constexpr std::uint32_t kRenderFlagAddAmbient = 0x100;
constexpr std::uint32_t kRenderFlagOwnColours = 0x40;

// Both operations stop at the ends of the channel range, so the order of lights matters once a
// negative one is involved: 200 + 100 - 50 gives 205, but 200 - 50 + 100 gives 250.
void Add(const DISP_ObjectSpaceLight* light, std::uint32_t* colour, float t)
{
    const std::uint32_t c = DISP_ColorScale(light->colour, t);
    if (light->flags & DISP_LIGHT_NEGATIVE)
    {
        DISP_ColorSubSat(colour, c);
    }
    else
    {
        DISP_ColorAddSat(colour, c);
    }
}

// -(v . n) / |v|, or 1 when normals are ignored.
float NormalTerm(const DISP_ObjectSpaceLight* light, const MATH_Vector* normals, std::int32_t i, const MATH_Vector& v,
                 float inverseLength)
{
    if (!normals || (light->flags & DISP_LIGHT_IGNORE_NORMALS))
    {
        return 1.0f;
    }
    // The vector v runs from the light to the vertex, so a normal facing the light has a negative
    // dot product and the minus makes it positive. With v (0, -2, 0), normal (0, 1, 0) and inverse
    // length 0.5 the result is 1; a normal facing away gives a negative value, which the callers
    // drop.
    return -MATH_Vec3Dot(&v, &normals[i]) * inverseLength;
}

// The factor is slightly below a third, so an unscaled object gives 0.999 and not 1.
float Average(const MATH_Vector& s)
{
    return (s.x + s.y + s.z) * 0.333f;
}

// 1 / x for the ramps, 0 where the span is empty (the ramp then never applies).
float InverseSpan(float span)
{
    return span > 0.0f ? 1.0f / span : 0.0f;
}

// The vertex arrays for the processor's lighting. With n at 0 the loops do not run, so the null
// pointers of an empty target are not touched.
struct Target
{
    std::uint32_t* colours;
    const MATH_Vector* normals;
    const MATH_Vector* positions;
    std::int32_t n;
};

// The processor lights the vertices only when the renderer does not (its vertex lighting is off) and the
// geometry fits the work area.
Target ProcessorTarget(const DISP_DisplayContext* context)
{
    const DISP_Geometry* geometry = DISP_GeometryOf(context->currentGraphicObject);
    // An empty target does not stop the light: ApplyOne still hands it to the renderer, and only
    // the vertex loops have nothing to do.
    if ((g_RenderStateCache.key.word0 & VSK_VERTEX_LIGHTING) || !geometry ||
        geometry->vertexCount > static_cast<std::uint32_t>(DISP_WORK_VERTICES))
    {
        return {nullptr, nullptr, nullptr, 0};
    }
    // The normals may be null, which the calculations treat as full lighting. The positions come
    // from the context and not from the geometry, and must cover the geometry's vertex count.
    return {context->work->currentColours, geometry->normals, context->currentVertices,
            static_cast<std::int32_t>(geometry->vertexCount)};
}

// The colour and radii come from the adjusted light, so any fading or scaling must be done before
// this call. The angles are passed as stored in the record, while the processor's spot calculation
// uses their sines.
void HandOver(const DISP_ObjectSpaceLight& light, const DISP_Light* record, std::uint32_t code)
{
    PCLightParameters parameters{};
    parameters.position[0] = light.position.x;
    parameters.position[1] = light.position.y;
    parameters.position[2] = light.position.z;
    parameters.direction[0] = light.direction.x;
    parameters.direction[1] = light.direction.y;
    parameters.direction[2] = light.direction.z;
    parameters.colour = light.colour;
    parameters.rangeStart = light.nearRadius;
    parameters.rangeEnd = light.farRadius;
    parameters.innerAngle = record->parameters[0];
    parameters.outerAngle = record->parameters[1];
    g_RenderStateCache.AddLight(parameters, code);
}

// One light of the object, faded by the owner record's factor when given.
void ApplyOne(OBJ_GameObject* lightObject, const OBJ_GameObject* object, const MATH_Matrix& inverse, float fade,
              const Target& target)
{
    const DISP_Light* light = DISP_ObjectLight(lightObject);
    // A missing light is given the ignored kind, so one test handles both.
    const std::uint32_t kind = light ? light->flags & DISP_LIGHT_KIND_MASK : DISP_LIGHT_IGNORED;
    if (kind == DISP_LIGHT_IGNORED || !lightObject->matrices)
    {
        return;
    }
    // The table is a global that the colour scaling uses, so it is set before this light's first
    // scaling and does not depend on what ran earlier.
    DISP_ColorScaleTable = DISP_ColorIdentityTable;
    MATH_Matrix inObject;
    // Multiplying by the inverse of the object's matrix expresses the light in the object's space,
    // so the vertices can be used untransformed. The position is then row 3 of the result, and the
    // light shines along the negative of row 1.
    MATH_MatrixMul(&inObject, &lightObject->matrices[0], &inverse);
    DISP_ObjectSpaceLight l{};
    l.position = {inObject.m[3][0], inObject.m[3][1], inObject.m[3][2]};
    l.direction = {-inObject.m[1][0], -inObject.m[1][1], -inObject.m[1][2]};
    // A factor of 1 or more leaves the colour exactly as stored.
    l.colour = fade < 1.0f ? DISP_ColorScaleBits(light->colour, fade) : light->colour;
    l.flags = light->flags;
    l.nearRadius = light->nearRadius;
    l.farRadius = light->farRadius;
    // The spot calculation compares sines, which spares it an inverse cosine for each vertex.
    l.sinInner = MATH_FastSin(light->parameters[0]);
    l.sinOuter = MATH_FastSin(light->parameters[1]);
    const bool always = light->flags & DISP_LIGHT_ALWAYS;
    switch (kind)
    {
    case DISP_LIGHT_DIRECTIONAL:
        // The always flag lets a light through while directional lights are switched off.
        if (!DISP_DirectionalLightsAllowed && !always)
        {
            return;
        }
        HandOver(l, light, kRendererDirectional);
        DISP_Light_Directional(&l, target.colours, target.normals, target.n);
        return;
    case DISP_LIGHT_SPOT:
        HandOver(l, light, kRendererSpot);
        DISP_Light_Spot(&l, target.colours, target.normals, target.positions, target.n);
        return;
    case DISP_LIGHT_POINT:
        if (!(light->flags & DISP_LIGHT_POINT_AS_DIRECTIONAL))
        {
            MATH_Vector scale;
            MATH_MatrixGetScale(&scale, &inObject);
            // The vertices are in object space, so the radii must be too. For an object scaled by
            // 2 the combined scale is 0.5, and a far radius of 5 becomes about 2.5.
            l.nearRadius *= Average(scale);
            l.farRadius *= Average(scale);
            HandOver(l, light, kRendererPoint);
            DISP_Light_Point(&l, target.colours, target.normals, target.positions, target.n);
            return;
        }
        // The whole object gets one strength, taken from the distance between the two origins in
        // world space, so the unscaled radii of the record apply here.
        if (DISP_DirectionalLightsAllowed || always)
        {
            const MATH_Matrix& a = lightObject->matrices[0];
            const MATH_Matrix& b = object->matrices[0];
            const MATH_Vector from{a.m[3][0], a.m[3][1], a.m[3][2]};
            const MATH_Vector to{b.m[3][0], b.m[3][1], b.m[3][2]};
            const float d = MATH_Vec3Distance(&from, &to);
            if (d > light->farRadius)
            {
                return;
            }
            // At this point the distance lies above near and not beyond far, so the divisor is
            // greater than 0. With near 2, far 5 and a distance of 4 the colour is scaled by 1/3.
            if (d > light->nearRadius)
            {
                l.colour = DISP_ColorScale(l.colour, (light->farRadius - d) / (light->farRadius - light->nearRadius));
            }
            HandOver(l, light, kRendererPointAsDirectional);
            DISP_Light_Directional(&l, target.colours, target.normals, target.n);
        }
        return;
    // Fog volumes and the remaining kinds add no light here.
    default:
        return;
    }
}
} // namespace

void DISP_Light_Directional(const DISP_ObjectSpaceLight* light, std::uint32_t* colours, const MATH_Vector* normals,
                            std::int32_t n)
{
    const bool full = !normals || (light->flags & DISP_LIGHT_IGNORE_NORMALS);
    for (std::int32_t i = 0; i < n; ++i)
    {
        // The light's direction points away from the light, hence the minus: with unit vectors, a
        // normal tilted 60 degrees from facing it gives 0.5.
        const float t = full ? 1.0f : -MATH_Vec3Dot(&light->direction, &normals[i]);
        if (t > 0.0f)
        {
            Add(light, &colours[i], t);
        }
    }
}

void DISP_Light_Point(const DISP_ObjectSpaceLight* light, std::uint32_t* colours, const MATH_Vector* normals,
                      const MATH_Vector* positions, std::int32_t n)
{
    const float nearRadius = light->nearRadius;
    const float farRadius = light->farRadius;
    const float farSquared = farRadius * farRadius;
    const float inverseSpan = InverseSpan(farRadius - nearRadius);
    for (std::int32_t i = 0; i < n; ++i)
    {
        MATH_Vector v;
        MATH_Vec3Sub(&v, &positions[i], &light->position);
        const float squared = MATH_Vec3Dot(&v, &v);
        // Comparing squares rejects distant vertices before the inverse root is needed. A vertex
        // exactly at the far radius is skipped, where the ramp would be 0 anyway.
        if (squared >= farSquared)
        {
            continue;
        }
        // A vertex on the light is lit fully whatever its normal.
        const float inverseLength = squared > 0.0f ? MATH_FastInvSqrt(squared) : 0.0f;
        // The squared length times the inverse length is the length, so one root serves both
        // distance and normal: 16 * 0.25 = 4.
        const float d = squared * inverseLength;
        // Falls off linearly with distance: near 2, far 5 and d 4 give 1/3.
        float t = d <= nearRadius ? 1.0f : (farRadius - d) * inverseSpan;
        t *= squared > 0.0f ? NormalTerm(light, normals, i, v, inverseLength) : 1.0f;
        if (t > 0.0f)
        {
            Add(light, &colours[i], t);
        }
    }
}

void DISP_Light_Spot(const DISP_ObjectSpaceLight* light, std::uint32_t* colours, const MATH_Vector* normals,
                     const MATH_Vector* positions, std::int32_t n)
{
    const float nearSquared = light->nearRadius * light->nearRadius;
    const float farSquared = light->farRadius * light->farRadius;
    // Where near is not below far this is 0, but the ramp is then not reached: a vertex within far
    // is also within near. The cone's inverse follows the same reasoning, as a sine above the
    // outer one is rejected first.
    const float inverseSpan = InverseSpan(farSquared - nearSquared);
    const float inverseCone = InverseSpan(light->sinOuter - light->sinInner);
    for (std::int32_t i = 0; i < n; ++i)
    {
        MATH_Vector v;
        MATH_Vec3Sub(&v, &positions[i], &light->position);
        const float along = MATH_Vec3Dot(&v, &light->direction);
        const float squared = MATH_Vec3Dot(&v, &v);
        // Rejects what lies behind the light or beside it at a right angle. It also removes a
        // vertex exactly on the light, whose squared length of 0 must not reach the inverse root
        // below.
        if (along <= 0.0f || squared > farSquared)
        {
            continue;
        }
        // This ramp runs over squared distances, unlike the point light's: near 2, far 5 and a
        // distance of 4 give 1 - 12/21, about 0.43, and not 1/3.
        float t = squared <= nearSquared ? 1.0f : 1.0f - (squared - nearSquared) * inverseSpan;
        const float inverseLength = MATH_FastInvSqrt(squared);
        t *= NormalTerm(light, normals, i, v, inverseLength);
        const float cosine = along * inverseLength;
        const float sineSquared = 1.0f - cosine * cosine;
        // The sine is its square times the inverse root of that square. The guard covers a vertex
        // on the axis, and a cosine that rounding has pushed slightly above 1.
        const float sine = sineSquared > 0.0f ? sineSquared * MATH_FastInvSqrt(sineSquared) : 0.0f;
        if (sine > light->sinOuter)
        {
            continue;
        }
        if (sine > light->sinInner)
        {
            // Fades from the inner to the outer edge of the cone: with sines 0.1 and 0.2, a vertex
            // at 0.15 keeps half its strength.
            t *= (light->sinOuter - sine) * inverseCone;
        }
        if (t > 0.0f)
        {
            Add(light, &colours[i], t);
        }
    }
}

void DISP_Light_Apply(const DISP_LightSelection* selection, OBJ_GameObject* object)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    OBJ_GameObject* owner = context->animatedOwner;
    const DISP_OwnerLightRecord* record = DISP_Light_OwnerRecordOf(owner);
    // Leaves the base colour untouched when there is nothing to apply.
    if (selection->count == 0 && !record)
    {
        return;
    }
    context->work->baseColour = 0;
    MATH_Matrix inverse;
    // Computed once and shared by the lights below. The object must have matrices, whereas a light
    // object without them is simply skipped.
    MATH_MatrixInvert(&inverse, &object->matrices[0]);
    const Target target = ProcessorTarget(context);
    if (record)
    {
        const bool fading = record->flags & DISP_OWNER_FADING;
        // The count may exceed the record's arrays; the loop condition also caps it when the
        // record is not fading.
        const int count = fading ? std::min<int>(record->count, DISP_OWNER_LIGHTS) : record->count;
        for (int i = 0; i < count && i < DISP_OWNER_LIGHTS; ++i)
        {
            // An entry of the record may give no light, and is then passed over without ending the
            // loop.
            if (OBJ_GameObject* light = DISP_Light_OwnerLight(record, i))
            {
                ApplyOne(light, object, inverse, fading ? record->fade[i] : 1.0f, target);
            }
        }
        // While the record fades, a weak light from the owner's fill direction is added on top. It
        // is not handed to the renderer, so it reaches only vertices lit by the processor.
        if (fading)
        {
            DISP_ObjectSpaceLight fill{};
            DISP_Light_FillDirection(owner, &inverse, &fill.direction);
            fill.colour = kFillColour;
            // Set again because the loop above may not have applied a single light.
            DISP_ColorScaleTable = DISP_ColorIdentityTable;
            DISP_Light_Directional(&fill, target.colours, target.normals, target.n);
        }
        // The selection is not used when the owner has a record, even an empty one.
        return;
    }
    for (std::int32_t i = 0; i < selection->count && i < DISP_SELECTION_LIGHTS; ++i)
    {
        ApplyOne(selection->lights[i], object, inverse, 1.0f, target);
    }
}

void DISP_FinishVertexColours(std::int32_t n)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    DISP_FrameWorkArea* work = context->work;
    // A negative count becomes 0, and a large one is cut to the size of the work area's colour
    // array.
    n = std::clamp(n, 0, DISP_WORK_VERTICES);
    std::uint32_t* colours = work->currentColours;
    work->coloursToDraw = colours;
    const std::uint32_t flags = context->currentRenderFlags;
    if ((flags & kRenderFlagAddAmbient) && !(flags & kRenderFlagOwnColours))
    {
        // The ambient colour is added before the geometry's colours are applied, so those tint it
        // as well. Its top byte is forced to 0xFF whatever the context holds there.
        DISP_ColorAddSatArray(context->lightMode | 0xFF000000, colours, n, colours);
    }
    const DISP_Geometry* geometry = DISP_GeometryOf(context->currentGraphicObject);
    // This test reads the base render flags, while the ambient test above reads the current ones,
    // so the two can differ for the same bit.
    if (!(context->baseRenderFlags & kRenderFlagOwnColours) && geometry && geometry->colours)
    {
        // The geometry's colour array may be shorter than its vertices: the rest keep their light.
        const std::int32_t own = std::min<std::int32_t>(n, static_cast<std::int32_t>(geometry->colours[0]));
        // Entry 0 of the array is its length and the colours start at entry 1: with 100 vertices
        // and a length of 80, the first 80 are multiplied.
        DISP_ColorModulateArray(colours, geometry->colours + 1, own, colours);
    }
}

// Gives the same word that DISP_FinishVertexColours adds, but with its top byte unchanged; a null
// context gives black.
std::uint32_t DISP_AmbientColour(const DISP_DisplayContext* context)
{
    return context ? context->lightMode : 0;
}
