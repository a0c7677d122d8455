// The renderer's Direct3D device: creation for the game window, the analysis of what it can do, the device
// log, the main colour and depth targets, presentation, lost-device recovery, display-mode changes, gamma
// and screenshots. Every frame is drawn into an off-screen target of the back buffer's size that is copied
// into the back buffer just before Present. Without a device every operation does nothing.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>

class PCDynVertexBuffer;
struct DISP_DisplayContext;
struct DISP_Element;
struct DISP_Geometry;
struct MAT_Level;

// The renderer's capability words from the device analysis: word 0 uses the bits of the settings'
// capability word, word 1 bit 2 says per-stage constants exist.
extern std::uint32_t PCRenderCaps[2];
inline constexpr std::uint32_t PC_CAPS1_PER_STAGE_CONSTANT = 0x4;

inline constexpr std::uint32_t PC_SHARED_VERTICES = 45000;
inline constexpr std::uint32_t PC_SHARED_STRIDE = 36;
inline constexpr std::uint32_t PC_SHARED_FVF = 0x152;

class PCRender
{
public:
    PCRender();
    virtual ~PCRender() = default;
    PCRender(const PCRender&) = delete;
    PCRender& operator=(const PCRender&) = delete;

    // 0 or E_FAIL.
    HRESULT Create(HWND window, DISP_DisplayContext* context);
    bool AnalyseCaps();
    void LogDeviceInfo();
    void SetDefaultStates();
    void CreateMainTarget();
    void ResetDevice();
    bool CheckLostDevice();
    // Applies the settings' screen size, full-screen flag and present-immediately option.
    void ApplyDisplayMode();
    void Destroy();
    // Null: the main viewport again; with save the viewport becomes the main one first.
    void SetViewport(const D3DVIEWPORT9* viewport, bool save);
    void UseOffscreenTarget();
    void CopyToBackBuffer();
    void RestoreMainTarget();
    void DrawPrimitive(D3DPRIMITIVETYPE type, UINT firstVertex, UINT count, std::uint32_t drawWord);
    void FillScreen(std::uint32_t flags, std::uint32_t colour, float depth, float stencil);
    void BeginShaderOverlay(std::uint8_t flags, std::int32_t intensity);
    void EndShaderOverlay();
    void SetGammaRamp(float gamma, float contrast, float brightness);
    // Draws the element lit per pixel: the level's next level holds the normal map and asks for diffuse
    // and specular light. 0 when nothing was drawn (the caller then draws it plainly).
    std::int32_t DrawPerPixelLit(DISP_DisplayContext* context, DISP_Geometry* geometry, DISP_Element* element,
                                 const MAT_Level* level);
    // A scene is open between frames; these keep track of it.
    void BeginScene();
    void EndScene();
    // The result of releasing the surface, or 0.
    virtual long SaveBackBufferToFile();

    // 0x40 hardware, 0x20 software (0x80 mixed), as the device was created.
    std::uint32_t GetVertexProcessingMode() const { return vertexProcessing; }
    void SetVertexProcessingMode(std::uint32_t mode) { vertexProcessing = mode; }
    // The Direct3D format code of the back buffer.
    virtual unsigned int GetColorFormat() const { return presentation.BackBufferFormat; }
    // Test control: screenshots asked for since the program started.
    int ScreenshotCount() const { return m_screenshots; }

    D3DCAPS9 caps{};
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* depthSurface = nullptr;
    IDirect3DTexture9* offscreenTexture = nullptr;
    IDirect3DSurface9* offscreenSurface = nullptr;
    IDirect3DSurface9* currentMainTarget = nullptr;
    HWND focusWindow = nullptr;
    HWND window = nullptr;
    std::uint8_t fullScreen = 0;
    D3DPRESENT_PARAMETERS presentation{};
    D3DVIEWPORT9 mainViewport{};
    std::uint32_t vertexProcessing = 0;
    PCDynVertexBuffer* sharedVertices = nullptr;
    // Pre-transformed vertices: FillScreen's quads and the line strips (20 bytes), the screen rectangles
    // and quads (28 bytes with a texture coordinate pair).
    PCDynVertexBuffer* fillVertices = nullptr;
    PCDynVertexBuffer* screenVertices = nullptr;

private:
    int m_screenshots = 0;
    bool m_sceneOpen = false;
};

// The one renderer, from program start to exit.
extern PCRender g_PCRender;

// The shell's screenshot key.
long PCSaveScreenshot();
std::uint32_t PCGetBackBufferWidth();
std::uint32_t PCGetBackBufferHeight();
