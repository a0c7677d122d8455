/*
 * Covers triangles with small textured quads, one at each whole-number point of a grid laid over
 * their texture coordinates. MAT_DrawScatter prepares one shared Work record and feeds it the
 * element's triangles. Triangle finds how position and colour change per grid step, cuts the
 * triangle to the view and into distance slices, and passes each slice to Rows, which steps
 * through the grid rows, and on to Span, which places the quads of one row. The driver receives
 * them between a begin and an end request.
 */
#include "engine/display/matscatter.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/display/texdescriptor.h"
#include "engine/display/texture.h"
#include "platform/crtrand.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// Places in a vertex's value array: position in 0 to 2, distance weight in 3, colour channels in 4
// to 7, grid coordinates in 8 and 9, and in 10 the distance used by the current cut. With
// everything in one array, a single loop interpolates it all.
constexpr int kX = 0, kW = 3, kRed = 4, kAlpha = 7, kU = 8, kV = 9, kDistance = 10;
constexpr int kValues = 11;
constexpr int kPool = 32;
constexpr int kPolygon = 32;
// Flags of the descriptor.
constexpr std::uint16_t kFadeColours = 0x1;
constexpr std::uint16_t kSizeByFade = 0x2;
constexpr std::uint16_t kSizeByAlpha = 0x8;
constexpr std::uint16_t kScaleByAlpha = 0x10;
constexpr std::uint16_t kNeedsAlpha = 0x38;
constexpr std::uint16_t kAbsoluteSize = 0x40;
constexpr std::uint16_t kInSurface = 0x100;
// Level flags.
constexpr std::uint32_t kWrapU = 0x1;
constexpr std::uint32_t kWrapV = 0x2;
constexpr std::uint32_t kStatePerVertexCoordinates = 0x2;
// 1.5 x 2^23. Adding it puts the rounded integer into the low mantissa bits, offset by 0x400000:
// for 5 those bits are 0x400005, and taking the offset away leaves 5.
constexpr float kRoundingBias = 12582912.0f;
// Between 512 and 1024 the mantissa bits from 14 up hold the integer part, so 768 + 200 reads as
// 456, whose low byte is 200. Span uses this to pack colours without converting floats to
// integers.
constexpr float kChannelBias = 768.0f;
constexpr float kNear = 0.01f;
// Grid rows or columns a triangle may span: more can only come from damaged coordinates, and would keep
// the pass stepping for ever.
constexpr float kMaxGridExtent = 4096.0f;
// 2^21, half the range that RoundToInt can represent.
constexpr float kMaxGridPlace = 2097152.0f;

// True until the first scatter draw fills the tables; they then stay as they are.
bool g_tablesPending = true;
float g_tables[3][256];

using Vertex = MAT_ScatterVertex;

// State shared by the steps of one scatter draw. MAT_DrawScatter and SetPlanes fill the part that
// holds for the whole element; Triangle rewrites the gradients, sizes, clip value and pool for
// each triangle.
struct Work
{
    DISP_DisplayContext* context;
    DISP_Geometry* geometry;
    std::uint32_t levelFlags;
    const MATH_Vector* positions;
    const float* coordinates;
    Vertex* left;
    Vertex* right;
    std::int32_t poolNext;
    // Storage for the vertices that cuts create. Polygons hold bare pointers into it and into
    // Triangle's corners, so they are valid only while that triangle is being worked on.
    Vertex pool[kPool];
    float k;
    float clip;
    float fade; // F
    float cot;  // C
    float baseSize;
    float sizeParameter; // P
    // Change of position per grid step in U. The V counterpart below covers all the values,
    // because Span walks along V and needs the colours too.
    MATH_Vector uGradient;
    Vertex vGradient;
    const TEX_Descriptor* descriptor;
    MATH_Vector axisX;
    MATH_Vector axisY;
    // Entries 0 to 3 are the sides of the view and entry 4 is the view direction, all in object
    // space; offsets holds the matching plane distances.
    MATH_Vector normals[5];
    float offsets[5];
    std::uint16_t firstVertex;
    std::uint32_t blendMode;
};

struct Polygon
{
    Vertex* items[kPolygon];
    int count = 0;
};

// Shorthand for the fast reciprocal used for slopes and interpolation.
float R(float x)
{
    return MATH_FastReciprocal(x);
}

