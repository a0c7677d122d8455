/*
 * Applies screen-wide effects to the scene held in g_PCRender.offscreenTexture, each configured by
 * numbered float parameters and drawn as textured quads. PCCreatePostEffect turns an id into an
 * effect, and its Render does nothing until the manager, the device and the scene texture exist.
 * An effect that reads the scene while replacing it usually draws into the back buffer and copies
 * that back, while the blurs work in the manager's scratch targets first. Those targets are
 * shared, so the order in which effects run matters. The channel levels and the contrast also
 * share one set of fixed-function colours, published together whenever either needs them.
 */
#include "pc/render/pcposteffects.h"

#include "engine/display/displaycontext.h"
#include "engine/modifiers/colourspace.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr std::uint32_t kGrey = 0xFF808080u;
// Alpha and colour are both about one half (128 of 255), for quads that are drawn twice and added.
constexpr std::uint32_t kHalfGrey = 0x80808080u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// True when each listed shader is available, so an effect that needs several is offered only with
// the full set.
bool Has(std::initializer_list<int> shaders)
{
    return std::all_of(shaders.begin(), shaders.end(), [](int id) { return g_PixelShaderTable.IsAvailable(id) != 0; });
}

float BackWidth()
{
    return static_cast<float>(g_PCRender.presentation.BackBufferWidth);
}

float BackHeight()
{
    return static_cast<float>(g_PCRender.presentation.BackBufferHeight);
}

// Stages left out are set to null, so none of the four keeps a texture that is about to become a
// render target.
void BindStages(IDirect3DDevice9* device, IDirect3DBaseTexture9* s0, IDirect3DBaseTexture9* s1 = nullptr,
                IDirect3DBaseTexture9* s2 = nullptr, IDirect3DBaseTexture9* s3 = nullptr)
{
    IDirect3DBaseTexture9* const textures[4] = {s0, s1, s2, s3};
    for (DWORD stage = 0; stage < 4; ++stage)
    {
        device->SetTexture(stage, textures[stage]);
    }
}

// The factors are set only when blending is switched on; with it off, the device keeps the
// previous ones.
void Blend(IDirect3DDevice9* device, bool on, D3DBLEND source = D3DBLEND_SRCALPHA,
           D3DBLEND destination = D3DBLEND_INVSRCALPHA)
{
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, on ? TRUE : FALSE);
    if (on)
    {
        device->SetRenderState(D3DRS_SRCBLEND, source);
        device->SetRenderState(D3DRS_DESTBLEND, destination);
    }
}

void FullScreenQuad(PCPostProcessManager* manager, std::uint32_t colour, const PCTexRect& rect = PC_UNIT_RECT)
{
    manager->DrawQuad(0.0f, 0.0f, BackWidth(), BackHeight(), colour, rect);
}

// The back buffer, used as scratch, goes back into the scene.
void CopyBack(IDirect3DDevice9* device)
{
    // The scene becomes the render target again even when the copy below is skipped, so later
    // effects draw into it.
    device->SetRenderTarget(0, g_PCRender.offscreenSurface);
    if (g_PCRender.backBuffer && g_PCRender.offscreenSurface)
    {
        device->StretchRect(g_PCRender.backBuffer, nullptr, g_PCRender.offscreenSurface, nullptr, D3DTEXF_NONE);
    }
}

// A pass through the back buffer: the scene on stage 0 (stages 1 and 2 as given), the fixed shader with its
// constants when pixel shaders exist, a full-screen quad, then the result copied back into the scene.
void BackBufferPass(PCPostProcessManager* manager, int shader, const float* constants, UINT registers,
                    std::uint32_t colour, IDirect3DBaseTexture9* stage1 = nullptr,
                    IDirect3DBaseTexture9* stage2 = nullptr)
{
    IDirect3DDevice9* device = manager->device;
    device->SetRenderTarget(0, g_PCRender.backBuffer);
    BindStages(device, g_PCRender.offscreenTexture, stage1, stage2);
    Blend(device, false);
    g_PixelShaderTable.Select(shader);
    // Here registers counts groups of four floats, so constants must point to at least four times
    // that many values.
    if (PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11))
    {
        device->SetPixelShaderConstantF(0, constants, registers);
    }
    FullScreenQuad(manager, colour);
    g_PixelShaderTable.Select(0);
    CopyBack(device);
}

bool Ready(PCPostProcessManager* manager)
{
    return manager->initialised && manager->device && g_PCRender.offscreenTexture;
}

