// The five quad components of a compound effect: the bar gauge, the state icon, the radial and signed
// radial gauges and the textured quad. Each builds its widget into the shared effect geometry (slot 6)
// and runs up to three overlay passes (slots 7 to 9).
#pragma once

#include "engine/gfx/component.h"

enum class GFX_QuadClass
{
    Radial,
    SignedRadial,
    Bar,
    StateIcon,
    Image,
};

// A new component of the class with its construction defaults, in the engine allocator.
GFX_QuadComponent* GFX_NewQuadComponent(GFX_QuadClass quadClass, std::uint32_t flags, float x, float y, float width,
                                        float height, std::uint8_t mainMaterial, std::uint8_t fillMaterial);

// The bar: left cap, right cap, stretch and offset.
struct GFX_BarShape
{
    float leftCap;
    float rightCap;
    float stretch;
    float offset;
};
inline constexpr GFX_BarShape GFX_BAR_BASE_SHAPE{0.578125f, 0.21875f, 5.0f, 0.05f};
inline constexpr GFX_BarShape GFX_BAR_GAUGE_SHAPE{0.8125f, 0.09375f, 3.0f, 0.4f};

class GFX_BarComponent : public GFX_QuadComponent
{
public:
    GFX_BarComponent(std::uint32_t flags, float x, float y, float w, float h, std::uint8_t main, std::uint8_t fill,
                     const GFX_BarShape& shape);
    int Build(const GFX_CompoundEffect* data, const Rect& screen) override;
    bool Pass7(const GFX_CompoundEffect* data) override;
    bool Pass8(const GFX_CompoundEffect* data) override;
    bool Pass9(const GFX_CompoundEffect* data) override;

private:
    // The fill's triangles in element 0 with a colour, vertices 4 and 5 transparent.
    void FillTriangles(std::uint8_t material, std::uint32_t colour);
    GFX_BarShape m_shape;
    float m_level = 0.0f;     // the level of the last build, NaN counted as 0
    float m_threshold = 0.0f; // T: the level at which the fill leaves the left cap
};

class GFX_StateIconComponent : public GFX_QuadComponent
{
public:
    using GFX_QuadComponent::GFX_QuadComponent;
    int Build(const GFX_CompoundEffect* data, const Rect& screen) override;
    bool Pass7(const GFX_CompoundEffect* data) override;
    bool Pass8(const GFX_CompoundEffect* data) override;
    bool Pass9(const GFX_CompoundEffect* data) override;
    // e: param + 0.3 truncated, 0 outside 0..15.
    int State() const;

private:
    int m_state = 0;
    int m_widgetTriangles = 0;
    int m_widgetElements = 1;
};

class GFX_RadialComponent : public GFX_QuadComponent
{
public:
    GFX_RadialComponent(std::uint32_t flags, float x, float y, float w, float h, std::uint8_t main, std::uint8_t fill,
                        bool isSigned);
    int Build(const GFX_CompoundEffect* data, const Rect& screen) override;
    bool Pass9(const GFX_CompoundEffect* data) override;

private:
    // The colours of the wipe's vertices: the soft-edge ones transparent below the whole square.
    void Colour(std::uint32_t colour);
    bool m_signed;
    int m_vertices = 0;
    bool m_whole = false;
};

class GFX_ImageComponent : public GFX_QuadComponent
{
public:
    using GFX_QuadComponent::GFX_QuadComponent;
    int Build(const GFX_CompoundEffect* data, const Rect& screen) override;
    bool Pass8(const GFX_CompoundEffect* data) override;
    bool Pass9(const GFX_CompoundEffect* data) override;
    // Texture left, bottom, right, top.
    void SetParams4(const float* values) override;

private:
    float m_texture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};
