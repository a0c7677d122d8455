// A water surface for tests: a game object with extended data and a visual over a lattice geometry of
// (columns + 1) x (rows + 1) points, row by row, carrying one type-21 modifier with its defaults. The
// surface owns the object and the geometry; its end removes both.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>
#include <vector>

struct DISP_Geometry;
struct MDF_Modifier;
struct MDF_WaterData;
struct OBJ_GameObject;

// The points of a regular lattice: x from 0 by dx, y from 0 by dy, z 0.
std::vector<MATH_Vector> TEST_WaterLattice(int columns, int rows, float dx, float dy);

class TestWaterSurface
{
public:
    // With colours, one per point (alpha in the top byte); none gives the geometry no colour array.
    explicit TestWaterSurface(const std::vector<MATH_Vector>& points, const std::vector<std::uint32_t>& colours = {});
    ~TestWaterSurface();
    TestWaterSurface(const TestWaterSurface&) = delete;
    TestWaterSurface& operator=(const TestWaterSurface&) = delete;

    MDF_WaterData* Data() const;
    // The drawing-pass apply, as the renderer's water pass runs it.
    void Apply() const;

    OBJ_GameObject* object = nullptr;
    DISP_Geometry* geometry = nullptr;
    MDF_Modifier* modifier = nullptr;
};