// Drops the fraction and then keeps the low eight bits: 300 becomes 44 and -1 becomes 255. Going
// through a 64-bit integer gives this wrap, where a direct cast of such a float to a byte would be
// undefined.
std::uint8_t Byte(float value)
{
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(value));
}

// The fixed-function programs 24 and 25 read the channel levels' and the contrast's colours together.
void PublishFixedColours(PCPostProcessManager* manager)
{
    // An effect that is missing leaves its colours at zero, so the call at the end always passes
    // complete values.
    float levels[3] = {};
    float first[3] = {};
    float second[3] = {};
    if (auto* effect = dynamic_cast<PCChannelLevelsEffect*>(manager->Effect(25)))
    {
        for (int i = 0; i < 3; ++i)
        {
            // A level of 255 gives 0 and 170 gives 0.5. Levels set through SetParam are at least
            // 128, which keeps the result below 1.
            levels[i] = 255.0f / effect->levels[i] - 1.0f;
        }
    }
    if (auto* effect = dynamic_cast<PCContrastTintEffect*>(manager->Effect(26)))
    {
        std::copy(std::begin(effect->first), std::end(effect->first), first);
        std::copy(std::begin(effect->second), std::end(effect->second), second);
    }
    PCSetFixedShaderColours(levels, first, second);
}
} // namespace

// Afterimage

bool PCAfterimageEffect::IsAvailable()
{
    return Has({5});
}

void PCAfterimageEffect::SetParam(int number, float value)
{
    if (number == 0)
    {
        amount = value;
        // The amount becomes the alpha of a colour whose red, green and blue are 0: 0.5 gives 127,
        // so 0x7F000000. Above 1 the mask wraps: 2.0 gives 510 and then 254.
        colour = static_cast<std::uint32_t>(static_cast<std::int64_t>(value * 255.0f) & 0xFF) << 24;
    }
}

float PCAfterimageEffect::GetParam(int number)
{
    return number == 0 ? amount : 0.0f;
}

void PCAfterimageEffect::Render()
{
    // The copy of the last frame is not valid yet in the first frame after switching on.
    if (skip)
    {
        skip = 0;
        return;
    }
    if (!Ready(manager))
    {
        return;
    }
    IDirect3DDevice9* device = manager->device;
    manager->RestoreStates(false);
    g_PixelShaderTable.Select(5);
    // The quad can go straight into the scene because its source is targetB, not the scene itself.
    device->SetRenderTarget(0, g_PCRender.offscreenSurface);
    BindStages(device, manager->targetB.texture);
    Blend(device, true);
    // Writes red, green and blue only, so the scene's alpha survives the blend.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7);
    FullScreenQuad(manager, colour);
}

// Camera motion blur

bool PCCameraBlurEffect::IsAvailable()
{
    return Has({4});
}

void PCCameraBlurEffect::SetParam(int number, float value)
{
    if (number == 0)
    {
        // A value outside 0 to 1 turns the amount to 0 and is not passed on: 1.5 leaves the
        // afterimage with the amount it had before.
        amount = value < 0.0f || value > 1.0f ? 0.0f : value;
        if (amount == value)
        {
            afterimage.SetParam(0, value);
        }
    }
    else if (number == 1)
    {
        TakeReference();
    }
}

float PCCameraBlurEffect::GetParam(int number)
{
    return number == 0 ? amount : 0.0f;
}

// Keeps the world direction that the camera looks along, the third column of the view matrix.
// Without a context the old direction stays.
void PCCameraBlurEffect::TakeReference()
{
    const DISP_DisplayContext* context = manager->context ? manager->context : DISP_CurrentContext;
    if (!context)
    {
        return;
    }
    const MATH_Matrix& m = context->camera.worldToView;
    direction[0] = m.m[0][2];
    direction[1] = m.m[1][2];
    direction[2] = m.m[2][2];
}

// Counts the binary digits of half the larger shift, at most 6. Shifts of 20 and 6 give 10, binary
// 1010, so four passes; shifts below 2 give none. The cap at 1.0e9 keeps the cast in the range of
// the integer.
int PCCameraBlurEffect::PassCount(float h, float t)
{
    const float m = std::max(std::fabs(h) / 2.0f, std::fabs(t) / 2.0f);
    auto whole = m < 1.0f ? 0u : static_cast<std::uint32_t>(std::min(m, 1.0e9f));
    int digits = 0;
    while (whole)
    {
        ++digits;
        whole >>= 1;
    }
    return std::min(digits, 6);
}

