// The ten screen effects behind the renderer options: afterimage (1), camera motion blur (4), brightness
// (8), lens warp (17), colour diffusion (21), soft glow (22), channel levels (25), contrast and tint (26),
// colour curve (27) and colour fill (29). Each reads the finished scene and writes its result back into it.
#pragma once

#include "pc/render/pcpostprocess.h"

#include <cstdint>

class PCAfterimageEffect : public PCPostEffect
{
public:
    using PCPostEffect::PCPostEffect;
    bool IsAvailable() override;
    void SetParam(int number, float value) override;
    float GetParam(int number) override;
    void Render() override;
    // The last frame's copy in render target B went with the device: the next frame has nothing to lay over.
    void RestoreDevice() override { skip = 1; }
    void ReleaseDevice() override {}

    std::uint32_t skip = 1;
    float amount = 0.0f;
    std::uint32_t colour = 0;
};

class PCCameraBlurEffect : public PCPostEffect
{
public:
    explicit PCCameraBlurEffect(PCPostProcessManager* owner) : PCPostEffect(owner), afterimage(owner) {}
    bool IsAvailable() override;
    void SetParam(int number, float value) override;
    float GetParam(int number) override;
    void Render() override;
    void RestoreDevice() override { afterimage.RestoreDevice(); }
    void ReleaseDevice() override {}
    // The camera's current reference direction becomes the one the next frame compares with.
    void TakeReference();
    // Passes for a projected shift of h by t pixels: the binary digits of the larger half, at most 6.
    static int PassCount(float h, float t);

    float direction[3] = {0.0f, 0.0f, 1.0f};
    float amount = 0.0f;
    PCAfterimageEffect afterimage;
};

class PCBrightnessEffect : public PCPostEffect
{
public:
    using PCPostEffect::PCPostEffect;
    bool IsAvailable() override;
    void SetParam(int number, float value) override;
    float GetParam(int number) override;
    void Render() override;
    void RestoreDevice() override {}
    void ReleaseDevice() override {}

    float value = 0.5f;
    float constant[4] = {0.5f, 0.5f, 0.5f, 0.0f};
};

inline constexpr int PC_LENS_PARAMETERS = 11;

class PCLensWarpEffect : public PCPostEffect
{
public:
    using PCPostEffect::PCPostEffect;
    bool IsAvailable() override;
    void SetParam(int number, float value) override;
    float GetParam(int number) override;
    void Render() override;
    void RestoreDevice() override {}
    void ReleaseDevice() override {}
    // The grid size the render uses: at most what keeps a strip within the device's primitive limit.
    int GridSize() const;

    // Grid size, u and v shift, centre offsets, exponent, radius, zoom, flag, alpha, wireframe.
    float parameters[PC_LENS_PARAMETERS] = {20.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f};
};

class PCColourDiffusionEffect : public PCPostEffect
{
public:
    using PCPostEffect::PCPostEffect;
    ~PCColourDiffusionEffect() override { ReleaseDevice(); }
    bool IsAvailable() override;
    void SetParam(int number, float value) override;
    float GetParam(int number) override;
    void Render() override;
    void RestoreDevice() override;
    void ReleaseDevice() override;

    std::uint8_t mode = 1;
    std::uint8_t level = 6;
    std::uint8_t blur = 1;
    std::uint8_t intensity = 128;
    float bias = 0.03125f;
    PCRenderTarget targets[PC_DOWNSAMPLE_COUNT];
};

class PCSoftGlowEffect : public PCPostEffect
{
public:
    using PCPostEffect::PCPostEffect;
    bool IsAvailable() override;
    void Render() override;
    void RestoreDevice() override {}
    void ReleaseDevice() override {}
};

class PCChannelLevelsEffect : public PCPostEffect
{
public:
    using PCPostEffect::PCPostEffect;
    bool IsAvailable() override;
    void SetParam(int number, float value) override;
    float GetParam(int number) override;
    void Render() override;
    void RestoreDevice() override {}
    void ReleaseDevice() override {}

    float levels[3] = {255.0f, 255.0f, 255.0f};
};

class PCContrastTintEffect : public PCPostEffect
{
public:
    explicit PCContrastTintEffect(PCPostProcessManager* owner);
    bool IsAvailable() override;
    void SetParam(int number, float value) override;
    float GetParam(int number) override;
    void Render() override;
    void RestoreDevice() override {}
    void ReleaseDevice() override {}

    float tint[3] = {127.0f, 127.0f, 127.0f};
    float contrast = 1.5f;
    float first[3] = {};
    float second[3] = {};

private:
    void Recompute();
};

class PCColourCurveEffect : public PCPostEffect
{
public:
    explicit PCColourCurveEffect(PCPostProcessManager* owner);
    bool IsAvailable() override;
    void SetParam(int number, float value) override;
    float GetParam(int number) override;
    void Render() override;
    void RestoreDevice() override;
    void ReleaseDevice() override {}
    void BuildTable();

    // Blend amount, black point, white point, gamma, hue, saturation.
    float parameters[6] = {0.2f, 32.0f, 192.0f, 1.0f, 50.0f, 20.0f};
    std::uint32_t table[256] = {};
    std::uint8_t textureCreated = 0;
    float constant[4] = {0.0f, 0.0f, 0.0f, 0.2f};

private:
    void LoadTexture();
};

class PCColourFillEffect : public PCPostEffect
{
public:
    using PCPostEffect::PCPostEffect;
    bool IsAvailable() override;
    void SetParam(int number, float value) override;
    float GetParam(int number) override;
    void Render() override;
    void RestoreDevice() override {}
    void ReleaseDevice() override {}

    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// Gives a colour (channels 0-255) the hue (units of 60 degrees) and saturation (0-1) asked for, keeping its
// lightness.
void PCColourSetHueSaturation(std::uint8_t* outRed, std::uint8_t* outGreen, std::uint8_t* outBlue, int red, int green,
                              int blue, float hue, float saturation);

// The effect object of an option id (null for ids without one).
PCPostEffect* PCCreatePostEffect(int id, PCPostProcessManager* manager);

// The colour curve's 256-entry table (0x00RRGGBB) that the texture manager loads into its curve texture.
const std::uint32_t* PCPostProcessColourTable();