// The nearest integer through the float rounding bias (for |x| below 2^22).
std::int32_t RoundToInt(float x)
{
    return static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(x + kRoundingBias) & 0x7FFFFF) - 0x400000;
}

// Starts from the rounded value and corrects it in both directions: 2.3 rounds to 2 and is raised
// to 3, while an exact 3 stays 3.
std::int32_t Ceil(float x)
{
    std::int32_t n = RoundToInt(x);
    while (static_cast<float>(n) < x)
    {
        ++n;
    }
    while (static_cast<float>(n - 1) >= x)
    {
        --n;
    }
    return n;
}

MATH_Vector Position(const Vertex& a)
{
    return {a.v[0], a.v[1], a.v[2]};
}

// Works on the position, colours, weight and grid coordinates alike; t = 0 gives a and t = 1 gives
// b.
void Lerp(Vertex* out, const Vertex& a, const Vertex& b, float t)
{
    for (int i = 0; i < kValues; ++i)
    {
        out->v[i] = a.v[i] + t * (b.v[i] - a.v[i]);
    }
}

// Each table takes 128 random values and mirrors them, so entry 255 - i equals entry i. Tables 0
// and 1 lie within 0.05 of zero and serve as offsets; table 2 lies within 0.5 and varies the size.
void BuildTables()
{
    g_tablesPending = false;
    for (int i = 0; i < 128; ++i)
    {
        for (int t = 0; t < 3; ++t)
        {
            const float r = static_cast<float>(crt_rand() & 0xFF) / 255.0f;
            g_tables[t][i] = t < 2 ? (r - 0.5f) * 0.1f : r - 0.5f;
        }
    }
    for (int t = 0; t < 3; ++t)
    {
        for (int i = 0; i < 128; ++i)
        {
            g_tables[t][255 - i] = g_tables[t][i];
        }
    }
}

// Splits in by the clip value: kept holds the part at or below it, beyond the part above.
void Clip(Work* w, Polygon* kept, Polygon* beyond, const Polygon& in)
{
    kept->count = beyond->count = 0;
    const auto push = [](Polygon* p, Vertex* v)
    {
        // A polygon that is already full drops further vertices instead of writing past its array.
        if (p->count < kPolygon)
        {
            p->items[p->count++] = v;
        }
    };
    const auto cross = [&](Vertex* from, Vertex* to) -> Vertex*
    {
        if (w->poolNext >= kPool)
        {
            return nullptr;
        }
        Vertex* x = &w->pool[w->poolNext++];
        // The two distances lie on opposite sides of the clip value, so they differ. With 6 at
        // from, 2 at to and a clip value of 3, t is 1 / 4, and the new vertex lies exactly on the
        // cut.
        Lerp(x, *to, *from, (w->clip - to->v[kDistance]) * R(from->v[kDistance] - to->v[kDistance]));
        x->v[kW] = 1.0f;
        return x;
    };
    for (int i = 0; i < in.count; ++i)
    {
        Vertex* prev = in.items[(i + in.count - 1) % in.count];
        Vertex* cur = in.items[i];
        const bool prevBeyond = prev->v[kDistance] > w->clip;
        const bool curBeyond = cur->v[kDistance] > w->clip;
        if (prevBeyond != curBeyond)
        {
            if (Vertex* x = cross(prev, cur))
            {
                // Both parts share this one vertex, so later changes to it through one polygon
                // show in the other.
                push(kept, x);
                push(beyond, x);
            }
        }
        if (curBeyond)
        {
            // With the negative fade of a distance slice, the weight is 1 at the clip value and
            // falls to 0 at the slice's far end. A fade of 0 leaves it at 1.
            cur->v[kW] = 1.0f - w->fade * (w->clip - cur->v[kDistance]);
            push(beyond, cur);
        }
        else
        {
            cur->v[kW] = 1.0f;
            push(kept, cur);
        }
    }
    // Later cuts start in the upper half: 2 becomes 18, 20 stays 20 and 32 wraps to 16. A convex
    // polygon gains at most two vertices per cut, so a triangle's eight possible cuts reach the
    // wrap only at the end. Further cuts would overwrite vertices still in use.
    w->poolNext = 16 + w->poolNext % 16;
}

