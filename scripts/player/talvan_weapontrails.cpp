// The weapons' trails switched by trail index or weapon slot, the glow that several reasons can hold at
// once, and the weapon objects kept in or out of the engine's update.
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
// Switches trails and glows on the weapon objects and sets whether they are updated. Trails go by
// index into mao_TrailObjects, which the weapon setters fill, so a switch acts on whatever object
// the entry holds at that moment. Glows go by one word of reason bits per weapon, so that one
// caller can drop its reason without ending another's.
constexpr std::int32_t kTrailModifier = 0;
// Switched by a disable call, so its argument is the reverse of the trail's own.
constexpr std::int32_t kTrailCompanion = 24;

// The weapon's glow word with the bits set or cleared, and its trail's glow following the word.
void Glow(AI_Instance* instance, Var<std::uint32_t> weapon, Var<std::int32_t> reasons, std::int32_t on,
          std::int32_t bits)
{
    OBJ_GameObject* object = ObjectOf(Get(instance, weapon));
    if (!object)
    {
        return;
    }
    const std::int32_t word = Get(instance, reasons);
    // Clearing removes only the given bits: a word of 5 with bits 4 cleared leaves 1, and the
    // weapon still glows.
    const std::int32_t now = on != 0 ? word | bits : word & ~bits;
    Set(instance, reasons, now);
    AI_Mdf_SetType9Active(object, kTrailModifier, now);
}
} // namespace

void fn_SetObjectTrailActivation(ObjRef actor, std::int32_t trail, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const auto count = static_cast<std::int32_t>(mao_TrailObjects.count);
    if (trail >= count)
    {
        Diag_Hook("Talvan->fn_SetObjectTrailActivation : Invalid trailweapon index.");
    }
    // An index below -1 is dropped without a message; one past the end has been reported above.
    if (!instance || trail < -1 || trail >= count)
    {
        return;
    }
    // -1 runs over the whole list; entries without an object are skipped.
    const std::int32_t first = trail == -1 ? 0 : trail;
    const std::int32_t last = trail == -1 ? count - 1 : trail;
    for (std::int32_t i = first; i <= last; ++i)
    {
        if (OBJ_GameObject* object = ObjectOf(GetAt(instance, mao_TrailObjects, i)))
        {
            AI_Mdf_EnableType9(object, kTrailModifier, on);
            AI_Mdf_SetDisabled(object, kTrailCompanion, -1, on == 0);
        }
    }
}

void fn_SetWeaponSlotTrail(ObjRef actor, std::int32_t slot, std::int32_t on)
{
    switch (slot)
    {
    case 0:
        fn_SetObjectTrailActivation(actor, 0, on);
        break;
    case 1:
        fn_SetObjectTrailActivation(actor, 3, on);
        break;
    case 2:
        // Slot 2 has two trails, which must be switched together.
        fn_SetObjectTrailActivation(actor, 1, on);
        fn_SetObjectTrailActivation(actor, 2, on);
        break;
    default:
        break;
    }
}

void fn_Weapon_ActiveGlowOnTrail(ObjRef actor, std::int32_t on, std::int32_t drawType, std::int32_t bits)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Only reported: a value such as 5 still has bit 0 and changes the main weapon's glow.
    if (drawType < 1 || drawType > 3)
    {
        Diag_Hook("Talvan->fn_Weapon_ActiveGlowOnTrail : invalid draw type.");
    }
    if ((drawType & 1) != 0)
    {
        Glow(instance, mo_MainWeapon, mi_MainWeaponFxFlags, on, bits);
    }
    if ((drawType & 2) != 0)
    {
        Glow(instance, mo_SecondWeapon, mi_SecondWeaponFxFlags, on, bits);
    }
}

void fn_UpdateWeaponUpdateFlags(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // The call takes a disable flag, hence the test against 0. The second weapon's flag is kept by
    // fn_SetSecondWeapon.
    AI_Obj_SetUpdateDisabled(ObjectOf(Get(instance, mo_MainWeapon)), Get(instance, mb_HasMainWeapon) == 0);
    AI_Obj_SetUpdateDisabled(ObjectOf(Get(instance, mo_SecondWeapon)), Get(instance, mb_HasSecondWeapon) == 0);
}

} // namespace scripts::Talvan
