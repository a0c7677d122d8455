// The rows of the combat manager's dispatch tables, in each dispatcher's test order. The fighters'
// folders add their models' rows here; the rows below are the models recognised and left alone and the
// models built so far.
#include "scripts/enemies/assassin/assassin.h"
#include "scripts/enemies/assassin/assassin_answers.h"
#include "scripts/enemies/assassin/assassin_bodypart.h"
#include "scripts/enemies/assassin/assassin_death.h"
#include "scripts/enemies/assassin/assassin_setup.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actorloop.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_bodypart.h"
#include "scripts/enemies/boss_fights/sivrena_hurthandling.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_reach.h"
#include "scripts/enemies/boss_fights/sivrena_setup.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/brute/enemies_projectile.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crowmanager.h"
#include "scripts/enemies/coordination/enemies_tetheredactor.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_answers.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/horde/horde_boss.h"
#include "scripts/enemies/horde/horde_comm.h"
#include "scripts/enemies/horde/horde_hurt.h"
#include "scripts/enemies/horde/horde_navigation.h"
#include "scripts/enemies/horde/horde_setup.h"
#include "scripts/enemies/pouncer/pouncer_answers.h"
#include "scripts/enemies/pouncer/pouncer_bodypart.h"
#include "scripts/enemies/pouncer/pouncer_hurt.h"
#include "scripts/enemies/pouncer/pouncer_setup.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_se.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"
#include "scripts/enemies/silhouette/silhouette_body.h"
#include "scripts/enemies/silhouette/silhouette_bodypart.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_actorcomm.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_outercalls.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Combat_Manager
{
namespace
{
using namespace model_keys;

// For rows whose model gives the same yes whatever state it is in; the actor is not looked at.
void AnswerOne(ObjRef, std::int32_t* out)
{
    *out = 1;
}
// The out value is written even for a no, so the asker does not read back whatever it held before
// the call.
void AnswerNo(ObjRef, std::int32_t* out)
{
    *out = 0;
}
// Takes an order and drops it. The row that names it still makes the lookup succeed, which in the
// setup tables keeps the model from being reported as unsupported.
void Ignore(ObjRef, std::int32_t) {}
// Leaves the reference alone. It fills the removal row of a model that has nothing to forget
// through this table.
void KeepReference(ObjRef, ObjRef) {}
// Does for object values what Ignore does for integers: the model is recognised and the object is
// dropped.
void IgnoreObject(ObjRef, ObjRef) {}

// The player: type -1, its life and its maximum, allied type 2.
void TalvanInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    // The bits are tested in this order and only the first match is answered, so a selector with
    // both the type and the hit points set gets -1. A selector with none of the three tested bits
    // gets the allied type.
    if (selector & kInfoType)
    {
        *out = -1;
    }
    else if (selector & kInfoHitPoints)
    {
        Talvan::fni_GetLife(actor, out);
    }
    else if (selector & kInfoMaxHitPoints)
    {
        Talvan::fn_GetMaxLife(actor, out);
    }
    else
    {
        *out = 2;
    }
}

// The selector is not looked at, so the row that uses this handler has to be limited to the type;
// any other question would get -1 as well.
void NoActorType(ObjRef, std::int32_t, std::int32_t* out)
{
    *out = -1;
}

// Writes a zero vector instead of a position. The player's head position is found through
// kInfoVectorRows, not through the aim point rows.
void TalvanAimPoint(ObjRef, MATH_Vector* out)
{
    *out = {};
}

// Whichever player is asked, the main actor answers.
void TalvanTakeWeapon(ObjRef, ObjRef* out, std::int32_t weaponId)
{
    // The asked actor has no name in the parameter list because it plays no part; the reference is
    // built afresh from the object that kMainActor resolves to.
    Talvan::fn_GetWeaponObject(RefOf(ObjectOf(kMainActor)), out, weaponId);
}

void CrowTakeWeapon(ObjRef, ObjRef* out, std::int32_t)
{
    // Unlike NoWeapon, this logs the request before answering with no object, so asking a crow for
    // its weapon leaves a trace in the diagnostics.
    Diag_Hook("Combat_Manager - Take Weapon - The Crow has no weapon....");
    *out = kNoObject;
}

// The table's handlers take the selector before the out pointer, while the models' own getters
// take it after. This adapter and the similar ones below swap the two so that the getters fit the
// rows.
void CrowInfo(ObjRef crow, std::int32_t selector, std::int32_t* out)
{
    Crow::fni_GetInfo(crow, out, selector);
}

void HordeInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    Horde::fni_GetInfo(actor, out, selector);
}

void DiscipleInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    Disciple::fni_GetActorInfo(actor, out, selector);
}

void CrowMasterInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    CrowMaster::fni_GetActorInfo(actor, out, selector);
}

void PouncerInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    Pouncer::fni_GetActorInfo(actor, out, selector);
}

void AssassinInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    Assassin::fni_GetActorInfo(actor, out, selector);
}

// CrowMaster takes the message by pointer, so the address of the caller's message is passed on; no
// copy is made here.
void CrowMasterHurt(ObjRef actor, std::int32_t* out, const AI_Message& hurt)
{
    CrowMaster::fn_Msg_Hurt(actor, out, &hurt);
}

// The Disciple's handler wants a pointer too, so this adapter differs from the CrowMaster one only
// in its target.
void DiscipleHurt(ObjRef actor, std::int32_t* out, const AI_Message& hurt)
{
    Disciple::fnm_Hurt(actor, out, &hurt);
}

// A Horde boss's body answers through the boss its first word names.
void BossInfo(ObjRef body, std::int32_t selector, std::int32_t* out)
{
    // The body is turned into its boss on each call, so the getter works on the boss's reference
    // and not on the body that was asked.
    Horde_Boss::fni_GetInfo(Horde_Boss::BossOfBody(body), out, selector);
}

void BossHeadPosition(ObjRef body, MATH_Vector* out)
{
    // The table hands over the body, so the same mapping is needed here before the head position
    // can be read.
    Horde_Boss::fnv_GetHeadPosition(Horde_Boss::BossOfBody(body), out);
}

void BossHurt(ObjRef body, std::int32_t* out, const AI_Message& hurt)
{
    // A hit on the body is charged to the boss. Passing the body straight through would give the
    // boss's handler a reference to the wrong object.
    Horde_Boss::fni_Hurt(Horde_Boss::BossOfBody(body), out, hurt);
}

// A Disciple gives its own cell back on 0 and marks it again on 1.
void DiscipleGridStatus(ObjRef actor, std::int32_t on)
{
    // Only 0 gives the cell back; any other value, negative ones included, marks it.
    if (on == 0)
    {
        Disciple::fn_Grid_RestoreCell(actor);
    }
    else
    {
        Disciple::fn_Grid_MarkCell(actor);
    }
}

// A Brute gives its own cell back on 0 and marks it again on 1.
void BruteGridStatus(ObjRef actor, std::int32_t on)
{
    if (on == 0)
    {
        Brute::fn_Grid_RestoreCell(actor);
    }
    else
    {
        Brute::fn_Grid_MarkCell(actor);
    }
}

// A Horde gives its own cell back on 0 and marks it again on 1.
void HordeGridStatus(ObjRef actor, std::int32_t on)
{
    if (on == 0)
    {
        Horde::fn_Cell_Release(actor);
    }
    else
    {
        Horde::fn_Cell_Mark(actor);
    }
}

// A model's copies give its cell back on 0 and hold it again on 1.
template <void (*Release)(ObjRef), void (*Occupy)(ObjRef)> void CellGridStatus(ObjRef actor, std::int32_t on)
{
    (on == 0 ? Release : Occupy)(actor);
}

// The getter takes no selector, so the question is dropped here. The row in kInfoRows is limited
// to the type for that reason.
void CrowManagerInfo(ObjRef manager, std::int32_t, std::int32_t* out)
{
    CrowManager::fni_GetActorInfo(manager, out);
}

// A crow takes its grid mark off on 0 and puts it back on 1.
void CrowGridStatus(ObjRef crow, std::int32_t on)
{
    if (on == 0)
    {
        Crow::fn_Grid_MarkCell(crow);
    }
    else
    {
        Crow::fn_Grid_ClearCell(crow);
    }
}

// Answers with no object and logs nothing, for models where a request for a weapon is ordinary.
void NoWeapon(ObjRef, ObjRef* out, std::int32_t)
{
    *out = kNoObject;
}

