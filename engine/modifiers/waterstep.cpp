// The water surface's frame: the view test and step of every patch, the shared edges, the outer border
// and the exchange of ghost lines between neighbours.
#include "engine/modifiers/watermdf.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/collision/frustum.h"
#include "engine/display/displaycontext.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"
#include "platform/crtrand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Longest step the simulation takes, about a thirtieth of a second.
constexpr float kMaxStep = 0.033334f;
// Seconds between bursts of rain, about six bursts per second.
constexpr float kRainPeriod = 0.16666f;
constexpr float kWakeLevel = 0.001f;
constexpr float kFadeOutside = 0.9f;

// Working field shared by all patches. Its contents mean something only within one StepPatch call,
// and it is large enough because ChooseSizes holds each grid to the point limit.
float g_scratch[MDF_WATER_MAX_POINTS];
float g_dt = 0.0f;

bool Asleep(const MDF_WaterPatch* p)
{
    return (p->flags & MDF_WP_ASLEEP) != 0;
}

// A null patch counts as out of view, so a false result does not mean that p can be dereferenced.
bool InView(const MDF_WaterPatch* p)
{
    return p && !(p->flags & MDF_WP_OUTSIDE);
}

// Clears the whole grid, ghost lines included. The exchange relies on this: a sleeping patch is
// flat, so only the points that wake it need writing.
void Flatten(MDF_WaterPatch* p)
{
    const std::size_t n = static_cast<std::size_t>(p->W) * p->H;
    std::memset(p->velocities, 0, n * sizeof(float));
    std::memset(p->heights, 0, n * sizeof(float));
    p->flags |= MDF_WP_ASLEEP;
}

// A patch's height lines across the exchange axis: rows between a patch and the one below it (vertical),
// columns between a patch and the one to its right.
struct Lines
{
    MDF_WaterPatch* p;
    bool vertical;

    int Count() const { return vertical ? p->H : p->W; }
    int Length() const { return vertical ? p->W : p->H; }
    float& At(int line, int i) const { return vertical ? p->heights[line * p->W + i] : p->heights[i * p->W + line]; }
    // The range is half open: to itself is not written.
    void Fill(int line, int from, int to, float value) const
    {
        for (int i = from; i < to; ++i)
        {
            At(line, i) = value;
        }
    }
    void Scale(int line, float k) const
    {
        for (int i = 0; i < Length(); ++i)
        {
            At(line, i) *= k;
        }
    }
};

// The interior line that two neighbours share: both awake, the first's last interior line takes the
// second's first for vertical pairs and gives its own for horizontal ones; one asleep, the awake one's
// shared line is flattened.
void ShareEdge(MDF_WaterPatch* first, MDF_WaterPatch* second, bool vertical)
{
    if (!InView(first) || !InView(second) || (Asleep(first) && Asleep(second)))
    {
        return;
    }
    const Lines a{first, vertical};
    const Lines b{second, vertical};
    const int last = a.Count() - 2;
    // The loops and fills run from 1 to n - 1, leaving out the end points, which belong to the
    // ghost lines of the other axis.
    const int n = a.Length() - 1;
    if (!Asleep(first) && !Asleep(second))
    {
        for (int i = 1; i < n; ++i)
        {
            if (vertical)
            {
                a.At(last, i) = b.At(1, i);
            }
            else
            {
                b.At(1, i) = a.At(last, i);
            }
        }
    }
    else if (Asleep(first))
    {
        b.Fill(1, 1, n, 0.0f);
    }
    else
    {
        a.Fill(last, 1, n, 0.0f);
    }
}

// One side's wave reaching its asleep neighbour: small values are flattened on the awake side, larger
// ones wake the neighbour and fill its ghost line.
void Reach(const Lines& from, int source, int ghost, const Lines& to, int target)
{
    for (int i = 0; i < from.Length(); ++i)
    {
        const float f = from.At(source, i);
        // A height of 0.0005 is set to zero here and in the awake side's ghost line, while 0.02
        // wakes the neighbour. Without the threshold the faintest ripple would keep waking patch
        // after patch.
        if (std::fabs(f) <= kWakeLevel)
        {
            from.At(source, i) = 0.0f;
            from.At(ghost, i) = 0.0f;
        }
        else
        {
            to.p->flags &= ~MDF_WP_ASLEEP;
            to.At(target, i) = f;
        }
    }
}