void PCCameraBlurEffect::Render()
{
    const DISP_DisplayContext* context = manager->context ? manager->context : DISP_CurrentContext;
    if (!context || context->postFxBlock > 0.0f)
    {
        return;
    }
    // A positive amount replaces the camera blur with the afterimage, even when the switch or the
    // settings then keep that from being drawn.
    if (amount > 0.0f)
    {
        if (PC_EffectSwitch(1) && (PC_Settings().features & PC_FEATURE_EFFECTS))
        {
            afterimage.Render();
        }
        return;
    }
    if (!Ready(manager))
    {
        return;
    }
    IDirect3DDevice9* device = manager->device;
    manager->RestoreStates(false);
    const MATH_Matrix& v = context->camera.worldToView;
    float p[3];
    for (int c = 0; c < 3; ++c)
    {
        // Turns the stored direction by the present view rotation. A camera that has not turned
        // gives (0, 0, 1), so both shifts are 0 and no blur pass runs.
        p[c] = direction[0] * v.m[0][c] + direction[1] * v.m[1][c] + direction[2] * v.m[2][c];
    }
    // Avoids a division by zero when the old direction now lies exactly sideways.
    const float z = p[2] != 0.0f ? p[2] : 1.0f;
    const float P = static_cast<float>(manager->width);
    const float Q = static_cast<float>(manager->height);
    const float h = P * (p[0] / z) * 0.2f;
    const float t = Q * (p[1] / z) * 0.25f;
    const int passes = PassCount(h, t);
    Blend(device, false, D3DBLEND_ONE, D3DBLEND_ONE);
    // Blend with false leaves the factors alone, so they are set here; the loop below then only
    // switches blending on and off.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetDepthStencilSurface(nullptr);
    g_PixelShaderTable.Select(4);
    // Half the shift, in texture coordinates. The two quads of a pass move by it in opposite
    // directions, and it halves each time: a shift of 12.8 pixels gives three passes at 6.4, 3.2
    // and 1.6 pixels either way, so eight copies spaced 3.2 pixels apart.
    float k = h / (2.0f * P);
    float l = t / (2.0f * Q);
    for (int i = 0; i < passes; ++i)
    {
        // Even passes write targetA and odd ones targetB, each reading what the pass before wrote;
        // only the first reads the scene. No pass reads the target it writes.
        const PCRenderTarget& target = i % 2 == 0 ? manager->targetA : manager->targetB;
        IDirect3DTexture9* source =
            i == 0 ? g_PCRender.offscreenTexture : (i % 2 == 1 ? manager->targetA.texture : manager->targetB.texture);
        device->SetRenderTarget(0, target.surface);
        BindStages(device, source);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        manager->DrawQuad(0.0f, 0.0f, P, Q, kHalfGrey, PCTexRect{-k, -l, 1.0f - k, 1.0f - l});
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        manager->DrawQuad(0.0f, 0.0f, P, Q, kHalfGrey, PCTexRect{k, l, 1.0f + k, 1.0f + l});
        k /= 2.0f;
        l /= 2.0f;
    }
    // After an odd number of passes the last one wrote targetA, after an even number targetB. With
    // no passes the result is the scene itself.
    IDirect3DTexture9* result = passes == 0       ? g_PCRender.offscreenTexture
                                : passes % 2 == 1 ? manager->targetA.texture
                                                  : manager->targetB.texture;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderTarget(0, g_PCRender.offscreenSurface);
    BindStages(device, result);
    FullScreenQuad(manager, kWhite);
    // The next frame measures its turn from this one, so the blur follows camera speed and not the
    // total turn.
    TakeReference();
}

// Brightness

bool PCBrightnessEffect::IsAvailable()
{
    return Has({27});
}

void PCBrightnessEffect::SetParam(int number, float v)
{
    if (number != 0)
    {
        return;
    }
    value = v;
    // Above 0.5 the value rises half as fast: 0.5 stays 0.5 and 1.0 becomes 0.75. GetParam still
    // returns the value as it was set.
    const float c = v <= 0.5f ? v : (v - 0.5f) / 2.0f + 0.5f;
    constant[0] = constant[1] = constant[2] = c;
    constant[3] = 0.0f;
}

float PCBrightnessEffect::GetParam(int number)
{
    return number == 0 ? value : 0.0f;
}

void PCBrightnessEffect::Render()
{
    // 0.5 is treated as neutral, so the pass and its copy are skipped.
    if (value == 0.5f || !Ready(manager))
    {
        return;
    }
    IDirect3DDevice9* device = manager->device;
    manager->RestoreStates(false);
    // Alpha is written as well during this pass; afterwards the mask returns to colour only.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    BackBufferPass(manager, 27, constant, 1, 0x00FFFFFFu);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7);
}

