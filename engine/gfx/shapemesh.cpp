/*
 * Appends solids to a fixed-size table of vertices and triangles, then converts the finished table
 * into a display geometry. Each builder checks that the exact counts it will add fit before it
 * writes, which is why a refusal leaves the mesh untouched. Round solids are put together along z
 * from circles, bands and caps that refer to vertices by index, and a last step turns and moves
 * just the vertices added since the builder began. The builders continue from the counts already
 * in the mesh, so a new shape must start with both at zero.
 */
#include "engine/gfx/shapemesh.h"

#include "engine/base/fasttables.h"
#include "engine/display/geometry.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The cube's corners i x 4 + j x 2 + k at (k, 1 - i, j): pairs of triangles over each face.
constexpr std::uint32_t kCubeTriangles[12][3] = {{0, 2, 3}, {3, 1, 0}, {4, 5, 7}, {7, 6, 4}, {0, 1, 5}, {5, 4, 0},
                                                 {1, 3, 7}, {7, 5, 1}, {3, 2, 6}, {6, 7, 3}, {2, 0, 4}, {4, 6, 2}};

// Vertex and Triangle write without a check of their own, so a builder must pass in exactly what
// it will add. A sphere of 8 rings and 6 segments asks for 38 vertices and 72 triangles, within
// the 64 and 128 allowed.
bool Fits(const GFX_ShapeMesh* mesh, int vertices, int triangles)
{
    return vertices >= 0 && triangles >= 0 && mesh->vertexCount + vertices <= GFX_SHAPE_MAX_VERTICES &&
           mesh->triangleCount + triangles <= GFX_SHAPE_MAX_TRIANGLES;
}

// The index returned stays good while the shape grows, since vertices are only appended.
std::uint32_t Vertex(GFX_ShapeMesh* mesh, float x, float y, float z)
{
    mesh->vertices[mesh->vertexCount] = {x, y, z};
    return static_cast<std::uint32_t>(mesh->vertexCount++);
}

// Seen from outside, a, b and c turn counter-clockwise; reversed when flip is set.
void Triangle(GFX_ShapeMesh* mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, bool flip = false)
{
    std::uint32_t* t = mesh->triangles[mesh->triangleCount];
    std::uint16_t* uv = mesh->coordinates[mesh->triangleCount];
    t[0] = a;
    // Swapping the last two corners reverses the winding and keeps a as the first corner.
    t[1] = flip ? c : b;
    t[2] = flip ? b : c;
    // A mesh is emptied by zeroing its counts alone, so this row may still hold an earlier shape's
    // indices.
    uv[0] = uv[1] = uv[2] = 0;
    ++mesh->triangleCount;
}

// A ring of n points of radius r at height z about the axis, the first at angle 0; its first index.
std::uint32_t Circle(GFX_ShapeMesh* mesh, int n, float r, float z)
{
    const std::uint32_t first = static_cast<std::uint32_t>(mesh->vertexCount);
    for (int i = 0; i < n; ++i)
    {
        // The last point stops one step short of the full turn, so the first is not duplicated;
        // Next closes the ring instead.
        const float p = static_cast<float>(i) * kTwoPi / static_cast<float>(n);
        Vertex(mesh, r * MATH_FastCos(p), r * MATH_FastSin(p), z);
    }
    return first;
}

std::uint32_t Next(std::uint32_t first, int n, int i)
{
    // Wraps inside the ring: with n = 8, the neighbour of point 7 is first + 0.
    return first + static_cast<std::uint32_t>((i + 1) % n);
}

// Closes a circle with its n - 2 fan triangles or around a new centre vertex; facing +z unless down.
void Cap(GFX_ShapeMesh* mesh, std::uint32_t first, int n, float z, bool centre, bool down)
{
    if (centre)
    {
        // This extra vertex must be part of the count the builder gave to Fits.
        const std::uint32_t c = Vertex(mesh, 0.0f, 0.0f, z);
        for (int i = 0; i < n; ++i)
        {
            Triangle(mesh, c, first + static_cast<std::uint32_t>(i), Next(first, n, i), down);
        }
        return;
    }
    // Eight points give six triangles, from (0, 1, 2) to (0, 6, 7), and no new vertex.
    for (int i = 1; i + 1 < n; ++i)
    {
        Triangle(mesh, first, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>(i + 1), down);
    }
}

// The quads between a lower and an upper circle, facing away from the axis.
void Band(GFX_ShapeMesh* mesh, std::uint32_t lower, std::uint32_t upper, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t a = lower + static_cast<std::uint32_t>(i);
        const std::uint32_t b = Next(lower, n, i);
        // Each quad is split along the diagonal from a to the upper neighbour. Seen from outside
        // with z up, the angle grows to the right, so a, b and the point above b turn
        // counter-clockwise.
        Triangle(mesh, a, b, Next(upper, n, i));
        Triangle(mesh, a, Next(upper, n, i), upper + static_cast<std::uint32_t>(i));
    }
}

