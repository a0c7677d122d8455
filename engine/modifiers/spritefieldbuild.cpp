/*
 * Turns a sprite field record into triangles in two steps that must run in order.
 * MDF_SpriteField_Generate sizes the arrays once, then fills the elements (base, direction, size)
 * by the record's mode; MDF_SpriteField_BuildGeometry makes one camera-facing card per element,
 * plus optional base quads, and fills in the counts for drawing. Every count is held within the
 * capacities fixed at the first sizing, because flags and counts may change later. Fields with the
 * shared look also pass noise values to each other through a cache that lasts one display frame.
 */
#include "engine/modifiers/spritefieldbuild.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/display/geometrybones.h"
#include "engine/modifiers/noise.h"
#include "engine/modifiers/spritefield.h"
#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kLeastSize = 0.0001f;
constexpr std::uint32_t kPlacementPoints = 7;
// A disk scans at most this many rows and columns: its elements are capped far below anyway.
constexpr std::int64_t kDiskSide = 65536;
constexpr int kCache = 64;
// In vertex order: the first coordinate runs from root (0) to tip (1), the second from one side of
// the card to the other.
constexpr float kUv[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};

// Noise shared by the fields with the shared look, filled by the first of them in a display frame.
struct NoiseCache
{
    float baseU[kCache], baseV[kCache], size[kCache], tipU[kCache], tipV[kCache];
    float opacity[kCache], width[kCache];
    std::uint32_t frame;
    bool filled;
};
NoiseCache g_cache;

std::uint32_t DisplayFrame()
{
    return DISP_CurrentContext ? DISP_CurrentContext->frameCounter : 0;
}

// How a build uses the shared cache: read it (filled this frame) or write it (stale), or neither.
struct CacheUse
{
    bool read;
    bool write;
};

CacheUse CacheUseOf(const MDF_SpriteFieldData* data)
{
    if (!(data->flags & MDF_SF_SHARED_LOOK))
    {
        return {false, false};
    }
    // Generate and BuildGeometry each ask this for themselves. The frame is marked only at the end
    // of BuildGeometry, so the first field of a frame writes in both steps and the later ones read
    // in both.
    const bool fresh = g_cache.filled && g_cache.frame == DisplayFrame();
    return {fresh, !fresh};
}

template <typename F> float Cached(CacheUse use, float* table, std::uint64_t index, F compute)
{
    // Elements 64 apart share a slot: 6 and 70 both use slot 6. The field that writes still uses
    // each value it computed; a field that reads gets the last one written there, and its compute
    // is not called.
    float* slot = &table[index % kCache];
    if (use.read)
    {
        return *slot;
    }
    const float value = compute();
    if (use.write)
    {
        *slot = value;
    }
    return value;
}

// The cap that keeps the last vertex index within 16 bits.
std::uint32_t CardCap(std::uint32_t flags)
{
    // Each cap gives exactly 65536 vertices, so the last index is 65535: 16384 cards of 4, 8192
    // cards with 4 more each for a base, or 16383 cards and one base.
    if (!(flags & MDF_SF_BASE_QUADS))
    {
        return MDF_SPRITE_FIELD_MAX_CARDS;
    }
    return (flags & MDF_SF_ONE_BASE) ? MDF_SPRITE_FIELD_MAX_CARDS_WITH_ONE_BASE : MDF_SPRITE_FIELD_MAX_CARDS_WITH_BASES;
}

// Vertices and triangles of n cards with the flags' base quads.
std::uint64_t VerticesFor(std::uint64_t n, std::uint32_t flags)
{
    if (!(flags & MDF_SF_BASE_QUADS))
    {
        return 4 * n;
    }
    // Ten cards take 40 vertices without bases, 44 with one base and 80 with a base each.
    return (flags & MDF_SF_ONE_BASE) ? 4 * n + 4 : 8 * n;
}

std::uint64_t FacesFor(std::uint64_t n, std::uint32_t flags)
{
    // Each element's faces end with one extra face.
    return VerticesFor(n, flags) / 2 + 2;
}

std::int64_t NonNegative(std::int32_t count)
{
    return count < 0 ? 0 : count;
}

std::int64_t DiskSide(std::int32_t count)
{
    // The bound keeps the scan loops and the row and column products small for any count in the
    // record.
    return std::min<std::int64_t>(NonNegative(count), kDiskSide);
}

float DiskCoordinate(std::int64_t i, std::int64_t n)
{
    // One row or column: its single cell lies at the middle.
    return n == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(n - 1);
}

bool InDisk(float u, float v)
{
    // A circle of radius 0.5 around the middle, rim included. Of 3 by 3 cells, at 0, 0.5 and 1,
    // the four corners fall out and five remain.
    return (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) <= 0.25f;
}

