/*
 * Turns a rectangular lattice of level geometry into simulated water patches and manages the life
 * of each surface. Registration hands the modifier system the create, load, apply and destroy
 * callbacks; an apply builds and sizes the patches while there are none, and later applies run the
 * simulation. Surfaces join one global list on their first apply, and the per-frame reset, the
 * lookup by object and the disturbances all walk that list. A disturbance queues impacts on the
 * patches it hits, and the simulation step consumes the queue. A surface has to leave the list
 * before its data is freed.
 */
#include "engine/modifiers/watermdf.h"

#include "engine/base/matrix.h"
#include "engine/display/displaycontext.h"
#include "engine/display/visual.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcwaterpass.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Head of an intrusive list linked through next. The list does not own its entries: the data
// belongs to the modifier, and Destroy takes it out before freeing it.
MDF_WaterData* g_surfaces = nullptr;

MDF_WaterData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_WaterData*>(modifier->data);
}

// No constructor runs on the block. Build leaves the slots of skipped cells and the new height and
// velocity fields unwritten, so it counts on the memory arriving zeroed.
template <typename T> T* Alloc(std::size_t count)
{
    return static_cast<T*>(MDF_AllocData(sizeof(T) * count));
}

void FreeIf(void* block)
{
    if (block)
    {
        MEM_Free(block);
    }
}

OBJ_Visual* VisualOf(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
}

// Used when there is no template to copy. Fields not named here, such as rainDrops and
// farDistance, keep what the allocation gave them.
void SetDefaults(MDF_WaterData* water, const OBJ_GameObject* object)
{
    water->velocityDamping = 0.975f;
    water->waveSpeed = 5.0f;
    water->impactScale = 1.0f;
    water->impactClampScale = 0.8f;
    water->rainAmplitude = -0.15f;
    water->nearDistance = 10.0f;
    water->farDamping = 0.9f;
    water->noRainWhenFar = 1;
    water->resolution = 700;
    water->waterMatrix = MATH_IdentityMatrix;
    if (object && object->matrices)
    {
        if (DISP_CurrentContext)
        {
            MATH_MatrixMul(&water->waterMatrix, object->matrices, &DISP_CurrentContext->camera.worldToView);
        }
        else
        {
            water->waterMatrix = *object->matrices;
        }
    }
}

void Unlist(MDF_WaterData* water)
{
    // Walking the address of each link lets the head be removed like any other entry. A surface
    // that was never listed passes through unchanged apart from its cleared next.
    for (MDF_WaterData** at = &g_surfaces; *at; at = &(*at)->next)
    {
        if (*at == water)
        {
            *at = water->next;
            break;
        }
    }
    water->next = nullptr;
}

// The tail of the list has a null next just like an unlisted surface, so membership can only be
// settled by walking.
bool Listed(const MDF_WaterData* water)
{
    for (const MDF_WaterData* s = g_surfaces; s; s = s->next)
    {
        if (s == water)
        {
            return true;
        }
    }
    return false;
}

void Create(OBJ_GameObject* object, MDF_Modifier* modifier, const void* templateData)
{
    auto* water = static_cast<MDF_WaterData*>(MDF_AllocData(sizeof(MDF_WaterData)));
    modifier->data = water;
    if (const auto* from = static_cast<const MDF_WaterData*>(templateData))
    {
        *water = *from;
    }
    else
    {
        SetDefaults(water, object);
    }
    // A template copy brings the template's pointers with it. Clearing them here keeps two
    // surfaces from sharing, and later both freeing, one patch array, and makes the next apply
    // build fresh patches.
    water->initialised = 0;
    water->patches = nullptr;
    water->columns = 0;
    water->rows = 0;
    water->next = nullptr;
    water->object = object;
    water->modifier = modifier;
}

void Destroy(MDF_Modifier* modifier)
{
    if (MDF_WaterData* water = DataOf(modifier))
    {
        // Unlinking comes first, while next is still readable; a later walk of the list would
        // otherwise step into freed data.
        Unlist(water);
        MDF_Water_Release(water);
    }
    MDF_DestroyDataClear(modifier);
}

