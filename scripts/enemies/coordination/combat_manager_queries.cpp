/*
 * Passes questions and orders about an actor to the code of that actor's own model. A call turns
 * the reference into an object, looks it up in the dispatch table for that request and, when a row
 * matches, lets the row's function do the work and write the answer. Without a row the caller gets
 * a fallback, in most cases with a diagnostic. The grid status order is the only one that reads
 * the manager's own variables: it walks the member lists that fn_Join and fn_Release keep.
 */
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Combat_Manager
{
namespace
{
constexpr std::int32_t kManagerQueriesIdentityFighter = 32;
// Control flag an actor must have before fni_ActorInteraction_Hurt sends it a plain message.
constexpr std::int32_t kControlActive = 0x40000;

// Diagnostics take floats, which hold 24 significant bits, so a reference above 16777216 may
// appear rounded in the report.
float AsValue(ObjRef reference)
{
    return static_cast<float>(reference);
}

// Whether an actor of no row is reported: some dispatchers answer their default for no actor at all
// without a word.
enum class ForNone
{
    Report,
    Quiet,
};

// An existing object without a row is reported whatever the setting; ForNone only decides the case
// where the reference leads to no object.
void ReportUnsupported(const OBJ_GameObject* who, ObjRef actor, const char* text, ForNone none)
{
    if (who || none == ForNone::Report)
    {
        Diag_Hook(text, {AsValue(actor)});
    }
}

// The actor's model answers the information selector; the default and its text otherwise.
void Info(ObjRef manager, std::int32_t* out, ObjRef actor, std::int32_t selector, std::int32_t fallback,
          const char* text, ForNone none = ForNone::Report)
{
    Procedure frame(manager);
    OBJ_GameObject* who = ObjectOf(actor);
    if (const auto* row = InfoTable().Find(who, static_cast<std::uint32_t>(selector)))
    {
        // The selector is passed on as well as used for the lookup, so one function can serve
        // several selectors. The row writes the answer, and the fallback is not applied after it.
        row->call(RefOf(who), selector, out);
        return;
    }
    *out = fallback;
    ReportUnsupported(who, actor, text, none);
}

void Ask(DispatchTable<AskFn>& table, ObjRef manager, std::int32_t* out, ObjRef actor, const char* text,
         ForNone none = ForNone::Report)
{
    Procedure frame(manager);
    OBJ_GameObject* who = ObjectOf(actor);
    if (const auto* row = table.Find(who))
    {
        row->call(RefOf(who), out);
        return;
    }
    *out = 0;
    ReportUnsupported(who, actor, text, none);
}

void Order(DispatchTable<OrderFn>& table, ObjRef manager, ObjRef actor, std::int32_t value, const char* text)
{
    // There is no output to carry a fallback, so the diagnostic is the only sign of a missing row,
    // and it is also given for no object.
    Procedure frame(manager);
    OBJ_GameObject* who = ObjectOf(actor);
    if (const auto* row = table.Find(who))
    {
        row->call(RefOf(who), value);
        return;
    }
    Diag_Hook(text, {AsValue(actor)});
}

// The actor's model gives the point; the fallback is the actor's position raised by the lift.
void Point(DispatchTable<PointFn>& table, ObjRef manager, MATH_Vector* out, ObjRef actor, float lift)
{
    // Three outcomes: no object gives the zero vector and a report, a row gives its point without
    // the lift, and otherwise the position is raised. At z 3.0 the aim point's lift of 1.0 gives
    // 4.0.
    Procedure frame(manager);
    *out = {};
    OBJ_GameObject* who = ObjectOf(actor);
    if (!who)
    {
        Diag_Hook("Invalid Actor");
        return;
    }
    if (const auto* row = table.Find(who))
    {
        row->call(RefOf(who), out);
        return;
    }
    AI_Obj_GetPosition(who, out);
    out->z += lift;
}
} // namespace

void fni_GetActorType(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    // An answer of -1 marks an actor whose type is not known.
    Info(manager, out, actor, kInfoType, -1, "Combat_Manager::fni_GetActorType : Actor Type NOT Supported");
}

void fni_GetActorHP(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    // An actor that cannot answer counts as having 1 hit point, not 0, and no object at all passes
    // without a report.
    Info(manager, out, actor, kInfoHitPoints, 1,
         "Combat_Manager::fni_GetActorHP : The actor does NOT support this function call", ForNone::Quiet);
}

void fni_GetActorMaxHP(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    // Uses the same fallback of 1 as fni_GetActorHP, so for an actor with neither row the two
    // agree.
    Info(manager, out, actor, kInfoMaxHitPoints, 1,
         "Combat_Manager::fni_GetActorMaxHP :  The actor does NOT support this function call");
}

// Answers 1 only for a fighter whose model names a type different from the given value. No object,
// a missing identity flag, a missing row and an equal type all give 0, so 0 does not prove that
// the types match.
void fni_ActorInfo_IsOtherAlliedType(ObjRef manager, std::int32_t* out, std::int32_t value, ObjRef actor)
{
    Procedure frame(manager);
    *out = 0;
    OBJ_GameObject* who = ObjectOf(actor);
    if (!who || !AI_Obj_TestIdentityFlags(who, kManagerQueriesIdentityFighter))
    {
        return;
    }
    if (const auto* row = InfoTable().Find(who, kInfoAlliedType))
    {
        std::int32_t allied = 0;
        row->call(RefOf(who), kInfoAlliedType, &allied);
        *out = allied != value ? 1 : 0;
    }
}

void fni_ActorInfo_CanAttack(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    // Quiet for no object, while fni_ActorInfo_CanPerformAttack reports that case; both answer 0.
    Ask(CanAttackTable(), manager, out, actor,
        "Combat_Manager::fni_ActorInfo_CanAttack: The actor does NOT support this function call", ForNone::Quiet);
}

void fni_ActorInfo_CanPerformAttack(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    Ask(CanPerformAttackTable(), manager, out, actor,
        "Combat_Manager::fni_ActorInfo_CanPerformAttack: The actor does NOT support this function call");
}

void fn_ActorInfo_ToggleAttack(ObjRef manager, ObjRef actor, std::int32_t value)
{
    Order(ToggleAttackTable(), manager, actor, value,
          "Combat_Manager::fn_ActorInfo_ToggleAttack: The actor does NOT support this function call");
}

void fn_ActorInfo_ToggleComboAttack(ObjRef manager, ObjRef actor, std::int32_t value)
{
    Order(ToggleComboAttackTable(), manager, actor, value,
          "Combat_Manager::fn_ActorInfo_ToggleComboAttack: The actor does NOT support this function call");
}

void fn_ActorInfo_ToggleComboAttack_WithValue(ObjRef manager, ObjRef actor, std::int32_t value)
{
    // Has a table of its own, so a model that supports the plain combo order needs a separate row
    // for this one.
    Order(ToggleComboAttackWithValueTable(), manager, actor, value,
          "Combat_Manager::fn_ActorInfo_ToggleComboAttack: The actor does NOT support this function call");
}

void fni_ActorInfo_CanPerformComboAttack(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    Ask(CanPerformComboAttackTable(), manager, out, actor,
        "Combat_Manager::fni_ActorInfo_CanPerformComboAttack: The actor does NOT support this function call");
}

void fni_ActorInfo_CanPerformComboAttack_WithValue(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    Ask(CanPerformComboAttackWithValueTable(), manager, out, actor,
        "Combat_Manager::fni_ActorInfo_CanPerformComboAttack: The actor does NOT support this function call");
}

void fnv_GetActorInfoVector(ObjRef manager, MATH_Vector* out, ObjRef actor)
{
    // With a lift of 0, an actor without a row gives its own position.
    Point(InfoVectorTable(), manager, out, actor, 0.0f);
}

void fnv_GetActorAimPoint(ObjRef manager, MATH_Vector* out, ObjRef actor)
{
    Point(AimPointTable(), manager, out, actor, 1.0f);
}

void fno_ActorInteraction_TakeWeapon(ObjRef manager, ObjRef* out, ObjRef actor, std::int32_t weaponId)
{
    Procedure frame(manager);
    *out = kNoObject;
    OBJ_GameObject* who = ObjectOf(actor);
    // No object returns kNoObject quietly; only an existing actor without a row is reported below.
    if (!who)
    {
        return;
    }
    if (const auto* row = TakeWeaponTable().Find(who))
    {
        row->call(RefOf(who), out, weaponId);
        return;
    }
    Diag_Hook("Combat_Manager - Interaction {fno_GetActorWeapon_FromWeaponID}  - NOT Supported", {AsValue(actor)});
}

void fno_ActorInteraction_GiveWeapon(ObjRef manager, ObjRef* out, ObjRef actor)
{
    Procedure frame(manager);
    *out = kNoObject;
    OBJ_GameObject* who = ObjectOf(actor);
    if (const auto* row = GiveWeaponTable().Find(who))
    {
        row->call(RefOf(who), out);
        return;
    }
    ReportUnsupported(who, actor,
                      "Combat_Manager::fno_ActorInteraction_GiveWeapon: The actor does NOT support this function call",
                      ForNone::Quiet);
}

// The model's own row comes first and sets the answer. Without one, an actor with the control flag
// gets the hurt as an ordinary message and the answer is 1, which means sent, not that damage was
// done.
void fni_ActorInteraction_Hurt(ObjRef manager, std::int32_t* out, ObjRef actor, const AI_Message& hurt)
{
    Procedure frame(manager);
    *out = 0;
    OBJ_GameObject* who = ObjectOf(actor);
    if (const auto* row = HurtTable().Find(who))
    {
        row->call(RefOf(who), out, hurt);
        return;
    }
    if (!who || !(AI_Obj_GetControlFlags(who) & kControlActive))
    {
        return;
    }
    // The parameter is const and AI_Msg_Send takes a changeable message, so a copy is sent.
    AI_Message copy = hurt;
    AI_Msg_Send(who, &copy);
    *out = 1;
}

void fn_Reference_RemoveFromActor(ObjRef manager, ObjRef actor, ObjRef object)
{
    // A world's close removes the manager and the actors in its own order: only live ones are reached.
    Procedure frame(ObjectOf(manager));
    OBJ_GameObject* who = ObjectOf(actor);
    // Either end may already be gone during a close, so a missing actor or object is passed over
    // without a report.
    if (!who || object == kNoObject)
    {
        return;
    }
    if (const auto* row = ReferenceRemovalTable().Find(who))
    {
        row->call(RefOf(who), object);
        return;
    }
    Diag_Hook("Combat_Manager::fn_Reference_RemoveFromActor: The Object AI does NOT support The DeReferencing of: ",
              {AsValue(actor), AsValue(object)});
}

void fn_Strategy_SetActorsGridStatus(ObjRef manager, std::int32_t list, std::int32_t on)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    // Only the two list values are accepted; any other returns before a list is chosen.
    const bool enemies = list == kGridListEnemies;
    if (!enemies && list != kGridListAllies)
    {
        return;
    }
    const auto members = enemies ? mao_Enemies : mao_Allies;
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(members.count); ++k)
    {
        const ObjRef member = GetAt(self, members, k);
        // Members leave holes when they are released, so an empty entry is skipped and the walk
        // goes on to the end.
        if (member == kNoObject)
        {
            continue;
        }
        OBJ_GameObject* who = ObjectOf(member);
        // The list value is part of the lookup, so a model may have a row for one list and none
        // for the other.
        if (const auto* row = GridStatusTable().Find(who, static_cast<std::uint32_t>(list)))
        {
            row->call(RefOf(who), on);
        }
        else if (enemies)
        {
            // Only enemies without a row are reported; an ally without one is passed over.
            Diag_Hook("Combat_Manager ----------------");
            Diag_Hook("Combat_Manager::fn_Strategy_SetActorsGridStatus: The actor does NOT support this function call",
                      {AsValue(member)});
        }
    }
}

} // namespace scripts::Combat_Manager
