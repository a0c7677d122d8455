/*
 * Builds a small object by hand around a geometry of given points, hangs a water modifier on it
 * and runs the object's modifiers on request. The visual borrows the geometry, which is why the
 * end of the surface separates the two before it frees either.
 */
#include "tests/support/water_surface.h"

#include "engine/display/geometry.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/modifiers/watermdf.h"
#include "engine/world/gameobject.h"

#include <algorithm>

std::vector<MATH_Vector> TEST_WaterLattice(int columns, int rows, float dx, float dy)
{
    std::vector<MATH_Vector> points;
    // Both bounds are included: 2 columns and 1 row give 6 points, with column c of row r at index
    // r * 3 + c.
    for (int r = 0; r <= rows; ++r)
    {
        for (int c = 0; c <= columns; ++c)
        {
            points.push_back({dx * static_cast<float>(c), dy * static_cast<float>(r), 0.0f});
        }
    }
    return points;
}

TestWaterSurface::TestWaterSurface(const std::vector<MATH_Vector>& points, const std::vector<std::uint32_t>& colours)
{
    object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    object->secondFlags |= OBJ_SF_FILED;
    geometry = DISP_Geometry_Create(static_cast<std::uint32_t>(points.size()), 0, 0,
                                    static_cast<std::uint32_t>(colours.size()));
    std::copy(points.begin(), points.end(), geometry->positions);
    // Colours are written from element 1 on; element 0 is left as created. With no colours the
    // range is empty, so the null target is not written to.
    std::copy(colours.begin(), colours.end(), geometry->colours ? geometry->colours + 1 : nullptr);
    object->base->visual->graphicObject = &geometry->header;
    modifier = MDF_CreateModifier(object, MDF_TYPE_WATER, nullptr);
    object->extended->modifiers = modifier;
}

TestWaterSurface::~TestWaterSurface()
{
    // The object must not point at the geometry when it is removed, since the geometry is freed
    // here afterwards, contents before header.
    object->base->visual->graphicObject = nullptr;
    OBJ_GameObject_Remove(object, 0);
    DISP_Geometry_FreeContents(geometry);
    DISP_FreeGraphicObject(&geometry->header);
}

MDF_WaterData* TestWaterSurface::Data() const
{
    return static_cast<MDF_WaterData*>(modifier->data);
}

void TestWaterSurface::Apply() const
{
    MDF_ApplyAll(object);
}
