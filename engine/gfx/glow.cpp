/*
 * Draws a glow as a camera-facing square, or as nine of them, on the plane one unit in front of
 * the camera, and fades it out while it is hidden. A render call finds the glow point, learns
 * whether it is hidden from a fresh sample test or from the bit stored at the end of a frame,
 * advances the fade, and draws only while the fade is above 0. The test and the fade share the
 * glow's flag bits, so a test can also cut the fade to 0 outright.
 */
#include "engine/gfx/glow.h"

#include "engine/base/engclock.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/sort.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/kindrecord.h"
#include "engine/gfx/screensample.h"
#include "engine/world/gameobject.h"

#include <cstring>

namespace
{
constexpr std::uint16_t kNodeOwnerOffset = 0x0100;
constexpr float kJumpSq = 0.2f;
// A glow point nearer the camera plane than this has no place on the plane one unit in front.
constexpr float kNearestDepth = 0.01f;
constexpr float kSizeScale = 0.2f;
constexpr std::uint32_t kGlowDrawClear = GFX_DRAW_CLEAR | 0x1000000;
constexpr float kLayerSizes[9] = {0.06f, 0.15f, 0.3f, 0.07f, 0.06f, 0.11f, 0.03f, 0.06f, 0.04f};
constexpr std::int32_t kLayerMaterials[9] = {3, 2, 1, 3, 0, 4, 4, 4, 4};
constexpr std::uint32_t kLayerColours[9] = {0xFF009999, 0xFF006666, 0xFF005050, 0xFF005050, 0xFF005050,
                                            0xFF008080, 0xFF009999, 0xFF006666, 0xFF003333};
constexpr float kStored[7] = {0.25f, 0.4f, 0.5f, 0.625f, 0.7f, 0.8f, 1.0f};

// Steps of the four- and nine-sample patterns, in units of the sample spacing.
constexpr float kFourSteps[4][2] = {{-0.5f, -0.5f}, {1, 0}, {0, 1}, {-1, 0}};
// Each step adds to the previous point, not to the centre. The running sums start at (-1, -1) and
// walk a 3 by 3 grid row by row, reversing in the middle row, with the centre itself as the fifth
// point.
constexpr float kNineSteps[9][2] = {{-1, -1}, {1, 0}, {1, 0}, {0, 1}, {-1, 0}, {-1, 0}, {0, 1}, {1, 0}, {1, 0}};

bool OwnerShown(const GFX_Effect* effect)
{
    // A glow without an owner object is taken as shown.
    return !effect->owner || effect->owner->fadeLevel != 0;
}

MATH_Vector GlowPoint(const GFX_Effect* effect, const GFX_Glow* glow)
{
    MATH_Vector w = glow->position;
    if ((effect->flags & kNodeOwnerOffset) && effect->owner && effect->owner->matrices)
    {
        const float* t = effect->owner->matrices[0].m[3];
        w = {w.x + t[0], w.y + t[1], w.z + t[2]};
    }
    return w;
}

// The fading bit must go with the 0: without it the next hidden frame in UpdateFade would restart
// the fade at 1 and play a whole fade-out.
void HideAtOnce(GFX_Glow* glow)
{
    glow->glowFlags |= GFX_GLOW_FADING;
    glow->fade = 0.0f;
}

// The fraction of the pattern's samples that show.
float SampledFraction(const GFX_Glow* glow, const MATH_Vector& tested, float depth, const MATH_Vector& screen)
{
    const GFX_SampleBounds bounds = GFX_GetSampleBounds();
    const std::uint32_t pattern = glow->glowFlags & GFX_GLOW_PATTERN;
    if (pattern == 0)
    {
        return GFX_SampleVisible(bounds, screen.x, screen.y, depth) ? 1.0f : 0.0f;
    }
    // Pattern 0x100 takes four samples; 0x200 and 0x300 both take nine. Nine visible samples sum
    // to about 0.9999, so a full result is not exactly 1.
    const bool four = pattern == 0x100;
    const float(*steps)[2] = four ? kFourSteps : kNineSteps;
    const int count = four ? 4 : 9;
    const float weight = four ? 0.25f : 0.1111f;
    MATH_Vector a = GFX_WorldToView(tested);
    float fraction = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        a.x += steps[k][0] * glow->sampleSpacing;
        a.y += steps[k][1] * glow->sampleSpacing;
        const MATH_Vector p = GFX_ProjectViewPoint(a);
        if (GFX_SampleVisible(bounds, p.x, p.y, depth))
        {
            fraction += weight;
        }
    }
    return fraction;
}

