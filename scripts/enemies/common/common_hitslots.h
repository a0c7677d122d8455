// The hit objects of an actor (body parts or attached objects that hit or are hit): a state per slot (0
// empty, 1 armed, 2 disarmed) and its object, switched for one slot or, with -1, for every slot, empty
// slots skipped. One body over the copy's slots, which give:
//   std::int32_t Count() const;
//   std::int32_t State(const AI_Instance*, std::int32_t) const; void SetState(AI_Instance*, std::int32_t,
//   std::int32_t) const; OBJ_GameObject* Object(const AI_Instance*, std::int32_t) const;
#pragma once

#include "engine/ai/natives/aicolzones.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cstdint>

namespace scripts::common
{

enum class HitSwitch
{
    Arm,         // state 1 and bit 8 of zone mask A set
    Disarm,      // state 2 and the bit cleared
    GeometryOn,  // the copy's geometry flags cleared
    GeometryOff, // the copy's geometry flags set
};

// geometry: the flag bits the geometry switches change.
template <class Slots>
void HitSlots_Switch(const Slots& slots, AI_Instance* self, std::int32_t index, HitSwitch what, std::int32_t geometry)
{
    constexpr std::int32_t kArmedBit = 8;
    const std::int32_t first = index == -1 ? 0 : index;
    const std::int32_t last = index == -1 ? slots.Count() - 1 : index;
    for (std::int32_t i = std::max(first, 0); self && i <= last && i < slots.Count(); ++i)
    {
        if (slots.State(self, i) == 0)
        {
            continue;
        }
        OBJ_GameObject* object = slots.Object(self, i);
        switch (what)
        {
        case HitSwitch::Arm:
            slots.SetState(self, i, 1);
            AI_Col_ChangeZoneMaskA(object, kArmedBit, 0);
            break;
        case HitSwitch::Disarm:
            slots.SetState(self, i, 2);
            AI_Col_ChangeZoneMaskA(object, 0, kArmedBit);
            break;
        case HitSwitch::GeometryOn:
            AI_Col_ChangeGeometryFlags(object, 0, geometry);
            break;
        case HitSwitch::GeometryOff:
            AI_Col_ChangeGeometryFlags(object, geometry, 0);
            break;
        }
    }
}

// Hit slots laid out in the block: the states and the objects in a row.
struct HitSlots
{
    Run<std::int32_t> states{};
    Run<ObjRef> objects{};
    std::int32_t Count() const { return static_cast<std::int32_t>(states.count); }
    std::int32_t State(const AI_Instance* self, std::int32_t i) const { return GetAt(self, states, i); }
    void SetState(AI_Instance* self, std::int32_t i, std::int32_t state) const { SetAt(self, states, i, state); }
    OBJ_GameObject* Object(const AI_Instance* self, std::int32_t i) const { return ObjectOf(GetAt(self, objects, i)); }
};

} // namespace scripts::common