// Reads the fields in their stored order, so no read may be moved or dropped, and returns the
// number of bytes consumed. Create must have set modifier->data before this runs.
std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    const std::uint8_t* start = cursor->at;
    MDF_WaterData* water = DataOf(modifier);
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    LOA_ReadMatrix(cursor, &water->waterMatrix, 0);
    water->velocityDamping = LOA_ReadFloat(cursor, 0);
    water->waveSpeed = LOA_ReadFloat(cursor, 0);
    water->impactScale = LOA_ReadFloat(cursor, 0);
    water->impactClampScale = LOA_ReadFloat(cursor, 0);
    water->rainAmplitude = LOA_ReadFloat(cursor, 0);
    water->rainDrops = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    water->resolution = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    water->nearDistance = LOA_ReadFloat(cursor, 0);
    water->farDamping = LOA_ReadFloat(cursor, 0);
    water->noRainWhenFar = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    water->farDistance = LOA_ReadFloat(cursor, 0);
    // Older data still has these fields read above, which keeps the cursor in step, and the values
    // are then replaced. With both distances at zero the step skips its distance test, so neither
    // the far damping nor the cut-off applies.
    if (version < 3)
    {
        water->nearDistance = 0.0f;
        water->farDamping = water->velocityDamping;
        water->noRainWhenFar = 0;
        water->farDistance = 0.0f;
    }
    water->storedWord = version >= 4 ? LOA_ReadInt(cursor, 0) : 0;
    // The stored tuning gives way to the values the surfaces are run with.
    water->velocityDamping = 0.97f;
    water->waveSpeed = 3.5f;
    // This tests the loaded drop count, of which only zero or non-zero matters: a stored 3 gives a
    // clamp scale of 1.5 here and becomes 8 drops below, while 0 gives 1.0 and stays rainless.
    water->impactClampScale = water->rainDrops != 0 ? 1.5f : 1.0f;
    water->rainAmplitude = -0.2f;
    if (water->rainDrops != 0)
    {
        water->rainDrops = 8;
    }
    water->resolution = 300;
    water->object = modifier->owner;
    return static_cast<std::uint32_t>(cursor->at - start);
}

// The side of a patch along one axis from its extent, before the 4096 rule.
int SideFromExtent(const MDF_WaterData* water, float extent, float scale)
{
    // At resolution 300 an extent of 10 with scale 1 gives 3 x 10 + 2 = 32 points. The added 2 are
    // the ghost lines, one on each side of the interior.
    const float n = std::fabs(static_cast<float>(water->resolution) / 100.0f * extent * scale) + 2.0f;
    // Sides are stored in a byte, so the low eight bits are kept: 302 becomes 46. The range test
    // comes before the cast because converting a non-finite or huge float to an integer is
    // undefined; such values give 0 and then the minimum side.
    const int side = std::isfinite(n) && n < 1.0e9f ? static_cast<int>(static_cast<std::int64_t>(n) & 0xFF) : 0;
    return side <= 3 ? MDF_WATER_MIN_SIDE : side;
}

// Returns the slot itself by reference so that Build can store through it. There is no bounds
// check: r and c must lie inside the lattice.
MDF_WaterPatch*& Slot(MDF_WaterData* water, int r, int c)
{
    return water->patches[r * water->columns + c];
}

void BuildPatchMesh(MDF_WaterPatch* patch);