void ExchangeInView(const Lines& a, const Lines& b)
{
    const int far = a.Count() - 1;
    const int secondLast = a.Count() - 3;
    if (!Asleep(a.p) && !Asleep(b.p))
    {
        for (int i = 0; i < a.Length(); ++i)
        {
            const float t = b.At(2, i);
            b.At(0, i) = a.At(secondLast, i);
            a.At(far, i) = t;
        }
    }
    else if (!Asleep(a.p) && Asleep(b.p))
    {
        Reach(a, secondLast, far, b, 0);
    }
    else if (Asleep(a.p) && !Asleep(b.p))
    {
        Reach(b, 2, 0, a, far);
    }
}

// The ghost lines between the first (upper or left) and the second (lower or right) of two slots; the
// first must be present for a vertical pair, the second for a horizontal one.
void ExchangeGhosts(MDF_WaterPatch* first, MDF_WaterPatch* second, bool vertical)
{
    if (InView(first) && InView(second))
    {
        ExchangeInView({first, vertical}, {second, vertical});
        return;
    }
    if (vertical)
    {
        // The lower neighbour is absent or out of view, so the bottom ghost row is held at rest
        // level.
        if (InView(first) && !Asleep(first))
        {
            Lines{first, true}.Fill(first->H - 1, 0, first->W, 0.0f);
        }
        else if (!InView(first) && InView(second))
        {
            // The upper patch is out of view and its heights are not copied. The old ghost row
            // fades by a tenth per exchange instead of dropping at once, which would send a jolt
            // into the visible patch.
            if (!Asleep(second))
            {
                Lines{second, true}.Scale(0, kFadeOutside);
            }
            else if (!Asleep(first))
            {
                ExchangeInView({first, true}, {second, true});
            }
        }
        return;
    }
    // For a horizontal pair the roles are mirrored: the right patch has its ghost column flattened
    // when the left one is absent or out of view, and the left patch fades its own when the right
    // one is out of view.
    if (InView(second) && !Asleep(second))
    {
        Lines{second, false}.Fill(0, 0, second->H, 0.0f);
    }
    else if (!InView(second) && InView(first) && !Asleep(first))
    {
        Lines{first, false}.Scale(first->W - 1, kFadeOutside);
    }
}

// Returns null both outside the lattice and for an empty slot, so callers can ask for neighbours
// without checking the edges first.
MDF_WaterPatch* At(MDF_WaterData* water, int r, int c)
{
    if (r < 0 || c < 0 || r >= water->rows || c >= water->columns)
    {
        return nullptr;
    }
    return water->patches[r * water->columns + c];
}

void ZeroBorder(MDF_WaterPatch* p, bool vertical, int line)
{
    // Flags of zero mean awake and in view. A sleeping patch is already flat.
    if (p && p->flags == 0)
    {
        const Lines lines{p, vertical};
        lines.Fill(line, 0, lines.Length(), 0.0f);
    }
}

bool Outside(const MDF_WaterData* water, const MDF_WaterPatch* p)
{
    // Without a display context nothing can be culled, so the patch counts as visible.
    if (!DISP_CurrentContext)
    {
        return false;
    }
    const MATH_Vector a{p->x0, p->y0, p->z00};
    const MATH_Vector b{p->x1, p->y1, p->z11};
    return COL_Frustum_TestBoxInCamera(&a, &b, water->object->matrices, &DISP_CurrentContext->camera) != 0;
}