// A model that gives no weapon away answers 0 without a report.
void GivesNone(ObjRef, ObjRef* out)
{
    *out = kNoObject;
}

// A Pouncer hands over its one weapon, whichever is asked for.
void PouncerTakeWeapon(ObjRef actor, ObjRef* out, std::int32_t)
{
    Pouncer::fno_GetWeapon(actor, out);
}

// The weapon id is dropped, so asking for id 1 or id 5 gives the same weapon.
void AssassinTakeWeapon(ObjRef actor, ObjRef* out, std::int32_t)
{
    Assassin::fno_GetWeapon(actor, out);
}

// The projectile forgets a removed referrer, then a removed visual copy.
void ProjectileForget(ObjRef projectile, ObjRef object)
{
    // Both calls run for each removed object, whichever role it had, because neither result is
    // tested here.
    Enemies_Projectile::fn_Referrer_Forget(projectile, object);
    Enemies_Projectile::fn_Reference_Remove(projectile, object);
}

void BruteInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    Brute::fni_GetActorInfo(actor, out, selector);
}

void SivrenaInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    Sivrena::fni_GetActorInfo(actor, out, selector);
}

// A foot is a model of its own with its own getter, so questions about it do not go through
// BruteInfo.
void BruteFootInfo(ObjRef part, std::int32_t selector, std::int32_t* out)
{
    Brute_Foot::fni_ActorContext_Validate(part, out, selector);
}

void SilhouetteInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    Silhouette::fni_GetActorInfo(actor, out, selector);
}

// Passes the message by reference, unlike the CrowMaster and Disciple adapters, which need its
// address.
void SilhouetteHurt(ObjRef actor, std::int32_t* out, const AI_Message& hurt)
{
    Silhouette::fni_Hurt(actor, out, hurt);
}

void MorvekInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    Morvek::fni_GetActorInfo(actor, out, selector);
}

// The four questions that most of the info rows below accept. These are bits, so a row can cover
// several of them at once.
constexpr std::uint32_t kBasicInfo = kInfoType | kInfoHitPoints | kInfoMaxHitPoints | kInfoAlliedType;