// Every lattice column takes one W and every lattice row one H, so that neighbours always agree on the
// edge they exchange; then the larger side of any patch over the point limit is lowered until it fits.
void ChooseSizes(MDF_WaterData* water, const MATH_Vector& scale)
{
    // Build limits rows and columns to 255, which keeps these indices in range. Zero marks a size
    // not chosen yet, which works because SideFromExtent returns at least 4; the first patch found
    // in a column or row decides for all of it.
    std::uint8_t widths[256] = {};
    std::uint8_t heights[256] = {};
    for (int r = 0; r < water->rows; ++r)
    {
        for (int c = 0; c < water->columns; ++c)
        {
            const MDF_WaterPatch* p = Slot(water, r, c);
            if (!p)
            {
                continue;
            }
            if (widths[c] == 0)
            {
                widths[c] = static_cast<std::uint8_t>(SideFromExtent(water, p->x1 - p->x0, scale.x));
            }
            if (heights[r] == 0)
            {
                heights[r] = static_cast<std::uint8_t>(SideFromExtent(water, p->y1 - p->y0, scale.y));
            }
        }
    }
    for (int r = 0; r < water->rows; ++r)
    {
        for (int c = 0; c < water->columns; ++c)
        {
            MDF_WaterPatch* p = Slot(water, r, c);
            if (!p)
            {
                continue;
            }
            // Sides of 100 x 80 first drop to 80 x 80, then take turns shrinking, width first on a
            // tie, until 64 x 64 = 4096 fits. The loop ends because a side of 4 times at most 255
            // is far below the limit. Sizes only go down, so patches that already fitted still
            // fit.
            while (widths[c] * heights[r] > MDF_WATER_MAX_POINTS)
            {
                std::uint8_t& larger = widths[c] >= heights[r] ? widths[c] : heights[r];
                larger = static_cast<std::uint8_t>(std::max(larger - 1, MDF_WATER_MIN_SIDE));
            }
        }
    }
    // Sizes are handed out in a separate pass because a later patch may still lower a width or
    // height that an earlier one shares.
    for (int r = 0; r < water->rows; ++r)
    {
        for (int c = 0; c < water->columns; ++c)
        {
            if (MDF_WaterPatch* p = Slot(water, r, c))
            {
                p->W = widths[c];
                p->H = heights[r];
            }
        }
    }
}

// The first apply: the lattice of the geometry's points becomes the patches. A geometry that is not a
// lattice, or whose colours do not cover its points, leaves the surface uninitialised.
void Build(MDF_WaterData* water, const DISP_Geometry* geometry)
{
    OBJ_GameObject* object = water->object;
    OBJ_Visual* visual = VisualOf(object);
    if (visual)
    {
        visual->flagByte |= 0x1;
    }
    // A surface whose geometry is refused below stays listed but uninitialised, and Apply calls
    // Build again each time. The check keeps those repeats from linking it twice, which would make
    // the list circular.
    if (!water->next && !Listed(water))
    {
        water->next = g_surfaces;
        g_surfaces = water;
    }
    if (!geometry || !geometry->positions || geometry->vertexCount < 2 || !object || !object->matrices)
    {
        return;
    }
    MATH_Vector scale;
    MATH_MatrixGetScale(&scale, object->matrices);
    const MATH_Vector* p = geometry->positions;
    const std::uint32_t count = geometry->vertexCount;
    // L becomes the number of points in one lattice row, found as the first index whose x equals
    // that of point 0. For x values 0, 1, 2, 3, 0 it is 4, giving 3 columns. The comparison is
    // exact, so the rows must start at the identical x.
    std::uint32_t L = 0;
    if (p[1].x == p[0].x)
    {
        L = 1;
    }
    else
    {
        for (std::uint32_t k = 2; k < count && L == 0; ++k)
        {
            L = p[k].x == p[0].x ? k : 0;
        }
    }
    // L is 0 when no x repeats and 1 when the second point already repeats it; neither describes a
    // row of cells.
    if (L < 2 || L - 1 > 255)
    {
        return;
    }
    const int columns = static_cast<int>(L - 1);
    // The division drops an incomplete last row: 12 to 15 points with L = 4 all give 2 rows of
    // cells.
    const int rows = static_cast<int>(count / L) - 1;
    const std::uint32_t* colours = geometry->colours;
    // The colour array carries its count in element 0, so the colour of point k is at index k + 1.
    const std::uint32_t colourCount = colours ? colours[0] : 0;
    if (rows < 1 || rows > 255 || (colours && colourCount < count))
    {
        return;
    }
    water->columns = columns;
    water->rows = rows;
    water->patches = Alloc<MDF_WaterPatch*>(static_cast<std::size_t>(rows) * columns);
    water->initialised = 1;
    int r = 0;
    int c = 0;
    // j counts points while c counts cells, and a row has one more point than cells. With L = 4, j
    // = 0, 1, 2 make cells, j = 3 is only stepped over, and j = 4 starts the next row.
    for (std::uint32_t j = 0; r < rows; ++j)
    {
        if (c == columns)
        {
            ++r;
            c = 0;
            continue;
        }
        // The walk reads j + L + 1 and the colour of j + 1; both lie inside by the counts checked above.
        if (!colours || (colours[1 + j + 1] >> 24) != 0)
        {
            // Reached when there are no colours or when point j + 1 has a non-zero top colour
            // byte. Other cells leave their slot null, which every walk over the patches has to
            // allow for.
            auto* patch = Alloc<MDF_WaterPatch>(1);
            patch->x0 = p[j].x;
            patch->x1 = p[j + 1].x;
            patch->y0 = p[j].y;
            patch->y1 = p[j + L].y;
            patch->z00 = p[j].z;
            patch->z10 = p[j + 1].z;
            patch->z01 = p[j + L].z;
            patch->z11 = p[j + L + 1].z;
            MATH_Vector a{patch->x0, patch->y0, patch->z00};
            MATH_Vector b{patch->x1, patch->y1, patch->z11};
            MATH_Vector wa;
            MATH_Vector wb;
            // The world rectangle comes from two opposite corners; Disturb tests points against it
            // before doing any work in local space.
            MATH_TransformPoint(&wa, object->matrices, &a);
            MATH_TransformPoint(&wb, object->matrices, &b);
            patch->wx0 = wa.x;
            patch->wy0 = wa.y;
            patch->wx1 = wb.x;
            patch->wy1 = wb.y;
            patch->rainSign = 1;
            // A new patch is flat, so it starts asleep and costs almost nothing until rain, an
            // impact or a neighbour's wave wakes it.
            patch->flags = MDF_WP_ASLEEP;
            Slot(water, r, c) = patch;
        }
        ++c;
    }
    // Sizes must be final before the fields and meshes are allocated, because both are dimensioned
    // by W and H.
    ChooseSizes(water, scale);
    for (int i = 0; i < rows * columns; ++i)
    {
        if (MDF_WaterPatch* patch = water->patches[i])
        {
            const std::size_t n = static_cast<std::size_t>(patch->W) * patch->H;
            patch->heights = Alloc<float>(n);
            patch->velocities = Alloc<float>(n);
            BuildPatchMesh(patch);
        }
    }
}

