// The components of a compound effect: small polymorphic widgets that a compound effect owns in its 64
// slots. Every component carries flags, a level, a second value, an alpha byte, two overlay material
// bytes and a flash that scripts restart; object components draw a game object, quad components build
// flat widgets in the shared effect geometry.
#pragma once

#include "engine/base/stopwatch.h"

#include <cstddef>
#include <cstdint>

struct GFX_CompoundEffect;
struct MAT_Level;
struct OBJ_GameObject;

// Component flag bits.
inline constexpr std::uint32_t GFX_CF_ACTIVE = 0x1;
inline constexpr std::uint32_t GFX_CF_RESTART = 0x2;
inline constexpr std::uint32_t GFX_CF_FALLING = 0x4;
inline constexpr std::uint32_t GFX_CF_TURN = 0x10;
inline constexpr std::uint32_t GFX_CF_EVERY_LEVEL = 0x100;
inline constexpr std::uint32_t GFX_CF_DEPTH_A = 0x1000;
inline constexpr std::uint32_t GFX_CF_DEPTH_B = 0x2000;
inline constexpr std::uint32_t GFX_CF_TINT = 0x4000;
inline constexpr std::uint32_t GFX_CF_FLASH_ONLY = 0x8000;
inline constexpr std::uint32_t GFX_CF_FLASH_WHOLE = 0x10000;
inline constexpr std::uint32_t GFX_CF_GLOW = 0x20000;
// Cleared while no flash runs.
inline constexpr std::uint32_t GFX_CF_FLASH_BITS = GFX_CF_RESTART | GFX_CF_FALLING | GFX_CF_FLASH_WHOLE | GFX_CF_GLOW;

inline constexpr std::uint8_t GFX_NO_MATERIAL = 255;

// How a compound effect draws its components: its data and whether object components go on the screen.
struct GFX_ComponentDraw
{
    const GFX_CompoundEffect* data;
    bool onScreen;
};

class GFX_Component
{
public:
    explicit GFX_Component(std::uint32_t initialFlags) : flags(initialFlags) {}
    virtual ~GFX_Component() = default;
    GFX_Component(const GFX_Component&) = delete;
    GFX_Component& operator=(const GFX_Component&) = delete;

    // Components live in the engine allocator, like the compound effect's data.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    virtual void Draw(const GFX_ComponentDraw& draw) = 0;
    virtual float GetParam() const { return 0.0f; }
    virtual void SetParam(float) {}
    virtual void SetParams4(const float*) {}
    virtual void SetParams6(float, float, float, float, std::uint8_t, std::uint8_t) {}
    // Clears the component's reference to an object being removed.
    virtual void Forget(const OBJ_GameObject*) {}

    void Restart();
    bool FlashRunning() const { return m_running; }

    std::uint32_t flags;
    float level = 0.0f;
    float value2 = 0.0f;
    std::uint8_t alpha = 255;
    std::uint8_t flash = 0;
    std::uint8_t mainOverlayMaterial = GFX_NO_MATERIAL;
    std::uint8_t flashMaterial = GFX_NO_MATERIAL;

private:
    friend void GFX_ComponentUpdate(GFX_Component* component, float frameTime);
    cvn::Stopwatch m_stopwatch;
    bool m_running = false;
};

// The flash step of one render: rises over half a second from a restart, then falls and stops.
void GFX_ComponentUpdate(GFX_Component* component, float frameTime);
// The alpha rule: a colour whose top byte is the alpha of the effect's opacity scaled by a and b (255
// counts as 1), gated by the flash with flag 0x8000.
std::uint32_t GFX_ComponentAlpha(const GFX_CompoundEffect* data, const GFX_Component* component, std::uint8_t a,
                                 std::uint8_t b);
// The widget's own alpha (opacity alone) with the given colour.
std::uint32_t GFX_ComponentColour(const GFX_CompoundEffect* data, const GFX_Component* component, std::uint32_t rgb);
// The grey flash colour: the rule with the flash and the alpha byte, each of red, green and blue half of it.
std::uint32_t GFX_ComponentFlashColour(const GFX_CompoundEffect* data, const GFX_Component* component);

// Object components: the calling object drawn as part of the element.
class GFX_ObjectComponent : public GFX_Component
{
public:
    GFX_ObjectComponent(std::uint32_t initialFlags, OBJ_GameObject* object)
        : GFX_Component(initialFlags), m_object(object)
    {
    }
    void Draw(const GFX_ComponentDraw& draw) override;
    void Forget(const OBJ_GameObject* object) override;
    OBJ_GameObject* object() const { return m_object; }

protected:
    // Operation 6 on a level, and operation 7, the alpha factor.
    virtual void ApplyToLevel(MAT_Level*) {}
    virtual float AlphaFactor() const { return 1.0f; }

private:
    void AlphaToMaterials(float opacity);
    OBJ_GameObject* m_object;
};

class GFX_ObjectLevelComponent : public GFX_ObjectComponent
{
public:
    using GFX_ObjectComponent::GFX_ObjectComponent;

protected:
    float AlphaFactor() const override { return level; }
};

class GFX_ObjectBlendComponent : public GFX_ObjectComponent
{
public:
    GFX_ObjectBlendComponent(std::uint32_t initialFlags, OBJ_GameObject* object, float start, float end)
        : GFX_ObjectComponent(initialFlags, object), m_start(start), m_end(end)
    {
    }

protected:
    void ApplyToLevel(MAT_Level* level) override;

private:
    float m_start;
    float m_end;
};

// The quad components' common part: the placement, the param and the two material bytes, and the draw
// that builds the widget (slot 6) and runs its overlay passes (slots 7 to 9).
class GFX_QuadComponent : public GFX_Component
{
public:
    GFX_QuadComponent(std::uint32_t initialFlags, float x, float y, float width, float height, std::uint8_t main,
                      std::uint8_t fill, float param);
    void Draw(const GFX_ComponentDraw& draw) override;
    float GetParam() const override { return param; }
    void SetParam(float value) override { param = value; }
    void SetParams6(float x, float y, float width, float height, std::uint8_t main, std::uint8_t fill) override;

    // Fractions of the view, from its top-left corner; the effect's origin is added to x and y.
    float x, y, width, height;
    float param;
    std::uint8_t mainMaterial;
    std::uint8_t fillMaterial;

    struct Rect
    {
        float x, y, w, h;
    };
    // Slot 6: the widget in the shared geometry in screen space; the vertex count, 0 to draw nothing.
    virtual int Build(const GFX_CompoundEffect* data, const Rect& screen) = 0;
    // Slots 7 to 9: each answers whether it refilled the geometry for a further draw.
    virtual bool Pass7(const GFX_CompoundEffect*) { return false; }
    virtual bool Pass8(const GFX_CompoundEffect*) { return false; }
    virtual bool Pass9(const GFX_CompoundEffect*) { return false; }
};