std::uint64_t DiskCells(std::int64_t rows, std::int64_t columns, std::uint64_t limit)
{
    // Counts what Disk() will place, with the same test and scan, and stops at the limit so that a
    // huge disk does not cost a full scan.
    std::uint64_t n = 0;
    for (std::int64_t r = 0; r < rows && n < limit; ++r)
    {
        for (std::int64_t c = 0; c < columns && n < limit; ++c)
        {
            n += InDisk(DiskCoordinate(r, rows), DiskCoordinate(c, columns)) ? 1 : 0;
        }
    }
    return n;
}

// The elements the mode asks for, in 64 bits.
std::uint64_t WantedElements(const MDF_SpriteFieldData* data)
{
    const std::int64_t a = NonNegative(data->countA);
    const std::int64_t b = NonNegative(data->countB);
    switch (data->mode)
    {
    case MDF_SF_GRID:
        return static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b);
    case MDF_SF_SCATTER:
        return static_cast<std::uint64_t>(b);
    case MDF_SF_DISK:
        // One more than the largest cap is enough for SizeArrays to notice that the disk is too
        // big; the number it logs is then not the full count.
        return DiskCells(DiskSide(data->countA), DiskSide(data->countB), MDF_SPRITE_FIELD_MAX_CARDS + 1);
    case MDF_SF_CHECKERBOARD:
        // Rounded up because the first row starts with a filled cell: 3 by 3 gives 2 + 1 + 2 = 5.
        return (static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b) + 1) / 2;
    case MDF_SF_LIST:
    case MDF_SF_SKINNED:
        return data->storedCount;
    default:
        return 0;
    }
}

template <typename T> T* Alloc(std::uint64_t count)
{
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(T);
    void* p = MEM_GetDefaultAllocator()->MallocOrThrow(bytes);
    std::memset(p, 0, bytes);
    return static_cast<T*>(p);
}

// The first build with elements: the capacity, then every array for it.
void SizeArrays(MDF_SpriteFieldData* data, std::uint64_t wanted)
{
    // The flags of this moment decide the sizes; Limit() deals with flags that change afterwards.
    const std::uint32_t cap = CardCap(data->flags);
    if (wanted > cap)
    {
        DISP_LogPrintf("Sprite field of %llu elements: only %u are built\n", static_cast<unsigned long long>(wanted),
                       cap);
    }
    const auto capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, cap));
    // Stored and skinned records bring their elements from loading, and those must be kept; the
    // other modes get an empty array here.
    if (!data->elements)
    {
        data->elements = Alloc<MDF_SpriteElement>(capacity);
    }
    data->capacity = capacity;
    data->vertexCapacity = static_cast<std::uint32_t>(VerticesFor(capacity, data->flags));
    data->faceCapacity = static_cast<std::uint32_t>(FacesFor(capacity, data->flags));
    data->vertices = Alloc<MATH_Vector>(data->vertexCapacity);
    data->colours = Alloc<std::uint32_t>(data->vertexCapacity);
    data->triangles = Alloc<DISP_Face>(data->faceCapacity);
    std::memcpy(data->uv, kUv, sizeof kUv);
    data->geometry = {};
    // The geometry points at arrays of this record and at its own uv and parts, so it is valid
    // only for the record at this address. A copied record has to come through here again.
    data->geometry.header.type = &DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY];
    data->geometry.positions = data->vertices;
    data->geometry.coordinateCount = 4;
    data->geometry.coordinates = &data->uv[0][0];
    data->geometry.elements = data->parts;
    data->parts[0] = {};
    data->parts[1] = {};
    data->parts[1].materialNumber = 1;
    // Sized once, whether or not this build finds elements to build.
    data->rebuild = 0;
}

// The cards the arrays can hold with the current flags (natives may have changed them since the arrays
// were sized). The triangles were sized with the vertices, so the vertices decide.
std::uint32_t Limit(const MDF_SpriteFieldData* data)
{
    const bool bases = data->flags & MDF_SF_BASE_QUADS;
    const bool one = data->flags & MDF_SF_ONE_BASE;
    const std::uint32_t perCard = bases && !one ? 8 : 4;
    const std::uint32_t extra = bases && one ? 4 : 0;
    // Arrays sized for 10 plain cards hold 40 vertices: with a base for each card switched on, 5
    // cards fit, and with one base (40 - 4) / 4 = 9. When the bases are switched off instead, more
    // would fit, but capacity still limits the count to the elements there are.
    const std::uint32_t fit = data->vertexCapacity >= extra ? (data->vertexCapacity - extra) / perCard : 0;
    return std::min(data->capacity, fit);
}

