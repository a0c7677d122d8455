// A flat lattice geometry of the demo: (columns + 1) x (rows + 1) opaque white points, row by row from an
// origin along two steps, two triangles per cell (and their backs when it is seen from both sides).
#pragma once

#include "tools/archive/worldwriter.h"

namespace tvm_tools
{

struct DemoLattice
{
    int columns = 1;
    int rows = 1;
    Vec3 origin;
    Vec3 across; // from one column to the next
    Vec3 up;     // from one row to the next
    bool twoSided = false;
};

WrittenItem WriteDemoLatticeGeometry(const DemoLattice& lattice, Form form);

} // namespace tvm_tools
