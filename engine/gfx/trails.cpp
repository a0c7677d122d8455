/*
 * Keeps a ring of point rows that follow a moving frame and joins neighbouring active rows into
 * textured ribbons in the shared geometry. The three counts must come first, because the arrays
 * exist only once all are known, and templates and strands cannot be edited before that. On each
 * frame, rendering moves the existing points, lays the newest row, numbers the vertices, then
 * fills and draws. The steps share rowFlags: zero leaves a row out, and after numbering a nonzero
 * flag also encodes the row's first vertex.
 */
#include "engine/gfx/trails.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/base/vec3.h"
#include "engine/display/geometry.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/quadbatch.h"
#include "engine/gfx/sharedgeometry.h"

namespace
{
constexpr float kStep = 0.02f;
constexpr int kFadedRows = 9;
constexpr std::uint32_t kAlphaStep = 0x20000000;
// Largest triangle and texture-coordinate counts a layout may ask for.
constexpr std::int64_t kMaxTriangles = 1 << 20;

Allocator* Engine()
{
    return MEM_GetDefaultAllocator();
}

template <class Record> Record* ZeroedArray(std::int64_t count)
{
    return static_cast<Record*>(GFX_NewZeroed(static_cast<std::size_t>(count) * sizeof(Record)));
}

// The setters store a selection unchecked, so its range is tested here on each use; on null the
// caller skips the edit.
GFX_TrailPointTemplate* SelectedTemplate(GFX_RibbonTrail* t)
{
    return t->allocated && t->selectedTemplate >= 0 && t->selectedTemplate < t->pointsPerRow
               ? &t->templates[t->selectedTemplate]
               : nullptr;
}

GFX_TrailStrand* SelectedStrand(GFX_RibbonTrail* t)
{
    return t->allocated && t->selectedStrand >= 0 && t->selectedStrand < t->strandCount ? &t->strands[t->selectedStrand]
                                                                                        : nullptr;
}

// A count before allocation: 1 or more, within the cap; rows x points within the vertex limit.
bool CountAccepted(const GFX_RibbonTrail* t, std::int32_t number, std::int32_t value)
{
    // A count not yet set is still zero, so the product test bites when the second of rows and
    // points arrives: after 100 points, 150 rows make 15000 and pass, while 200 rows make 20000
    // and are refused.
    if (t->allocated || value < 1 || value > GFX_TRAIL_MAX_POINTS)
    {
        return false;
    }
    const std::int64_t rows = number == 12102 ? value : t->rows;
    const std::int64_t points = number == 12100 ? value : t->pointsPerRow;
    return rows * points <= GFX_TRAIL_MAX_POINTS;
}

// The axes are used as given, so their lengths scale the result; while they are still zero, points
// land on the base itself.
MATH_Vector InFrame(const GFX_RibbonTrail* t, const MATH_Vector& v)
{
    return {v.x * t->axisX.x + v.y * t->axisY.x + v.z * t->axisZ.x,
            v.x * t->axisX.y + v.y * t->axisY.y + v.z * t->axisZ.y,
            v.x * t->axisX.z + v.y * t->axisY.z + v.z * t->axisZ.z};
}

MATH_Vector WithRandom(const MATH_Vector& v, const MATH_Vector& range)
{
    return {v.x + GFX_RandomFraction() * range.x, v.y + GFX_RandomFraction() * range.y,
            v.z + GFX_RandomFraction() * range.z};
}

GFX_TrailPoint* Row(GFX_RibbonTrail* t, std::int32_t row)
{
    return &t->points[static_cast<std::int64_t>(row) * t->pointsPerRow];
}

// Moves the points of active rows, velocity before position. Accelerations are read from the
// templates at every step, so changing one also affects rows already laid, whereas floor and
// colour were copied into the points by AddRow.
void Step(GFX_RibbonTrail* t, float dt)
{
    for (std::int32_t r = 0; r < t->rows; ++r)
    {
        if (t->rowFlags[r] == 0)
        {
            continue;
        }
        GFX_TrailPoint* points = Row(t, r);
        for (std::int32_t j = 0; j < t->pointsPerRow; ++j)
        {
            GFX_TrailPoint& p = points[j];
            p.velocity.z += dt * t->gravity;
            MATH_Vec3AddScaled(&p.velocity, &p.velocity, &t->templates[j].acceleration, dt);
            MATH_Vec3AddScaled(&p.position, &p.position, &p.velocity, dt);
            // Only the position is clamped; the velocity is kept, so a point on its floor still
            // slides in x and y.
            if (p.position.z < p.floor)
            {
                p.position.z = p.floor;
            }
            // Drag is the fraction lost per call and is not scaled by dt: 0.1 multiplies the speed
            // by 0.9 at each step. A different step length therefore changes how fast points slow
            // down.
            p.velocity.x *= 1.0f - t->drag.x;
            p.velocity.y *= 1.0f - t->drag.y;
            p.velocity.z *= 1.0f - t->drag.z;
        }
    }
}

MATH_Vector EndsSum(GFX_RibbonTrail* t, std::int32_t row)
{
    const GFX_TrailPoint* points = Row(t, row);
    MATH_Vector sum;
    MATH_Vec3Add(&sum, &points[0].position, &points[t->pointsPerRow - 1].position);
    return sum;
}

// Undoes the numbering of Layout, which stores 2 * v + 1: flag 17 gives vertex 8. Valid only for
// nonzero flags that Layout has written.
std::int32_t FirstVertex(std::int32_t flag)
{
    return (flag - 1) / 2;
}

// Needs a Layout made after the last flag change and a successful reservation: vertex numbers come
// from the flags, and the faces written must match the count Layout made.
void Fill(GFX_RibbonTrail* t)
{
    DISP_Geometry* g = GFX_SharedGeometry();
    const std::int32_t strands = t->strandCount;
    for (std::int32_t r = 0; r < t->rows; ++r)
    {
        if (t->rowFlags[r] == 0)
        {
            continue;
        }
        const std::int32_t first = FirstVertex(t->rowFlags[r]);
        const GFX_TrailPoint* points = Row(t, r);
        for (std::int32_t j = 0; j < t->pointsPerRow; ++j)
        {
            g->positions[first + j] = points[j].position;
            g->normals[first + j] = points[j].normal;
            // Colours are offset by one: vertex 8 has its position at index 8 and its colour at
            // index 9.
            g->colours[1 + first + j] = points[j].colour;
        }
    }
    // There is one coordinate row more than textureRows, so the last ribbon of a repeat ends at 0
    // instead of jumping back to 1: four texture rows give 1, 0.75, 0.5, 0.25 and 0.
    for (std::int32_t i = 0; i <= t->textureRows; ++i)
    {
        const float f = 1.0f - static_cast<float>(i) / static_cast<float>(t->textureRows);
        for (std::int32_t s = 0; s < strands; ++s)
        {
            float* c = g->coordinates + 4 * (static_cast<std::int64_t>(i) * strands + s);
            c[0] = f;
            c[1] = t->strands[s].vFirst;
            c[2] = f;
            c[3] = t->strands[s].vSecond;
        }
    }
    DISP_Element& element = g->elements[0];
    element.materialNumber = 0;
    DISP_Face* face = element.faces;
    std::int32_t n = 0;
    // Starting from the last row joins row 0 to it across the end of the ring; Layout counts its
    // pairs the same way.
    std::int32_t h = t->rowFlags[t->rows - 1];
    for (std::int32_t q = 0; q < t->rows; ++q)
    {
        const std::int32_t flag = t->rowFlags[q];
        if (h != 0 && flag != 0)
        {
            const auto m = static_cast<std::uint16_t>(FirstVertex(flag));
            const auto o = static_cast<std::uint16_t>(FirstVertex(h));
            for (std::int32_t s = 0; s < strands; ++s, n += 2)
            {
                const auto a = static_cast<std::uint16_t>(t->strands[s].first);
                const auto b = static_cast<std::uint16_t>(t->strands[s].second);
                // The row at q takes the next coordinate row and the row before it the current
                // one. Even numbers belong to a strand's first edge, odd ones to its second.
                const auto up = static_cast<std::uint16_t>(n + 2 * strands);
                *face++ = {{std::uint16_t(m + a), std::uint16_t(m + b), std::uint16_t(o + b)},
                           {up, std::uint16_t(up + 1), std::uint16_t(n + 1)},
                           0};
                *face++ = {{std::uint16_t(o + b), std::uint16_t(o + a), std::uint16_t(m + a)},
                           {std::uint16_t(n + 1), std::uint16_t(n), up},
                           0};
            }
        }
        else
        {
            // Skipped pairs still use up their coordinates, so a row's place in the texture
            // depends on its ring index and does not jump when other rows come or go.
            n += 2 * strands;
        }
        // With 3 strands and 4 texture rows, a row takes 6 coordinates and n restarts on reaching
        // 24; numbers 24 to 29 are used only through up.
        if (n == 2 * strands * t->textureRows)
        {
            n = 0;
        }
        h = flag;
    }
}
} // namespace