// The mesh of the interior points: H-3 strips of consecutive index pairs, packed in one buffer.
void BuildPatchMesh(MDF_WaterPatch* patch)
{
    // The outermost line on each side is a ghost line for the simulation and is not drawn, hence
    // the 2 taken off.
    const int w = patch->W - 2;
    const int h = patch->H - 2;
    const std::uint32_t n = static_cast<std::uint32_t>(w * h);
    DISP_Geometry& mesh = patch->mesh;
    std::memset(&mesh, 0, sizeof mesh);
    DISP_InitObjectHeader(&mesh.header, DISP_TYPE_GEOMETRY);
    mesh.vertexCount = n;
    mesh.positions = Alloc<MATH_Vector>(n);
    mesh.coordinateCount = n;
    mesh.coordinates = Alloc<float>(2 * static_cast<std::size_t>(n));
    mesh.elementCount = 1;
    mesh.elements = &patch->element;
    mesh.options = DISP_GEOMETRY_STRIPS;
    mesh.noBufferFlag = 1;
    for (int l = 0; l < h; ++l)
    {
        for (int j = 0; j < w; ++j)
        {
            // No side is below 4, so w and h are at least 2 and these divisors are never zero. The
            // coordinates run from 0 to 1 across the patch, with the outermost interior points
            // lying on its edges.
            const float u = static_cast<float>(j) / static_cast<float>(w - 1);
            const float v = static_cast<float>(l) / static_cast<float>(h - 1);
            const int k = l * w + j;
            mesh.positions[k] = {patch->x0 + u * (patch->x1 - patch->x0), patch->y0 + v * (patch->y1 - patch->y0),
                                 0.0f};
            mesh.coordinates[2 * k] = u;
            mesh.coordinates[2 * k + 1] = v;
        }
    }
    std::memset(&patch->element, 0, sizeof patch->element);
    // Material number 0: the first material of the object's visual, as the geometry's first element.
    patch->element.strips = &patch->strips;
    DISP_StripRecord& strips = patch->strips;
    std::memset(&strips, 0, sizeof strips);
    strips.word = 1;
    strips.stripCount = static_cast<std::uint32_t>(h - 1);
    strips.strips = Alloc<DISP_Strip>(strips.stripCount);
    // Each column adds two pairs, that is four indices. A 6 x 6 grid has 4 x 4 interior points, so
    // 3 strips of 8 pairs and 48 indices in the shared buffer.
    const std::size_t pairsPerStrip = 2 * static_cast<std::size_t>(w);
    strips.sharedPairs = Alloc<std::uint16_t>(2 * pairsPerStrip * strips.stripCount);
    for (std::uint32_t s = 0; s < strips.stripCount; ++s)
    {
        DISP_Strip& strip = strips.strips[s];
        strip.pairCount = static_cast<std::uint32_t>(pairsPerStrip);
        // Points into the shared buffer, so FreePatch releases sharedPairs once and must not free
        // a strip's pairs.
        strip.pairs = strips.sharedPairs + 2 * pairsPerStrip * s;
        for (int j = 0; j < w; ++j)
        {
            const auto index = static_cast<std::uint16_t>(s * w + j);
            const auto below = static_cast<std::uint16_t>(index + w);
            std::uint16_t* pair = strip.pairs + 4 * j;
            // The strip zigzags between the next row and this one; with w = 4 the first strip
            // starts 4, 0, 5, 1. Both halves of a pair are equal because positions and coordinates
            // use the same numbering.
            pair[0] = below;
            pair[1] = below;
            pair[2] = index;
            pair[3] = index;
        }
    }
}

