// The component operations the interface's procedures share: every one acts on a component of the
// manager's effect mi_EffectId. Frame -1 ("none") is the creators' no-material byte.
#pragma once

#include "scripts/enemies/coordination/gameinterfacemanager_model.h"

#include <cstdint>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::GameInterfaceManager
{

// Component flag bits.
inline constexpr std::uint32_t kShown = 0x1;
inline constexpr std::uint32_t kRestarting = 0x6;
inline constexpr std::uint32_t kPlayOut = 0x8000;

struct Parts
{
    OBJ_GameObject* me;
    AI_Instance* self;
    std::int32_t effect;

    void Show(std::int32_t c) const;
    void Hide(std::int32_t c) const;
    void Restart(std::int32_t c) const;
    std::uint32_t Flags(std::int32_t c) const;
    void ChangeFlags(std::int32_t c, std::uint32_t set, std::uint32_t clear) const;
    float Value(std::int32_t c) const;
    void SetValue(std::int32_t c, float value) const;
    // The three bytes (255, 255, third) the gauges use.
    void SetBytes(std::int32_t c, float third) const { SetBytes(c, 255.0f, 255.0f, third); }
    void SetBytes(std::int32_t c, float first, float second, float third) const;
    void SetRect(std::int32_t c, float x, float y, float width, float height, float frame1, float frame2) const;
    void SetTexture(std::int32_t c, float a, float b, float d, float e) const;
};

Parts PartsOf(OBJ_GameObject* me, AI_Instance* self);
// The material byte of a frame number.
float FrameByte(float frame);

} // namespace scripts::GameInterfaceManager