void* GFX_CreateRibbonTrail(OBJ_GameObject*)
{
    auto* t = static_cast<GFX_RibbonTrail*>(GFX_NewZeroed(sizeof(GFX_RibbonTrail)));
    return t;
}

// Runs after each accepted count and does nothing until all three are nonzero, so they may arrive
// in any order.
void GFX_RibbonTrail_Allocate(GFX_RibbonTrail* t)
{
    if (t->allocated || t->pointsPerRow == 0 || t->strandCount == 0 || t->rows == 0)
    {
        return;
    }
    t->strands = ZeroedArray<GFX_TrailStrand>(t->strandCount);
    t->templates = ZeroedArray<GFX_TrailPointTemplate>(t->pointsPerRow);
    t->rowFlags = ZeroedArray<std::int32_t>(t->rows);
    t->points = ZeroedArray<GFX_TrailPoint>(static_cast<std::int64_t>(t->rows) * t->pointsPerRow);
    // Fill divides by this, so it needs a nonzero default. It replaces whatever 12111 stored
    // earlier; another repeat must be set after the counts.
    t->textureRows = 4;
    t->allocated = 1;
}

void GFX_RibbonTrail_SetInt(void* data, std::int32_t number, std::uint16_t, std::int32_t value)
{
    auto* t = static_cast<GFX_RibbonTrail*>(data);
    switch (number)
    {
    case 12100:
    case 12101:
    case 12102:
        // Refused once allocated: the arrays keep the counts they were made with.
        if (CountAccepted(t, number, value))
        {
            (number == 12100 ? t->pointsPerRow : number == 12101 ? t->strandCount : t->rows) = value;
            GFX_RibbonTrail_Allocate(t);
        }
        break;
    case 12103:
        if (t->allocated)
        {
            t->rowFlags[t->currentRow] = value;
            // Zero ends the emission: the cleared row stays behind as a gap no ribbon crosses, and
            // the ring moves on to the row AddRow left cleared, so rendering lays no further rows.
            if (value == 0)
            {
                t->currentRow = (t->currentRow + 1) % t->rows;
            }
        }
        break;
    case 12104:
        t->selectedTemplate = value;
        break;
    case 12105:
        t->selectedStrand = value;
        break;
    case 12106:
    case 12107:
        // An index past the row would join another row's points, or none.
        if (GFX_TrailStrand* s = SelectedStrand(t); s && value >= 0 && value < t->pointsPerRow)
        {
            (number == 12106 ? s->first : s->second) = static_cast<std::int16_t>(value);
        }
        break;
    case 12108:
        if (GFX_TrailStrand* s = SelectedStrand(t))
        {
            s->stored = static_cast<std::int16_t>(value);
        }
        break;
    case 12109:
    case 12110:
        if (GFX_TrailPointTemplate* p = SelectedTemplate(t))
        {
            if (number == 12109)
            {
                p->colour = static_cast<std::uint32_t>(value);
            }
            else
            {
                p->stored = value;
            }
        }
        break;
    case 12111:
        // The texture repeats every this many rows: at least one.
        if (value >= 1 && value <= GFX_TRAIL_MAX_POINTS)
        {
            t->textureRows = value;
        }
        break;
    default:
        break;
    }
}