// Lens warp

bool PCLensWarpEffect::IsAvailable()
{
    return Has({4});
}

void PCLensWarpEffect::SetParam(int number, float value)
{
    if (number < 0 || number >= PC_LENS_PARAMETERS)
    {
        return;
    }
    // Parameters 8 and 10 are switches, stored as exactly 0 or 1, so Render can compare with 0.
    if (number == 8 || number == 10)
    {
        value = value > 0.5f ? 1.0f : 0.0f;
    }
    parameters[number] = value;
}

float PCLensWarpEffect::GetParam(int number)
{
    return number >= 0 && number < PC_LENS_PARAMETERS ? parameters[number] : 0.0f;
}

int PCLensWarpEffect::GridSize() const
{
    const float n = parameters[0];
    // Written as a negated test so that a NaN also gives no grid. A fraction below 1 passes here
    // but truncates to 0 at the end, which Render treats the same way.
    if (!(n > 0.0f))
    {
        return 0;
    }
    // A strip of (N + 1) x 2 vertices draws 2N primitives; the script's N is kept within the device's limit.
    const std::uint32_t most = std::max<std::uint32_t>(g_PCRender.caps.MaxPrimitiveCount, 2) / 2;
    const auto limit = static_cast<float>(std::min<std::uint32_t>(most, 0x7FFF));
    return static_cast<int>(std::min(n, limit));
}

void PCLensWarpEffect::Render()
{
    const int N = GridSize();
    const int alpha = static_cast<int>(parameters[9]);
    // An exponent of 0 makes each factor 1 and so bends nothing, and alpha 0 shows nothing; both
    // are skipped before any state changes.
    if (N <= 0 || parameters[5] == 0.0f || alpha == 0 || !Ready(manager))
    {
        return;
    }
    IDirect3DDevice9* device = manager->device;
    manager->RestoreStates(false);
    const float n = static_cast<float>(N);
    // The centre is in grid cells, with the parameters as offsets from the middle: 0 puts it at n
    // / 2 and 0.5 at the far edge.
    const float cx = (parameters[3] + 0.5f) * n;
    const float cy = (parameters[4] + 0.5f) * n;
    const float R = parameters[6] * n;
    const float zoom = parameters[7];
    // Keeps the zoomed image centred before the offset is added: a zoom of 0.5 starts at 0.25.
    const float ou = (1.0f - zoom) / 2.0f + parameters[1];
    const float ov = (1.0f - zoom) / 2.0f + parameters[2];
    const float cell = zoom / n;
    g_PixelShaderTable.Select(4);
    // A partly transparent warp blends over the back buffer, so the unwarped scene has to be there
    // first.
    if (alpha < 255 && g_PCRender.offscreenSurface && g_PCRender.backBuffer)
    {
        device->StretchRect(g_PCRender.offscreenSurface, nullptr, g_PCRender.backBuffer, nullptr, D3DTEXF_NONE);
    }
    device->SetRenderTarget(0, g_PCRender.backBuffer);
    device->SetDepthStencilSurface(nullptr);
    BindStages(device, g_PCRender.offscreenTexture);
    const bool wireframe = parameters[10] != 0.0f;
    std::uint32_t colour = 0;
    if (wireframe)
    {
        Blend(device, false);
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    }
    else
    {
        colour = static_cast<std::uint32_t>(alpha & 0xFF) << 24 | 0xFFFFFFu;
        Blend(device, true);
    }
    const auto F = static_cast<std::uint32_t>((N + 1) * 2);
    // The 28 bytes are the size of Vertex below: four floats, a colour and two floats. The size,
    // the format and the struct must change together.
    PCDynVertexBuffer* buffer = g_PCBufferRegistry.GetDynVertexBuffer(F, 28, 0x144);
    struct Vertex
    {
        float x, y, z, rhw;
        std::uint32_t colour;
        float u, v;
    };
    const float W = BackWidth();
    const float H = BackHeight();
    // One strip per grid row: with N = 10 it has 22 vertices and 20 triangles.
    for (int s = 0; s < N; ++s)
    {
        auto* vertices = reinterpret_cast<Vertex*>(buffer->LockVertices(F));
        for (int c = 0; c <= N; ++c)
        {
            for (int row = 0; row < 2; ++row)
            {
                const float r = static_cast<float>(s + row);
                const float fc = static_cast<float>(c);
                const float dx = fc - cx;
                const float dy = r - cy;
                const float q = dx * dx + dy * dy;
                float px = fc;
                float py = r;
                // Within the radius a vertex is moved along its line to the centre by sin(a)
                // raised to parameter 5. At the rim a is a quarter turn and the factor 1, so the
                // warp meets the untouched outside without a seam. Halfway out with exponent 2 the
                // factor is 0.5.
                if (q < R * R)
                {
                    // The lower bound keeps the sine above 0 at the centre, where a negative
                    // exponent would otherwise give infinity, and infinity times 0 a NaN position.
                    const float a = std::clamp(std::sqrt(q) * (std::numbers::pi_v<float> / 2.0f) / R, 1e-7f,
                                               std::numbers::pi_v<float> / 2.0f);
                    const float f = std::pow(std::sin(a), parameters[5]);
                    px = cx + f * dx;
                    py = cy + f * dy;
                }
                // The position uses the moved point but the texture coordinates the original grid
                // point; that difference is what bends the image.
                vertices[c * 2 + row] = {px * W * zoom / n + W * ou,
                                         py * H * zoom / n + H * ov,
                                         1.0f,
                                         1.0f,
                                         colour,
                                         fc * cell + ou,
                                         r * cell + ov};
            }
        }
        const UINT first = buffer->firstVertex;
        buffer->Upload();
        g_RenderState.SetStreams(12, buffer, nullptr, true);
        g_RenderState.BindStreams();
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, first, F - 2);
    }
    buffer->Release();
    // Fill mode, blending and targets were set on the device directly, so the cached render state
    // no longer matches it.
    g_RenderState.Invalidate();
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    CopyBack(device);
}

