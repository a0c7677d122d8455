/*
 * Draws a burst of triangular rays around a world point and dims them by direction as parts of its
 * surroundings are hidden. Rays are built once with random angles and sizes, and each one lies
 * between two of eight directions. On each render a sample test fills a mask of hidden directions,
 * eight weights follow that mask gradually, and the drawing step blends each ray's colour from its
 * two neighbouring weights. The mask's bit k, the weight k and a ray's direction k must all mean
 * the same angle, k times 45 degrees.
 */
#include "engine/gfx/lightburst.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/geometry.h"
#include "engine/display/sort.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/kindrecord.h"
#include "engine/gfx/screensample.h"
#include "engine/gfx/sharedgeometry.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr std::int32_t kRebuild = 18100;
constexpr float kTwoPi = 6.2831855f;
constexpr float kQuarterPi = 0.7853982f;
constexpr std::int32_t kCentreHidden = 0x100;
// Bits 0 to 7 are the ring samples and bit 8 is the centre, so this sets all nine.
constexpr std::int32_t kAllHidden = 0x1FF;
constexpr std::int32_t kRingMask = 0xFF;
constexpr std::uint32_t kBurstDrawClear = GFX_DRAW_CLEAR | 0x1000000;
// The ring samples' steps, in units of the ring radius, from the position in view space.
constexpr float kRingSteps[8][2] = {{1, 0},         {-0.3f, 0.7f}, {-0.7f, 0.3f}, {-0.7f, -0.3f},
                                    {-0.3f, -0.7f}, {0.3f, -0.7f}, {0.7f, -0.3f}, {0.7f, 0.3f}};
constexpr float kCoordinates[3][2] = {{0.5f, 0}, {0, 1}, {1, 1}};

void BuildRay(GFX_BurstRay* ray, float base, float jitter, float lengthMin, float lengthMax, float widthMin,
              float widthMax)
{
    float angle = base + MATH_RandRange(-jitter, jitter);
    // Reduced into 0..2pi first, so that the fraction between two directions stays within 0..1.
    angle = std::isfinite(angle) ? std::fmod(angle, kTwoPi) : base;
    if (angle < 0.0f)
    {
        angle += kTwoPi;
    }
    const float q = angle / kQuarterPi;
    const float whole = std::floor(q);
    // An angle of 1.0 gives q = 1.273: direction 1, next direction 2, fraction 0.273. The mask
    // wraps a q that rounds up to 8 back to direction 0.
    ray->direction = static_cast<std::uint8_t>(static_cast<int>(whole) & 7);
    ray->nextDirection = static_cast<std::uint8_t>((ray->direction + 1) & 7);
    ray->fraction = std::fmin(std::fmax(q - whole, 0.0f), 1.0f);
    ray->cosine = MATH_FastCos(angle);
    ray->sine = MATH_FastSin(angle);
    ray->length = MATH_RandRange(lengthMin, lengthMax);
    ray->width = MATH_RandRange(widthMin, widthMax);
}

bool Visible(std::int32_t mask, int k)
{
    return !(mask & (1 << (k & 7)));
}

// The follow step's divisor; not above 0 means the weights jump to their targets.
float Divisor(GFX_LightBurst* burst)
{
    const float moved = MATH_Vec3Distance(&burst->position, &burst->lastPosition);
    // Updated on every call, so a second call in the same frame would see no movement.
    burst->lastPosition = burst->position;
    const std::int32_t ring = burst->sampleMask & kRingMask;
    if (moved != 0.0f && ring != 0 && ring != kRingMask)
    {
        // While the ring is partly hidden and the burst moves, the weights follow distance instead
        // of time: with radius 1 and a move of 0.25 the divisor is 4, so a quarter of the gap
        // closes.
        return burst->ringRadius / moved;
    }
    return burst->followTime / TIM_Clock.frameTime;
}

MATH_Vector Centre(const GFX_LightBurst* burst, const GFX_CameraAxes& camera)
{
    if (burst->burstFlags & GFX_BURST_AT_POSITION)
    {
        return burst->position;
    }
    MATH_Vector ray;
    MATH_Vec3Sub(&ray, &burst->position, &camera.position);
    MATH_Vec3Normalize(&ray);
    MATH_Vector centre;
    // Placed at a fixed distance on the line from the camera to the position, so the burst's
    // apparent size does not change with its real distance.
    MATH_Vec3AddScaled(&centre, &camera.position, &ray, burst->drawDistance);
    return centre;
}