void Span(Work* w, std::int32_t row)
{
    const Vertex* s = w->left;
    const Vertex* q = w->right;
    // The two chains come in no fixed order of V, so the lower end is chosen for each row.
    if (s->v[kV] > q->v[kV])
    {
        std::swap(s, q);
    }
    std::int32_t first = Ceil(s->v[kV]);
    float end = q->v[kV];
    // Without wrapping, columns are held to the first repeat of the texture; with it, they follow
    // the coordinates as far as these go.
    if (!(w->levelFlags & kWrapV))
    {
        if (end < 0.0f || first > MAT_SCATTER_GRID)
        {
            return;
        }
        end = std::min(end, static_cast<float>(MAT_SCATTER_GRID));
        first = std::max(first, 0);
    }
    // The end is exclusive, so a column exactly on it is left to the neighbour that starts there,
    // and no point is covered twice.
    if (end <= static_cast<float>(first))
    {
        return;
    }
    const TEX_Descriptor* d = w->descriptor;
    Vertex gradient = w->vGradient;
    const float across = R(q->v[kV] - s->v[kV]);
    const bool blendRgb = w->blendMode >= 4;
    for (int i = kW; i <= kAlpha; ++i)
    {
        const bool faded = (d->scatterFlags & kFadeColours) && i >= kRed && (blendRgb ? i < kAlpha : i == kAlpha);
        // The triangle's gradient was taken before the cuts set the weights and FadeSlice scaled
        // the colours. Those values therefore need slopes from this span's own ends, while the
        // others keep the triangle's.
        if (i == kW || faded)
        {
            gradient.v[i] = (q->v[i] - s->v[i]) * across;
        }
    }
    Vertex h;
    // Moves from the edge to the first whole column: an edge at 2.3 starts at column 3, so 0.7
    // steps are added to each value.
    const float x = static_cast<float>(first) - s->v[kV];
    for (int i = 0; i < kValues; ++i)
    {
        h.v[i] = x * gradient.v[i] + s->v[i];
    }
    for (int i = kRed; i <= kAlpha; ++i)
    {
        h.v[i] += kChannelBias;
    }
    // One normal serves the whole triangle, that of its first vertex.
    const MATH_Vector normal = w->geometry->normals[w->firstVertex];
    const MATH_Vector m = Position(gradient);
    const MATH_Vector& f = w->uGradient;
    for (std::int32_t column = first; static_cast<float>(column) < end; ++column)
    {
        // Mixes row and column into a table index from 0 to 255 that depends on nothing else, so a
        // sprite keeps its offset from frame to frame. Row 3 and column 5 give 8 + 1 + 0 + 5 = 14,
        // and 14 ^ 3 = 13.
        const int index = (((1 << (row & 15)) + ((row >> 1) & 15) + ((row >> 2) & 7) + column) & 255) ^ (row & 255);
        const float ju = g_tables[0][index] * d->jitter;
        const float jv = g_tables[1][index] * d->jitter;
        // The absolute value makes the height variation push along the normal in one direction.
        const float lift = std::fabs(g_tables[1][index]) * d->heightVariation;
        const MATH_Vector z{h.v[0] + ju * f.x + jv * m.x + lift * normal.x,
                            h.v[1] + ju * f.y + jv * m.y + lift * normal.y,
                            h.v[2] + ju * f.z + jv * m.z + lift * normal.z};
        float size = (d->scatterFlags & kSizeByFade) ? h.v[kW] * w->baseSize : w->baseSize;
        if (d->scatterFlags & kSizeByAlpha)
        {
            // The bias has to come off first, or the alpha would scale the size by three or more.
            size = (h.v[kAlpha] - kChannelBias) / 255.0f * size;
        }
        // Table 2 runs from -0.5 to 0.5, so a size variation of 1 scales sprites by 0.5 to 1.5.
        size *= g_tables[2][index] * d->sizeVariation + 1.0f;
        if (size != 0.0f)
        {
            MAT_ScatterQuad quad;
            quad.colour = 0;
            for (int c = 0; c < 4; ++c)
            {
                // The shift by 14 drops the fraction, and the mask removes the part that came from
                // the bias.
                quad.colour |= (std::bit_cast<std::uint32_t>(h.v[kRed + c]) >> 14 & 0xFF) << (8 * c);
            }
            MATH_Vector a;
            MATH_Vector b;
            if (d->scatterFlags & kInSurface)
            {
                // The grid steps themselves serve as half axes, so these quads lie flat and follow
                // the stretch of the texture.
                a = m;
                b = f;
            }
            else
            {
                // Camera facing: c0 = Z - X - Y, c1 = Z + X - Y, c2 = Z + Y + X, c3 = Z + Y - X.
                a = {-w->axisY.x, -w->axisY.y, -w->axisY.z};
                b = {-w->axisX.x, -w->axisX.y, -w->axisX.z};
            }
            // In the surface: c0 = Z + (m + f), c1 = Z + (m - f), c2 = Z - f - m, c3 = Z + f - m.
            const float signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
            for (int c = 0; c < 4; ++c)
            {
                quad.corners[c] = {z.x + size * (signs[c][0] * a.x + signs[c][1] * b.x),
                                   z.y + size * (signs[c][0] * a.y + signs[c][1] * b.y),
                                   z.z + size * (signs[c][0] * a.z + signs[c][1] * b.z)};
            }
            // The quad is a local variable, so its address is good for the length of this call and
            // no longer.
            w->context->driver.l_Request(MAT_REQUEST_SCATTER_QUAD, reinterpret_cast<std::intptr_t>(&quad));
        }
        // Also runs when the size was zero, as the next column builds on these values. The grid
        // coordinates and the distance are no longer needed and stay put.
        for (int i = 0; i <= kAlpha; ++i)
        {
            h.v[i] += gradient.v[i];
        }
    }
}