// Colour diffusion

bool PCColourDiffusionEffect::IsAvailable()
{
    // Shader 26 is needed only in mode 1, so the answer can change after parameter 0 is set.
    return Has({15, 1, 2}) && (!mode || Has({26}));
}

void PCColourDiffusionEffect::SetParam(int number, float value)
{
    switch (number)
    {
    case 0:
        mode = value >= 0.5f ? 1 : 0;
        break;
    case 4:
        level = Byte(value);
        break;
    case 5:
        intensity = Byte(value);
        break;
    case 6:
        blur = value >= 0.5f ? 1 : 0;
        break;
    // Number 7 reads the bias back in the scripts' units; a write of it stores the same way as 8, so that a
    // read-modify-write of 7 leaves the bias as it was.
    case 7:
    case 8:
        bias = value / 128.0f / 0.95f;
        break;
    default:
        break;
    }
}

float PCColourDiffusionEffect::GetParam(int number)
{
    switch (number)
    {
    case 0:
        return mode;
    case 4:
        return level;
    case 5:
        return intensity;
    case 6:
        return blur;
    case 7:
        return bias * 128.0f * 0.95f;
    default:
        return 0.0f;
    }
}

void PCColourDiffusionEffect::RestoreDevice()
{
    for (int i = 0; i < PC_DOWNSAMPLE_COUNT; ++i)
    {
        // Releases the old target before making the new one, so a second call does not leak. The
        // sizes, 256, 128, 64 and so on, match the downsample level that each one is scratch for.
        PCReleaseRenderTarget(targets[i]);
        targets[i] = PCCreateRenderTarget(manager->device, 256 >> i, 256 >> i);
    }
}

// Direct3D 9 cannot reset a device while render targets are still held, so these have to go first;
// RestoreDevice makes them again.
void PCColourDiffusionEffect::ReleaseDevice()
{
    for (PCRenderTarget& target : targets)
    {
        PCReleaseRenderTarget(target);
    }
}

