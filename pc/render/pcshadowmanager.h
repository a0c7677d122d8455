// Real-time shadows: the elements of shadow-casting objects are recorded while the world is drawn; near the
// end of the frame up to two lights around a focus point (usually the main actor) are chosen, fitted with a
// view and a projection, and the recorded casters are rendered into the texture manager's shadow targets.
// Receivers drawn in the next frame project those maps onto themselves. Without a close light a fallback
// light above the focus gives a faint blob shadow that darkens as the nearest light moves away.
#pragma once

#include "engine/display/light.h"
#include "pc/render/pcdrawlist.h"
#include "platform/d3d9.h"

#include <cstdint>

struct DISP_Camera;
struct DISP_Element;
struct MATH_Vector;
struct MDF_RenderRecord;
struct OBJ_GameObject;

inline constexpr int PC_SHADOW_LIGHTS = 2;
inline constexpr float PC_SHADOW_NEAR = 1.0f;
inline constexpr float PC_SHADOW_FAR = 50.0f;
inline constexpr float PC_SHADOW_MIN_FOV = 0.3926991f;
inline constexpr float PC_SHADOW_MAX_FOV = 1.91986f;
inline constexpr float PC_SHADOW_NO_RECEIVER = 9999.0f;
inline constexpr float PC_SHADOW_FALLBACK_HEIGHT = 10.0f;
inline constexpr float PC_SHADOW_FALLBACK_FADE = 2.0f;
inline constexpr float PC_SHADOW_FALLBACK_MIN_STRENGTH = 0.3f;

// A light as the shadow pass uses it: the light record copied whole, the placement of its object, and what
// the pass works out for it.
struct PCShadowLight
{
    DISP_Light light;
    MATH_Matrix matrix;
    // 0-255; the light records carry none of their own, so real lights and the fallback both give 0.
    std::uint8_t intensity;
    float coneAngle;
    D3DMATRIX view;
    D3DMATRIX projection;
    float brightness;
    float focusDistance;
};

class PCShadowManager
{
public:
    PCShadowManager() = default;
    virtual ~PCShadowManager() = default;
    PCShadowManager(const PCShadowManager&) = delete;
    PCShadowManager& operator=(const PCShadowManager&) = delete;

    // The map transform and the brightness floor follow the settings; called at device creation and reset.
    void Init(IDirect3DDevice9* device);
    // The shadow modifier's record goes into the object's visual (an animated object's animation record)
    // when the modifier is made, and leaves it when the modifier goes; an object without either holds none.
    static void SetShadowModifier(OBJ_GameObject* object, MDF_RenderRecord* record);
    // Clears the record from its owner only while the owner still holds that very record; true when it did.
    static bool ClearShadowModifier(const MDF_RenderRecord* record);
    // Whether the element drawn for `object` casts a shadow for the lighting reference `reference`.
    std::uint8_t ShouldCast(const OBJ_GameObject* object, const OBJ_GameObject* reference) const;
    // Casters are recorded only while the switch is on.
    bool IsActive() const { return recording != 0; }
    // Records a caster, or frees the vertex copy when the manager is not recording.
    void QueueCaster(OBJ_GameObject* reference, PCIndexList* element, std::uint8_t* vertexCopy,
                     std::uint32_t faceCount);

    // The focus of the maps; false when neither the main actor nor a caster gives one.
    bool FindFocus(const DISP_Camera& camera, MATH_Vector* out) const;
    void MeasureLight(PCShadowLight& light, const MATH_Vector& focus) const;
    void FitLight(PCShadowLight& light, const MATH_Vector& focus) const;
    static bool CompareLights(const PCShadowLight& a, const PCShadowLight& b);
    // The light of a game object ready to be measured, or false when it holds none.
    static bool TakeLight(OBJ_GameObject* object, PCShadowLight* out);
    // The light ten units above the focus.
    void MakeFallbackLight(const MATH_Vector& focus, PCShadowLight* out) const;

    void RenderShadowMaps();
    void UpdateTextureMatrices();
    // A receiver drawn with the maps projected onto it (the element's index list, else its faces).
    void DrawReceiver(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates);
    void DrawReceiverBlended(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates,
                             bool blend, bool colourPass, bool vertexColour);
    // Frees the vertex copies and empties the caster list (its entries stay allocated).
    void DiscardCasters();
    // A removed object: its casters lose their owner (or drawn object) and are skipped by the pass.
    void ForgetOwner(const OBJ_GameObject* object);

    // Slots that have a shadow target to render into and sample.
    int UsableSlots() const;

    IDirect3DDevice9* device = nullptr;
    PCShadowLight slots[PC_SHADOW_LIGHTS] = {};
    std::int32_t lightCount = 0;
    D3DMATRIX mapTransform{};
    D3DMATRIX textureMatrices[PC_SHADOW_LIGHTS]{};
    // The shadow pass draws each caster once per light and changes the cache between.
    PCDrawList casters{true};
    std::uint32_t recording = 0;
    float brightnessFloor = 0.2f;
    // Added to every slot's brightness: 0 with a real light, else the fallback's strength.
    float strength = 0.0f;

private:
    void SetUpAndDraw(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates);
    void RenderSlot(int slot, int technique, float fallbackHeight);
};

extern PCShadowManager g_PCShadowManager;

// The frame's shadow pass, when the settings allow shadows.
void PCRenderShadowMaps();
// The receiver test without its texture-coordinate condition: shadows allowed, a current object whose visual
// receives shadows (render flag 0x10000) and a current material of class 0x80 or 0x200.
bool PC_IsShadowReceiver();
// The caster test: the context's lighting reference carries a shadow modifier and the current object casts
// for it.
bool PC_IsShadowCaster();
// The object's visual (or animation record) holds a shadow modifier, without which it casts no shadow.
bool PC_HasShadowModifier(const OBJ_GameObject* object);