// One chain of edges from the top vertex to the bottom one, walked forward or backward.
struct Chain
{
    const Polygon* polygon;
    int step;
    int start;
    int end;
    int bottom;
    Vertex delta;
    Vertex edge;

    void Set(float row)
    {
        // Finds the edge's change per row and its values at the given row, which need not be where
        // the edge begins.
        const Vertex& a = *polygon->items[start];
        const Vertex& b = *polygon->items[end];
        const float r = R(b.v[kU] - a.v[kU]);
        for (int i = 0; i < kValues; ++i)
        {
            delta.v[i] = r * (b.v[i] - a.v[i]);
            edge.v[i] = (row - a.v[kU]) * delta.v[i] + a.v[i];
        }
    }

    void Seek(float row)
    {
        bool moved = false;
        // Passes over edges that end at or before the row, several at once if they are short, and
        // stops at the bottom vertex so as not to climb the other side.
        while (end != bottom && polygon->items[end]->v[kU] <= row)
        {
            start = end;
            // Adding the count keeps the index positive when walking backward: from 0 with four
            // vertices, (0 - 1 + 4) % 4 is 3.
            end = (end + step + polygon->count) % polygon->count;
            moved = true;
        }
        // An edge that is still current keeps its stepped values; only a new one is set up again.
        if (moved)
        {
            Set(row);
        }
    }

    void Advance()
    {
        for (int i = 0; i < kValues; ++i)
        {
            edge.v[i] += delta.v[i];
        }
    }
};

// Walks two edge chains from the lowest to the highest U of a convex polygon and has Span fill
// each whole row between them.
void Rows(Work* w, const Polygon& p)
{
    if (p.count < 3)
    {
        return;
    }
    int top = 0;
    int bottom = 0;
    for (int i = 1; i < p.count; ++i)
    {
        top = p.items[i]->v[kU] < p.items[top]->v[kU] ? i : top;
        bottom = p.items[i]->v[kU] > p.items[bottom]->v[kU] ? i : bottom;
    }
    float maxU = p.items[bottom]->v[kU];
    std::int32_t row = Ceil(p.items[top]->v[kU]);
    if (!(w->levelFlags & kWrapU))
    {
        if (maxU < 0.0f || row > MAT_SCATTER_GRID)
        {
            return;
        }
        maxU = std::min(maxU, static_cast<float>(MAT_SCATTER_GRID));
        row = std::max(row, 0);
    }
    // Also ends when all vertices share one U, since there is then no chain to follow.
    if (maxU < static_cast<float>(row) || top == bottom)
    {
        return;
    }
    Chain chains[2];
    for (int c = 0; c < 2; ++c)
    {
        Chain& chain = chains[c];
        chain.polygon = &p;
        chain.step = c == 0 ? 1 : -1;
        chain.start = top;
        chain.end = (top + chain.step + p.count) % p.count;
        chain.bottom = bottom;
        chain.Set(static_cast<float>(row));
        chain.Seek(static_cast<float>(row));
    }
    // Rows are half open like the columns: a slice from U 2.3 to 5 covers rows 3 and 4, and row 5
    // belongs to whatever begins there.
    for (; static_cast<float>(row) < maxU; ++row)
    {
        chains[0].Seek(static_cast<float>(row));
        chains[1].Seek(static_cast<float>(row));
        w->left = &chains[0].edge;
        w->right = &chains[1].edge;
        Span(w, row);
        chains[0].Advance();
        chains[1].Advance();
    }
}

