// The vertex shaders of the renderer: each is written from text fragments chosen by its shader key,
// assembled, created and cached per device; the water shader is hand-written and chosen by a key bit.
#pragma once

#include "pc/render/vertexshaderkey.h"
#include "platform/d3d9.h"

#include <array>
#include <map>

class ShaderText;

class VertexShaderMgr
{
public:
    VertexShaderMgr() = default;
    virtual ~VertexShaderMgr() = default;
    VertexShaderMgr(const VertexShaderMgr&) = delete;
    VertexShaderMgr& operator=(const VertexShaderMgr&) = delete;

    // Stores the device and makes the water shader when the settings ask for it.
    void SetDevice(IDirect3DDevice9* device);
    // Releases every shader and forgets the device.
    void Release();
    void SetShader(const VertexShaderKey& key);
    void CreateShader(const VertexShaderKey& key);
    virtual void CreateWaterShader();
    void ReleaseWaterShader();
    bool StartUp();

    // The text CreateShader assembles for a key.
    static void GenerateText(const VertexShaderKey& key, ShaderText& text);

    std::size_t CachedCount() const { return m_cache.size(); }
    IDirect3DVertexShader9* WaterShader() const { return m_water; }

private:
    // A shader the ordered cache holds, remembered in the slot its key hashes to: a change of key usually
    // finds its shader there in one probe instead of a walk down the tree.
    struct RecentShader
    {
        bool filled;
        std::uint32_t word0;
        std::uint32_t word1;
        IDirect3DVertexShader9* shader;
    };
    static std::size_t RecentSlot(const VertexShaderKey& key);

    IDirect3DDevice9* m_device = nullptr;
    std::map<VertexShaderKey, IDirect3DVertexShader9*, VertexShaderKeyLess> m_cache;
    std::array<RecentShader, 256> m_recent{};
    IDirect3DVertexShader9* m_water = nullptr;
    std::uint8_t m_waterCreated = 0;
};

extern VertexShaderMgr g_VertexShaderMgr;