// A point of the placement parallelogram: o = 0 the base (points 0 to 2), o = 4 the tip (points 4 to 6).
MATH_Vector Lerp3(const MATH_Vector* g, int o, float u, float v)
{
    // Point o is the corner, o + 1 and o + 2 end its two sides; u and v outside 0 to 1 go past the
    // sides, as swayed values may.
    return {g[o].x + (g[o + 1].x - g[o].x) * u + (g[o + 2].x - g[o].x) * v,
            g[o].y + (g[o + 1].y - g[o].y) * u + (g[o + 2].y - g[o].y) * v,
            g[o].z + (g[o + 1].z - g[o].z) * u + (g[o + 2].z - g[o].z) * v};
}

// u and v place the base, ut and vt the tip. The cache index is the cell's number in its pattern,
// which can differ from the element's index because skipped cells count.
struct Cell
{
    float u, v, ut, vt;
    std::uint64_t cacheIndex;
};

// Sway and size noise, then the element on the parallelogram.
void PlaceElement(const MDF_SpriteFieldData* data, const MATH_Vector* g, Cell cell, float t, CacheUse use,
                  MDF_SpriteElement* element)
{
    const float* p = data->params;
    const std::uint32_t flags = data->flags;
    const auto sway =
        [&](float amplitude, float frequency, bool moves, float* u, float* v, float* tableU, float* tableV)
    {
        if (amplitude == 0.0f)
        {
            return;
        }
        // Without the moving flag the time is replaced by 1, so the noise depends on the position
        // alone and stays the same from frame to frame.
        const float k = moves ? t : 1.0f;
        // Both sample points are taken before u changes, so the noise for v does not depend on the
        // sway just added to u.
        const float qx = frequency * *u * k;
        const float qy = frequency * *v * k;
        *u += amplitude * Cached(use, tableU, cell.cacheIndex, [&] { return MDF_GradientNoise2D(qx, qy); });
        *v += amplitude * Cached(use, tableV, cell.cacheIndex, [&] { return MDF_GradientNoise2D(qx, qx); });
    };
    sway(p[MDF_SFP_BASE_SWAY], p[MDF_SFP_BASE_SWAY_FREQUENCY], flags & MDF_SF_BASE_SWAY_MOVES, &cell.u, &cell.v,
         g_cache.baseU, g_cache.baseV);
    sway(p[MDF_SFP_TIP_SWAY], p[MDF_SFP_TIP_SWAY_FREQUENCY], flags & MDF_SF_TIP_SWAY_MOVES, &cell.ut, &cell.vt,
         g_cache.tipU, g_cache.tipV);
    float size = p[MDF_SFP_SIZE];
    if (p[MDF_SFP_SIZE_NOISE] != 0.0f)
    {
        const bool moves = flags & MDF_SF_SIZE_MOVES;
        const float k = moves ? t : 1.0f;
        const float f = p[MDF_SFP_SIZE_FREQUENCY];
        // Sampled at the base after its sway, so size and place move together.
        const float z = Cached(use, g_cache.size, cell.cacheIndex,
                               [&] { return MDF_GradientNoise2D(f * cell.u * k, f * cell.v * k); });
        // Still noise is used without its sign, so a positive amplitude only enlarges; moving
        // noise goes both ways and the size stops at 0.
        size = std::max(0.0f, size + p[MDF_SFP_SIZE_NOISE] * (moves ? z : std::fabs(z)));
    }
    element->base = Lerp3(g, 0, cell.u, cell.v);
    const MATH_Vector tip = Lerp3(g, 4, cell.ut, cell.vt);
    // Not normalised: the card later reaches base + direction * size, so size 1 ends exactly at
    // the tip point and 0.5 halfway.
    MATH_Vec3Sub(&element->direction, &tip, &element->base);
    element->size = size;
}

// Size noise of the stored and skinned elements.
void NoiseSize(const MDF_SpriteFieldData* data, MDF_SpriteElement* element, std::int64_t index, float t)
{
    const float* p = data->params;
    if (p[MDF_SFP_SIZE_NOISE] == 0.0f)
    {
        return;
    }
    const bool moves = data->flags & MDF_SF_SIZE_MOVES;
    const float k = moves ? t : 1.0f;
    const float f = p[MDF_SFP_SIZE_FREQUENCY];
    // A negative index means a stored element, sampled by its position. A skinned one is sampled
    // by its number, which stays put while its base follows the bones.
    const float z = index < 0 ? MDF_GradientNoise2D(f * element->base.x * k, f * element->base.y * k)
                              : MATH_GradientNoise1(static_cast<float>(index + 1) * (f + 0.32412f) * k);
    // Adds to the size already there, so the caller must set the plain size first; otherwise the
    // noise would pile up from build to build.
    element->size = std::max(0.0f, element->size + p[MDF_SFP_SIZE_NOISE] * (moves ? z : std::fabs(z)));
}