void GFX_RibbonTrail_SetFloat(void* data, std::int32_t number, std::uint16_t, float value)
{
    auto* t = static_cast<GFX_RibbonTrail*>(data);
    switch (number)
    {
    case 12000:
        t->gravity = value;
        break;
    case 12001:
    case 12002:
        if (GFX_TrailStrand* s = SelectedStrand(t))
        {
            (number == 12001 ? s->vFirst : s->vSecond) = value;
        }
        break;
    case 12003:
        if (GFX_TrailPointTemplate* p = SelectedTemplate(t))
        {
            p->floor = value;
        }
        break;
    case 12004:
        t->minSpacing = value;
        break;
    default:
        break;
    }
}

void GFX_RibbonTrail_SetVector(void* data, std::int32_t number, std::uint16_t, const float* value)
{
    auto* t = static_cast<GFX_RibbonTrail*>(data);
    const MATH_Vector v{value[0], value[1], value[2]};
    // Indexed by number - 12202, so the order matters: drag, the three axes, then the base. These
    // belong to the whole trail and need no selected template.
    MATH_Vector* const frame[] = {&t->drag, &t->axisX, &t->axisY, &t->axisZ, &t->base};
    if (number >= 12202 && number <= 12206)
    {
        *frame[number - 12202] = v;
        return;
    }
    GFX_TrailPointTemplate* p = SelectedTemplate(t);
    if (!p)
    {
        return;
    }
    switch (number)
    {
    case 12200:
        p->offset = v;
        break;
    case 12201:
        p->velocity = v;
        break;
    case 12207:
        p->offsetRange = v;
        break;
    case 12208:
        p->velocityRange = v;
        break;
    default:
        break;
    }
}

