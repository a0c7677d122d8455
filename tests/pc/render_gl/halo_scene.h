// Halos as the halo modifier makes them, for the halo pass on real OpenGL: an additive, untextured orange
// material, halo records of size 0.6 drawn as squares, and the scene of the halo rows (a halo behind the
// demo cube and one beside it in view).
#pragma once

#include "engine/display/display.h"
#include "engine/display/material.h"
#include "engine/display/renderobject.h"
#include "engine/modifiers/halomdf.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcocclusion.h"
#include "tests/pc/render_gl/loaded_block.h"
#include "tests/pc/render_gl/shown_object.h"
#include "tools/demo/democube.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <bit>
#include <cstdint>

struct TEST_HaloMaterial
{
    TEST_HaloMaterial()
    {
        // Additive (blend mode 4), without depth writes (0x200), untextured, in the material's colour.
        level.texture = -1;
        level.flags = 4u << 16 | 2u << 13 | 0x200;
        material.colour = 0xFF00C0FF;
        material.levels = &level;
    }
    TEST_HaloMaterial(const TEST_HaloMaterial&) = delete;
    TEST_HaloMaterial& operator=(const TEST_HaloMaterial&) = delete;

    MAT_Level level{};
    MAT_Material material = MAT_DefaultMaterial;
};

// In place: the sprite's list points into the record (its points are freed with MEM_Free).
inline void TEST_MakeHalo(MDF_HaloData& halo, OBJ_GameObject* owner, TEST_HaloMaterial& look)
{
    halo = MDF_HaloData{};
    halo.registered = 1;
    halo.haloSize = 0.6f;
    halo.size = 0.6f;
    halo.minimum = halo.maximum = 255.0f;
    halo.material = &look.material.header;
    halo.materialKey = 0xFFFFFFFF;
    halo.owner = owner;
    // The sprite as the halo makes it, drawn as a square: its list's width word is left 0 by the halo,
    // which gives quads of no width unless the renderer draws point sprites.
    MDF_Halo_SetPointSize(&halo, 1.0f);
    halo.sprite.list.wordB = std::bit_cast<std::uint32_t>(1.0f);
}

// Seen from the identity camera (camera space: x grows to the screen's left, the camera looks along -y):
// the demo cube 2 in front as a wall, one halo 3 in front behind it and one beside it in view. Made once
// the display's graphic-object types are registered; ended before the device goes.
struct TEST_HaloScene
{
    TEST_HaloScene()
    {
        behind.matrices = &behindAt;
        beside.matrices = &besideAt;
        TEST_MakeHalo(hidden, &behind, look);
        TEST_MakeHalo(shown, &beside, look);
        geometry = TEST_LoadBlock(tvm_tools::WriteDemoCubeGeometry(tvm_tools::Form::Direct));
        cubeMaterial = TEST_LoadBlock(tvm_tools::WriteDemoCubeMaterial(tvm_tools::Form::Direct));
    }
    ~TEST_HaloScene()
    {
        for (DISP_GraphicObject* item : {cubeMaterial, geometry})
        {
            if (item)
            {
                DISP_ReleaseGraphicObject(item);
            }
        }
        for (MDF_HaloData* halo : {&hidden, &shown})
        {
            MEM_Free(halo->sprite.points);
        }
    }
    TEST_HaloScene(const TEST_HaloScene&) = delete;
    TEST_HaloScene& operator=(const TEST_HaloScene&) = delete;

    void DrawWall()
    {
        TEST_ShownObject wall(geometry, cubeMaterial, TEST_ShownObject::At({0.0f, -2.0f, 0.0f}));
        DISP_RenderObject(&wall.object);
    }
    // What the halo modifiers ask of the halo pass in a frame.
    void Request()
    {
        g_PCOcclusionManager.Request(&hidden);
        g_PCOcclusionManager.Request(&shown);
    }

    TEST_HaloMaterial look;
    MATH_Matrix behindAt = TEST_ShownObject::At({0.0f, -3.0f, 0.0f});
    MATH_Matrix besideAt = TEST_ShownObject::At({-1.8f, -3.0f, 0.0f});
    OBJ_GameObject behind{};
    OBJ_GameObject beside{};
    MDF_HaloData hidden{};
    MDF_HaloData shown{};
    DISP_GraphicObject* geometry = nullptr;
    DISP_GraphicObject* cubeMaterial = nullptr;
};