void Draw(const GFX_LightBurst* burst, const std::uint32_t* directionColours)
{
    const std::int32_t count = burst->builtRays;
    if (count <= 0 || !GFX_ReserveSharedGeometry1(3 * count, 3, count, true))
    {
        return;
    }
    const GFX_CameraAxes camera = GFX_GetCameraAxes();
    const MATH_Vector c = Centre(burst, camera);
    DISP_Geometry* geometry = GFX_SharedGeometry();
    std::memcpy(geometry->coordinates, kCoordinates, sizeof kCoordinates);
    DISP_Element& element = geometry->elements[0];
    std::int32_t drawn = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const GFX_BurstRay& ray = burst->rays[i];
        const std::uint32_t from = directionColours[ray.direction];
        const std::uint32_t to = directionColours[ray.nextDirection];
        // The colour blend works in steps of 1/256 and would dim a ray between two equal directions.
        const std::uint32_t colour = from == to ? from : DISP_ColorLerp(from, to, ray.fraction);
        // Black-out rays are skipped and the others packed together, which is why vertices and
        // faces are indexed by drawn and not by i.
        if (colour == 0)
        {
            continue;
        }
        MATH_Vector d;
        MATH_Vec3Scale(&d, &camera.right, ray.cosine);
        MATH_Vec3AddScaled(&d, &d, &camera.up, ray.sine);
        MATH_Vector p;
        MATH_Vec3Scale(&p, &camera.right, ray.sine);
        MATH_Vec3AddScaled(&p, &p, &camera.up, -ray.cosine);
        MATH_Vector tip;
        // The ray starts as a point behind the centre and widens outwards: length 10 and reach 3
        // run from 10 behind to 30 beyond, and width 1 makes the far end 2 across.
        MATH_Vec3AddScaled(&tip, &c, &d, burst->reach * ray.length);
        const int f = 3 * drawn;
        MATH_Vec3AddScaled(&geometry->positions[f], &c, &d, -ray.length);
        MATH_Vec3AddScaled(&geometry->positions[f + 1], &tip, &p, -ray.width);
        MATH_Vec3AddScaled(&geometry->positions[f + 2], &tip, &p, ray.width);
        for (int k = 0; k < 3; ++k)
        {
            geometry->colours[1 + f + k] = colour;
        }
        const auto v = static_cast<std::uint16_t>(f);
        element.faces[drawn] = {
            {v, static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + 2)}, {0, 1, 2}, 0};
        ++drawn;
    }
    if (drawn == 0)
    {
        return;
    }
    GFX_ReserveElementTriangles(0, drawn);
    element.materialNumber = 0;
    const int bucket = DISP_Sort_CurrentBucket();
    DISP_Sort_SelectBucket(1);
    GFX_DrawSharedObject(kBurstDrawClear, GFX_DRAW_SET);
    DISP_Sort_SelectBucket(bucket);
}
} // namespace

void* GFX_CreateLightBurst(OBJ_GameObject*)
{
    auto* burst = GFX_NewKindRecord<GFX_LightBurst>();
    burst->jitterA = 0.2f;
    burst->lengthMinA = 10.0f;
    burst->lengthMaxA = 15.0f;
    burst->widthMinA = 1.0f;
    burst->widthMaxA = 2.0f;
    burst->jitterB = 0.2f;
    burst->lengthMinB = 2.0f;
    burst->lengthMaxB = 4.0f;
    burst->widthMinB = 2.0f;
    burst->widthMaxB = 3.0f;
    burst->reach = 3.0f;
    burst->ringRadius = 1.0f;
    burst->followTime = 0.1f;
    burst->drawDistance = 10.0f;
    burst->rayCount = 32;
    burst->burstFlags = GFX_BURST_AT_POSITION | GFX_BURST_TESTED;
    // Must follow the flags, which it reads. A tested burst starts at weight 0, so it brightens as
    // samples prove visible instead of flashing on.
    for (float& weight : burst->weights)
    {
        weight = (burst->burstFlags & GFX_BURST_TESTED) ? 0.0f : 1.0f;
    }
    GFX_LightBurst_BuildRays(burst);
    return burst;
}

// Acts on one number only and ignores the value. Changed ray counts, jitters, lengths or widths
// take effect only through this rebuild, while reach and colour are read at each draw.
void GFX_LightBurst_SetInt(void* data, std::int32_t number, std::uint16_t, std::int32_t)
{
    if (number == kRebuild)
    {
        GFX_LightBurst_BuildRays(static_cast<GFX_LightBurst*>(data));
    }
}

