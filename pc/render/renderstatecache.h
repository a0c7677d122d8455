// stand-in: the renderer's render-state cache (lights and light sets, bone matrices, texture transform,
// shaders) is not built yet: it keeps the fog parameters and the world matrix that the driver gives it.
#pragma once

#include <cstdint>

struct PCFogParameters
{
    bool on;
    float start;
    float end;
    float density;
    float inverseRange; // 1 / (end - start)
};

class RenderStateCache
{
public:
    RenderStateCache() = default;
    virtual ~RenderStateCache() = default;
    RenderStateCache(const RenderStateCache&) = delete;
    RenderStateCache& operator=(const RenderStateCache&) = delete;

    virtual void SetFog(const PCFogParameters& fog) { m_fog = fog; }
    const PCFogParameters& GetFog() const { return m_fog; }
    // A plain 4 x 4 matrix in rows.
    virtual void SetWorldMatrix(const float matrix[16])
    {
        for (int i = 0; i < 16; ++i)
        {
            m_world[i] = matrix[i];
        }
    }
    const float* GetWorldMatrix() const { return m_world; }
    // Forgets the device states the cache believes set; nothing to forget here.
    virtual void Reset() {}

private:
    PCFogParameters m_fog{};
    float m_world[16] = {};
};

extern RenderStateCache g_RenderStateCache;
