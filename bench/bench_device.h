// A 64 x 64 windowed device of the platform layer for the benches that lock textures or draw: headless,
// unless a rasteriser factory was set before it is made.
#pragma once

#include "platform/d3d9_control.h"
#include "platform/message.h"
#include "platform/window.h"

class BenchDevice
{
public:
    // With a depth buffer and immediate presents when the bench draws.
    explicit BenchDevice(bool drawing = false)
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "BenchDevice";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, "BenchDevice", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 64;
        parameters.BackBufferHeight = 64;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        parameters.hDeviceWindow = window_;
        if (drawing)
        {
            parameters.EnableAutoDepthStencil = TRUE;
            parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
            parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        }
        d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x46, &parameters, &device_);
    }
    ~BenchDevice()
    {
        device_->Release();
        d3d_->Release();
        DestroyWindow(window_);
    }
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    IDirect3DDevice9* operator->() const { return device_; }

private:
    HWND window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};