void GFX_LightBurst_BuildRays(GFX_LightBurst* burst)
{
    // Clears the lowest bit because rays are built in pairs: 33 becomes 32. A negative count ends
    // up as 0 below.
    std::int32_t count = burst->rayCount & ~1;
    if (count > GFX_BURST_MAX_RAYS)
    {
        count = GFX_BURST_MAX_RAYS;
    }
    burst->builtRays = count > 0 ? count : 0;
    const std::int32_t pairs = burst->builtRays / 2;
    for (std::int32_t j = 0; j < pairs; ++j)
    {
        const float base = static_cast<float>(j) * kTwoPi / static_cast<float>(pairs);
        // Both rays of a pair share a base angle but take different settings, A for the even ray
        // and B for the odd one. With 32 rays there are 16 pairs, 22.5 degrees apart.
        BuildRay(&burst->rays[2 * j], base, burst->jitterA, burst->lengthMinA, burst->lengthMaxA, burst->widthMinA,
                 burst->widthMaxA);
        BuildRay(&burst->rays[2 * j + 1], base, burst->jitterB, burst->lengthMinB, burst->lengthMaxB, burst->widthMinB,
                 burst->widthMaxB);
    }
}

void GFX_LightBurst_Test(GFX_LightBurst* burst)
{
    // Moves the previous result to the upper 16 bits and leaves the lower ones clear for this
    // test; the shift is done unsigned so that high bits simply drop out.
    std::int32_t mask = static_cast<std::int32_t>(static_cast<std::uint32_t>(burst->sampleMask) << 16);
    const MATH_Vector view = GFX_WorldToView(burst->position);
    const MATH_Vector screen = GFX_ProjectViewPoint(view);
    if (!(screen.z >= 0.0f))
    {
        burst->burstFlags |= GFX_BURST_BEHIND;
        burst->sampleMask = mask + kAllHidden;
        return;
    }
    burst->burstFlags &= ~GFX_BURST_BEHIND;
    const GFX_SampleBounds bounds = GFX_GetSampleBounds();
    if (!GFX_SampleVisible(bounds, screen.x, screen.y, view.z))
    {
        mask |= kCentreHidden;
    }
    MATH_Vector a = view;
    for (int k = 0; k < 8; ++k)
    {
        // The steps accumulate: (1, 0), (0.7, 0.7), (0, 1), (-0.7, 0.7) and so on around the
        // circle, which puts sample k at k times 45 degrees, as BuildRay numbers its directions.
        a.x += kRingSteps[k][0] * burst->ringRadius;
        a.y += kRingSteps[k][1] * burst->ringRadius;
        const MATH_Vector p = GFX_ProjectViewPoint(a);
        // Every ring sample is compared at the centre's depth.
        if (!GFX_SampleVisible(bounds, p.x, p.y, view.z))
        {
            mask |= 1 << k;
        }
    }
    burst->sampleMask = mask;
}

int GFX_RenderLightBurst(GFX_Effect*, void* data)
{
    auto* burst = static_cast<GFX_LightBurst*>(data);
    if (burst->forcedHidden)
    {
        // Records all nine samples as hidden without testing, so the weights sink to 0 at the
        // usual pace instead of the burst vanishing at once.
        burst->sampleMask = static_cast<std::int32_t>(static_cast<std::uint32_t>(burst->sampleMask) << 16) + kAllHidden;
    }
    else if (burst->burstFlags & GFX_BURST_TESTED)
    {
        GFX_LightBurst_Test(burst);
    }
    // Leaves before the weights and the last position are touched, so both hold until the burst is
    // in front again.
    if (burst->burstFlags & GFX_BURST_BEHIND)
    {
        return 1;
    }
    const std::int32_t mask = burst->sampleMask;
    const float s = (mask & kCentreHidden) ? 0.5f : 1.0f;
    const float divisor = Divisor(burst);
    std::uint32_t colours[8];
    bool any = false;
    for (int k = 0; k < 8; ++k)
    {
        // A direction counts double and its neighbours once, which softens the edges: one hidden
        // neighbour gives 0.75, or 0.375 when the centre is hidden as well.
        const float target = (2.0f * static_cast<float>(Visible(mask, k)) +
                              static_cast<float>(Visible(mask, k - 1 + 8)) + static_cast<float>(Visible(mask, k + 1))) /
                             4.0f * s;
        float& weight = burst->weights[k];
        // A zero or non-number divisor (no ring radius, no follow or frame time) takes the target at once.
        weight = divisor > 0.0f ? weight + (target - weight) / divisor : target;
        // A divisor below 1, from a move longer than the ring radius, overshoots the target, so
        // the weight is brought back into 0 to 1.
        weight = std::fmin(std::fmax(weight, 0.0f), 1.0f);
        colours[k] = DISP_ColorLerp(0, burst->colour, weight);
        any = any || colours[k] != 0;
    }
    if (any)
    {
        Draw(burst, colours);
    }
    return 1;
}