// Each row gives a model key, its handler and, where present, a mask of the selectors the row
// covers; a row without a mask takes the default of DispatchRow. A Brute's foot leaves the type
// out, while the projectile and the crow manager cover nothing but the type. Widening one of those
// two masks would send questions to a handler that ignores the selector.
constexpr DispatchRow<InfoFn> kInfoRows[] = {
    {kTalvan, TalvanInfo, kBasicInfo},
    {Enemies_Projectile::kModelKey, NoActorType, kInfoType},
    {kCrow, CrowInfo},
    {kCrowManager, CrowManagerInfo, kInfoType},
    {kHorde, HordeInfo},
    {kDisciple, DiscipleInfo, kBasicInfo},
    {kHordeBossBody, BossInfo, kBasicInfo},
    {kBrute, BruteInfo, kBasicInfo},
    {kBruteFoot, BruteFootInfo, kInfoHitPoints | kInfoMaxHitPoints | kInfoAlliedType},
    {kSilhouette, SilhouetteInfo},
    {kSivrena, SivrenaInfo, kBasicInfo},
    {kMorvek, MorvekInfo, kBasicInfo},
    {kCrowMaster, CrowMasterInfo, kBasicInfo},
    {kPouncer, PouncerInfo, kBasicInfo},
    {kAssassin, AssassinInfo, kBasicInfo},
};
// The Horde boss's body answers yes at all times, while the other rows ask a model's own function.
// The Assassin's row uses the CrowMaster's function, so a change to that function affects both
// models.
constexpr DispatchRow<AskFn> kCanAttackRows[] = {
    {kHorde, Horde::fni_ActorInfo_CanAttack},           {kHordeBossBody, AnswerOne},
    {kCrowManager, CrowManager::fni_CanAttack},         {kDisciple, Disciple::fni_ActorInfo_CanAttack},
    {kSilhouette, Silhouette::fni_ActorInfo_CanAttack}, {kSivrena, Sivrena::fnb_Attack_InReach},
    {kCrowMaster, CrowMaster::fni_ActorInfo_CanAttack}, {kPouncer, Pouncer::fni_ActorInfo_CanAttack},
    {kAssassin, CrowMaster::fni_ActorInfo_CanAttack},
};
// This is a separate question from kCanAttackRows, and a model may answer the two differently: the
// crow manager uses fni_CanAttack there and fni_HasTarget here. The boss's body again answers yes
// at all times.
constexpr DispatchRow<AskFn> kCanPerformAttackRows[] = {
    {kHorde, Horde::fni_ActorInfo_CanPerformAttack},
    {kHordeBossBody, AnswerOne},
    {kCrowManager, CrowManager::fni_HasTarget},
    {kDisciple, Disciple::fni_ActorInfo_CanPerformAttack},
    {kSivrena, Sivrena::fni_CanPerformAttack},
    {kSilhouette, Silhouette::fni_ActorInfo_CanPerformAttack},
    {kCrowMaster, CrowMaster::fni_ActorInfo_CanPerformAttack},
    {kPouncer, Pouncer::fni_ActorInfo_CanPerformAttack},
    {kAssassin, CrowMaster::fni_ActorInfo_CanAttack},
};
// The Assassin and the boss's body accept the order without acting on it; the other rows pass the
// value to the model unchanged.
constexpr DispatchRow<OrderFn> kToggleAttackRows[] = {
    {kHorde, Horde::fn_ActorInfo_ToggleAttack},
    {kAssassin, Ignore},
    {kHordeBossBody, Ignore},
    {kCrowManager, CrowManager::fn_SetAttackActive},
    {kDisciple, Disciple::fn_ActorInfo_ToggleAttack},
    {kSilhouette, Silhouette::fn_ActorInfo_ToggleAttack},
    {kSivrena, Sivrena::fn_ActorInfo_ToggleAttack},
    {kPouncer, Pouncer::fn_ActorInfo_ToggleAttack},
    {kCrowMaster, CrowMaster::fn_ActorInfo_ToggleAttack},
};
// Every row here drops the order, so this table only records which models are recognised. A toggle
// that should take effect for the Disciple goes through kToggleComboAttackWithValueRows.
constexpr DispatchRow<OrderFn> kToggleComboAttackRows[] = {
    {kDisciple, Ignore}, {kHorde, Ignore},         {kSivrena, Ignore},    {kAssassin, Ignore},
    {kPouncer, Ignore},  {kHordeBossBody, Ignore}, {kCrowMaster, Ignore}, {kCrowManager, Ignore},
};
// Only the Disciple's row acts on the value. The other models are listed so that the lookup finds
// them.
constexpr DispatchRow<OrderFn> kToggleComboAttackWithValueRows[] = {
    {kHorde, Ignore},
    {kSivrena, Ignore},
    {kAssassin, Ignore},
    {kPouncer, Ignore},
    {kHordeBossBody, Ignore},
    {kCrowMaster, Ignore},
    {kDisciple, Disciple::fn_ComboAttack_Set},
};
// Only the Disciple can answer yes; each of the other rows gives a fixed no.
constexpr DispatchRow<AskFn> kCanPerformComboAttackRows[] = {
    {kDisciple, Disciple::fni_ActorInfo_CanPerformComboAttack},
    {kHorde, AnswerNo},
    {kSivrena, AnswerNo},
    {kAssassin, AnswerNo},
    {kPouncer, AnswerNo},
    {kHordeBossBody, AnswerNo},
    {kCrowMaster, AnswerNo},
    {kCrowManager, AnswerNo},
    {kSilhouette, AnswerNo},
};
// All rows give a fixed no, so a lookup that succeeds in this table cannot lead to a yes.
constexpr DispatchRow<AskFn> kCanPerformComboAttackWithValueRows[] = {
    {kHorde, AnswerNo},         {kSivrena, AnswerNo},     {kAssassin, AnswerNo},   {kPouncer, AnswerNo},
    {kHordeBossBody, AnswerNo}, {kCrowManager, AnswerNo}, {kSilhouette, AnswerNo},
};
// The point differs by model: some rows give the head, others a body part, and the crow gives its
// channel position. Callers should not take the result for the head of whatever actor they asked.
constexpr DispatchRow<PointFn> kInfoVectorRows[] = {
    {kTalvan, Talvan::fnv_GetHeadPosition},       {kHorde, Horde::fnv_GetHeadPosition},
    {kHordeBossBody, BossHeadPosition},           {kCrow, Crow::fnv_GetChannelPosition},
    {kDisciple, Disciple::fnv_GetHeadPos},        {kAssassin, Assassin::fnv_GetHeadPos},
    {kSivrena, Sivrena::fnv_GetBodyPartPosition}, {kSilhouette, Silhouette::fnv_GetBodyPartPosition},
    {kPouncer, Pouncer::fnv_GetBodyPartPosition}, {kBrute, Brute::fnv_GetActorInfoVector},
    {kCrowMaster, CrowMaster::fnv_GetHeadPos},    {kMorvek, Morvek::fnv_GetHeadPosition},
};
// Rows that name an adapter do so because the model takes a pointer or has to be reached through
// another object, as with the boss's body. A Brute and its foot are hit through separate handlers.
constexpr DispatchRow<HurtFn> kHurtRows[] = {
    {kCrow, Crow::fn_Msg_Hit},
    {kHorde, Horde::fn_Hurt_Receive},
    {kDisciple, DiscipleHurt},
    {kBrute, Brute::fni_MSG_HitActor},
    {kBruteFoot, Brute_Foot::fni_MSG_HitActor},
    {kHordeBossBody, BossHurt},
    {kSilhouette, SilhouetteHurt},
    {kPouncer, Pouncer::fnm_Hurt},
    {kAssassin, Assassin::fnm_Hurt},
    {kCrowMaster, CrowMasterHurt},
    {kSivrena, Sivrena::fni_Hurt_Dispatch},
    {kMorvek, Morvek::fnm_Hurt},
};
// The Horde, the Disciple, the boss's body and the Silhouette give the same point here as in
// kInfoVectorRows. The player, the Assassin, the Pouncer and Sivrena use a different function, and
// the Crow, the Brute, the CrowMaster and Morvek have no row.
constexpr DispatchRow<PointFn> kAimPointRows[] = {
    {kTalvan, TalvanAimPoint},
    {kHorde, Horde::fnv_GetHeadPosition},
    {kDisciple, Disciple::fnv_GetHeadPos},
    {kHordeBossBody, BossHeadPosition},
    {kSilhouette, Silhouette::fnv_GetBodyPartPosition},
    {kAssassin, Assassin::fnv_GetBodyPartPosition},
    {kPouncer, Pouncer::fnv_GetAimPoint},
    {kSivrena, Sivrena::fnv_GetAimPosition},
};
// The weapon id reaches only the models whose own function is named here, and the player's through
// its adapter. The Pouncer and the Assassin ignore it, and the boss's body and the crow give no
// object for any id.
constexpr DispatchRow<TakeWeaponFn> kTakeWeaponRows[] = {
    {kTalvan, TalvanTakeWeapon},
    {kHorde, Horde::fno_GetActorWeapon_FromWeaponID},
    {kHordeBossBody, NoWeapon},
    {kCrow, CrowTakeWeapon},
    {kDisciple, Disciple::fno_Weapon_GetBySlot},
    {kSilhouette, Silhouette::fno_GetWeapon},
    {kSivrena, Sivrena::fno_GetWeapon},
    {kPouncer, PouncerTakeWeapon},
    {kAssassin, AssassinTakeWeapon},
    {kCrowMaster, CrowMaster::fno_ActorInteraction_TakeWeapon},
};
// These handlers take no weapon id, so the model itself picks what to give. The CrowMaster's row
// answers with no object.
constexpr DispatchRow<GiveWeaponFn> kGiveWeaponRows[] = {
    {kDisciple, Disciple::fno_ActorInteraction_GiveWeapon},
    {kCrowMaster, GivesNone},
    {kPouncer, Pouncer::fno_ActorInteraction_GiveWeapon},
};
// Each model in kReferenceAddRows has a row here too, and a new row there needs its counterpart
// here, or the model could be given references that this table never takes back. This list is
// longer because carriers, projectiles and managers also hold references to objects that may go
// away.
constexpr DispatchRow<ReferenceFn> kReferenceRemovalRows[] = {
    {kTalvan, Talvan::fn_ForgetObject},
    {Enemies_Projectile::kModelKey, ProjectileForget},
    {Enemies_FXCarrier::kModelKey, Enemies_FXCarrier::fn_Reference_Remove},
    {kHorde, Horde::fn_Reference_RemoveFromActor},
    {kHordeBossBody, KeepReference},
    {kDisciple, Disciple::fn_Reference_Remove},
    {kTetheredActor, Enemies_TetheredActor::fn_Reference_Remove},
    {kBrute, Brute::fn_Reference_Remove},
    {kSilhouette, Silhouette::fn_Reference_RemoveFromActor},
    {kSivrena, Sivrena::fn_Reference_Remove},
    {kCrowMaster, CrowMaster::fn_Reference_Remove},
    {kPouncer, Pouncer::fn_Reference_Remove},
    {kMorvek, Morvek::Remove_reference},
    {kMorvekSE, Morvek_SE::Remove_reference},
    {kAssassin, Assassin::fn_Reference_Remove},
    {kReferenceKeeper, Talvan::fn_RemoveLinkedObjectOfModel},
    {Actor_Manager::kModel.key, Actor_Manager::fn_Reference_RemoveFromActor},
};
// The crow takes the spawner as its manager, so the reference passed for a crow has to be the crow
// manager's. The boss's body accepts a spawner and drops it.
constexpr DispatchRow<SetupObjectFn> kSetupSpawnerRows[] = {
    {kHorde, Horde::fn_Setup_Actor_Spawner},
    {kHordeBossBody, IgnoreObject},
    {kCrow, Crow::fn_SetManager},
    {kDisciple, Disciple::fn_Setup_Spawner},
    {kSivrena, Sivrena::fn_Setup_Actor_Spawner},
    {kSilhouette, Silhouette::fn_Setup_Actor_Spawner},
    {kCrowMaster, CrowMaster::fn_Setup_Actor_Spawner},
    {kMorvek, Morvek::fn_Setup_Actor_Spawner},
    {kBrute, Brute::fn_Setup_Spawner},
    {kPouncer, Pouncer::fn_Setup_Spawner},
    {kAssassin, Assassin::fn_Setup_Spawner},
};
// The Horde, Sivrena and the boss's body accept a weapon without using it. The crow has no row, so
// fn_Setup_Actor_Weapon reports a crow as unsupported.
constexpr DispatchRow<SetupObjectFn> kSetupWeaponRows[] = {
    {kHorde, IgnoreObject},
    {kSivrena, IgnoreObject},
    {kHordeBossBody, IgnoreObject},
    {kDisciple, Disciple::fn_Setup_Weapon},
    {kCrowMaster, CrowMaster::fn_Setup_Weapon},
    {kSilhouette, Silhouette::fn_Setup_Weapon},
    {kMorvek, Morvek::fn_Setup_Weapon},
    {kBrute, Brute::fn_Setup_Weapon},
    {kPouncer, Pouncer::fn_Setup_Weapon},
    {kAssassin, Assassin::fn_Setup_Weapon},
};
// The same models are listed as in kSetupSpawnerRows, in a different order; the boss's body is the
// one that drops the value.
constexpr DispatchRow<SetupObjectFn> kSetupLocationRows[] = {
    {kPouncer, Pouncer::fn_Setup_Location},
    {kAssassin, Assassin::fn_Setup_Location},
    {kHorde, Horde::fn_Setup_Actor_Location},
    {kHordeBossBody, IgnoreObject},
    {kCrow, Crow::fn_SetLocation},
    {kDisciple, Disciple::fn_Setup_Location},
    {kSilhouette, Silhouette::fn_Setup_Actor_Location},
    {kSivrena, Sivrena::fn_Setup_Actor_Location},
    {kCrowMaster, CrowMaster::fn_Setup_Actor_Location},
    {kMorvek, Morvek::fn_Setup_Actor_Location},
    {kBrute, Brute::fn_Setup_Location},
};
// The Brute, Morvek and the boss's body drop the flags quietly. The crow has no row, so setting
// its flags ends in the report.
constexpr DispatchRow<OrderFn> kSetupFlagsRows[] = {
    {kBrute, Ignore},
    {kHorde, Horde::fn_Setup_Actor_Flag},
    {kHordeBossBody, Ignore},
    {kMorvek, Ignore},
    {kDisciple, Disciple::fn_Setup_Actor_Flag},
    {kSilhouette, Silhouette::fn_Setup_Actor_Flags},
    {kSivrena, Sivrena::fn_Setup_Actor_Flag},
    {kPouncer, Pouncer::fn_Setup_Flags},
    {kAssassin, Assassin::fn_Setup_Flags},
    {kCrowMaster, CrowMaster::fn_Setup_Actor_Flag},
};
// Only the boss's body ignores the allied type. The crow is absent here as well, so
// fn_Setup_Actor_AlliedType reports it.
constexpr DispatchRow<OrderFn> kSetupAlliedTypeRows[] = {
    {kAssassin, Assassin::fn_Setup_AlliedType},
    {kHorde, Horde::fn_Setup_Actor_AlliedType},
    {kHordeBossBody, Ignore},
    {kDisciple, Disciple::fn_Setup_AlliedType},
    {kSilhouette, Silhouette::fn_Setup_Actor_AlliedType},
    {kSivrena, Sivrena::fn_Setup_AlliedType},
    {kBrute, Brute::fn_Setup_AlliedType},
    {kCrowMaster, CrowMaster::fn_Setup_AlliedType},
    {kPouncer, Pouncer::fn_Setup_AlliedType},
    {kMorvek, Morvek::fn_Setup_Actor_AlliedType},
};
// The boss's body accepts the reference and keeps nothing, which matches KeepReference in the
// removal rows: there is nothing to undo later.
constexpr DispatchRow<SetupObjectFn> kReferenceAddRows[] = {
    {kHorde, Horde::fn_Reference_AddToActor},    {kHordeBossBody, IgnoreObject},
    {kDisciple, Disciple::fn_Reference_Add},     {kSivrena, Sivrena::fn_Reference_Add},
    {kSilhouette, Silhouette::fn_Reference_Add}, {kCrowMaster, CrowMaster::fn_Reference_Add},
    {kPouncer, Pouncer::fn_Reference_Add},       {kAssassin, Assassin::fn_Reference_Add},
};
// Only the enemies' list knows these models; the allies' list serves Disciple rows alone.
constexpr DispatchRow<GridStatusFn> kGridStatusRows[] = {
    {kDisciple, DiscipleGridStatus, kGridListEnemies | kGridListAllies},
    {kAssassin, Ignore, kGridListEnemies},
    {kPouncer, Ignore, kGridListEnemies},
    {kHordeBossBody, Ignore, kGridListEnemies},
    {kCrow, CrowGridStatus, kGridListEnemies},
    {kHorde, HordeGridStatus, kGridListEnemies},
    {kBrute, BruteGridStatus, kGridListEnemies},
    {kSivrena, CellGridStatus<Sivrena::fn_Grid_ReleaseCell, Sivrena::fn_Grid_OccupyCell>, kGridListEnemies},
    {kSilhouette, CellGridStatus<Silhouette::fn_Grid_ReleaseCell, Silhouette::fn_Grid_OccupyCell>, kGridListEnemies},
    {kCrowMaster, CellGridStatus<CrowMaster::fn_Grid_ReleaseCell, CrowMaster::fn_Grid_OccupyCell>, kGridListEnemies},
    {kMorvek, CellGridStatus<Morvek::fn_Grid_ReleaseCell, Morvek::fn_Grid_OccupyCell>, kGridListEnemies},
};
} // namespace

