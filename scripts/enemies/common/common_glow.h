// The glow of an actor's attached objects (weapons, props, hands): a state per slot (0 off, 1 on, 2 fading
// out) and a fade time the model counts down, each slot's object switched on at once and faded out over
// 0.3 s, or flashed. One body over the copy's slots, which give:
//   std::int32_t Count() const;                               the slots
//   bool InUse(const AI_Instance*, std::int32_t) const;       the slot takes part (true without a test)
//   std::int32_t State(const AI_Instance*, std::int32_t) const; void SetState(AI_Instance*, std::int32_t,
//   std::int32_t) const; OBJ_GameObject* Object(const AI_Instance*, std::int32_t) const; float Fade(const
//   AI_Instance*, std::int32_t) const;        void SetFade(AI_Instance*, std::int32_t, float) const; bool
//   type9Active;                                         the objects' type-9 active flags follow
#pragma once

#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdftrail.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cstdint>

struct AI_Instance;

namespace scripts::common
{

inline constexpr std::int32_t kGlowOn = 1;
inline constexpr std::int32_t kGlowFading = 2;
inline constexpr float kGlowFadeTime = 0.3f;
inline constexpr float kGlowFadeWindow = 0.5f;

// The slot (-1: every slot) takes the state unless it has it already.
template <class Slots> void Glow_SetState(const Slots& slots, AI_Instance* self, std::int32_t slot, std::int32_t state)
{
    const std::int32_t first = slot == -1 ? 0 : slot;
    const std::int32_t last = slot == -1 ? slots.Count() - 1 : slot;
    for (std::int32_t i = std::max(first, 0); i <= last && i < slots.Count(); ++i)
    {
        if (!slots.InUse(self, i) || slots.State(self, i) == state)
        {
            continue;
        }
        if (OBJ_GameObject* object = slots.Object(self, i))
        {
            if (state == kGlowOn)
            {
                AI_Mdf_EnableType9(object, 0, 1);
                AI_Vis_SetLevelHighBits(object, 0, 0, 0);
                slots.SetFade(self, i, 0.0f);
            }
            else if (state == kGlowFading)
            {
                slots.SetFade(self, i, kGlowFadeTime);
                AI_Vis_SetLevelHighBits(object, 0, 0, 255);
            }
            if (slots.type9Active && (state == kGlowOn || state == kGlowFading))
            {
                AI_Mdf_SetType9Active(object, 0, state == kGlowOn ? 1 : 0);
            }
        }
        slots.SetState(self, i, state);
    }
}

// Every slot with an object flashes: full light, its type-9 modifiers off, fading; its fade time is kept.
template <class Slots> void Glow_FlashStart(const Slots& slots, AI_Instance* self)
{
    for (std::int32_t i = 0; i < slots.Count(); ++i)
    {
        if (OBJ_GameObject* object = slots.Object(self, i))
        {
            AI_Vis_SetLevelHighBits(object, 0, 0, 255);
            AI_Mdf_EnableType9(object, 0, 0);
            slots.SetState(self, i, kGlowFading);
        }
    }
}

// A glowing slot's light follows its fade time while that lies inside the window; outside it a fading
// slot is finished.
template <class Slots> void Glow_Update(const Slots& slots, AI_Instance* self)
{
    for (std::int32_t i = 0; i < slots.Count(); ++i)
    {
        const std::int32_t state = slots.State(self, i);
        OBJ_GameObject* object = slots.Object(self, i);
        if (state == 0 || !object)
        {
            continue;
        }
        const float t = slots.Fade(self, i);
        if (t > 0.0f && t < kGlowFadeWindow)
        {
            const float d = std::clamp(t / kGlowFadeWindow, 0.0f, 1.0f);
            const float value = state == kGlowOn ? 128.0f - 128.0f * d : 128.0f * d;
            AI_Vis_SetLevelByte(object, 0, 0, static_cast<std::int32_t>(value));
        }
        else if (state == kGlowFading)
        {
            slots.SetState(self, i, 0);
            AI_Mdf_EnableType9(object, 0, 0);
        }
    }
}

} // namespace scripts::common

namespace scripts::common
{

// A glow table laid out in the block: the states and objects in a row, the fade times an AI float array,
// and the in-use words where the copy tests them (a run of 0 elements: no test).
struct GlowTable
{
    Run<std::int32_t> states{};
    Run<std::int32_t> inUse{};
    Run<ObjRef> objects{};
    Array<float> fades{};
    bool type9Active = false;
    std::int32_t Count() const { return static_cast<std::int32_t>(states.count); }
    bool InUse(const AI_Instance* self, std::int32_t i) const { return inUse.count == 0 || GetAt(self, inUse, i) != 0; }
    std::int32_t State(const AI_Instance* self, std::int32_t i) const { return GetAt(self, states, i); }
    void SetState(AI_Instance* self, std::int32_t i, std::int32_t state) const { SetAt(self, states, i, state); }
    OBJ_GameObject* Object(const AI_Instance* self, std::int32_t i) const { return ObjectOf(GetAt(self, objects, i)); }
    float Fade(const AI_Instance* self, std::int32_t i) const { return GetAt(self, fades, i); }
    void SetFade(AI_Instance* self, std::int32_t i, float t) const { SetAt(self, fades, i, t); }
};

} // namespace scripts::common