// Builds one corner from separate vertex and coordinate indices, which MAT_DrawScatter has
// checked. The packed colour goes back through word so that Triangle can test it before any
// scaling.
void MakeCorner(Work* w, Vertex* out, std::uint16_t vertex, std::uint16_t coordinate, std::uint32_t* word)
{
    const TEX_Descriptor* d = w->descriptor;
    const MATH_Vector& p = w->positions[vertex];
    const MATH_Vector& n = w->geometry->normals[vertex];
    const float lift = d->lift * 0.1f;
    out->v[0] = p.x + lift * n.x;
    out->v[1] = p.y + lift * n.y;
    out->v[2] = p.z + lift * n.z;
    out->v[kW] = 1.0f;
    // One repeat of the texture spans MAT_SCATTER_GRID cells, so whole numbers become sprite
    // positions.
    out->v[kU] = MAT_SCATTER_GRID * w->coordinates[2 * coordinate];
    out->v[kV] = MAT_SCATTER_GRID * w->coordinates[2 * coordinate + 1];
    out->v[kDistance] = 0.0f;
    const DISP_DisplayContext* context = w->context;
    std::uint32_t colour = context->vertexColourSource
                               ? static_cast<const std::uint32_t*>(context->vertexColourSource)[vertex]
                               : context->work->baseColour;
    if (context->work->coordinateColour)
    {
        // The coordinate colour holds an inverted alpha, so the alpha byte has to be 0xFF before
        // the XOR. Its RGB part, where set, flips bits of the vertex colour.
        colour = (colour | 0xFF000000u) ^ context->work->coordinateColour;
    }
    *word = colour;
    const auto byte = [colour](int c) { return static_cast<float>(colour >> (8 * c) & 0xFF); };
    if ((d->scatterFlags & kScaleByAlpha) && w->blendMode >= 4)
    {
        // Scales the colours by alpha in advance: with alpha 128 and a channel of 200, a is
        // 115.25, k about 0.452 and the channel about 81.4.
        const float a = 0.9f * byte(3) + 0.05f;
        const float k = a / 255.0f;
        out->v[kAlpha] = a;
        for (int c = 0; c < 3; ++c)
        {
            out->v[kRed + c] = byte(c) * k * 0.9f + 0.05f;
        }
        return;
    }
    for (int c = 0; c < 4; ++c)
    {
        // Maps 0 to 255 onto 0.05 to 229.55. This leaves room at both ends for interpolation
        // error, which would otherwise wrap the byte that Span extracts.
        out->v[kRed + c] = 0.9f * byte(c) + 0.05f;
    }
}

bool Finite(const Vertex& a)
{
    return std::all_of(a.v, a.v + kValues, [](float x) { return std::isfinite(x); });
}

// Grid places the float rounding can take (and that a repeat count from real data never passes).
bool OnTheGrid(const Vertex& a)
{
    return std::fabs(a.v[kU]) < kMaxGridPlace && std::fabs(a.v[kV]) < kMaxGridPlace;
}

// The lowest and highest of three corners by one value, corner 0 first on a tie; B is the third.
void SortBy(Vertex* c, int value, Vertex** a, Vertex** b, Vertex** z)
{
    *a = c[1].v[value] < c[0].v[value] ? &c[1] : &c[0];
    *z = *a == &c[0] ? &c[1] : &c[0];
    *b = &c[2];
    // Corner 2 displaces the lowest or the highest only when it is strictly beyond it, and the
    // displaced corner becomes the middle one.
    if (c[2].v[value] < (*a)->v[value])
    {
        *b = *a;
        *a = &c[2];
    }
    else if (c[2].v[value] > (*z)->v[value])
    {
        *b = *z;
        *z = &c[2];
    }
}