// The table is a function-local static, built on the first call and shared by every later one.
// That makes it usable from other files' start-up code, whatever order their globals are built in.
// The other accessors below work the same way, and each returns a reference, so callers must not
// copy the table if they are to see the shared one.
DispatchTable<InfoFn>& InfoTable()
{
    static DispatchTable<InfoFn> table("InfoTable", kInfoRows);
    return table;
}

// The string given to the constructor matches the accessor's name; keep the two in step when a
// table is copied to make a new one.
DispatchTable<AskFn>& CanAttackTable()
{
    static DispatchTable<AskFn> table("CanAttackTable", kCanAttackRows);
    return table;
}

DispatchTable<AskFn>& CanPerformAttackTable()
{
    static DispatchTable<AskFn> table("CanPerformAttackTable", kCanPerformAttackRows);
    return table;
}

DispatchTable<OrderFn>& ToggleAttackTable()
{
    static DispatchTable<OrderFn> table("ToggleAttackTable", kToggleAttackRows);
    return table;
}

// Kept apart from ToggleComboAttackWithValueTable because the two have different rows, although
// their handlers share one type.
DispatchTable<OrderFn>& ToggleComboAttackTable()
{
    static DispatchTable<OrderFn> table("ToggleComboAttackTable", kToggleComboAttackRows);
    return table;
}

