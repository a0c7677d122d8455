/*
 * Turns the vertices of an object that lie close to a ripple surface into one stepped impulse in
 * that surface's height buffers, and advances the surfaces whenever the active list is updated.
 * The buffers are made on a surface's first successful update, so a disturbance before that is
 * dropped. A surface stays listed only through its drawn flag: each list update consumes the flag,
 * and a surface not marked again by the next update is unlinked.
 */
#include "engine/collision/ripple.h"

#include "engine/base/d3dxmath.h"
#include "engine/base/matrix.h"
#include "engine/display/displaycontext.h"
#include "engine/display/texture.h"
#include "engine/world/gameobject.h"
#include "engine/world/ripplesteps.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

COL_RippleSurface* COL_ActiveRippleSurfaces;

namespace
{
constexpr std::uint32_t kDisturbingObjects = 0x1 | 0x4;
constexpr std::uint32_t kScaledMatrix = 0x8;
// Compared with a squared distance, so a vertex counts within about 0.14 units of the plane, on
// either side.
constexpr float kPlaneDistanceSquared = 0.02f;
constexpr std::int16_t kImpulse = 256;

float Dot(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

MATH_Vector Scaled(const MATH_Vector& v, float k)
{
    return {v.x * k, v.y * k, v.z * k};
}

// (value mod size), never negative.
std::uint32_t Wrap(std::int64_t value, std::uint32_t size)
{
    // The remainder takes the sign of value: -1 with size 64 gives -1, then 63. size must not be
    // 0.
    const std::int64_t r = value % size;
    return static_cast<std::uint32_t>(r < 0 ? r + size : r);
}

// Squares of sizes 3, 5, 7 and 9 centred on (x, y): a pyramid of impulses, wrapping at the borders.
void Stamp(COL_RippleSurface* s, std::int64_t x, std::int64_t y)
{
    // The squares overlap, so the centre gains 4 * 256 = 1024 in current and the outermost ring
    // 256, while previous moves by the same amounts the other way.
    for (int h = 1; h <= 4; ++h)
    {
        for (int i = 0; i < 2 * h + 1; ++i)
        {
            for (int j = 0; j < 2 * h + 1; ++j)
            {
                const std::uint32_t column = Wrap(x - h + i, s->width);
                const std::uint32_t row = Wrap(y - h + j, s->height);
                const std::size_t at = static_cast<std::size_t>(row) * s->width + column;
                s->current[at] = static_cast<std::int16_t>(s->current[at] + kImpulse);
                s->previous[at] = static_cast<std::int16_t>(s->previous[at] - kImpulse);
            }
        }
    }
}

// Works in the object's space, where the vertices already are, so only the surface's origin and
// edges need transforming. The hits are averaged, so a call stamps at most once, at their mean
// position.
void Disturb(COL_RippleSurface* s, const MATH_Matrix& inverse, const MATH_Vector* vertices, std::uint32_t count)
{
    MATH_Vector p0, a, b;
    MATH_TransformPoint(&p0, &inverse, &s->origin);
    MATH_RotateVector(&a, &inverse, &s->firstEdge);
    MATH_RotateVector(&b, &inverse, &s->secondEdge);
    const MATH_Vector cross{b.y * a.z - b.z * a.y, b.z * a.x - b.x * a.z, b.x * a.y - b.y * a.x};
    MATH_Vector n;
    D3DXVec3Normalize(&n, &cross);
    const float aa = Dot(a, a), bb = Dot(b, b);
    if (aa == 0.0f || bb == 0.0f)
    {
        return;
    }
    // Dividing by the squared length turns a dot product into the fraction along the edge: 1 unit
    // along an edge of length 4 gives 4 / 16 = 0.25.
    const MATH_Vector a1 = Scaled(a, 1.0f / aa), b1 = Scaled(b, 1.0f / bb);
    float sumS = 0.0f, sumT = 0.0f;
    std::uint32_t counted = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const MATH_Vector d{vertices[i].x - p0.x, vertices[i].y - p0.y, vertices[i].z - p0.z};
        const float off = Dot(n, d);
        // The negated comparison rejects a NaN distance as well.
        if (!(off * off < kPlaneDistanceSquared))
        {
            continue;
        }
        const float sv = Dot(d, a1), tv = Dot(d, b1);
        if (sv > 0.0f && sv < 1.0f && tv > 0.0f && tv < 1.0f)
        {
            sumS += sv;
            sumT += tv;
            ++counted;
        }
    }
    if (!counted)
    {
        return;
    }
    const auto x = static_cast<std::int64_t>(static_cast<float>(s->width) * (sumS / static_cast<float>(counted)));
    const auto y = static_cast<std::int64_t>(static_cast<float>(s->height) * (sumT / static_cast<float>(counted)));
    Stamp(s, x, y);
}
} // namespace

