// Morvek's answers to others: an interaction request is checked and always answered no, the fight manager
// never lets it engage by itself, and the weapon the player loses goes to its holder.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aimessages.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/brute/enemies_holder.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/procedure.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto kInteractCineLinkKind = V<std::int32_t>("mi_CineLink_Kind");
constexpr auto kInteractCineLinkState = V<std::int32_t>("mi_CineLink_State");
constexpr auto mo_Weapon_Holder = V<ObjRef>("mo_Weapon_Holder");
constexpr auto kInteractHurtAttacker = V<ObjRef>("mo_Hurt_Attacker");
constexpr auto kInteractHurtWeaponId = V<std::int32_t>("mi_Hurt_WeaponId");
// Keeps the low 20 bits of a request id; the 0x100000 that TellPlayer adds to its kill ids is the
// bit just above them and is masked off.
constexpr std::int32_t kRequestBits = 0xFFFFF;
} // namespace

void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || !out || !request)
    {
        return;
    }
    // The mask is written into the caller's own message, so the check below and whoever reads the
    // request afterwards both see the id without its upper bits.
    request->id &= kRequestBits;
    AI_Msg_Reset(out);
    out->sender = Get(self, mo_Now_Me);
    // The check keeps the requester when it accepts; the answer stays no all the same.
    std::int32_t accepted = 0;
    fnb_ActorComm_InteractCheck(actor, &accepted, *request);
    out->id = 0;
}

// The answer is 1 only for a real call with an instance, no running cinematic and no cine link in
// the way. A test-only call gets 0 on every path.
void fnb_Fight_Decide(ObjRef actor, std::int32_t* out, std::int32_t testOnly)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kCinematic], &cinematic);
    const std::int32_t kind = Get(self, kInteractCineLinkKind);
    const std::int32_t state = Get(self, kInteractCineLinkState);
    // A cine link of non-zero kind holds the Morvek back unless its state is 1 or 7: kind 2 in
    // state 3 leaves the answer at 0, while kind 2 in state 7, or kind 0 in any state, goes on.
    if (cinematic != 0 || (kind != 0 && state != 1 && state != 7))
    {
        return;
    }
    *out = testOnly != 0 ? 0 : 1;
}

void fn_Weapon_Take(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    const ObjRef holder = Get(self, mo_Weapon_Holder);
    // The holder is checked before the manager is asked, so no weapon is taken while there is
    // nothing to attach it to.
    if (!self || holder == kNoObject)
    {
        return;
    }
    const ObjRef manager = Keys()[kCombatManager];
    ObjRef weapon = kNoObject;
    Combat_Manager::fno_ActorInteraction_TakeWeapon(manager, &weapon, Get(self, kInteractHurtAttacker),
                                                    Get(self, kInteractHurtWeaponId));
    if (weapon == kNoObject)
    {
        // When the stored attacker and weapon id yield no weapon, a second try asks for the main
        // actor's with id 0.
        Combat_Manager::fno_ActorInteraction_TakeWeapon(manager, &weapon, kMainActor, 0);
    }
    if (weapon != kNoObject)
    {
        Enemies::fn_Holder_AttachAt(holder, weapon);
    }
}

} // namespace scripts::Morvek
