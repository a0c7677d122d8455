// The Brute's five attack zones, armed and disarmed by animation events, their collision geometry, and
// its two hand effects with their fade.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common_glow.h"
#include "scripts/enemies/common/common_hitslots.h"
#include "scripts/kit/procedure.h"

#include <algorithm>

namespace scripts::Brute
{
namespace
{
constexpr std::int32_t kAllGeometry = 255;
constexpr std::int32_t kZoneCount = static_cast<std::int32_t>(kZones);
constexpr std::int32_t kHandOn = 1;
constexpr std::int32_t kHandOff = 2;

// The five attack zones as the hit-slot body's slots.
struct ZoneSlots
{
    std::int32_t Count() const { return kZoneCount; }
    std::int32_t State(const AI_Instance* self, std::int32_t i) const { return GetAt(self, mai_AttackZone_State, i); }
    void SetState(AI_Instance* self, std::int32_t i, std::int32_t state) const
    {
        SetAt(self, mai_AttackZone_State, i, state);
    }
    OBJ_GameObject* Object(const AI_Instance* self, std::int32_t i) const
    {
        return ObjectOf(GetAt(self, mao_AttackZone, i));
    }
};

void SwitchZones(ObjRef brute, std::int32_t zone, common::HitSwitch what)
{
    Procedure frame(brute, kModel);
    common::HitSlots_Switch(ZoneSlots{}, frame.instance(), zone, what, kAllGeometry);
}

Var<ObjRef> HandObject(std::int32_t hand)
{
    return hand == 0 ? mo_Hand_A : mo_Hand_B;
}

// The two hands as the glow body's slots.
struct HandSlots
{
    static constexpr bool type9Active = false;
    std::int32_t Count() const { return 2; }
    bool InUse(const AI_Instance*, std::int32_t) const { return true; }
    std::int32_t State(const AI_Instance* self, std::int32_t i) const { return GetAt(self, mai_Hand_State, i); }
    void SetState(AI_Instance* self, std::int32_t i, std::int32_t state) const
    {
        SetAt(self, mai_Hand_State, i, state);
    }
    OBJ_GameObject* Object(const AI_Instance* self, std::int32_t i) const { return ObjectOf(Get(self, HandObject(i))); }
    float Fade(const AI_Instance* self, std::int32_t i) const { return GetAt(self, maf_Hand_Glow, i); }
    void SetFade(AI_Instance* self, std::int32_t i, float t) const { SetAt(self, maf_Hand_Glow, i, t); }
};
constexpr HandSlots kHands{};

template <class Step> void ForHands(std::int32_t hand, Step step)
{
    for (std::int32_t i = 0; i < 2; ++i)
    {
        if (hand == -1 || hand == i)
        {
            step(i);
        }
    }
}
} // namespace

void fn_AttackZone_Arm(ObjRef brute, std::int32_t zone)
{
    SwitchZones(brute, zone, common::HitSwitch::Arm);
}

void fn_AttackZone_Disarm(ObjRef brute, std::int32_t zone)
{
    SwitchZones(brute, zone, common::HitSwitch::Disarm);
}

void fn_AttackZone_ResetGeometry(ObjRef brute, std::int32_t zone)
{
    SwitchZones(brute, zone, common::HitSwitch::GeometryOn);
}

void fn_AttackZone_RestoreGeometry(ObjRef brute, std::int32_t zone)
{
    SwitchZones(brute, zone, common::HitSwitch::GeometryOff);
}

void fn_AttackZone_ClearTouched(ObjRef brute)
{
    Procedure frame(brute, kModel);
    for (std::int32_t i = 0; i < kZoneCount; ++i)
    {
        SetAt(frame.instance(), mai_AttackZone_Touched, i, 0);
    }
}

void fn_Hand_SetState(ObjRef brute, std::int32_t hand, std::int32_t state)
{
    Procedure frame(brute, kModel);
    common::Glow_SetState(kHands, frame.instance(), hand, state);
}

void fn_Hand_SwitchAll(ObjRef brute, std::int32_t hand, std::int32_t on)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    ForHands(hand,
             [&](std::int32_t i)
             {
                 if (GetAt(self, mai_Hand_State, i) != 0)
                 {
                     fn_Hand_SetState(brute, i, on != 0 ? kHandOn : kHandOff);
                 }
             });
}

void fn_Hand_InitOff(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    ForHands(-1,
             [&](std::int32_t i)
             {
                 if (OBJ_GameObject* object = ObjectOf(Get(self, HandObject(i))))
                 {
                     AI_Vis_SetLevelHighBits(object, 0, 0, 255);
                     AI_Mdf_EnableType9(object, 0, 0);
                     SetAt(self, mai_Hand_State, i, kHandOff);
                 }
             });
}

void fn_Hand_UpdateFade(ObjRef brute)
{
    Procedure frame(brute, kModel);
    common::Glow_Update(kHands, frame.instance());
}

} // namespace scripts::Brute
