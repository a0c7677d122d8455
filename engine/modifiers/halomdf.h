// stand-in: the halo modifier (light halos) is not built yet. Its record keeps the sizes the occlusion
// measurement uses, and its draw routine draws the halo sprite through the drawer the record was given
// (nothing without one) with the colour scaled by the intensity.
#pragma once

struct MDF_HaloData;

// Draws the sprite at the record's drawn size; intensity 0 rasterises every pixel but adds nothing.
using MDF_HaloDrawer = void (*)(MDF_HaloData* halo, float intensity);

struct MDF_HaloData
{
    float querySize;   // the sprite's size while it is measured
    float normalSize;  // its size when drawn
    float depthOffset; // how far the sprite is pushed towards the camera while measured
    float drawnSize;   // half of one of the two sizes above, as the sprite is drawn now
    MDF_HaloDrawer drawer;
};

void MDF_HaloDraw(MDF_HaloData* halo, float intensity);