void COL_DisturbRippleSurfaces(OBJ_GameObject* object, std::uint32_t vertexCount)
{
    if (!(object->identityFlags & kDisturbingObjects) || !DISP_CurrentContext)
    {
        return;
    }
    const MATH_Matrix& matrix = object->matrices[0];
    MATH_Matrix inverse;
    bool inverted = false;
    for (COL_RippleSurface* s = COL_ActiveRippleSurfaces; s; s = s->next)
    {
        // Skips the object's own surface and surfaces whose buffers do not exist yet; the size
        // checks also keep Wrap from dividing by 0.
        if (s->owner == object || !s->current || !s->width || !s->height || (matrix.flags & kScaledMatrix))
        {
            continue;
        }
        if (!inverted)
        {
            MATH_MatrixInvert(&inverse, &matrix);
            inverted = true;
        }
        Disturb(s, inverse, DISP_CurrentContext->currentVertices, vertexCount);
    }
}

void COL_UpdateActiveRippleSurfaces()
{
    // link is the pointer that leads to s, so removing the head needs no special case.
    COL_RippleSurface** link = &COL_ActiveRippleSurfaces;
    while (COL_RippleSurface* s = *link)
    {
        if (s->flags & COL_RIPPLE_DRAWN)
        {
            COL_UpdateRippleSurface(s);
            s->flags = (s->flags & ~COL_RIPPLE_DRAWN) | COL_RIPPLE_UPDATED;
            link = &s->next;
        }
        else
        {
            // Only the list entry goes: the surface keeps its buffers and their contents.
            s->flags &= ~COL_RIPPLE_LISTED;
            *link = s->next;
        }
    }
}

void COL_UpdateRippleSurface(COL_RippleSurface* s)
{
    if (!(s->flags & COL_RIPPLE_SIMULATED))
    {
        return;
    }
    if (!s->current)
    {
        const TEX_Texture* texture = TEX_GetTexture(s->texture);
        const std::int32_t width = texture ? texture->wordA : 0, height = texture ? texture->wordB : 0;
        // With current still null, the next update tries again.
        if (width <= 0 || height <= 0 || width > static_cast<std::int32_t>(COL_RIPPLE_MAX_SIDE) ||
            height > static_cast<std::int32_t>(COL_RIPPLE_MAX_SIDE))
        {
            return;
        }
        s->width = static_cast<std::uint32_t>(width);
        s->height = static_cast<std::uint32_t>(height);
        const std::size_t texels = static_cast<std::size_t>(s->width) * s->height;
        // One block holds both height buffers and the byte map, 2 + 2 + 1 bytes per texel: for 64
        // x 64, previous starts at 8192 and bytes at 16384 of 20480. Only current points at the
        // start of the allocation, so the other two must not be freed on their own.
        auto* block = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(texels * 5));
        std::memset(block, 0, texels * 5);
        s->current = reinterpret_cast<std::int16_t*>(block);
        s->previous = reinterpret_cast<std::int16_t*>(block + 2 * texels);
        s->bytes = block + 4 * texels;
        s->colours = static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(texels * 4));
    }
    COL_RippleMaskStep(s);
    COL_RippleWaveStep(s);
}