// The distance of the patch's centre from the camera: through the current object-to-camera matrix.
float Distance(const MDF_WaterPatch* p)
{
    // Without a camera the distance is 0, which keeps the step out of far mode and under the
    // cut-off.
    if (!DISP_CurrentContext || !DISP_CurrentContext->camera.currentMatrix)
    {
        return 0.0f;
    }
    const MATH_Vector centre{(p->x0 + p->x1) * 0.5f, (p->y0 + p->y1) * 0.5f, (p->z00 + p->z11) * 0.5f};
    MATH_Vector v;
    MATH_TransformPoint(&v, DISP_CurrentContext->camera.currentMatrix, &centre);
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Adds to a 2 x 2 block whose first corner is (r, c). Callers keep r and c within the interior, so
// the block may touch the last ghost line, which is still inside the field and is not read by the
// integration.
void Stamp(const MDF_WaterPatch* p, int r, int c, float a)
{
    MDF_WaterAt(g_scratch, p, r, c) += a;
    MDF_WaterAt(g_scratch, p, r, c + 1) += a;
    MDF_WaterAt(g_scratch, p, r + 1, c) += a;
    MDF_WaterAt(g_scratch, p, r + 1, c + 1) += a;
}

float Uniform()
{
    return static_cast<float>(crt_rand()) / 32768.0f;
}
} // namespace

float MDF_Water_FrameTime()
{
    return g_dt;
}