// Updates the fade for this frame's visibility; false when nothing is to be drawn.
bool UpdateFade(GFX_Glow* glow, bool hidden)
{
    if (!hidden)
    {
        glow->glowFlags &= ~GFX_GLOW_FADING;
        glow->fade = 1.0f;
        return true;
    }
    if (!(glow->glowFlags & GFX_GLOW_FADING))
    {
        glow->glowFlags |= GFX_GLOW_FADING;
        glow->fade = glow->fadeOutTime > 0.0f ? 1.0f : 0.0f;
    }
    else
    {
        // With a fade-out time of 3 and a frame time of 0.03 this takes off 0.01 a frame, so about
        // 100 frames. The value may pass below 0, which counts as faded out.
        glow->fade = glow->fadeOutTime > 0.0f ? glow->fade - TIM_Clock.frameTime / glow->fadeOutTime : 0.0f;
    }
    return glow->fade > 0.0f;
}

// A glow marked for removal leaves the list being rendered; its data is gone afterwards.
bool RemovedWhenFaded(GFX_Effect* effect, const GFX_Glow* glow)
{
    if (!(glow->glowFlags & GFX_GLOW_REMOVE_AT_ZERO) || glow->fade > 0.0f)
    {
        return false;
    }
    GFX_RemoveEffectById(GFX_CurrentList(), effect->id);
    return true;
}

// Order is lower left, lower right, upper right, upper left along the camera's axes; h is half a
// side.
void Corners(MATH_Vector* out, const MATH_Vector& c, const GFX_CameraAxes& camera, float h)
{
    const MATH_Vector& r = camera.right;
    const MATH_Vector& u = camera.up;
    out[0] = {c.x - (r.x + u.x) * h, c.y - (r.y + u.y) * h, c.z - (r.z + u.z) * h};
    out[1] = {c.x + (r.x - u.x) * h, c.y + (r.y - u.y) * h, c.z + (r.z - u.z) * h};
    out[2] = {c.x + (r.x + u.x) * h, c.y + (r.y + u.y) * h, c.z + (r.z + u.z) * h};
    out[3] = {c.x - (r.x - u.x) * h, c.y - (r.y - u.y) * h, c.z - (r.z - u.z) * h};
}

void Draw(const GFX_Glow* glow, const MATH_Vector& w)
{
    const bool faded = glow->fade != 1.0f && (glow->glowFlags & GFX_GLOW_COLOUR_FADES);
    float s = kSizeScale * glow->size;
    if (glow->glowFlags & GFX_GLOW_SIZE_FADES)
    {
        s *= glow->fade;
    }
    const GFX_CameraAxes camera = GFX_GetCameraAxes();
    const MATH_Vector f{w.x + glow->offset.x - camera.position.x, w.y + glow->offset.y - camera.position.y,
                        w.z + glow->offset.z - camera.position.z};
    const float depth = MATH_Vec3Dot(&f, &camera.sight);
    // Written as a negation so that a NaN depth is rejected too, before the divisions by depth.
    if (!(depth >= kNearestDepth))
    {
        return;
    }
    // Dividing by the depth leaves one unit along the sight axis: a point 10 ahead and 2 to the
    // right lands 1 ahead and 0.2 to the right.
    const MATH_Vector c{camera.position.x + f.x / depth, camera.position.y + f.y / depth,
                        camera.position.z + f.z / depth};
    // The plane's distance is fixed, so a constant h keeps its size on screen and shrinking has to
    // be computed: size 0.5 gives s = 0.1, and at depth 10 h becomes 0.01.
    const float h = (glow->glowFlags & GFX_GLOW_SHRINKS) ? s / depth : s;
    MATH_Vector corners[4];
    if (glow->glowFlags & GFX_GLOW_LAYERED)
    {
        // Layers fade from colour 0 and stay in the caller's sort bucket, while the single square
        // below is drawn in bucket 1 and the old bucket restored.
        for (int i = 0; i < 9; ++i)
        {
            Corners(corners, c, camera, h * glow->layerSizes[i]);
            const std::uint32_t colour =
                faded ? DISP_ColorLerp(0, glow->layerColours[i], glow->fade) : glow->layerColours[i];
            GFX_DrawQuad(corners, colour, glow->layerMaterials[i], kGlowDrawClear);
        }
        return;
    }
    Corners(corners, c, camera, h);
    const std::uint32_t colour = faded ? DISP_ColorLerp(glow->fadedColour, glow->colour, glow->fade) : glow->colour;
    const int bucket = DISP_Sort_CurrentBucket();
    DISP_Sort_SelectBucket(1);
    GFX_DrawQuad(corners, colour, glow->subMaterial, kGlowDrawClear);
    DISP_Sort_SelectBucket(bucket);
}
} // namespace