void PCColourDiffusionEffect::Render()
{
    if (!Ready(manager))
    {
        return;
    }
    // The weights add up to about 1.002, so a blur without bias keeps the brightness almost
    // unchanged.
    static constexpr PCBlurTap kHorizontal[3] = {{0.333984375f, -1, 0}, {0.333984375f, 0, 0}, {0.333984375f, 1, 0}};
    static constexpr PCBlurTap kVertical[3] = {{0.333984375f, 0, -1}, {0.333984375f, 0, 0}, {0.333984375f, 0, 1}};
    IDirect3DDevice9* device = manager->device;
    manager->RestoreStates(false);
    PCRenderTarget* down = manager->downsample;
    device->SetRenderTarget(0, down[0].surface);
    BindStages(device, g_PCRender.offscreenTexture);
    Blend(device, false);
    // Mode only changes how the scene enters the first level; the smaller levels are plain
    // reductions with shader 1.
    g_PixelShaderTable.Select(mode ? 26 : 1);
    manager->DrawQuad(0.0f, 0.0f, 256.0f, 256.0f, kGrey, PC_UNIT_RECT);
    for (int i = 1; i < PC_DOWNSAMPLE_COUNT; ++i)
    {
        const int size = 256 >> i;
        const auto fsize = static_cast<float>(size);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        BindStages(device, down[i - 1].texture);
        device->SetRenderTarget(0, down[i].surface);
        g_PixelShaderTable.Select(1);
        manager->DrawQuad(0.0f, 0.0f, fsize, fsize, kGrey, PC_UNIT_RECT);
        if (blur)
        {
            // Blurs across into this effect's own target, then down and back into the same level.
            // The result ends in down[i], so the next level shrinks the blurred image.
            manager->Blur(targets[i].texture, size, size, down[i].texture, size, size, kHorizontal, 3, bias, 1, 1);
            manager->Blur(down[i].texture, size, size, targets[i].texture, size, size, kVertical, 3, bias, 1, 1);
        }
    }
    device->SetRenderTarget(0, g_PCRender.offscreenSurface);
    g_PixelShaderTable.Select(15);
    const float c = static_cast<float>(intensity) / 255.0f;
    const float c0[4] = {c, c, c, c};
    device->SetPixelShaderConstantF(0, c0, 1);
    Blend(device, true, D3DBLEND_ONE, D3DBLEND_ONE);
    // Adds the 8, 16, 32 and 64 pixel levels to the scene in one quad, which needs at least six
    // downsample levels. The intensity is handed over as a fraction: 128 gives about 0.5.
    BindStages(device, down[5].texture, down[4].texture, down[3].texture, down[2].texture);
    FullScreenQuad(manager, kGrey);
    g_PixelShaderTable.Select(0);
}

// Soft glow

bool PCSoftGlowEffect::IsAvailable()
{
    return Has({1, 4, 2});
}

void PCSoftGlowEffect::Render()
{
    if (!Ready(manager))
    {
        return;
    }
    static constexpr PCBlurTap kKernel[3] = {{1.0f / 3.0f, -1, -1}, {1.0f / 3.0f, 1, 0}, {1.0f / 3.0f, 0, 1}};
    IDirect3DDevice9* device = manager->device;
    manager->RestoreStates(false);
    const int P = manager->width;
    const int Q = manager->height;
    device->SetRenderTarget(0, manager->targetA.surface);
    device->SetDepthStencilSurface(nullptr);
    BindStages(device, g_PCRender.offscreenTexture);
    Blend(device, false);
    g_PixelShaderTable.Select(1);
    manager->DrawQuad(0.0f, 0.0f, static_cast<float>(P), static_cast<float>(Q), kHalfGrey, PC_UNIT_RECT);
    device->SetRenderTarget(0, manager->targetB.surface);
    BindStages(device, manager->targetA.texture);
    // The reduced image fills only the upper left quarter of targetB, half its width and half its
    // height. The blurs below therefore read 0.5 of B and 0.25 of A, and the last quad stops at
    // 0.5.
    manager->DrawQuad(0.0f, 0.0f, static_cast<float>(P / 2), static_cast<float>(Q / 2), kHalfGrey, PC_UNIT_RECT);
    manager->Blur(manager->targetA.texture, P / 4, Q / 4, manager->targetB.texture, P / 2, Q / 2, kKernel, 3, 0.0f,
                  0.5f, 0.5f);
    manager->Blur(manager->targetB.texture, P / 2, Q / 2, manager->targetA.texture, P / 4, Q / 4, kKernel, 3, 0.0f,
                  0.25f, 0.25f);
    device->SetRenderTarget(0, g_PCRender.offscreenSurface);
    BindStages(device, manager->targetB.texture);
    Blend(device, true);
    g_PixelShaderTable.Select(4);
    // Alpha 0x68 is 104 of 255, so the blurred image covers the scene by about 41 percent.
    FullScreenQuad(manager, 0x68FFFFFFu, PCTexRect{0.0f, 0.0f, 0.5f, 0.5f});
}

// Channel levels

bool PCChannelLevelsEffect::IsAvailable()
{
    return Has({24});
}

void PCChannelLevelsEffect::SetParam(int number, float value)
{
    if (number >= 0 && number < 3)
    {
        // The floor of 128 also keeps the later division by the level away from zero.
        levels[number] = std::max(value, 128.0f);
    }
}