DispatchTable<OrderFn>& ToggleComboAttackWithValueTable()
{
    static DispatchTable<OrderFn> table("ToggleComboAttackWithValueTable", kToggleComboAttackWithValueRows);
    return table;
}

DispatchTable<AskFn>& CanPerformComboAttackTable()
{
    static DispatchTable<AskFn> table("CanPerformComboAttackTable", kCanPerformComboAttackRows);
    return table;
}

DispatchTable<AskFn>& CanPerformComboAttackWithValueTable()
{
    static DispatchTable<AskFn> table("CanPerformComboAttackWithValueTable", kCanPerformComboAttackWithValueRows);
    return table;
}

// Shares its handler type with AimPointTable, so the compiler will not notice if the two row
// arrays are swapped.
DispatchTable<PointFn>& InfoVectorTable()
{
    static DispatchTable<PointFn> table("InfoVectorTable", kInfoVectorRows);
    return table;
}

DispatchTable<PointFn>& AimPointTable()
{
    static DispatchTable<PointFn> table("AimPointTable", kAimPointRows);
    return table;
}

DispatchTable<TakeWeaponFn>& TakeWeaponTable()
{
    static DispatchTable<TakeWeaponFn> table("TakeWeaponTable", kTakeWeaponRows);
    return table;
}

