/*
 * Hands setup values and object references to an actor, letting the actor's model decide how they
 * are taken. Each public function pairs one dispatch table with its own report text and passes
 * both to a shared helper, which resolves the actor, finds the row for it and calls the handler
 * there. An actor that resolves to no object is dropped silently, while one without a row is
 * reported.
 */
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Combat_Manager
{
namespace
{
// Value is an object reference or a 32-bit integer here, and it must fit the second parameter of
// the table's handlers.
template <class Fn, class Value>
void Setup(DispatchTable<Fn>& table, ObjRef manager, ObjRef actor, Value value, const char* text)
{
    Procedure frame(manager);
    OBJ_GameObject* who = ObjectOf(actor);
    if (!who)
    {
        return;
    }
    if (const auto* row = table.Find(who))
    {
        row->call(RefOf(who), value);
        return;
    }
    // Only an actor that resolved but has no row gets here. A row whose handler does nothing
    // counts as support and stays quiet.
    Diag_Hook(text, {static_cast<float>(actor)});
}
} // namespace

void fn_Setup_Actor_Spawner(ObjRef manager, ObjRef actor, ObjRef spawner)
{
    Setup(SetupSpawnerTable(), manager, actor, spawner,
          "Combat_Manager::fn_Setup_Actor_Spawner: The actor does NOT support this function call");
}

void fn_Setup_Actor_Weapon(ObjRef manager, ObjRef actor, ObjRef weapon)
{
    Setup(SetupWeaponTable(), manager, actor, weapon,
          "Combat_Manager::fn_Setup_Actor_Weapon: The actor does NOT support this function call");
}

void fn_Setup_Actor_Location(ObjRef manager, ObjRef actor, ObjRef location)
{
    Setup(SetupLocationTable(), manager, actor, location,
          "Combat_Manager::fn_Setup_Actor_Location: The actor does NOT support this function call");
}

void fn_Setup_Actor_Flags(ObjRef manager, ObjRef actor, std::int32_t flags)
{
    Setup(SetupFlagsTable(), manager, actor, flags,
          "Combat_Manager::fn_Setup_Actor_Flags: The actor does NOT support this function call");
}

void fn_Setup_Actor_AlliedType(ObjRef manager, ObjRef actor, std::int32_t alliedType)
{
    Setup(SetupAlliedTypeTable(), manager, actor, alliedType,
          "Combat_Manager::fn_Setup_Actor_AlliedType: The actor does NOT support this function call");
}

void fn_Reference_AddToActor(ObjRef manager, ObjRef actor, ObjRef object)
{
    // Adding no object does nothing, so neither the table nor the report is reached.
    if (object == kNoObject)
    {
        return;
    }
    Setup(ReferenceAddTable(), manager, actor, object, "The Object AI does NOT support The DeReferencing of: ");
}

} // namespace scripts::Combat_Manager
