// The heat shimmer: heat sources registered during the frame each get a small screen-facing grid that
// re-reads the finished scene through a bump offset from a scrolling noise texture, strongest at the grid's
// centre and fading to nothing at its border. Only with the HeatShimmering capability.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>

class PCDynVertexBuffer;
class PCIndexBuffer;

struct PCHeatSource
{
    float x, y, z;
    float width, height, radius;
};

inline constexpr std::uint32_t PC_HEAT_SOURCES = 64;
inline constexpr std::uint32_t PC_HEAT_GRID_INDICES = 150;

class PCHeatDistortion
{
public:
    PCHeatDistortion() = default;
    ~PCHeatDistortion() { Release(); }
    PCHeatDistortion(const PCHeatDistortion&) = delete;
    PCHeatDistortion& operator=(const PCHeatDistortion&) = delete;

    void Init(IDirect3DDevice9* device);
    void Release();
    void AddSource(const float position[3], float width, float height, float radius);
    void Render();
    // The phase after a frame of that many seconds, kept within -1 to 1.
    void StepPhase(float seconds);
    // The grid's 150 indices: two triangles per cell of the 6 x 6 vertex grid.
    static void FillGridIndices(std::uint16_t* indices);

    IDirect3DDevice9* device = nullptr;
    PCDynVertexBuffer* vertices = nullptr;
    PCIndexBuffer* indices = nullptr;
    float phase = 0.0f;
    float speed = 0.010123f;
    float strength = 0.8f;
    PCHeatSource sources[PC_HEAT_SOURCES] = {};
    std::uint32_t sourceCount = 0;
};

extern PCHeatDistortion g_PCHeatDistortion;