void* GFX_CreateGlow(bool layered)
{
    auto* glow = GFX_NewKindRecord<GFX_Glow>();
    glow->size = 0.5f;
    glow->fadeOutTime = 3.0f;
    if (!layered)
    {
        // The fading bit is set and the zeroed record has a fade of 0, so a glow that starts out
        // hidden stays dark instead of playing a fade-out.
        glow->glowFlags = 0x0100000E;
        glow->colour = 0xFFFFFFFF;
        return glow;
    }
    glow->glowFlags = 0x0300000E;
    const float stored76 = -0.15f;
    std::memcpy(&glow->colour, &stored76, sizeof stored76);
    std::memcpy(glow->stored, kStored, sizeof kStored);
    std::memcpy(glow->layerSizes, kLayerSizes, sizeof kLayerSizes);
    std::memcpy(glow->layerMaterials, kLayerMaterials, sizeof kLayerMaterials);
    std::memcpy(glow->layerColours, kLayerColours, sizeof kLayerColours);
    return glow;
}

void* GFX_CreateGlowSprite(OBJ_GameObject*)
{
    return GFX_CreateGlow(false);
}

void* GFX_CreateLayeredGlow(OBJ_GameObject*)
{
    return GFX_CreateGlow(true);
}

int GFX_Glow_Test(GFX_Effect* effect, GFX_Glow* glow)
{
    const MATH_Vector w = GlowPoint(effect, glow);
    if (!(glow->glowFlags & GFX_GLOW_NO_JUMP_CHECK))
    {
        const float jumpSq = MATH_Vec3DistanceSq(&w, &glow->lastPosition);
        // Stored before the comparison, so after a jump the next test measures from the new place
        // and can show the glow again.
        glow->lastPosition = w;
        if (jumpSq > kJumpSq)
        {
            HideAtOnce(glow);
            return 1;
        }
    }
    const MATH_Vector tested{w.x + glow->offset.x, w.y + glow->offset.y, w.z + glow->offset.z};
    const MATH_Vector screen = GFX_ProjectViewPoint(GFX_WorldToView(tested));
    if (!(screen.z >= 0.0f))
    {
        HideAtOnce(glow);
        return 1;
    }
    // Taken without the offset: the offset moves where samples are looked up, but they all compare
    // against the depth of the glow point.
    const float depth = GFX_WorldToView(w).z;
    glow->visibleFraction = SampledFraction(glow, tested, depth, screen);
    // One visible sample is enough to show the glow. The early returns above leave the previous
    // fraction in place.
    return glow->visibleFraction > 0.0f ? 0 : 1;
}

int GFX_RenderGlow(GFX_Effect* effect, void* data)
{
    auto* glow = static_cast<GFX_Glow*>(data);
    if (!OwnerShown(effect))
    {
        HideAtOnce(glow);
        RemovedWhenFaded(effect, glow);
        return 0;
    }
    const MATH_Vector w = GlowPoint(effect, glow);
    bool hidden;
    if (glow->glowFlags & GFX_GLOW_TESTED)
    {
        const DISP_DisplayContext* context = DISP_CurrentContext;
        // In the flush mode the answer is the bit left by GFX_Glow_EndFrame; otherwise, or with no
        // context, the samples are tested now.
        hidden = context && (context->displayModes & DISP_MODE_FLUSH_EFFECTS)
                     ? (glow->glowFlags & GFX_GLOW_HIDDEN_AT_END) != 0
                     : GFX_Glow_Test(effect, glow) != 0;
    }
    else
    {
        // Untested, a glow marked for removal fades as if hidden, so that a deletion always ends it.
        hidden = (glow->glowFlags & GFX_GLOW_REMOVE_AT_ZERO) != 0;
    }
    if (!UpdateFade(glow, hidden))
    {
        RemovedWhenFaded(effect, glow);
        return 0;
    }
    Draw(glow, w);
    return 1;
}

void GFX_Glow_EndFrame(GFX_Effect* effect, void* data)
{
    auto* glow = static_cast<GFX_Glow*>(data);
    if (!(glow->glowFlags & GFX_GLOW_TESTED) || !OwnerShown(effect))
    {
        return;
    }
    // Cleared first so that the bit reflects this test alone and not an earlier frame's.
    glow->glowFlags &= ~GFX_GLOW_HIDDEN_AT_END;
    if (GFX_Glow_Test(effect, glow))
    {
        glow->glowFlags |= GFX_GLOW_HIDDEN_AT_END;
    }
}