// Lays one row from the templates in the present frame. If the last row laid was too close to its
// predecessor, it is laid again in place, so the newest row travels with the frame until it is far
// enough away. Needs allocated arrays, since rows is a divisor.
void GFX_RibbonTrail_AddRow(GFX_RibbonTrail* t)
{
    const std::int32_t rows = t->rows;
    const std::int32_t next = (t->currentRow + 1) % rows;
    t->rowFlags[next] = t->rowFlags[t->currentRow];
    t->currentRow = next;
    if (t->tooClose)
    {
        t->currentRow = t->currentRow == 0 ? rows - 1 : t->currentRow - 1;
    }
    const std::int32_t current = t->currentRow;
    GFX_TrailPoint* points = Row(t, current);
    for (std::int32_t j = 0; j < t->pointsPerRow; ++j)
    {
        const GFX_TrailPointTemplate& tp = t->templates[j];
        GFX_TrailPoint& p = points[j];
        const MATH_Vector offset = InFrame(t, WithRandom(tp.offset, tp.offsetRange));
        MATH_Vec3Add(&p.position, &t->base, &offset);
        p.velocity = InFrame(t, WithRandom(tp.velocity, tp.velocityRange));
        p.normal = {0.0f, 0.0f, 1.0f};
        // Clearing the low five bits of the top byte leaves a multiple of kAlphaStep: 0xFF becomes
        // 0xE0, which reaches zero after seven fading steps.
        p.colour = tp.colour & ~0x1F000000u;
        p.floor = tp.floor;
    }
    t->tooClose = 0;
    bool close = false;
    if (current != 0 && t->rowFlags[current - 1] != 0)
    {
        const MATH_Vector c1 = EndsSum(t, current);
        const MATH_Vector c0 = EndsSum(t, current - 1);
        // Half the distance between the sums is the distance between the midpoints: ends at x 0
        // and 2, then 1 and 3, give sums 2 and 4, so the rows are 1 apart.
        close = MATH_Vec3Distance(&c1, &c0) / 2 < t->minSpacing;
    }
    if (close)
    {
        t->tooClose = 1;
    }
    else
    {
        // The rows that follow the current one in the ring are the next to be overwritten. They
        // fade when a row is far enough to be kept, not on every frame.
        for (int k = 1; k <= kFadedRows; ++k)
        {
            GFX_TrailPoint* faded = Row(t, (current + k) % rows);
            for (std::int32_t j = 0; j < t->pointsPerRow; ++j)
            {
                // Smaller values are left alone, as the subtraction would wrap them round to a
                // large alpha.
                if (faded[j].colour > 0x1FFFFFFFu)
                {
                    faded[j].colour -= kAlphaStep;
                }
            }
        }
    }
    // Keeps an inactive row after the newest one, so no ribbon joins the newest row to the oldest.
    // It also clears the flag copied above when the ring stepped back.
    t->rowFlags[(current + 1) % rows] = 0;
}