std::uint32_t Grid(MDF_SpriteFieldData* data, const MATH_Vector* g, std::uint32_t limit, float t, bool checker)
{
    const std::int64_t rows = NonNegative(data->countA);
    const std::int64_t columns = NonNegative(data->countB);
    const CacheUse use = CacheUseOf(data);
    std::uint32_t n = 0;
    if (rows == 0 || columns == 0)
    {
        return 0;
    }
    for (std::int64_t r = 0; r < rows && n < limit; ++r)
    {
        // On a checkerboard odd rows start at column 1 and every second cell is taken, which
        // matches the count in WantedElements.
        for (std::int64_t c = checker ? (r & 1) : 0; c < columns && n < limit; c += checker ? 2 : 1)
        {
            // The cells lie inside the parallelogram and never on its edge: three rows sit at
            // 0.25, 0.5 and 0.75.
            const float u = static_cast<float>(r + 1) / static_cast<float>(rows + 1);
            const float v = static_cast<float>(c + 1) / static_cast<float>(columns + 1);
            const auto index = static_cast<std::uint64_t>(r * columns + c);
            PlaceElement(data, g, {u, v, u, v, index}, t, use, &data->elements[n++]);
        }
    }
    return n;
}

std::uint32_t Scatter(MDF_SpriteFieldData* data, const MATH_Vector* g, std::uint32_t limit, float t)
{
    // The limit is applied to the live countB, so a count raised after the first build cannot run
    // past the elements.
    const auto count = static_cast<std::uint32_t>(std::min<std::int64_t>(NonNegative(data->countB), limit));
    const float s = static_cast<float>(data->countA);
    const CacheUse use = CacheUseOf(data);
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const float fk = static_cast<float>(k);
        // The positions are noise of the element number k and countA, not random draws: each build
        // finds element k at the same place, and another countA gives another scatter. Base and
        // tip use different offsets, so the cards lean in different directions.
        const float u = MDF_GradientNoise2D(0.031416f * s, 0.888f * fk + 0.01f) + 0.5f;
        const float v = MDF_GradientNoise2D(0.12345f * fk + 0.01f, 0.00666f * s) + 0.5f;
        const float ut = MDF_GradientNoise2D(0.031416f * s, 0.0846f * fk + 0.51f) + 0.5f;
        const float vt = MDF_GradientNoise2D(0.21354234f * fk + 0.51f, 0.00666f * s) + 0.5f;
        PlaceElement(data, g, {u, v, ut, vt, k}, t, use, &data->elements[k]);
    }
    return count;
}

std::uint32_t Disk(MDF_SpriteFieldData* data, const MATH_Vector* g, std::uint32_t limit, float t)
{
    const std::int64_t rows = DiskSide(data->countA);
    const std::int64_t columns = DiskSide(data->countB);
    const CacheUse use = CacheUseOf(data);
    std::uint32_t n = 0;
    for (std::int64_t r = 0; r < rows && n < limit; ++r)
    {
        for (std::int64_t c = 0; c < columns && n < limit; ++c)
        {
            const float u = DiskCoordinate(r, rows);
            const float v = DiskCoordinate(c, columns);
            if (InDisk(u, v))
            {
                // Numbered by cell, not by n, so leaving out the cells beyond the rim does not
                // shift the cache slots of the others.
                const auto index = static_cast<std::uint64_t>(r * columns + c);
                PlaceElement(data, g, {u, v, u, v, index}, t, use, &data->elements[n++]);
            }
        }
    }
    return n;
}

// The world position of bone i of the drawn object's bone table; false when it has no such bone.
bool BonePosition(const OBJ_GameObject* object, std::uint32_t i, MATH_Vector* out)
{
    // The result is in world space along each path below: a linked object's own matrix already is,
    // while a bone matrix gives a point local to the object and goes through the object's matrix.
    const OBJ_BoneArray* bones = object && object->base ? object->base->bones : nullptr;
    if (!bones || !bones->entries || i >= bones->count)
    {
        return false;
    }
    if (object->identityFlags & OBJ_ID_BONE_LINKS)
    {
        const OBJ_BoneLink& link = static_cast<const OBJ_BoneLink*>(bones->entries)[i];
        if (link.owner)
        {
            *out = {link.owner->matrices[0].m[3][0], link.owner->matrices[0].m[3][1], link.owner->matrices[0].m[3][2]};
            return true;
        }
        if (!link.matrix)
        {
            return false;
        }
        const MATH_Vector local{link.matrix->m[3][0], link.matrix->m[3][1], link.matrix->m[3][2]};
        MATH_TransformPoint(out, &object->matrices[0], &local);
        return true;
    }
    const MATH_Matrix& m = static_cast<const MATH_Matrix*>(bones->entries)[i];
    const MATH_Vector local{m.m[3][0], m.m[3][1], m.m[3][2]};
    MATH_TransformPoint(out, &object->matrices[0], &local);
    return true;
}

