// The two sides of a hit for the bosses and lone enemies: the victims a running attack has touched, each
// sent its hurt; the hits taken from opponents; the attacker's weapon taken for an impact visual; and the
// answer to another actor's taking hold. Each is one body over a copy: the handles of the variables it
// uses, its differences and the model procedures it calls.
#pragma once

#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>

struct AI_Message;

namespace scripts::common
{

struct HitListCopy
{
    ModelKey model{0};
    Run<ObjRef> hits{kNoVar, 0};
    // The model's hurt of a touched victim, sent at every touch.
    void (*send)(ObjRef actor, ObjRef victim) = nullptr;
    // With a rest count: after the hurt of an opponent of the allied type, the count hears the action
    // that played when the touch came.
    Var<std::int32_t> alliedType = kNone<std::int32_t>;
    void (*countRest)(ObjRef actor, std::int32_t action) = nullptr;
};
// The resolved victim goes into the first free entry unless it is there already (a full list is reported
// and keeps it out); it is hurt either way.
void Hurt_History_Add(const HitListCopy& copy, ObjRef actor, ObjRef victim);

struct HitsTakenCopy
{
    ModelKey model{0};
    Var<std::int32_t> alliedType = kNone<std::int32_t>;
    Var<ObjRef> attacker = kNone<ObjRef>;
    Var<std::int32_t> hitsTaken = kNone<std::int32_t>;
};
// One more hit taken when the last attacker fights on another side.
void Hurt_CountHitTaken(const HitsTakenCopy& copy, ObjRef actor);

struct WeaponTakeCopy
{
    ModelKey model{0};
    Var<ObjRef> impactTemplate = kNone<ObjRef>;
    void (*onWeapon)(ObjRef actor, ObjRef weapon) = nullptr;
};
// The attacker's weapon of the id, through the combat manager; with one and an impact template, the
// model's step.
void Weapon_Take(const WeaponTakeCopy& copy, ObjRef actor, ObjRef attacker, std::int32_t weaponId);

struct InteractAcceptCopy
{
    ModelKey model{0};
    Var<std::int32_t> state = kNone<std::int32_t>;
    std::int32_t busyFirst = 0;
    std::int32_t busyLast = -1;
    void (*info)(ObjRef actor, std::int32_t* out, std::int32_t flag) = nullptr;
    // What the model does once it lets itself be taken.
    void (*accept)(ObjRef actor) = nullptr;
};
// Answer id 1 with parameter 1 (accepted), or 0 when the model's info 0x800000 says no or its behaviour
// state is a busy one.
void Interact_Accept(const InteractAcceptCopy& copy, ObjRef actor, AI_Message* out);

} // namespace scripts::common