void FreePatch(MDF_WaterPatch* patch)
{
    FreeIf(patch->heights);
    FreeIf(patch->velocities);
    FreeIf(patch->strips.sharedPairs);
    FreeIf(patch->strips.strips);
    FreeIf(patch->mesh.positions);
    FreeIf(patch->mesh.coordinates);
    MEM_Free(patch);
}

// The argument is used only while the surface is unbuilt. The apply that builds does not simulate;
// stepping starts with the following one.
void Apply(MDF_Modifier* modifier, void* argument)
{
    MDF_WaterData* water = DataOf(modifier);
    if (!water->initialised)
    {
        Build(water, DISP_GeometryOf(static_cast<DISP_GraphicObject*>(argument)));
        return;
    }
    MDF_Water_Update(water);
}

// Where a world point falls on a patch's grid: the interior cell by the local x and y, clamped to the
// interior so that a rotated object's snapped point cannot leave the arrays.
void Cell(const MDF_WaterPatch* patch, float x, float y, int* r, int* c)
{
    // Maps x0 to column 1 and x1 to column W - 2. With W = 32 the middle gives 0.5 x 29 + 1 =
    // 15.5, so column 15.
    const float u = (x - patch->x0) / (patch->x1 - patch->x0) * static_cast<float>(patch->W - 3) + 1.0f;
    const float v = (y - patch->y0) / (patch->y1 - patch->y0) * static_cast<float>(patch->H - 3) + 1.0f;
    *c = std::clamp(std::isfinite(u) ? static_cast<int>(u) : 1, 1, patch->W - 2);
    *r = std::clamp(std::isfinite(v) ? static_cast<int>(v) : 1, 1, patch->H - 2);
}

// Must hold before Cell is called, since Cell divides by both extents.
bool Usable(const MDF_WaterPatch* patch)
{
    return patch->x1 != patch->x0 && patch->y1 != patch->y0;
}

// Queues an impact in local coordinates. The caller must have checked that the queue has room. The
// caller's strength is raised by 1000 once the point is taken, so an ordinary strength clamps to 1
// if another patch or surface takes the same point.
void AddImpact(MDF_WaterData* water, MDF_WaterPatch* patch, const MATH_Vector& local, float* strength)
{
    const float a = std::clamp(*strength, -1.0f, 1.0f) * water->impactClampScale;
    *strength += 1000.0f;
    // A repeat at exactly the same spot is merged instead of using another slot. With a clamp
    // scale of 1.5, a strength of 0.3 is stored as 0.45; a second one sums to 0.9 and is stored as
    // 1.35.
    for (int k = patch->impactCount - 1; k >= 0; --k)
    {
        MDF_WaterImpact& impact = patch->impacts[k];
        if (impact.x == local.x && impact.y == local.y)
        {
            impact.strength = std::clamp(a + impact.strength, -1.0f, 1.0f) * water->impactClampScale;
            patch->flags = 0;
            return;
        }
    }
    patch->impacts[patch->impactCount++] = {local.x, local.y, a};
    // Clearing the asleep flag makes the update step this patch even when it is out of view, so
    // the queued impact is consumed.
    patch->flags = 0;
}
} // namespace

