// Game objects that draw a geometry, with the materials, lights and skeletons that geometry drawing and
// object lighting read, built field by field as the object code lays them out; and the element draws and
// fog requests that the driver saw.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/geometryskin.h"
#include "engine/display/light.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "tests/engine/display/display_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

MATH_Matrix Translation(float x, float y, float z);

// A game object of identity base + visual (+ extended part) at a position.
struct DrawnObject
{
    DrawnObject(DISP_GraphicObject* graphic, const MATH_Vector& at);
    // Makes the object hold a light of the kind in its extended part (identity 0x10).
    DISP_Light* HoldLight(std::uint32_t flags, std::uint32_t colour, float nearRadius, float farRadius);
    ~DrawnObject();

    MATH_Matrix matrix{};
    OBJ_Visual visual{};
    OBJ_BaseData base{};
    OBJ_ExtendedData extended{};
    OBJ_GameObject object{};
    DISP_Light* light = nullptr;
};

// A triangle list geometry: vertices on the x axis at 0, 1, 2, ..., one face per element over the first
// three vertices, element i with material number i.
DISP_Geometry* MakeGeometry(std::uint32_t vertices, std::uint32_t elements, std::uint32_t colours = 0);
void FreeGeometry(DISP_Geometry* geometry);
// A skin weight word: the weight's float bits with the vertex index in the low 16 bits.
std::uint32_t SkinWeight(std::uint32_t vertex, float weight);
// A skin with one bone per weight list: bone i reads channel i and has the identity bind matrix. The
// geometry's free gives it back.
DISP_Skin* MakeSkin(const std::vector<std::vector<std::uint32_t>>& weightsPerBone);

class GeometryDrawTest : public ::testing::Test
{
protected:
    GeometryDrawTest();
    ~GeometryDrawTest() override;

    // A material (type 5) with the flags, or a list (type 4) whose element flags are its children's.
    DISP_GraphicObject* Material(std::uint32_t flags);
    DISP_GraphicObject* List(std::vector<DISP_GraphicObject*> children, std::uint32_t flags = 0);
    // DISP_RenderObject on the object; the lines of the recording driver without the matrix lines.
    std::vector<std::string> Draw(OBJ_GameObject* object);

    DisplayContextScope m_context;
    std::vector<DISP_GraphicObject*> m_materials;
};

// The elements that reached v_DrawElement, in order, and the fog entries of l_Request 1.
extern std::vector<const DISP_Element*> g_drawnElements;
extern std::vector<const void*> g_fogEntries;
