// stand-in: the renderer's vertex shader manager is not built yet; no water shader is made.
#pragma once

class VertexShaderMgr
{
public:
    VertexShaderMgr() = default;
    virtual ~VertexShaderMgr() = default;
    VertexShaderMgr(const VertexShaderMgr&) = delete;
    VertexShaderMgr& operator=(const VertexShaderMgr&) = delete;

    virtual void CreateWaterShader() {}
};

inline VertexShaderMgr g_VertexShaderMgr;
