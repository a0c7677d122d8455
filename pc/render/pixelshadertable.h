// The pixel stage set-ups of the renderer, chosen by id 0-42: assembled shaders with pixel shaders 1.1,
// fixed-function texture-stage programs for a subset of ids without them; each validated on the device.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>

inline constexpr int PS_COUNT = 43;
inline constexpr int PS_RESET_ID = 41;

class PCPixelShader
{
public:
    virtual ~PCPixelShader() = default;
    virtual void Apply() = 0;
};

class PCProgrammablePixelShader : public PCPixelShader
{
public:
    // From memory the text is assembled with its length plus one; otherwise `source` names a file.
    PCProgrammablePixelShader(const char* source, bool fromMemory, std::uint32_t length);
    ~PCProgrammablePixelShader() override;
    void Apply() override;

    IDirect3DPixelShader9* handle = nullptr;
};

class PixelShaderTable
{
public:
    PixelShaderTable() { Clear(); }
    ~PixelShaderTable() { DeleteAll(); }
    PixelShaderTable(const PixelShaderTable&) = delete;
    PixelShaderTable& operator=(const PixelShaderTable&) = delete;

    void Create(IDirect3DDevice9* device);
    void Build();
    void Validate();
    void Select(int id);
    std::uint8_t IsAvailable(int id) const;
    void SetConstantColour(float red, float green, float blue, float alpha);
    void DeleteAll();
    void Clear();

    PCPixelShader* Shader(int id) const { return m_shaders[id]; }

private:
    IDirect3DDevice9* m_device = nullptr;
    PCPixelShader* m_shaders[PS_COUNT];
    std::uint8_t m_available[PS_COUNT];
};

extern PixelShaderTable g_PixelShaderTable;

// The colours that the post-processing passes keep for the fixed programs 24 and 25 (red, green, blue, 0-1).
void PCSetFixedShaderColours(const float program24[3], const float program25First[3], const float program25Second[3]);
// The shader text of an id (depth-map variant or not); null for ids without one.
const char* PCPixelShaderText(int id, bool depthMapShadows);