// Scales RGB for blend modes from 4 up and alpha for the others, taking the 0.05 offset out and
// putting it back: 100.05 at weight 0.5 becomes 50.05. Vertices on the cut shared with the nearer
// part have weight 1 and keep their colour.
void FadeSlice(Work* w, const Polygon& slice)
{
    const bool blendRgb = w->blendMode >= 4;
    for (int i = 0; i < slice.count; ++i)
    {
        Vertex* v = slice.items[i];
        // Rounding can take a weight just below zero at the far end.
        if (std::signbit(v->v[kW]))
        {
            v->v[kW] = 0.0f;
        }
        for (int c = blendRgb ? kRed : kAlpha; c <= (blendRgb ? kRed + 2 : kAlpha); ++c)
        {
            v->v[c] = (v->v[c] - 0.05f) * v->v[kW] + 0.05f;
        }
    }
}

void Triangle(Work* w, const std::uint16_t vertices[3], const std::uint16_t coordinates[3])
{
    const TEX_Descriptor* d = w->descriptor;
    Vertex c[3];
    std::uint32_t words[3];
    for (int k = 0; k < 3; ++k)
    {
        MakeCorner(w, &c[k], vertices[k], coordinates[k], &words[k]);
        // One bad corner drops the whole triangle; NaN or huge coordinates would upset the
        // rounding and the stepping loops.
        if (!Finite(c[k]) || !OnTheGrid(c[k]))
        {
            return;
        }
    }
    const std::uint32_t any = words[0] | words[1] | words[2];
    // Gives up when no corner has a colour channel of 4 or more and the blend mode is 4 or above,
    // or when no alpha reaches 4 and the descriptor depends on alpha.
    if ((!(any & 0xFCFCFC) && w->blendMode >= 4) || (!(any & 0xFC000000u) && (d->scatterFlags & kNeedsAlpha)))
    {
        return;
    }
    Vertex* a;
    Vertex* b;
    Vertex* z;
    SortBy(c, kU, &a, &b, &z);
    // Also drops triangles whose U range rounds to a single row, where the division below would be
    // poorly defined.
    if (RoundToInt(a->v[kU]) == RoundToInt(z->v[kU]) || z->v[kU] - a->v[kU] > kMaxGridExtent)
    {
        return;
    }
    // Finds the point on the edge from a to z with the same U as b. The two then differ in V
    // alone, so their difference over that distance is the change per column: with red at 20 on
    // the edge, 40 at b and b two columns further, it is 10.
    float t = (b->v[kU] - a->v[kU]) * R(z->v[kU] - a->v[kU]);
    const float vq = a->v[kV] + t * (z->v[kV] - a->v[kV]);
    const float r = R(vq - b->v[kV]);
    for (int i = 0; i < kValues; ++i)
    {
        w->vGradient.v[i] = r * (a->v[i] + t * (z->v[i] - a->v[i]) - b->v[i]);
    }
    // The same construction with U and V exchanged gives the change per row; only the position is
    // needed for that direction.
    SortBy(c, kV, &a, &b, &z);
    if (RoundToInt(a->v[kV]) == RoundToInt(z->v[kV]) || z->v[kV] - a->v[kV] > kMaxGridExtent)
    {
        return;
    }
    t = (b->v[kV] - a->v[kV]) * R(z->v[kV] - a->v[kV]);
    const float uq = a->v[kU] + t * (z->v[kU] - a->v[kU]);
    const float ru = R(uq - b->v[kU]);
    w->uGradient = {ru * (a->v[0] + t * (z->v[0] - a->v[0]) - b->v[0]),
                    ru * (a->v[1] + t * (z->v[1] - a->v[1]) - b->v[1]),
                    ru * (a->v[2] + t * (z->v[2] - a->v[2]) - b->v[2])};
    const MATH_Vector m = Position(w->vGradient);
    MATH_Vector area;
    MATH_Vec3Cross(&area, &w->uGradient, &m);
    // The root of a grid cell's area, compared with the cell's longer side. A 4 by 1 cell gives 2
    // and 4, which passes with a stretch limit of 2 but not with 1.5. The negated test also
    // rejects NaN.
    const float s = MATH_FastSqrt(MATH_Vec3Length(&area));
    const float l = MATH_FastSqrt(std::max(MATH_Vec3LengthSq(&w->uGradient), MATH_Vec3LengthSq(&m)));
    if (!(s * d->stretchLimit >= l) || !Finite(w->vGradient))
    {
        return;
    }
    w->k = 200.0f * s;
    const bool absolute = d->scatterFlags & kAbsoluteSize;
    // Sprites normally grow with the grid cell: a cell measure of 2 and a descriptor size of 0.5
    // give 400 x 0.005 = 2. The absolute flag uses the size parameter alone.
    w->baseSize = absolute ? w->sizeParameter : w->k * w->sizeParameter;
    w->firstVertex = vertices[0];
    w->poolNext = 0;
    w->fade = 0.0f;
    Polygon polygon;
    for (Vertex& corner : c)
    {
        polygon.items[polygon.count++] = &corner;
    }
    Polygon kept;
    Polygon beyond;
    for (int k = 0; k < 4; ++k)
    {
        // Moves the side planes outward in step with the sprite size, so that sprites centred just
        // outside the view still show their inner part.
        const float margin =
            absolute ? w->k * 0.03f / 200.0f + w->sizeParameter * 0.1f : w->k * w->sizeParameter * 0.03f / 200.0f;
        w->clip = margin + w->offsets[k];
        for (int i = 0; i < polygon.count; ++i)
        {
            const MATH_Vector at = Position(*polygon.items[i]);
            // Recomputed for each plane, including vertices made by the previous cut, whose stored
            // distance belongs to another plane.
            polygon.items[i]->v[kDistance] = MATH_Vec3Dot(&w->normals[k], &at);
        }
        Clip(w, &kept, &beyond, polygon);
        polygon = kept;
        if (polygon.count == 0)
        {
            return;
        }
    }
    float nearest = INFINITY;
    float farthest = -INFINITY;
    for (int i = 0; i < polygon.count; ++i)
    {
        float& depth = polygon.items[i]->v[kDistance];
        const MATH_Vector at = Position(*polygon.items[i]);
        // From here on the distance means depth in front of the eye.
        depth = MATH_Vec3Dot(&w->normals[4], &at) - w->offsets[4];
        nearest = std::min(nearest, depth);
        farthest = std::max(farthest, depth);
    }
    // Both limits grow with the cell size and with a narrower field of view. If the common product
    // is 1000, sprites end at 800 and start to fade at 125.
    const float far = w->cot * w->k * d->fadeDistance * 0.8f;
    const float band = w->cot * w->k * d->fadeDistance * 0.125f;
    if (farthest < kNear || nearest > far)
    {
        return;
    }
    if (nearest < kNear)
    {
        w->clip = kNear;
        Clip(w, &kept, &beyond, polygon);
        // For the near cut the visible part lies beyond the plane, unlike the far and side cuts.
        polygon = beyond;
        if (polygon.count == 0)
        {
            return;
        }
    }
    if (farthest > far)
    {
        w->clip = far;
        Clip(w, &kept, &beyond, polygon);
        polygon = kept;
        if (polygon.count == 0)
        {
            return;
        }
    }
    // A triangle wholly within the fade start skips the outer slice.
    float cur = farthest > band ? far : band;
    for (;;)
    {
        // Runs at most twice, far slice first: from the far limit to the fade start, then all the
        // rest, for which the hugely negative value acts as no limit.
        const float next = cur > band ? band : -1e17f;
        // Negative, so that Clip lowers the weight with depth: with limits of 800 and 125, a
        // vertex at 462.5 gets 0.5. The inner slice uses 0 and stays at full weight.
        w->fade = next > 0.0f ? -R(cur - next) : 0.0f;
        w->clip = next;
        Clip(w, &kept, &beyond, polygon);
        if (d->scatterFlags & kFadeColours)
        {
            FadeSlice(w, beyond);
        }
        Rows(w, beyond);
        cur = next;
        polygon = kept;
        // Ends when nothing is left or when even the nearest point lay in the slice just drawn.
        if (polygon.count == 0 || nearest > next)
        {
            return;
        }
    }
}