float PCChannelLevelsEffect::GetParam(int number)
{
    return number >= 0 && number < 3 ? levels[number] : 0.0f;
}

void PCChannelLevelsEffect::Render()
{
    if (!Ready(manager))
    {
        return;
    }
    manager->RestoreStates(false);
    float c[4] = {};
    for (int i = 0; i < 3; ++i)
    {
        c[i] = 255.0f / levels[i] - 1.0f;
    }
    // Must come before the pass, so that the fixed-function program sees the present levels.
    PublishFixedColours(manager);
    // The fixed-function program reads the scene a second time on stage 1.
    const bool shaders = PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11);
    BackBufferPass(manager, 24, c, 1, kWhite, shaders ? nullptr : g_PCRender.offscreenTexture);
}

// Contrast and tint

PCContrastTintEffect::PCContrastTintEffect(PCPostProcessManager* owner) : PCPostEffect(owner)
{
    Recompute();
}

bool PCContrastTintEffect::IsAvailable()
{
    return Has({25});
}

void PCContrastTintEffect::Recompute()
{
    for (int i = 0; i < 3; ++i)
    {
        // With contrast 1 and a tint of 255, first is 0.25 and second 0.5; the largest contrast,
        // 2, doubles both. The tint reaches only first.
        first[i] = contrast / 4.0f * tint[i] / 255.0f;
        second[i] = contrast / 2.0f;
    }
    if (manager)
    {
        PublishFixedColours(manager);
    }
}

void PCContrastTintEffect::SetParam(int number, float value)
{
    if (number >= 0 && number < 3)
    {
        tint[number] = value;
    }
    else if (number == 3)
    {
        contrast = std::clamp(value, 0.0f, 2.0f);
    }
    else
    {
        return;
    }
    Recompute();
}

float PCContrastTintEffect::GetParam(int number)
{
    if (number >= 0 && number < 3)
    {
        return tint[number];
    }
    return number == 3 ? contrast : 0.0f;
}

void PCContrastTintEffect::Render()
{
    if (!Ready(manager))
    {
        return;
    }
    manager->RestoreStates(false);
    // The fixed-function program reads the scene a second time on stage 2.
    const bool shaders = PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11);
    // Register 0 takes second and register 1 first, the reverse of their names.
    const float c[2][4] = {{second[0], second[1], second[2], 0.0f}, {first[0], first[1], first[2], 0.0f}};
    BackBufferPass(manager, 25, &c[0][0], 2, kWhite, nullptr, shaders ? nullptr : g_PCRender.offscreenTexture);
}

// Colour curve

PCColourCurveEffect::PCColourCurveEffect(PCPostProcessManager* owner) : PCPostEffect(owner)
{
    // Builds the table without touching the manager or the device, which lets an effect with a
    // null owner serve as a source of defaults.
    BuildTable();
}

bool PCColourCurveEffect::IsAvailable()
{
    return Has({23});
}

void PCColourCurveEffect::BuildTable()
{
    const int black = std::clamp(static_cast<int>(parameters[1]), 0, 255);
    const int white = std::clamp(static_cast<int>(parameters[2]), 0, 255);
    const float gamma = parameters[3];
    for (int i = 0; i < 256; ++i)
    {
        int L = 0;
        // White is tested first. If black lies above white, entries up to white become 0 and the
        // rest 255, a hard step without a ramp.
        if (i > white)
        {
            L = 255;
        }
        else if (i >= black)
        {
            const float span = static_cast<float>(white - black);
            // When black equals white the span is 0, and the single entry that gets here is set to
            // full instead of dividing by zero.
            const float x = span > 0.0f ? static_cast<float>(i - black) / span : 1.0f;
            // With black 0, white 255 and gamma 2, entry 64 gives the root of 0.251, about 0.501,
            // and so 127: a gamma above 1 brightens the middle.
            const float y = 255.0f * std::pow(x, 1.0f / gamma);
            L = std::isnan(y) ? 0 : static_cast<int>(std::clamp(y, 0.0f, 255.0f));
        }
        std::uint8_t r = 0, g = 0, b = 0;
        PCColourSetHueSaturation(&r, &g, &b, L, L, L, parameters[4] / 60.0f, parameters[5] / 100.0f);
        table[i] = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
    }
}

void PCColourCurveEffect::LoadTexture()
{
    g_PCTextureManager.UpdateRampTexture(table, 256);
    textureCreated = 1;
}