// Advances one patch: the curvature of the heights goes into the scratch field, rain and impacts
// are added to it, and the sum then drives the velocities and through them the heights. Heights
// are not touched until the field is complete.
void MDF_Water_StepPatch(MDF_WaterData* water, MDF_WaterPatch* p, float dt)
{
    // A sleeping patch is skipped only if neither rain nor a queued impact could wake it. With 8
    // drops of amplitude -0.2 the product is 1.6, so rainy surfaces get past this test.
    if (Asleep(p) && std::fabs(static_cast<float>(water->rainDrops) * water->rainAmplitude) < 0.0001f &&
        p->impactCount == 0)
    {
        return;
    }
    float d = 0.0f;
    bool farMode = false;
    if (water->nearDistance > 0.0f || water->farDistance > 0.0f)
    {
        d = Distance(p);
        // A far distance of zero turns the cut-off off.
        if (water->farDistance > 0.0f && d > water->farDistance)
        {
            Flatten(p);
            return;
        }
        farMode = water->nearDistance > 0.0f && d > water->nearDistance;
    }
    if (!(water->object->secondFlags & OBJ_SF_FILED))
    {
        return;
    }
    const int W = p->W;
    const int H = p->H;
    float* h = p->heights;
    // The bits of |S| OR-ed together bound the largest |S| from above by less than a factor 2 (same top
    // exponent, more mantissa bits) and cost one vector operation. Above twice the largest threshold the
    // bound decides every test the same way as the exact value; below it the exact value is taken.
    std::uint32_t bound = 0;
    // Each value is the sum of the eight neighbours minus eight times the point, so it is zero on
    // level water and pulls a point towards its surroundings. A lone point of height 1 gives -8 at
    // itself and 1 at each neighbour. The outermost interior points read the ghost lines, which is
    // how waves cross from patch to patch.
    for (int r = 1; r < H - 1; ++r)
    {
        const float* __restrict up = h + (r - 1) * W;
        const float* __restrict at = h + r * W;
        const float* __restrict down = h + (r + 1) * W;
        float* __restrict out = g_scratch + r * W;
        for (int c = 1; c < W - 1; ++c)
        {
            const float value = up[c - 1] + up[c] + up[c + 1] + at[c - 1] + at[c + 1] + down[c - 1] + down[c] +
                                down[c + 1] - 8.0f * at[c];
            out[c] = value;
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            bound |= bits & 0x7FFFFFFFu;
        }
    }
    float activity;
    std::memcpy(&activity, &bound, sizeof activity);
    if (activity < 2.0f * kWakeLevel)
    {
        activity = 0.0f;
        for (int r = 1; r < H - 1; ++r)
        {
            for (int c = 1; c < W - 1; ++c)
            {
                activity = std::max(activity, std::fabs(g_scratch[r * W + c]));
            }
        }
    }
    // The remainder is carried over, so the rain rate does not depend on the frame rate. At the
    // longest step of 0.033334 s, a clock starting at zero passes the period on the fifth step.
    p->rainClock += dt;
    int periods = 0;
    while (p->rainClock > kRainPeriod)
    {
        p->rainClock -= kRainPeriod;
        ++periods;
    }
    // A negative drop count is treated as none. The clock above keeps running in far mode, so no
    // backlog of rain falls when the camera comes near again.
    const int drops = farMode && water->noRainWhenFar ? 0 : std::max(water->rainDrops, 0) * periods;
    for (int i = 0; i < drops; ++i)
    {
        const float u1 = Uniform();
        const float u2 = Uniform();
        const int c = 1 + static_cast<int>(static_cast<float>(W - 2) * u1);
        const int r = 1 + static_cast<int>(static_cast<float>(H - 2) * u2);
        const float a = static_cast<float>(p->rainSign) * water->rainAmplitude;
        // The min calls hold the cell inside the interior should a random value reach 1.
        Stamp(p, std::min(r, H - 2), std::min(c, W - 2), a);
        activity = std::max(activity, std::fabs(a));
        // Successive drops push in opposite directions, so rain does not steadily raise or lower
        // the surface. The sign lives in the patch and carries on into the next frame.
        p->rainSign = static_cast<std::int8_t>(-p->rainSign);
    }
    const bool playingBack = ENG_Recorder && VCR_IsPlayingBack(ENG_Recorder);
    for (int i = p->impactCount - 1; i >= 0; --i)
    {
        const MDF_WaterImpact& impact = p->impacts[i];
        if (impact.strength == 0.0f || p->x1 == p->x0 || p->y1 == p->y0)
        {
            continue;
        }
        // The same mapping as Cell uses; the two must agree for a wave to start where a snapped
        // point was placed. The test above has already ruled out a zero extent.
        const float u = (impact.x - p->x0) / (p->x1 - p->x0) * static_cast<float>(W - 3) + 1.0f;
        const float v = (impact.y - p->y0) / (p->y1 - p->y0) * static_cast<float>(H - 3) + 1.0f;
        const int c = std::clamp(std::isfinite(u) ? static_cast<int>(u) : 1, 1, W - 2);
        const int r = std::clamp(std::isfinite(v) ? static_cast<int>(v) : 1, 1, H - 2);
        // The sign of an impact is reversed while a recording is being played back.
        const float a = impact.strength * water->impactScale * (playingBack ? -1.0f : 1.0f);
        Stamp(p, r, c, a);
        // Without this a flat patch would show no activity and be put back to sleep before the
        // impact moved it.
        activity = std::max(activity, std::fabs(a));
    }
    // Emptying the queue makes each impact act once and frees its slots for new ones.
    p->impactCount = 0;
    p->activity = activity;

    const float k = dt * water->waveSpeed;
    // Far mode implies d > nearDistance > 0, so the ratio is below 1 and the division is defined.
    // With a near distance of 10, d = 20 and far damping 0.9 the result is 0.45.
    const float damp = farMode ? water->nearDistance / d * water->farDamping : water->velocityDamping;
    float factor = 1.0f;
    if (farMode)
    {
        factor = activity < 0.001f ? damp : 1.0f;
        // Equal far and near distances leave no blend range: the factor stands alone.
        if (water->farDistance > 0.0f && water->farDistance != water->nearDistance)
        {
            // Lowers the factor from 1 at the near distance to one half at the far one. With 10,
            // 30 and d = 20 it is 1 - 0.5 x 0.5 = 0.75. Beyond the far distance the function has
            // already returned.
            factor *= 1.0f - (d - water->nearDistance) / (water->farDistance - water->nearDistance) * 0.5f;
        }
    }
    else if (activity < 0.0001f)
    {
        // Fades out nearly still water: an activity of 0.00005 gives a factor of 0.5, and the
        // factor reaches 0 as the activity does.
        factor = 1.0f - (0.0001f - activity) * 10000.0f;
    }
    else if (activity < 0.001f)
    {
        factor = damp;
    }
    const bool scaleHeights = factor != 1.0f;
    // An out-of-view patch goes to the else branch whatever its activity, so it is flattened and
    // put to sleep, and later updates can pass over it.
    if (activity > 0.00001f && !(p->flags & MDF_WP_OUTSIDE))
    {
        float* __restrict vel = p->velocities;
        float* __restrict height = h;
        const float* __restrict field = g_scratch;
        for (int r = 1; r < H - 1; ++r)
        {
            for (int c = 1; c < W - 1; ++c)
            {
                const int i = r * W + c;
                // The velocity is updated first and the height then uses the new value; the
                // opposite order tends to make such waves grow. With k = 0.1167 and a field value
                // of -8, a still point of height 1 gets velocity -0.933 and height 0.891, and
                // damping of 0.97 leaves -0.905.
                vel[i] += k * field[i];
                height[i] += k * vel[i];
                vel[i] *= damp;
            }
        }
        if (scaleHeights)
        {
            for (int r = 1; r < H - 1; ++r)
            {
                for (int c = 1; c < W - 1; ++c)
                {
                    height[r * W + c] *= factor;
                }
            }
        }
        p->flags &= ~MDF_WP_ASLEEP;
    }
    else
    {
        Flatten(p);
    }
}

