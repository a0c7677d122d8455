/*
 * Handles an actor's side of dealing and taking hits, with the variables and callbacks that differ
 * between actors supplied by a copy. Victims are entered in a history and sent on, hits from
 * opponents are counted, a weapon is taken from an attacker, and a request to interact is
 * answered. The combat manager is looked up by key and settles who counts as an opponent.
 * Callbacks can change the actor, so what must reflect the earlier state is read before they run.
 */
#include "scripts/enemies/common/common_hurtcopies.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::common
{
namespace
{
constexpr std::size_t kMostHits = 10;
constexpr std::int32_t kTakeHoldInfo = 0x800000;

ObjRef CombatManager()
{
    // One cache serves all callers; it is refreshed on each call so that the handle returned is
    // current.
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    return keys[0];
}

} // namespace

void Hurt_History_Add(const HitListCopy& copy, ObjRef actor, ObjRef victim)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self || victim == kNoObject)
    {
        return;
    }
    // Read before the send, so countRest gets the action during which the hit was made even if
    // sending changes it.
    const std::int32_t action = AI_Act_GetAction(frame.object());
    const ObjRef resolved = RefOf(ObjectOf(victim));
    ObjRef entries[kMostHits] = {};
    // The history is worked on in a local copy of at most ten entries, so a new entry has to be
    // written back to the variables.
    const std::size_t n = CopyRun(self, copy.hits, std::span<ObjRef>(entries));
    if (History_Record(std::span<ObjRef>(entries, n), resolved) == HistoryEntry::Recorded)
    {
        // For {A, none, B} and a new victim C the entry lands at index 1, and that one element is
        // stored.
        const auto at = std::find(entries, entries + n, resolved) - entries;
        SetAt(self, copy.hits, at, resolved);
    }
    const bool counts = copy.countRest && IsOpponent(CombatManager(), Get(self, copy.alliedType), victim);
    // The victim is sent on whatever the history answered, known and full included.
    copy.send(actor, victim);
    if (counts)
    {
        copy.countRest(actor, action);
    }
}

void Hurt_CountHitTaken(const HitsTakenCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    // Hits from anyone who is not an opponent leave the count alone.
    if (self && IsOpponent(CombatManager(), Get(self, copy.alliedType), Get(self, copy.attacker)))
    {
        Set(self, copy.hitsTaken, Get(self, copy.hitsTaken) + 1);
    }
}

void Weapon_Take(const WeaponTakeCopy& copy, ObjRef actor, ObjRef attacker, std::int32_t weaponId)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    ObjRef weapon = kNoObject;
    // The weapon is requested before the impact template is looked at; without a template only the
    // callback is left out.
    Combat_Manager::fno_ActorInteraction_TakeWeapon(CombatManager(), &weapon, attacker, weaponId);
    if (weapon != kNoObject && Get(self, copy.impactTemplate) != kNoObject)
    {
        copy.onWeapon(actor, weapon);
    }
}

void Interact_Accept(const InteractAcceptCopy& copy, ObjRef actor, AI_Message* out)
{
    Procedure frame(actor, copy.model);
    AI_Message answer{};
    AI_Msg_Reset(&answer);
    answer.id = 1;
    // In i1, 1 accepts and 0 refuses; the id stays 1 either way.
    answer.i1 = 1;
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        answer.i1 = 0;
        *out = answer;
        return;
    }
    std::int32_t takeable = 0;
    copy.info(actor, &takeable, kTakeHoldInfo);
    const std::int32_t state = Get(self, copy.state);
    // Both ends of the busy range refuse: with 4 and 6, states 4, 5 and 6 are turned down and 7 is
    // accepted if the actor is takeable.
    if (takeable == 0 || (state >= copy.busyFirst && state <= copy.busyLast))
    {
        answer.i1 = 0;
    }
    else
    {
        copy.accept(actor);
    }
    *out = answer;
}

} // namespace scripts::common