std::uint32_t Skinned(MDF_SpriteFieldData* data, DISP_GraphicObject* graphicObject, const DISP_Geometry* geometry,
                      OBJ_GameObject* owner, std::uint32_t limit, float t)
{
    const std::uint32_t options = static_cast<std::uint32_t>(data->countB) & 0xFFFF;
    const std::uint32_t count = std::min({data->elementCount, data->storedCount, limit});
    // Without options 1 and 2 there is no reference to aim away from, and the geometry must then
    // have normals for the field to be built.
    if (count == 0 || !data->skin || !geometry || !geometry->skin || (!(options & 0x3) && !geometry->normals))
    {
        return 0;
    }
    if (DISP_GraphicObjectTypeIndex(graphicObject) == DISP_TYPE_ELEMENT_SET)
    {
        return 0;
    }
    // The object being drawn supplies the bones and matrices when the display context names one;
    // the owner stands in otherwise.
    OBJ_GameObject* drawn =
        DISP_CurrentContext && DISP_CurrentContext->currentObject ? DISP_CurrentContext->currentObject : owner;
    MATH_Matrix skin[MDF_SPRITE_FIELD_SKIN_MATRICES];
    for (MATH_Matrix& m : skin)
    {
        // A bone for which no matrix gets written below then leaves its points where they are.
        m = MATH_IdentityMatrix;
    }
    DISP_Geometry_BoneMatrices(drawn, geometry, skin, MDF_SPRITE_FIELD_SKIN_MATRICES);
    MATH_Vector reference = MATH_ZeroVector;
    MATH_Vector world;
    bool found = false;
    // Option 1 (a bone) goes before option 2 (the reference object). If neither yields a point,
    // the reference stays at the origin and the cards point away from there.
    if (options & 0x1)
    {
        found = BonePosition(drawn, static_cast<std::uint32_t>(data->countB) >> 16, &world);
    }
    else if ((options & 0x2) && data->reference)
    {
        world = {data->reference->matrices[0].m[3][0], data->reference->matrices[0].m[3][1],
                 data->reference->matrices[0].m[3][2]};
        found = true;
    }
    if (found)
    {
        if (data->flags & MDF_SF_EYE_RELATIVE)
        {
            reference = world;
        }
        else
        {
            // The bases are in the drawn object's space, so the world point is brought there
            // before the directions are taken.
            MATH_InverseTransformPoint(&reference, &drawn->matrices[0], &world);
        }
    }
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const MDF_SpriteSkinRecord& record = data->skin[k];
        MDF_SpriteElement& element = data->elements[k];
        element.base = MATH_ZeroVector;
        for (int i = 0; i < 4; ++i)
        {
            // The skin holds 60 matrices: a bone past them is left out with its weight.
            if (record.weights[i] == 0 || record.bones[i] >= MDF_SPRITE_FIELD_SKIN_MATRICES)
            {
                continue;
            }
            MATH_Vector p;
            MATH_TransformPoint(&p, &skin[record.bones[i]], &record.position);
            // The weights are bytes: 153 and 102 count as 0.6 and 0.4. The sum is not rescaled
            // when a bone is left out.
            MATH_Vec3AddScaled(&element.base, &element.base, &p, static_cast<float>(record.weights[i]) / 255.0f);
        }
        // Each card points away from the reference through its base, with length 1, so here its
        // height equals the size.
        MATH_Vec3Sub(&element.direction, &element.base, &reference);
        MATH_Vec3Normalize(&element.direction);
        element.size = data->params[MDF_SFP_SIZE];
        NoiseSize(data, &element, k + 1, t);
    }
    return count;
}

std::uint32_t Stored(MDF_SpriteFieldData* data, std::uint32_t limit, float t)
{
    const std::uint32_t count = std::min(data->elementCount, limit);
    for (std::uint32_t k = 0; k < count; ++k)
    {
        // Set afresh at each build, since NoiseSize adds to it.
        data->elements[k].size = data->params[MDF_SFP_SIZE];
        NoiseSize(data, &data->elements[k], -1, t);
    }
    return count;
}

