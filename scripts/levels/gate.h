// The progress gates' frame: one set of registered functions and procedures over a member record. The
// registered functions are instances under each member's keys; the procedures take the member first.
#pragma once

#include "scripts/camera/menuingame.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/sector_manager_model.h"
#include "scripts/objects/io_manager_model.h"

#include <cstdint>

namespace scripts::gates
{

// Switches the object under each main id by its window, then the objects of the global ids.
void fn_Gate_Refresh(const Member& member, ObjRef gate);
// Switches the target by the member's rule for the id; nothing for a target of 0 or an id it does not own.
void fn_Gate_Apply(const Member& member, ObjRef gate, std::int32_t id, ObjRef target);
// A sector is switched directly; any other object gets message 110 (111) from the gate.
void fn_Gate_ActivateTarget(const Member& member, ObjRef gate, ObjRef target);
void fn_Gate_DeactivateTarget(const Member& member, ObjRef gate, ObjRef target);
// 1 when the universe's current map is one of the member's maps.
void fn_Gate_IsCurrentMapListed(const Member& member, ObjRef gate, std::int32_t* out);

// What the members' own rules ask and send: whether the current world lies in [from, until) or has reached
// the world (both keys in the world list), the object IO_Manager holds under the id (0: none), and a message
// of the id from the gate with every other field zero (nothing for no target).
bool InWindow(ObjRef gate, std::int32_t from, std::int32_t until);
bool Reached(ObjRef gate, std::int32_t world);
ObjRef IoUnder(std::int32_t id);
void SendFromGate(ObjRef gate, ObjRef target, std::int32_t id);
// The count test of an id: IO_Manager holds an object under it whose int at byte 8 is 0 or less.
bool CountIsSpent(std::int32_t id);
// The message passed on at once to the target as it came, but from the gate and as Event 110 (nothing for no
// target).
void PassOn(ObjRef gate, ObjRef target, const AI_Message& message);

// The universe and the interface object, resolved once per load for the members' own procedures.
enum GateKey
{
    kUniverse,
    kGlobal,
};
KeyCache<2>& Keys();

// The frame's bodies, with the caches each member's instance keeps.
int Messages(const Member& member);
int Setup(KeyCache<1>& keys);
int Activate(const Member& member, KeyCache<4>& keys);
int Deactivate(KeyCache<3>& keys);
int MapSector(KeyCache<1>& keys);

template <const Member& M> int bhv_Messages()
{
    return Messages(M);
}
template <const Member& M> int bhv_Setup()
{
    static KeyCache keys({KeySpec{type::Function, M.messageKey}});
    return Setup(keys);
}
template <const Member& M> int bhv_Activate()
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}, KeySpec{type::Object, Sector_Manager::kObjectKey},
                          KeySpec{type::Object, IO_Manager::kObjectKey}, KeySpec{type::Function, M.mapSectorKey}});
    return Activate(M, keys);
}
template <const Member& M> int bhv_Deactivate()
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}, KeySpec{type::Object, Sector_Manager::kObjectKey},
                          KeySpec{type::Object, IO_Manager::kObjectKey}});
    return Deactivate(keys);
}
template <const Member& M> int bhv_MapSector()
{
    static KeyCache keys({KeySpec{type::Object, MenuInGame::kObjectKey}});
    return MapSector(keys);
}

} // namespace scripts::gates
