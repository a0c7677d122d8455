// The gate that hands the player a weapon and a copy of a holder's item, moves him into a fixed world on a
// report, and switches main ids off once their window has passed.
#include "scripts/levels/gate136.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/anyobject.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Gate136
{
namespace
{
using gates::kGate136;
// The holder and the index of the one item copied here: entries are 4 bytes apart from byte 728,
// so index 5 is read at 728 + 20 = 748 and the last valid index, 24, at 824.
constexpr std::int32_t kHolder = 4004;
constexpr std::int32_t kHolderItem = 5;
constexpr std::int32_t kHolderItems = 25;
constexpr std::uint32_t kHolderItemsAt = 728;
constexpr std::int32_t kWeaponSlot = 2;
constexpr std::int32_t kWeaponEventScreen = 256;
constexpr std::int32_t kFixedWorld = 0x11004abe;
constexpr std::int32_t kGlobalOne = 1;

// 110 with the value at +44 to the object of global id 1; the sender is filled with the gate.
void SwitchOnGlobalOne(std::int32_t value)
{
    if (OBJ_GameObject* to = ObjectOf(gates::IoUnder(kGlobalOne)))
    {
        AI_Message on;
        // Reset comes before the fields are filled, since done afterwards it would wipe the id and
        // the value.
        AI_Msg_Reset(&on);
        on.id = objects::kMsgSwitchOn;
        on.i2 = value;
        AI_Msg_Send(to, &on);
    }
}
} // namespace

// An index outside 0 to 24 gives none instead of reading past the item array. The test for a
// negative index also keeps the cast to unsigned from turning it into a huge offset.
void fn_GetHolderItem(ObjRef holder, ObjRef* out, std::int32_t index)
{
    Procedure frame(holder);
    *out = index >= 0 && index < kHolderItems
               ? Get(frame.instance(), Var<ObjRef>{kHolderItemsAt + 4u * static_cast<std::uint32_t>(index)})
               : kNoObject;
}

void fn_Gate_GiveHolderWeapon(ObjRef gate)
{
    Procedure frame(gate, *kGate136.model);
    // The weapon is given before any check, so a missing main actor, holder or item costs the
    // player only the copy.
    gates::fn_Gate_GiveWeapon(frame.self(), kWeaponSlot, kWeaponEventScreen);
    // The copy is the player's: without a main actor there is no one to hand it to.
    const ObjRef holder = gates::IoUnder(kHolder);
    if (!ObjectOf(kMainActor) || holder == kNoObject)
    {
        return;
    }
    ObjRef item = kNoObject;
    fn_GetHolderItem(holder, &item, kHolderItem);
    // Covers both an empty entry in the holder's array and a reference that no longer resolves to
    // an object.
    if (!ObjectOf(item))
    {
        return;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(ObjectOf(holder), &at);
    // The holder's own item stays where it is; only the duplicate, made at the holder's position,
    // goes to the player.
    OBJ_GameObject* copy = AI_Obj_Duplicate(ObjectOf(item), at, ObjectOf(holder));
    if (!copy)
    {
        return;
    }
    // The zero lifts the disabling, so the copy is left updating before it becomes the second
    // weapon.
    AI_Obj_SetUpdateDisabled(copy, 0);
    Talvan::fn_SetSecondWeapon(kMainActor, RefOf(copy), 0);
}

void fn_Gate_TravelToFixedWorld(ObjRef gate)
{
    Procedure frame(gate, *kGate136.model);
    // Without a main actor the move is skipped, but the message with value 2 still goes out.
    if (OBJ_GameObject* main = ObjectOf(kMainActor))
    {
        AI_Obj_SetWorldByKey(main, kFixedWorld);
    }
    SwitchOnGlobalOne(2);
}

} // namespace scripts::Gate136

namespace scripts::gates
{
namespace
{
constexpr std::int32_t kGate136AlwaysOff = 4002;
constexpr std::int32_t kHeldOff = 4012;
constexpr std::int32_t kHeldObject = 4022;
constexpr std::int32_t kGate136FirstOffAfter = 4015;
constexpr std::int32_t kGate136LastOffAfter = 4020;
constexpr std::int32_t kSavedSector = 4021;
constexpr std::int32_t kGate136RelayReport = 4508;
constexpr std::int32_t kTravelReport = 1;
} // namespace

// False means the id is not one of this gate's special ids; true means it was dealt with, even
// when its state called for no action.
bool Gate136Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    const bool offAfter = id == kHeldOff || (id >= kGate136FirstOffAfter && id <= kGate136LastOffAfter);
    if (id != kGate136AlwaysOff && id != kSavedSector && !offAfter)
    {
        return false;
    }
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    // Window bounds lie in arrays ordered by id, so the distance from the member's base id picks
    // the matching From and Until.
    const std::int32_t j = id - member.base;
    const std::int32_t until = GetAt(self, member.layout.until, j);
    const bool inside = InWindow(frame.self(), GetAt(self, member.layout.from, j), until);
    if (id == kGate136AlwaysOff)
    {
        levels::fn_Sector_SwitchOff(target);
    }
    else if (id == kSavedSector)
    {
        std::int32_t saved = 0;
        // The saved state matters only once Until is reached. Before From it stays 0 and the
        // sector goes off; past Until a sector with a saved state is left as it is.
        if (!inside && Reached(frame.self(), until))
        {
            levels::fn_Sector_HasSavedState(target, &saved);
        }
        if (inside)
        {
            levels::fn_Sector_SwitchOn(target);
        }
        else if (!saved)
        {
            levels::fn_Sector_SwitchOff(target);
        }
    }
    else
    {
        std::int32_t held = 0;
        // For 4012 alone, a nonzero value stored in the object under 4022 forces the switch-off,
        // even inside the window.
        if (id == kHeldOff)
        {
            if (const ObjRef holder = IoUnder(kHeldObject); holder != kNoObject)
            {
                camera::fn_GetStoredValue(holder, &held);
            }
        }
        // Before the window opens nothing is sent to these ids, so 4016, for example, keeps its
        // state until its Until is reached.
        if (held != 0 || (!inside && Reached(frame.self(), until)))
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
    }
    return true;
}

void Gate136Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    if (message.id != objects::kMsgEvent || message.i1 != objects::kEventReport)
    {
        return;
    }
    switch (message.i2)
    {
    // The same number serves as the report that hands over the weapon and as the id whose stored
    // value 4012 depends on in Gate136Apply, so changing it affects both.
    case kHeldObject:
        Gate136::fn_Gate_GiveHolderWeapon(gate);
        break;
    case kGate136RelayReport:
        Gate136::SwitchOnGlobalOne(3);
        Global::fn_EnterArea(keys[0], 3);
        break;
    case kTravelReport:
        Gate136::fn_Gate_TravelToFixedWorld(gate);
        break;
    default:
        break;
    }
}

} // namespace scripts::gates