void PCColourCurveEffect::SetParam(int number, float value)
{
    if (number < 0 || number >= 6)
    {
        return;
    }
    parameters[number] = value;
    // Parameter 0 goes straight to the shader constant, so changing it needs no new table; the
    // other five are baked into the table and its texture.
    constant[3] = parameters[0];
    if (number >= 1)
    {
        BuildTable();
        LoadTexture();
    }
}

float PCColourCurveEffect::GetParam(int number)
{
    return number >= 0 && number < 6 ? parameters[number] : 0.0f;
}

void PCColourCurveEffect::RestoreDevice()
{
    BuildTable();
}

void PCColourCurveEffect::Render()
{
    if (!Ready(manager))
    {
        return;
    }
    IDirect3DDevice9* device = manager->device;
    manager->RestoreStates(false);
    device->SetRenderTarget(0, g_PCRender.backBuffer);
    BindStages(device, g_PCRender.offscreenTexture);
    // Has to follow BindStages, which clears stage 1. Clamping then keeps a coordinate of 1 on the
    // last table entry instead of wrapping to the first.
    g_PCTextureManager.SetSpecialTexture(1, 8);
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    Blend(device, false);
    g_PixelShaderTable.Select(23);
    device->SetPixelShaderConstantF(0, constant, 1);
    // Point sampling takes each scene pixel unmixed for the table lookup. Linear filtering is put
    // back at the end for the effects that scale images.
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    FullScreenQuad(manager, kWhite);
    CopyBack(device);
    g_PixelShaderTable.Select(0);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
}

// Colour fill

bool PCColourFillEffect::IsAvailable()
{
    return Has({20});
}

void PCColourFillEffect::SetParam(int number, float value)
{
    if (number >= 0 && number < 3)
    {
        // Stored as a fraction and scaled back in GetParam. The fourth component is sent to the
        // shader too but cannot be set by a parameter.
        colour[number] = value / 255.0f;
    }
}

float PCColourFillEffect::GetParam(int number)
{
    return number >= 0 && number < 3 ? colour[number] * 255.0f : 0.0f;
}

void PCColourFillEffect::Render()
{
    if (!Ready(manager))
    {
        return;
    }
    IDirect3DDevice9* device = manager->device;
    manager->RestoreStates(false);
    BindStages(device, g_PCRender.offscreenTexture);
    Blend(device, false);
    g_PixelShaderTable.Select(20);
    g_PixelShaderTable.SetConstantColour(colour[0], colour[1], colour[2], colour[3]);
    FullScreenQuad(manager, kWhite);
    g_PixelShaderTable.Select(0);
}

void PCColourSetHueSaturation(std::uint8_t* outRed, std::uint8_t* outGreen, std::uint8_t* outBlue, int red, int green,
                              int blue, float hue, float saturation)
{
    DISP_RgbToHslToRgb(outRed, outGreen, outBlue, red, green, blue, hue, saturation);
}

// The caller receives a new object, or null for an id with no case, such as 3 or 11. These ids are
// not shader numbers: id 25 draws with shader 24. Ids 25, 26 and 27 are also used for lookups in
// this code and must stay in step with them.
PCPostEffect* PCCreatePostEffect(int id, PCPostProcessManager* manager)
{
    switch (id)
    {
    case 0:
    case 2:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12:
    case 15:
    case 18:
    case 23:
    case 24:
    case 28:
    case 30:
        return new PCNullPostEffect(manager);
    case 1:
        return new PCAfterimageEffect(manager);
    case 4:
        return new PCCameraBlurEffect(manager);
    case 8:
        return new PCBrightnessEffect(manager);
    case 17:
        return new PCLensWarpEffect(manager);
    case 21:
        return new PCColourDiffusionEffect(manager);
    case 22:
        return new PCSoftGlowEffect(manager);
    case 25:
        return new PCChannelLevelsEffect(manager);
    case 26:
        return new PCContrastTintEffect(manager);
    case 27:
        return new PCColourCurveEffect(manager);
    case 29:
        return new PCColourFillEffect(manager);
    default:
        return nullptr;
    }
}

// Returns 256 packed colours that still belong to the effect, so the pointer is good only as long
// as the effect lives, and a parameter change alters the table in place.
const std::uint32_t* PCPostProcessColourTable()
{
    if (auto* curve = dynamic_cast<PCColourCurveEffect*>(g_PCPostProcessManager.Effect(27)))
    {
        return curve->table;
    }
    // Built once, on the first call that finds no curve effect, and then kept, so this pointer
    // stays valid.
    static const PCColourCurveEffect defaults(nullptr);
    return defaults.table;
}