// Steps every patch before any edges are exchanged, so each step reads the ghost lines left by the
// previous update and the order of the patches does not matter to the waves. The flag makes
// repeated applies in one frame step the surface once.
void MDF_Water_Update(MDF_WaterData* water)
{
    if (water->simulatedThisFrame || !water->initialised)
    {
        return;
    }
    // The factor of one millionth turns the clock's delta into seconds, so 16667 gives 0.016667.
    // After a long stall the water runs slow instead of taking one large step that could make the
    // waves blow up.
    g_dt = std::clamp(static_cast<float>(TIM_Clock.frameDelta) * 1.0e-6f, 0.0f, kMaxStep);
    water->simulatedThisFrame = 1;
    const int rows = water->rows;
    const int columns = water->columns;
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            MDF_WaterPatch* p = At(water, r, c);
            if (!p)
            {
                continue;
            }
            if (!Outside(water, p))
            {
                // The flag has to be right before the step, which reads it to decide between
                // integrating and flattening.
                p->flags &= ~MDF_WP_OUTSIDE;
                MDF_Water_StepPatch(water, p, g_dt);
            }
            else
            {
                p->flags |= MDF_WP_OUTSIDE;
                // A patch that has just left the view is stepped once more so that it can be
                // flattened; once asleep it is skipped here.
                if (!Asleep(p))
                {
                    MDF_Water_StepPatch(water, p, g_dt);
                }
            }
        }
    }
    // Shared lines are settled before the ghost exchange, which decides by the awake flags and
    // copies the lines beside them.
    for (int r = rows - 1; r >= 0; --r)
    {
        for (int c = 0; c < columns; ++c)
        {
            MDF_WaterPatch* p = At(water, r, c);
            if (InView(p))
            {
                ShareEdge(At(water, r - 1, c), p, true);
                ShareEdge(p, At(water, r, c + 1), false);
            }
        }
    }
    // The outer ghost lines have no neighbour to fill them, so they are held at zero and the rim
    // of the lattice acts as a fixed edge.
    for (int c = 0; c < columns; ++c)
    {
        ZeroBorder(At(water, 0, c), true, 0);
        if (MDF_WaterPatch* p = At(water, rows - 1, c))
        {
            ZeroBorder(p, true, p->H - 1);
        }
    }
    for (int r = 0; r < rows; ++r)
    {
        ZeroBorder(At(water, r, 0), false, 0);
        if (MDF_WaterPatch* p = At(water, r, columns - 1))
        {
            ZeroBorder(p, false, p->W - 1);
        }
    }
    // Looking only up and to the right visits each neighbouring pair once. p itself may be null
    // here: ExchangeGhosts allows a missing second patch in a vertical pair and a missing first
    // one in a horizontal pair.
    for (int r = rows - 1; r >= 0; --r)
    {
        for (int c = 0; c < columns; ++c)
        {
            MDF_WaterPatch* p = At(water, r, c);
            if (MDF_WaterPatch* above = At(water, r - 1, c))
            {
                ExchangeGhosts(above, p, true);
            }
            if (MDF_WaterPatch* right = At(water, r, c + 1))
            {
                ExchangeGhosts(p, right, false);
            }
        }
    }
}