void Surface(MDF_SpriteFieldData* data, const MATH_Vector* g)
{
    MATH_Vec3Sub(&data->axis1, &g[1], &g[0]);
    MATH_Vec3Sub(&data->axis2, &g[2], &g[0]);
    // The base quads take their plane from the first three points of the geometry: the axes spread
    // the corners and the normal serves the shading. Without usable points the axes of an earlier
    // build stay.
    MATH_Vec3Cross(&data->normal, &data->axis1, &data->axis2);
    MATH_Vec3Normalize(&data->normal);
    MATH_Vec3Normalize(&data->axis1);
    MATH_Vec3Normalize(&data->axis2);
}
} // namespace

bool MDF_SpriteField_Generate(MDF_SpriteFieldData* data, DISP_GraphicObject* graphicObject, OBJ_GameObject* owner,
                              float clock)
{
    // Written as a negated test so that a NaN size is turned away as well. Leaving this early
    // keeps the arrays and the rebuild mark untouched.
    if (!(data->params[MDF_SFP_SIZE] > kLeastSize))
    {
        return false;
    }
    const DISP_Geometry* geometry = DISP_GraphicObjectTypeIndex(graphicObject) == DISP_TYPE_GEOMETRY
                                        ? reinterpret_cast<const DISP_Geometry*>(graphicObject)
                                        : nullptr;
    const MATH_Vector* g =
        geometry && geometry->positions && geometry->vertexCount >= kPlacementPoints ? geometry->positions : nullptr;
    const std::uint32_t mode = data->mode;
    const bool placed =
        mode == MDF_SF_GRID || mode == MDF_SF_SCATTER || mode == MDF_SF_DISK || mode == MDF_SF_CHECKERBOARD;
    if (mode == MDF_SF_SKINNED)
    {
        // Has to come before SizeArrays and Limit, which read this flag to decide how many
        // vertices a card needs.
        data->flags &= ~MDF_SF_BASE_QUADS;
    }
    // Placement reads points 0 to 6: a smaller geometry gives an empty field.
    if (placed && !g)
    {
        data->elementCount = 0;
        return false;
    }
    if ((data->flags & MDF_SF_BASE_QUADS) && g)
    {
        Surface(data, g);
    }
    // Read before SizeArrays clears the mark, because the disk below needs to know whether this is
    // the first build.
    const bool first = data->rebuild;
    if (first)
    {
        const std::uint64_t wanted = WantedElements(data);
        // The mark stays set, so a field whose counts are 0 now is sized when a later build finds
        // some.
        if (wanted == 0)
        {
            data->elementCount = 0;
            return false;
        }
        SizeArrays(data, wanted);
    }
    const std::uint32_t limit = Limit(data);
    std::uint32_t count = 0;
    switch (mode)
    {
    case MDF_SF_GRID:
        count = Grid(data, g, limit, clock, false);
        break;
    case MDF_SF_CHECKERBOARD:
        count = Grid(data, g, limit, clock, true);
        break;
    case MDF_SF_SCATTER:
        count = Scatter(data, g, limit, clock);
        break;
    case MDF_SF_DISK:
        // A disk is placed once and then kept, which spares the scan; its sway and size noise
        // therefore stand still after the first build.
        count = first ? Disk(data, g, limit, clock) : std::min(data->elementCount, limit);
        break;
    case MDF_SF_LIST:
        count = Stored(data, limit, clock);
        break;
    case MDF_SF_SKINNED:
        count = Skinned(data, graphicObject, geometry, owner, limit, clock);
        break;
    default:
        break;
    }
    data->elementCount = count;
    return count > 0 && data->elements;
}

