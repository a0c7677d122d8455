// The camera-slot user: an object that stands in the player's two camera slot tables while it lives.
#include "scripts/player/cameraslotuser.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/cameraslotuser_model.h"

namespace scripts::CameraSlotUser
{
namespace
{
constexpr auto mi_SlotA = VarOf<std::int32_t>(kVars, "mi_SlotA");
constexpr auto mi_SlotB = VarOf<std::int32_t>(kVars, "mi_SlotB");

// Both public procedures end here and differ only in what is written: the object itself or
// kNoObject. Each slot number is tested on its own, so with mi_SlotA at 2 and mi_SlotB at -1 just
// the slot A call is made.
void PutInSlots(ObjRef object, bool registering)
{
    Procedure frame(object, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        // Without an instance there are no slot numbers to read, so neither table is touched.
        return;
    }
    static KeyCache<1> global({{type::Object, Global::kObjectKey}});
    // The cache is static and shared by later calls, so it is brought up to date before global[0]
    // is used.
    global.Refresh();
    const ObjRef held = registering ? frame.self() : kNoObject;
    if (const std::int32_t a = Get(instance, mi_SlotA); a != -1)
    {
        Global::fn_SetPlayerSlotA(global[0], a, held);
    }
    if (const std::int32_t b = Get(instance, mi_SlotB); b != -1)
    {
        Global::fn_SetPlayerSlotB(global[0], b, held);
    }
}
} // namespace

void fn_RegisterSlots(ObjRef object)
{
    PutInSlots(object, true);
}

void fn_UnregisterSlots(ObjRef object)
{
    PutInSlots(object, false);
}

int bhv_RegisterAndSleep()
{
    Procedure frame(RefOf(AI_CurObject), kModel);
    fn_RegisterSlots(frame.self());
    AI_Obj_SetDeactivated(frame.object(), 1);
    return kGoOn;
}

int bhv_Release()
{
    Procedure frame(RefOf(AI_CurObject), kModel);
    fn_UnregisterSlots(frame.self());
    return kGoOn;
}

} // namespace scripts::CameraSlotUser