// Camera-space planes turned into object space: the four sides and the view direction.
void SetPlanes(Work* w, const DISP_DisplayContext* context)
{
    const MATH_Matrix& t = *context->stack.top;
    // The matrix columns give the camera's axes in object space, which Span uses to turn quads
    // towards the viewer.
    w->axisX = {-t.m[0][0], -t.m[1][0], -t.m[2][0]};
    w->axisY = {t.m[0][1], t.m[1][1], t.m[2][1]};
    const float half = context->camera.fieldOfView * 0.5f;
    const float s = MATH_FastSin(half);
    const float c = MATH_FastCos(half);
    w->cot = c * R(s);
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &t);
    MATH_Vector eye;
    MATH_TransformPoint(&eye, &inverse, &MATH_ZeroVector);
    const MATH_Vector planes[5] = {{0, -c, -s}, {0, c, -s}, {-c, 0, -s}, {c, 0, -s}, {0, 0, 1}};
    for (int k = 0; k < 5; ++k)
    {
        MATH_Vector p;
        // The planes are directions, so the transformed eye is subtracted to take the translation
        // out again. As each plane passes through the eye, the eye also fixes its offset.
        MATH_TransformPoint(&p, &inverse, &planes[k]);
        MATH_Vec3Sub(&w->normals[k], &p, &eye);
        w->offsets[k] = MATH_Vec3Dot(&w->normals[k], &eye);
    }
}
} // namespace

