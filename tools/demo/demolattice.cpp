/*
 * Builds a flat grid of points and joins them into triangles, then wraps the geometry as a graphic
 * object in the form asked for. The faces refer to points by their place in the list, so both
 * loops must agree on the row-by-row order.
 */
#include "tools/demo/demolattice.h"

#include "tools/demo/demotextures.h"
#include "tools/display/gobjwriter.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kGeometryType = 1;
} // namespace

WrittenItem WriteDemoLatticeGeometry(const DemoLattice& lattice, Form form)
{
    Geometry geometry;
    // Points in a row, one more than its cells; point c of row r has index r * side + c.
    const int side = lattice.columns + 1;
    for (int r = 0; r <= lattice.rows; ++r)
    {
        for (int c = 0; c < side; ++c)
        {
            const auto fc = static_cast<float>(c);
            const auto fr = static_cast<float>(r);
            geometry.positions.push_back({lattice.origin.x + lattice.across.x * fc + lattice.up.x * fr,
                                          lattice.origin.y + lattice.across.y * fc + lattice.up.y * fr,
                                          lattice.origin.z + lattice.across.z * fc + lattice.up.z * fr});
            geometry.colours.push_back(0xFFFFFFFFu);
        }
    }
    geometry.coordinates = {{0.0f, 0.0f}};
    GeometryElement element;
    for (int r = 0; r < lattice.rows; ++r)
    {
        for (int c = 0; c < lattice.columns; ++c)
        {
            // For 2 columns, side is 3 and the first cell of row 1 gets a 3, b 4, d 6 and e 7.
            // Indices are 16 bits wide, so a lattice may have at most 65536 points.
            const auto a = static_cast<uint16_t>(r * side + c);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto d = static_cast<uint16_t>(a + side);
            const auto e = static_cast<uint16_t>(d + 1);
            element.faces.push_back({{a, b, e, 0, 0, 0}, 0});
            element.faces.push_back({{a, e, d, 0, 0, 0}, 0});
            if (lattice.twoSided)
            {
                // The same two triangles with the winding reversed, on the same points.
                element.faces.push_back({{a, e, b, 0, 0, 0}, 0});
                element.faces.push_back({{a, d, e, 0, 0, 0}, 0});
            }
        }
    }
    geometry.elements.push_back(element);
    const TexForm texForm{form == Form::Streamed, false};
    return WrittenItem{DemoGraphicObject(kGeometryType, geometry.version, GeometryBody(geometry, texForm)), {}, {}};
}

} // namespace tvm_tools