// Packs the active rows without gaps: with 4 points per row and rows 0 and 2 active, the flags
// become 1, 0 and 9. They are always odd, so a row starting at vertex 0 still counts as active on
// the next frame.
void GFX_RibbonTrail_Layout(GFX_RibbonTrail* t)
{
    std::int32_t v = 0;
    std::int32_t pairs = 0;
    std::int32_t previous = t->rowFlags[t->rows - 1];
    for (std::int32_t r = 0; r < t->rows; ++r)
    {
        if (t->rowFlags[r] != 0)
        {
            t->rowFlags[r] = 2 * v + 1;
            v += t->pointsPerRow;
            pairs += previous != 0;
        }
        previous = t->rowFlags[r];
    }
    // The limit on rows times points does not cover strands, hence the separate cap: 1000 pairs of
    // 600 strands would need 1200000 triangles, above the 1048576 allowed.
    const std::int64_t triangles = static_cast<std::int64_t>(pairs) * t->strandCount * 2;
    const std::int64_t coordinates = static_cast<std::int64_t>(t->strandCount) * (t->textureRows + 1) * 2;
    t->lastVertices = v;
    // Counts no draw could take are left at 0: nothing is drawn.
    const bool fits = triangles <= kMaxTriangles && coordinates <= kMaxTriangles;
    t->lastTriangles = fits ? static_cast<std::int32_t>(triangles) : 0;
    t->lastCoordinates = fits ? static_cast<std::int32_t>(coordinates) : 0;
}

int GFX_RenderRibbonTrail(GFX_Effect* effect, void* data)
{
    auto* t = static_cast<GFX_RibbonTrail*>(data);
    if (!t->allocated)
    {
        return 1;
    }
    GFX_RunSubSteps(TIM_Clock.frameTime, kStep, [t](float dt) { Step(t, dt); });
    // Laid after the sub-steps, so the new row is drawn where the frame put it, not already moved.
    if (t->rowFlags[t->currentRow] != 0)
    {
        GFX_RibbonTrail_AddRow(t);
    }
    GFX_RibbonTrail_Layout(t);
    if (t->lastVertices == 0 || t->lastTriangles == 0 ||
        !GFX_ReserveSharedGeometry1(t->lastVertices, t->lastCoordinates, t->lastTriangles, true))
    {
        return 1;
    }
    Fill(t);
    // A hidden owner stops just the drawing; points keep moving and rows are still laid.
    if (GFX_OwnerShown(effect))
    {
        GFX_DrawSharedObject(0x100, GFX_DRAW_SET);
    }
    return 1;
}

// Frees the arrays but not the record. Clearing allocated makes the selectors return null and
// rendering return early.
void GFX_FreeRibbonTrail(GFX_Effect*, void* data)
{
    auto* t = static_cast<GFX_RibbonTrail*>(data);
    Engine()->Free(t->strands);
    Engine()->Free(t->templates);
    Engine()->Free(t->rowFlags);
    Engine()->Free(t->points);
    t->strands = nullptr;
    t->templates = nullptr;
    t->rowFlags = nullptr;
    t->points = nullptr;
    t->allocated = 0;
}
