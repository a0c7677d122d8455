// Water surfaces met while the world is drawn are queued instead of drawn, then drawn in one pass over a
// copy of the scene whose alpha channel marks where water is.
#pragma once

#include "engine/base/mathtypes.h"
#include "platform/d3d9.h"

#include <cstdint>

struct DISP_Element;
struct OBJ_GameObject;

inline constexpr int PC_WATER_SURFACES = 10;

// A quad of the water modifiers: two x values, two y values and the z of each corner.
struct PCWaterQuad
{
    float x[2];
    float y[2];
    float z[4];
};

class PCWaterPass
{
public:
    void SetDevice(IDirect3DDevice9* device);
    void Clear() { count = 0; }
    int IsWater(const OBJ_GameObject* object) const;
    void Add(OBJ_GameObject* object, const MATH_Matrix* matrix);
    void Render();
    static void DrawQuad(const PCWaterQuad& quad);

    IDirect3DDevice9* device = nullptr;
    IDirect3DBaseTexture9* texture = nullptr;
    OBJ_GameObject* objects[PC_WATER_SURFACES] = {};
    MATH_Matrix matrices[PC_WATER_SURFACES] = {};
    int count = 0;
};

extern PCWaterPass g_PCWaterPass;

// The water switch of the settings with pixel shaders: the water pass runs and sleeping water patches
// are drawn flat.
int DISP_IsWaterPathOn();
// The element's strips over the points, with the current graphic object's texture coordinates; nothing
// unless the strip list's flag word has bit 0.
void DISP_DrawWaterStrips(DISP_Element* element, const MATH_Vector* points);
