#include "engine/display/geometry.h"

#include <gtest/gtest.h>

namespace geometry_test
{

TEST(GeometryFlags, NormalisationOneRowPerRule)
{
    struct Row
    {
        std::uint32_t stored;
        std::uint32_t normalised;
    };
    const Row rows[] = {
        {0, 0},
        {0x2000, 0x3000},          // 0x1000 from 0x2000
        {0x3000 | 0x4000, 0x6000}, // ...but not with 0x4000
        {0x10000, 0x18000},        // 0x8000 from 0x10000
        {0x8000, 0x8000},
        {0x40, 0x50},   // 0x10 from 0x40
        {0x20, 0x24},   // 0x4 from 0x20
        {0x64, 0x70},   // ...cleared once 0x10 is set by the rule before
        {0x280, 0x200}, // 0x80 only without 0x200
        {0x80, 0x80},
        {0x500, 0x400}, // 0x100 only without 0x400
        {0x100, 0x100},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(DISP_Geometry_NormaliseFlags(row.stored), row.normalised) << std::hex << row.stored;
    }
}

TEST(GeometryFaces, IndicesClampedToTheirArrays)
{
    DISP_Face faces[2] = {{{70, 63, 64}, {5, 4, 3}, 7}, {{0, 1, 2}, {9, 0, 1}, 8}};
    DISP_Geometry_ClampFaces(faces, 2, 64, 4);
    EXPECT_EQ(faces[0].vertices[0], 63);
    EXPECT_EQ(faces[0].vertices[1], 63);
    EXPECT_EQ(faces[0].vertices[2], 63);
    EXPECT_EQ(faces[0].coordinates[0], 3);
    EXPECT_EQ(faces[0].coordinates[2], 3);
    EXPECT_EQ(faces[1].coordinates[0], 3);
    EXPECT_EQ(faces[1].vertices[2], 2);
    EXPECT_EQ(faces[1].word, 8u);

    // Without coordinates (or vertices) those indices stay as read instead of wrapping.
    DISP_Face face = {{70, 0, 1}, {9, 9, 9}, 0};
    DISP_Geometry_ClampFaces(&face, 1, 0, 0);
    EXPECT_EQ(face.vertices[0], 70);
    EXPECT_EQ(face.coordinates[0], 9);
}

// The construction helpers write inside the arrays only.
TEST(GeometryConstruction, HelpersWriteWithinTheCounts)
{
    DISP_Geometry* geometry = DISP_Geometry_Create(2, 2, 1, 0);
    DISP_Geometry_SetVertex(geometry, 1, 1, 2, 3, 0, 0, 1);
    DISP_Geometry_SetVertex(geometry, 2, 9, 9, 9, 9, 9, 9);
    DISP_Geometry_SetVertex(nullptr, 0, 9, 9, 9, 9, 9, 9);
    EXPECT_EQ(geometry->positions[1].y, 2.0f);
    EXPECT_EQ(geometry->normals[1].z, 1.0f);
    DISP_Geometry_SetUV(geometry, 1, 0.25f, 0.75f);
    DISP_Geometry_SetUV(geometry, 2, 9, 9);
    EXPECT_EQ(geometry->coordinates[2], 0.25f);
    EXPECT_EQ(geometry->coordinates[3], 0.75f);
    DISP_Geometry_SetElement(geometry, 0, 3, 2);
    DISP_Geometry_SetElement(geometry, 1, 9, 9);
    DISP_Element& element = geometry->elements[0];
    EXPECT_EQ(element.materialNumber, 3u);
    ASSERT_EQ(element.faceCount, 2u);
    EXPECT_EQ(element.faces[2].word, 0xFFFFFFFFu) << "the closing face";
    const DISP_Face face{{0, 1, 0}, {1, 0, 1}, 7};
    DISP_Element_SetFace(&element, 1, &face);
    DISP_Element_SetFace(&element, 2, &face);
    DISP_Element_SetFace(nullptr, 0, &face);
    EXPECT_EQ(element.faces[1].vertices[1], 1);
    EXPECT_EQ(element.faces[1].word, 7u);
    EXPECT_EQ(element.faces[2].word, 0xFFFFFFFFu) << "a slot at the count is not written";
    // Setting the element again gives it fresh faces.
    DISP_Geometry_SetElement(geometry, 0, 4, 1);
    EXPECT_EQ(element.faces[0].word, 0u);
    EXPECT_EQ(element.faces[1].word, 0xFFFFFFFFu);
    DISP_Geometry_FreeContents(geometry);
    DISP_FreeGraphicObject(&geometry->header);
}

} // namespace geometry_test