namespace
{
MATH_Vector Along(const MATH_Vector& p, const MATH_Vector& d, float k)
{
    return {p.x + d.x * k, p.y + d.y * k, p.z + d.z * k};
}

// normalise((eye - p) x d), zero when the cross product is.
MATH_Vector Side(const MATH_Vector& eye, const MATH_Vector& p, const MATH_Vector& d)
{
    MATH_Vector towards;
    MATH_Vec3Sub(&towards, &eye, &p);
    MATH_Vector side;
    MATH_Vec3Cross(&side, &towards, &d);
    MATH_Vec3Normalize(&side);
    return side;
}

// Two triangles over four vertices from first: (0, 1, 2) and (1, 2, 3), coordinates likewise.
void Quad(DISP_Face* faces, std::uint32_t first)
{
    // The cast to 16 bits loses nothing as long as the card caps hold.
    const auto v = [first](std::uint32_t i) { return static_cast<std::uint16_t>(first + i); };
    faces[0] = {{v(0), v(1), v(2)}, {0, 1, 2}, 0};
    faces[1] = {{v(1), v(2), v(3)}, {1, 2, 3}, 0};
}

// A colour with only its alpha scaled and its RGB halved (the shared look).
std::uint32_t SharedLookColour(std::uint32_t colour, float m)
{
    // The mask drops the bit that the shift carries from one channel into the next. With m = 0.5,
    // 0x80FF4020 becomes 0x407F2010. m must not exceed 1, or the alpha would outgrow its byte; the
    // caller clamps it.
    const auto alpha = static_cast<std::uint32_t>(static_cast<float>(colour >> 24) * m);
    return alpha << 24 | ((colour >> 1) & 0x7F7F7F);
}

struct Eye
{
    MATH_Vector position;
    MATH_Vector axis1;
    MATH_Vector axis2;
};

void BaseQuad(MDF_SpriteFieldData* data, const Eye& eye, const MATH_Vector& p, float z, std::uint32_t vertex,
              DISP_Face* faces)
{
    // Uses the plain opacity: the noise and the edge fade of the card do not reach its base.
    std::uint32_t colour = DISP_ColorScale(data->baseColour, data->params[MDF_SFP_OPACITY]);
    if (data->flags & MDF_SF_BASE_SHADED)
    {
        MATH_Vector view;
        MATH_Vec3Sub(&view, &eye.position, &p);
        MATH_Vec3Normalize(&view);
        colour = DISP_ColorScale(colour, MATH_Vec3Dot(&view, &data->normal));
    }
    const float width = data->params[MDF_SFP_WIDTH];
    // Half the extent along each axis: width 0.1 without noise gives a quad 0.2 wide each way.
    const float q = (data->flags & MDF_SF_BASE_PLAIN_WIDTH) ? width : width + z;
    // The corner order fits Quad(), whose two triangles share the edge between corners 1 and 2.
    const float signs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        const MATH_Vector a = Along(p, eye.axis1, signs[i][0] * q);
        data->vertices[vertex + i] = Along(a, eye.axis2, signs[i][1] * q);
        data->colours[vertex + i] = colour;
    }
    Quad(faces, vertex);
}

Eye EyeOf(const MDF_SpriteFieldData* data, const OBJ_GameObject* owner)
{
    const DISP_DisplayContext* context = DISP_CurrentContext;
    const MATH_Matrix* view = context && context->stack.top ? context->stack.top : &MATH_IdentityMatrix;
    MATH_Matrix e;
    // The inverse of the view matrix holds the eye's position in row 3 and the camera's axes in
    // rows 0 and 1, which are read below.
    MATH_MatrixInvert(&e, view);
    if (data->flags & MDF_SF_EYE_RELATIVE)
    {
        const OBJ_GameObject* drawn = context && context->currentObject ? context->currentObject : owner;
        if (drawn)
        {
            MATH_Matrix relative;
            MATH_MatrixMul(&relative, &e, &drawn->matrices[0]);
            e = relative;
        }
    }
    Eye eye{{e.m[3][0], e.m[3][1], e.m[3][2]}, data->axis1, data->axis2};
    if (data->flags & MDF_SF_BASE_FACES_CAMERA)
    {
        // The camera's own axes replace those of the surface, which turns the base quads towards
        // the viewer.
        eye.axis1 = {e.m[0][0], e.m[0][1], e.m[0][2]};
        eye.axis2 = {e.m[1][0], e.m[1][1], e.m[1][2]};
        MATH_Vec3Normalize(&eye.axis1);
        MATH_Vec3Normalize(&eye.axis2);
    }
    return eye;
}

float Clamp01(float m)
{
    // A NaN opacity becomes 0: nothing non-finite reaches a colour.
    return m > 0.0f ? (m < 1.0f ? m : 1.0f) : 0.0f;
}
} // namespace