// Turns the vertices from first on, built along z, onto the axis, then moves them by offset.
void Place(GFX_ShapeMesh* mesh, int first, GFX_ShapeAxis axis, MATH_Vector offset)
{
    // Starting at first leaves the solids appended earlier where they are.
    for (int i = first; i < mesh->vertexCount; ++i)
    {
        MATH_Vector& v = mesh->vertices[i];
        const MATH_Vector s = v;
        if (axis == GFX_ShapeAxis::X)
        {
            // A point (0, 0, h) on the z axis lands at (h, 0, 0) here and at (0, h, 0) in the Y
            // case.
            v = {s.z, s.x, s.y};
        }
        else if (axis == GFX_ShapeAxis::Y)
        {
            v = {s.y, s.z, s.x};
        }
        v.x += offset.x;
        v.y += offset.y;
        v.z += offset.z;
    }
}
} // namespace

bool GFX_ShapeMesh_AddSphere(GFX_ShapeMesh* mesh, int rings, int segments, float radius, MATH_Vector centre)
{
    // The poles are single vertices, so just the rings between them are circles. Three rings is
    // the least that works: two poles and one circle.
    const int inner = rings - 2;
    if (inner < 1 || segments < 3 || !Fits(mesh, segments * inner + 2, 2 * segments * inner))
    {
        return false;
    }
    const int first = mesh->vertexCount;
    const std::uint32_t top = Vertex(mesh, 0.0f, 0.0f, radius);
    for (int j = 1; j <= inner; ++j)
    {
        // Divided by rings - 1 because the poles take angles 0 and pi: four rings put the two
        // circles at 60 and 120 degrees.
        const float t = static_cast<float>(j) * std::numbers::pi_v<float> / static_cast<float>(rings - 1);
        const float across = radius * MATH_FastSin(t);
        Circle(mesh, segments, across, radius * MATH_FastCos(t));
    }
    const std::uint32_t bottom = Vertex(mesh, 0.0f, 0.0f, -radius);
    const std::uint32_t firstRing = top + 1;
    // Relies on the vertex order top, circles, bottom. With 4 rings and 3 segments in an empty
    // mesh, top is 0, the circles start at 1 and 4, and bottom is 7.
    const std::uint32_t lastRing = firstRing + static_cast<std::uint32_t>((inner - 1) * segments);
    for (int i = 0; i < segments; ++i)
    {
        Triangle(mesh, top, firstRing + static_cast<std::uint32_t>(i), Next(firstRing, segments, i));
    }
    // With a single inner circle this adds nothing, and both pole fans share that circle.
    for (int j = 0; j + 1 < inner; ++j)
    {
        // Going down the sphere, so the lower circle is the next ring.
        const std::uint32_t upper = firstRing + static_cast<std::uint32_t>(j * segments);
        Band(mesh, upper + static_cast<std::uint32_t>(segments), upper, segments);
    }
    for (int i = 0; i < segments; ++i)
    {
        // The neighbour comes first here, the reverse of the top fan, because growing angles turn
        // clockwise when seen from below.
        Triangle(mesh, bottom, Next(lastRing, segments, i), lastRing + static_cast<std::uint32_t>(i));
    }
    Place(mesh, first, GFX_ShapeAxis::Z, centre);
    return true;
}

bool GFX_ShapeMesh_AddHexahedron(GFX_ShapeMesh* mesh, MATH_Vector origin, MATH_Vector along, MATH_Vector across,
                                 MATH_Vector up)
{
    if (!Fits(mesh, 8, 12))
    {
        return false;
    }
    const std::uint32_t first = static_cast<std::uint32_t>(mesh->vertexCount);
    for (int i = 0; i < 2; ++i)
    {
        for (int j = 0; j < 2; ++j)
        {
            for (int k = 0; k < 2; ++k)
            {
                // The across factor runs backwards, 1 for the first four corners and 0 for the
                // rest, and kCubeTriangles depends on that order. Corner 5 (i = 1, j = 0, k = 1)
                // is origin + along. A left-handed set of axes would turn the faces inward.
                const float a = static_cast<float>(k), b = static_cast<float>(1 - i), c = static_cast<float>(j);
                Vertex(mesh, origin.x + a * along.x + b * across.x + c * up.x,
                       origin.y + a * along.y + b * across.y + c * up.y,
                       origin.z + a * along.z + b * across.z + c * up.z);
            }
        }
    }
    for (const auto& t : kCubeTriangles)
    {
        Triangle(mesh, first + t[0], first + t[1], first + t[2]);
    }
    return true;
}

