// The application settings the renderer reads (capability words, feature word, quality words, switches,
// screen and gamma), in one record the shell publishes before it attaches the window. The device analysis
// writes three of its bits back (occlusion queries, destination-alpha blending, shadow technique).
#pragma once

#include <cstdint>

// Capability word (the "Hardware.INI" [CAPS] keys).
inline constexpr std::uint32_t PC_CAPS_PIXEL_SHADERS_11 = 0x1;
inline constexpr std::uint32_t PC_CAPS_VERTEX_SHADERS_11 = 0x4;
inline constexpr std::uint32_t PC_CAPS_FFP_HAS_TEMP_REG = 0x8;
inline constexpr std::uint32_t PC_CAPS_USE_BONE_SPLITTING = 0x10;
inline constexpr std::uint32_t PC_CAPS_NON_POW2_TEXTURES = 0x4000;
inline constexpr std::uint32_t PC_CAPS_TWO_STREAMS = 0x20000;
inline constexpr std::uint32_t PC_CAPS_PIXEL_FOG = 0x40000;
inline constexpr std::uint32_t PC_CAPS_PURE_DEVICE = 0x80000;
inline constexpr std::uint32_t PC_CAPS_ZBIAS = 0x1000000;
inline constexpr std::uint32_t PC_CAPS_OCCLUSION_QUERIES = 0x4000000;
inline constexpr std::uint32_t PC_CAPS_FULLSCREEN_GAMMA = 0x8000000;
inline constexpr std::uint32_t PC_CAPS_INVERT_FOG_RANGE = 0x20000000;
inline constexpr std::uint32_t PC_CAPS_FORCE_VS_FOG = 0x40000000;
inline constexpr std::uint32_t PC_CAPS_COLOR_DIFFUSION = 0x80000000;
// Second capability word.
inline constexpr std::uint32_t PC_CAPS2_HEAT_SHIMMERING = 0x1;
inline constexpr std::uint32_t PC_CAPS2_DEST_ALPHA_BLEND = 0x8;
// Renderer feature word.
inline constexpr std::uint32_t PC_FEATURE_R5G6B5_TARGETS = 0x1;
inline constexpr std::uint32_t PC_FEATURE_SHADOW_SCALING = 0x2;
inline constexpr std::uint32_t PC_FEATURE_PER_PIXEL_DIFFUSE = 0x8;
inline constexpr std::uint32_t PC_FEATURE_PER_PIXEL_SPECULAR = 0x10;
inline constexpr std::uint32_t PC_FEATURE_SETTINGS_SPECULAR_COLOUR = 0x100;
inline constexpr std::uint32_t PC_FEATURE_SETTINGS_SPECULAR_POWER = 0x200;
inline constexpr int PC_FEATURE_SHADOW_TECHNIQUE_SHIFT = 10;
inline constexpr std::uint32_t PC_FEATURE_SHADOWS = 0x1000;
inline constexpr std::uint32_t PC_FEATURE_EFFECTS = 0x4000;
// The default feature word: per-pixel diffuse and specular allowed, four per-pixel lights, technique 2,
// shadows, blur and the effects switch on.
inline constexpr std::uint32_t PC_FEATURE_DEFAULT = 0x7898;

inline constexpr int PC_SWITCH_COUNT = 20;
inline constexpr int PC_SWITCH_LIGHTMAPS = 5;
inline constexpr int PC_SWITCH_HALO_OCCLUSION = 6;
inline constexpr int PC_SWITCH_PRESENT_IMMEDIATELY = 9;
inline constexpr int PC_SWITCH_HEAT_SHIMMERING = 18;

struct PCRenderSettings
{
    std::int32_t screenWidth = 800;
    std::int32_t screenHeight = 600;
    std::int32_t fullScreen = 1;
    std::int32_t gamma = 100;
    std::int32_t contrast = 100;
    std::int32_t brightness = 100;
    std::int32_t quality[4] = {2, 2, 2, 2};
    std::int32_t switches[PC_SWITCH_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::int32_t filtering = 2;
    std::uint32_t capabilities = 0;
    std::uint32_t capabilities2 = 0;
    std::uint32_t features = PC_FEATURE_DEFAULT;
    std::uint32_t specularColour = 0xFFFFFFFFu;
    std::uint32_t specularPower = 16;
    // The glow pass's two switches: trails and whole objects drawn into the glow mask.
    std::int32_t trailGlow = 1;
    std::int32_t objectGlow = 1;
};

// The one record; the shell writes it, the renderer reads it and writes back the analysed bits.
PCRenderSettings& PC_Settings();
bool PC_HasCapability(std::uint32_t bits);
// The shadow technique (feature bits 10-11).
int PC_ShadowTechnique();
// Shadows can be drawn: a shadow quality above 0, `ShadowsEnabled` and `PixelShaders11`.
bool PC_ShadowsAllowed();

// The user's settings word of a post-processing option id (0 for ids without one).
std::int32_t PC_EffectSwitch(int id);
// Whether the user lets the post-processing option run: its settings word with the master effects bit (and,
// for colour diffusion, the capability); the lens warp gives its settings word as it is.
std::int32_t PC_IsRenderFeatureOn(int id);