void MDF_SpriteField_BuildGeometry(MDF_SpriteFieldData* data, OBJ_GameObject* owner, float clock)
{
    const std::uint32_t n = data->elementCount;
    const std::uint32_t flags = data->flags;
    const float* p = data->params;
    const CacheUse use = CacheUseOf(data);
    const Eye eye = EyeOf(data, owner);
    const bool bases = flags & MDF_SF_BASE_QUADS;
    const bool oneBase = bases && (flags & MDF_SF_ONE_BASE);
    DISP_Face* cardFaces = data->triangles;
    // One face is left between the two runs for the closing face of the cards. Three cards with a
    // base each: card faces 0 to 5, closing face 6, base faces 7 to 12, closing face 13, which is
    // the 14 that FacesFor gives.
    DISP_Face* baseFaces = data->triangles + 2 * n + 1;
    for (std::uint32_t k = 0; k < n; ++k)
    {
        const MDF_SpriteElement& element = data->elements[k];
        const MATH_Vector& b = element.base;
        const MATH_Vector& d = element.direction;
        float m = p[MDF_SFP_OPACITY];
        if (p[MDF_SFP_OPACITY_NOISE] != 0.0f)
        {
            const float f = p[MDF_SFP_OPACITY_FREQUENCY] * ((flags & MDF_SF_OPACITY_MOVES) ? clock : 1.0f);
            m += p[MDF_SFP_OPACITY_NOISE] *
                 Cached(use, g_cache.opacity, k, [&] { return MDF_GradientNoise2D(f * b.x, f * b.y); });
        }
        const MATH_Vector w = Side(eye.position, b, d);
        if (flags & MDF_SF_EDGE_FADE)
        {
            MATH_Vector h;
            MATH_Vec3Sub(&h, &eye.position, &b);
            MATH_Vec3Normalize(&h);
            const float g = MATH_Vec3Dot(&h, &d);
            if (flags & MDF_SF_SHARED_LOOK)
            {
                // Cards seen more along their length fade: up to g = 0.5 nothing changes, and at g
                // = 1 a quarter of the opacity is left.
                if (g * g > 0.25f)
                {
                    m *= 1.0f - (g * g - 0.25f);
                }
            }
            else if (g - 0.998f > 0.0f)
            {
                // Fades only in the last stretch before the view runs along the card: 0.999 leaves
                // half, 1 leaves nothing. A larger g gives a negative value, which Clamp01 turns
                // into 0.
                m *= 1.0f - (g - 0.998f) * 500.0f;
            }
        }
        m = Clamp01(m);
        const std::uint32_t root =
            (flags & MDF_SF_SHARED_LOOK) ? SharedLookColour(data->rootColour, m) : DISP_ColorScale(data->rootColour, m);
        const std::uint32_t tip =
            (flags & MDF_SF_SHARED_LOOK) ? SharedLookColour(data->tipColour, m) : DISP_ColorScale(data->tipColour, m);
        float z = 0.0f;
        if (p[MDF_SFP_WIDTH_NOISE] != 0.0f)
        {
            const float f = p[MDF_SFP_WIDTH_FREQUENCY] * ((flags & MDF_SF_WIDTH_MOVES) ? clock : 1.0f);
            z = p[MDF_SFP_WIDTH_NOISE] *
                Cached(use, g_cache.width, k, [&] { return MDF_GradientNoise2D(f * b.x, f * b.y); });
        }
        const float half = p[MDF_SFP_WIDTH] + z;
        if (bases && !oneBase)
        {
            // The base vertices start after those of all the cards, at 4 * n, so the cards'
            // indices are the same with or without bases.
            BaseQuad(data, eye, b, z, 4 * n + 4 * k, &baseFaces[2 * k]);
        }
        const MATH_Vector t = Along(b, d, element.size);
        // The side is taken again at the tip, since the eye sees it from another angle; each end
        // of the card is turned to the eye separately.
        const MATH_Vector wt = Side(eye.position, t, d);
        MATH_Vector* v = &data->vertices[4 * k];
        v[0] = Along(b, w, -half);
        v[1] = Along(b, w, half);
        v[2] = Along(t, wt, -half);
        v[3] = Along(t, wt, half);
        std::uint32_t* c = &data->colours[4 * k];
        c[0] = c[1] = root;
        c[2] = c[3] = tip;
        Quad(&cardFaces[2 * k], 4 * k);
    }
    std::uint32_t baseCount = 0;
    if (oneBase)
    {
        // The single base lies at the origin of the geometry's space and gets no width noise.
        BaseQuad(data, eye, MATH_ZeroVector, 0.0f, 4 * n, baseFaces);
        baseCount = 1;
    }
    else if (bases)
    {
        baseCount = n;
    }
    // The closing faces carry 0xFFFFFFFF where the quads carry 0, and the face counts below leave
    // them out.
    cardFaces[2 * n] = {{0, 0, 0}, {0, 0, 0}, 0xFFFFFFFF};
    baseFaces[2 * baseCount] = {{0, 0, 0}, {0, 0, 0}, 0xFFFFFFFF};
    data->parts[0].faceCount = 2 * n;
    data->parts[0].faces = cardFaces;
    data->parts[1].faceCount = 2 * baseCount;
    data->parts[1].faces = baseFaces;
    data->geometry.elementCount = bases ? 2 : 1;
    // The counts follow this build's elements, not the capacity, so cards left in the arrays from
    // a fuller build are not drawn.
    data->geometry.vertexCount = 4 * n + 4 * baseCount;
    if (flags & MDF_SF_SHARED_LOOK)
    {
        // Marked only now that all the noise of this field is written; the shared-look fields
        // built after it in the same display frame read the tables.
        g_cache.frame = DisplayFrame();
        g_cache.filled = true;
    }
}
