// Halos as the halo modifier makes them, for the halo pass on real OpenGL: an additive, untextured orange
// material, and halo records of size 0.6 drawn as squares.
#pragma once

#include "engine/display/material.h"
#include "engine/modifiers/halomdf.h"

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