// Gives null until the first scatter draw has built the tables, and for numbers outside 0 to 2.
const float* MAT_ScatterTable(int which)
{
    return g_tablesPending || which < 0 || which > 2 ? nullptr : g_tables[which];
}

void MAT_DrawScatter(DISP_DisplayContext* context, DISP_Geometry* geometry, MAT_Level* level, DISP_Element* element)
{
    const TEX_Descriptor* descriptor = TEX_DescriptorOf(TEX_GetTexture(level->texture));
    // Returns before the begin request when an input is missing; SetupCoordinates may have left
    // the coordinate pointer null.
    if (!geometry->normals || !descriptor || !context->currentVertices || !context->work->coordinatePointer)
    {
        return;
    }
    // One record serves all calls, so two scatter draws must not overlap.
    static Work w;
    w.context = context;
    w.geometry = geometry;
    w.levelFlags = level->flags;
    w.positions = context->currentVertices;
    w.coordinates = context->work->coordinatePointer;
    w.descriptor = descriptor;
    w.sizeParameter = descriptor->size * 0.01f;
    w.blendMode = level->flags >> 16 & 0xF;
    SetPlanes(&w, context);
    // Replaces the level's descriptor texture with the image the descriptor names, before the
    // quads are sent.
    context->driver.v_SetRenderMode(descriptor->textureIndex, level->flags, level->colourWord);
    context->driver.l_Request(MAT_REQUEST_SCATTER_BEGIN, 0);
    if (g_tablesPending)
    {
        BuildTables();
    }
    // Indices are checked against the arrays they index: the vertices, and the coordinates in use (the
    // geometry's own, or the work area's array).
    const bool perVertex = context->renderStateFlags & kStatePerVertexCoordinates;
    const std::uint32_t pairs = w.coordinates == geometry->coordinates ? geometry->coordinateCount
                                                                       : static_cast<std::uint32_t>(DISP_WORK_VERTICES);
    const std::uint32_t vertices = std::min<std::uint32_t>(geometry->vertexCount, DISP_WORK_VERTICES);
    const auto triangle = [&](const std::uint16_t v[3], const std::uint16_t t[3])
    {
        // Generated coordinates with one pair per vertex are looked up by the vertex index, the
        // geometry's own by the separate coordinate index.
        const std::uint16_t* coordinates = perVertex ? v : t;
        for (int k = 0; k < 3; ++k)
        {
            // Drops just the triangle with the bad index; the rest of the element is still drawn.
            if (v[k] >= vertices || coordinates[k] >= pairs)
            {
                return;
            }
        }
        Triangle(&w, v, coordinates);
    };
    const DISP_StripRecord* strips = element->strips;
    if (strips && (strips->word & 1))
    {
        for (std::uint32_t s = 0; strips->strips && s < strips->stripCount; ++s)
        {
            const DISP_Strip& strip = strips->strips[s];
            // Pairs alternate vertex and coordinate index, and each start position forms a
            // triangle, so 5 pairs give 3. The alternating winding is left as it is, since
            // Triangle sorts its corners and does not test it.
            for (std::uint32_t i = 0; strip.pairs && i + 2 < strip.pairCount; ++i)
            {
                const std::uint16_t* p = &strip.pairs[2 * i];
                const std::uint16_t v[3] = {p[0], p[2], p[4]};
                const std::uint16_t t[3] = {p[1], p[3], p[5]};
                triangle(v, t);
            }
        }
    }
    else
    {
        for (std::uint32_t f = 0; element->faces && f < element->faceCount; ++f)
        {
            triangle(element->faces[f].vertices, element->faces[f].coordinates);
        }
    }
    // Closes the request opened above. There is no return between the two, and an element without
    // triangles still sends both.
    context->driver.l_Request(MAT_REQUEST_SCATTER_END, 0);
}