MDF_WaterData* MDF_Water_List()
{
    return g_surfaces;
}

// Finds listed surfaces only, so an object whose water has not had its first apply gives null.
MDF_WaterData* MDF_Water_FindByObject(const OBJ_GameObject* object)
{
    for (MDF_WaterData* s = g_surfaces; s; s = s->next)
    {
        if (s->object == object)
        {
            return s;
        }
    }
    return nullptr;
}

// Has to run once per frame before the applies: the update skips any surface whose simulated flag
// is still set.
void MDF_Water_BeginFrame()
{
    for (MDF_WaterData* s = g_surfaces; s; s = s->next)
    {
        s->simulatedThisFrame = 0;
        s->drawnThisFrame = 0;
    }
    g_PCWaterPass.Clear();
}

// Frees the patches but leaves the surface listed and its data alive, so a later apply builds it
// again. A second call returns at once.
void MDF_Water_Release(MDF_WaterData* water)
{
    if (!water->initialised)
    {
        return;
    }
    for (int i = 0; i < water->rows * water->columns; ++i)
    {
        if (water->patches[i])
        {
            FreePatch(water->patches[i]);
        }
    }
    FreeIf(water->patches);
    water->patches = nullptr;
    water->rows = 0;
    water->columns = 0;
    water->initialised = 0;
}

void MDF_Water_Disturb(const void*, MATH_Vector* points, float* strengths, int count, int snap, MATH_Vector* outMin,
                       MATH_Vector* outMax)
{
    for (MDF_WaterData* water = g_surfaces; water && count > 0; water = water->next)
    {
        // A surface not built yet has no patches; later ones in the list still take their impacts.
        if (!water->initialised)
        {
            continue;
        }
        const OBJ_GameObject* object = water->object;
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, object->matrices);
        for (int i = 0; i < count; ++i)
        {
            for (int r = water->rows - 1; r >= 0; --r)
            {
                for (int c = 0; c < water->columns; ++c)
                {
                    MDF_WaterPatch* patch = Slot(water, r, c);
                    const MATH_Vector& w = points[i];
                    // The comparisons are strict, so a point exactly on the border between two
                    // patches hits neither.
                    if (!patch || !(patch->wx0 < w.x && w.x < patch->wx1 && patch->wy0 < w.y && w.y < patch->wy1) ||
                        !Usable(patch))
                    {
                        continue;
                    }
                    MATH_Vector local;
                    MATH_TransformPoint(&local, &inverse, &points[i]);
                    if (snap)
                    {
                        int row;
                        int column;
                        Cell(patch, local.x, local.y, &row, &column);
                        // The point keeps its local x and y and takes the height of the grid cell
                        // it falls in. It is written back to the caller's array, so patches and
                        // surfaces visited later test the moved point.
                        MATH_Vector snapped{local.x, local.y, MDF_WaterAt(patch->heights, patch, row, column)};
                        MATH_TransformPoint(&points[i], object->matrices, &snapped);
                        const MATH_Vector t{object->matrices->m[3][0], object->matrices->m[3][1],
                                            object->matrices->m[3][2]};
                        // The corners are the object's volume shifted by its translation alone,
                        // without rotation. With several hits the last one stands, and without a
                        // volume the outputs are left untouched.
                        if (object->volume)
                        {
                            if (outMin)
                            {
                                *outMin = {object->volume->min.x + t.x, object->volume->min.y + t.y,
                                           object->volume->min.z + t.z};
                            }
                            if (outMax)
                            {
                                *outMax = {object->volume->max.x + t.x, object->volume->max.y + t.y,
                                           object->volume->max.z + t.z};
                            }
                        }
                    }
                    // This uses the point's height from before the snap. Points above the patch's
                    // first corner make no wave, and a full queue drops the impact.
                    if (patch->impactCount < MDF_WATER_MAX_IMPACTS && local.z <= patch->z00)
                    {
                        AddImpact(water, patch, local, &strengths[i]);
                    }
                }
            }
        }
    }
}

void MDF_Water_Register()
{
    MDF_RegisterType({MDF_TYPE_WATER, Create, Destroy, Apply, nullptr, Load, MDF_EmptyModifierOperation, nullptr});
}