DispatchTable<GiveWeaponFn>& GiveWeaponTable()
{
    static DispatchTable<GiveWeaponFn> table("GiveWeaponTable", kGiveWeaponRows);
    return table;
}

// Handlers found here write their result through the out pointer and receive the message by
// reference, so the message must outlive the call.
DispatchTable<HurtFn>& HurtTable()
{
    static DispatchTable<HurtFn> table("HurtTable", kHurtRows);
    return table;
}

DispatchTable<ReferenceFn>& ReferenceRemovalTable()
{
    static DispatchTable<ReferenceFn> table("ReferenceRemovalTable", kReferenceRemovalRows);
    return table;
}

// Read by fn_Setup_Actor_Spawner. The weapon, location and reference-adding tables have the same
// type, so passing the wrong one to Setup would compile and call the wrong handler.
DispatchTable<SetupObjectFn>& SetupSpawnerTable()
{
    static DispatchTable<SetupObjectFn> table("SetupSpawnerTable", kSetupSpawnerRows);
    return table;
}

DispatchTable<SetupObjectFn>& SetupWeaponTable()
{
    static DispatchTable<SetupObjectFn> table("SetupWeaponTable", kSetupWeaponRows);
    return table;
}

DispatchTable<SetupObjectFn>& SetupLocationTable()
{
    static DispatchTable<SetupObjectFn> table("SetupLocationTable", kSetupLocationRows);
    return table;
}

// Read by fn_Setup_Actor_Flags; its handlers take an integer, so an object table cannot be
// returned here by mistake.
DispatchTable<OrderFn>& SetupFlagsTable()
{
    static DispatchTable<OrderFn> table("SetupFlagsTable", kSetupFlagsRows);
    return table;
}

DispatchTable<OrderFn>& SetupAlliedTypeTable()
{
    static DispatchTable<OrderFn> table("SetupAlliedTypeTable", kSetupAlliedTypeRows);
    return table;
}

// Read by fn_Reference_AddToActor, which filters out kNoObject first, so handlers reached that way
// are not asked to add an empty reference.
DispatchTable<SetupObjectFn>& ReferenceAddTable()
{
    static DispatchTable<SetupObjectFn> table("ReferenceAddTable", kReferenceAddRows);
    return table;
}

// The masks in these rows name grid lists, not info selectors. The Disciple's row carries both
// list bits, so it serves the enemies' and the allies' list; a model added with only
// kGridListEnemies stays out of the allies' one.
DispatchTable<GridStatusFn>& GridStatusTable()
{
    static DispatchTable<GridStatusFn> table("GridStatusTable", kGridStatusRows);
    return table;
}

} // namespace scripts::Combat_Manager