bool GFX_ShapeMesh_AddRing(GFX_ShapeMesh* mesh, float major, float tube, int around, int aroundTube)
{
    if (around < 3 || aroundTube < 3 || !Fits(mesh, around * aroundTube, 2 * around * aroundTube))
    {
        return false;
    }
    const std::uint32_t first = static_cast<std::uint32_t>(mesh->vertexCount);
    for (int i = 0; i < around; ++i)
    {
        const float u = static_cast<float>(i) * kTwoPi / static_cast<float>(around);
        for (int j = 0; j < aroundTube; ++j)
        {
            const float v = static_cast<float>(j) * kTwoPi / static_cast<float>(aroundTube);
            // Distance from the z axis: major + tube on the outer side (v = 0), major - tube on
            // the inner side (v = pi).
            const float r = major + tube * MATH_FastCos(v);
            Vertex(mesh, r * MATH_FastCos(u), r * MATH_FastSin(u), tube * MATH_FastSin(v));
        }
    }
    // Both indices wrap, so the last row joins the first without repeated vertices. With 10 around
    // and 6 around the tube, at(9, 5) is first + 59 and at(10, 6) is first again.
    const auto at = [&](int i, int j)
    { return first + static_cast<std::uint32_t>((i % around) * aroundTube + j % aroundTube); };
    for (int i = 0; i < around; ++i)
    {
        for (int j = 0; j < aroundTube; ++j)
        {
            // Stepping around before stepping along the tube makes the face look outward: at the
            // outermost point on the x axis the steps go along +y and +z, so the face looks along
            // +x.
            Triangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            Triangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return true;
}

bool GFX_ShapeMesh_AddPrism(GFX_ShapeMesh* mesh, GFX_ShapeAxis axis, int sides, float radius, float z0, float z1,
                            bool centreCaps, MATH_Vector offset)
{
    const int capVertices = centreCaps ? 2 : 0;
    // Eight sides need 16 + 12 = 28 triangles with fan caps, or 16 + 16 = 32 with centre vertices.
    const int capTriangles = centreCaps ? 2 * sides : 2 * (sides - 2);
    if (sides < 3 || !Fits(mesh, 2 * sides + capVertices, 2 * sides + capTriangles))
    {
        return false;
    }
    const int first = mesh->vertexCount;
    const std::uint32_t lower = Circle(mesh, sides, radius, z0);
    const std::uint32_t upper = Circle(mesh, sides, radius, z1);
    Band(mesh, lower, upper, sides);
    // The lower cap faces down and the upper one up, which is outward only while z0 < z1; swapped
    // heights would turn the whole prism inside out.
    Cap(mesh, lower, sides, z0, centreCaps, true);
    Cap(mesh, upper, sides, z1, centreCaps, false);
    Place(mesh, first, axis, offset);
    return true;
}

bool GFX_ShapeMesh_AddCone(GFX_ShapeMesh* mesh, GFX_ShapeAxis axis, int sides, float radius, float zBase, float zApex,
                           bool centreBase, MATH_Vector offset)
{
    // Eight sides with a fan base take 9 vertices and 14 triangles; sixteen with a centre vertex
    // take 18 and 32.
    if (sides < 3 || !Fits(mesh, sides + 1 + (centreBase ? 1 : 0), centreBase ? 2 * sides : 2 * sides - 2))
    {
        return false;
    }
    const int first = mesh->vertexCount;
    // A cone pointing down is one pointing up seen in a mirror: every winding reverses.
    const bool down = zApex < zBase;
    const std::uint32_t base = Circle(mesh, sides, radius, zBase);
    const std::uint32_t apex = Vertex(mesh, 0.0f, 0.0f, zApex);
    for (int i = 0; i < sides; ++i)
    {
        Triangle(mesh, base + static_cast<std::uint32_t>(i), Next(base, sides, i), apex, down);
    }
    // The base looks away from the apex, so its direction is the opposite of the cone's.
    Cap(mesh, base, sides, zBase, centreBase, !down);
    Place(mesh, first, axis, offset);
    return true;
}

bool GFX_ShapeMesh_AddDart(GFX_ShapeMesh* mesh, GFX_ShapeAxis axis, int sides, float radius, float neck, float tip,
                           float reach)
{
    // The triangles are 2n for the shaft, n - 2 for the foot, n for the tip and 4n for the vanes.
    // Three sides give 6 + 1 + 3 + 12 = 22.
    if (sides < 3 || !Fits(mesh, 3 * sides + 1, 8 * sides - 2))
    {
        return false;
    }
    const int first = mesh->vertexCount;
    const std::uint32_t foot = Circle(mesh, sides, radius, 0.0f);
    const std::uint32_t top = Circle(mesh, sides, radius, neck);
    // Uses the same angles as the shaft's circles, which keeps each vane in one plane with its
    // edge and the axis.
    const std::uint32_t vanes = Circle(mesh, sides, reach, neck);
    const std::uint32_t apex = Vertex(mesh, 0.0f, 0.0f, tip);
    Band(mesh, foot, top, sides);
    Cap(mesh, foot, sides, 0.0f, false, true);
    for (int i = 0; i < sides; ++i)
    {
        const std::uint32_t n = top + static_cast<std::uint32_t>(i);
        const std::uint32_t f = vanes + static_cast<std::uint32_t>(i);
        // The point's sides start from the shaft's upper circle, so the neck needs no cap.
        Triangle(mesh, n, Next(top, sides, i), apex);
        // The vane lies in the plane of the axis and the shaft's edge: seen from both sides.
        for (const bool flip : {false, true})
        {
            Triangle(mesh, foot + static_cast<std::uint32_t>(i), f, n, flip);
            Triangle(mesh, n, f, apex, flip);
        }
    }
    Place(mesh, first, axis, {0.0f, 0.0f, 0.0f});
    return true;
}

bool GFX_ShapeMesh_AddPolygon(GFX_ShapeMesh* mesh, int sides, float radius, float turn, MATH_Vector offset)
{
    if (sides < 3 || !Fits(mesh, sides, sides - 2))
    {
        return false;
    }
    const int first = mesh->vertexCount;
    for (int i = 0; i < sides; ++i)
    {
        // A square with turn pi / 4 has its sides parallel to the x and y axes.
        const float p = turn + static_cast<float>(i) * kTwoPi / static_cast<float>(sides);
        Vertex(mesh, radius * MATH_FastCos(p), radius * MATH_FastSin(p), 0.0f);
    }
    // A fan from the first corner covers the polygon because a regular one is convex.
    Cap(mesh, static_cast<std::uint32_t>(first), sides, 0.0f, false, false);
    Place(mesh, first, GFX_ShapeAxis::Z, offset);
    return true;
}

bool GFX_ShapeMesh_AddStroke(GFX_ShapeMesh* mesh, float x0, float y0, float x1, float y1, float halfWidth, float depth)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Must come before the divisions by length below. The negated test also refuses a length that
    // is not a number.
    if (!(length > 0.0f))
    {
        return false;
    }
    // Across is along turned a quarter to the left, so along, across and up stay right-handed.
    const float nx = -dy / length * halfWidth, ny = dx / length * halfWidth;
    // The origin is moved back by half the width so that the line runs along the middle of the
    // bar. From (0, 0) to (0.2, 0) with half-width 0.015, the box starts at (0, -0.015) and
    // reaches 0.03 across; it does not extend past the end points.
    return GFX_ShapeMesh_AddHexahedron(mesh, {x0 - nx, y0 - ny, 0.0f}, {dx, dy, 0.0f}, {2 * nx, 2 * ny, 0.0f},
                                       {0.0f, 0.0f, depth});
}

DISP_Geometry* GFX_ShapeMesh_ToGeometry(const GFX_ShapeMesh& mesh, float factor, std::uint32_t coordinateCount)
{
    const auto vertices = static_cast<std::uint32_t>(mesh.vertexCount);
    const auto triangles = static_cast<std::uint32_t>(mesh.triangleCount);
    DISP_Geometry* geometry = DISP_Geometry_Create(vertices, coordinateCount, 1, 0);
    for (std::uint32_t i = 0; i < vertices; ++i)
    {
        const MATH_Vector& v = mesh.vertices[i];
        // The factor is applied to the copy, so the mesh keeps its own size.
        DISP_Geometry_SetVertex(geometry, i, v.x * factor, v.y * factor, v.z * factor, 0.0f, 0.0f, 0.0f);
    }
    DISP_Geometry_SetElement(geometry, 0, 0, triangles);
    for (std::uint32_t f = 0; f < triangles; ++f)
    {
        DISP_Face face{};
        for (int k = 0; k < 3; ++k)
        {
            // Narrowing loses nothing, since the table holds at most 64 vertices.
            face.vertices[k] = static_cast<std::uint16_t>(mesh.triangles[f][k]);
            face.coordinates[k] = mesh.coordinates[f][k];
        }
        DISP_Element_SetFace(&geometry->elements[0], f, &face);
    }
    // Comes last because the normals are derived from the positions and faces written above.
    DISP_Geometry_AverageFaceNormals(geometry);
    return geometry;
}
