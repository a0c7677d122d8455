/*
 * Runs the companion object through its life: set-up hides it, takes ownership of the objects its
 * variables hold and starts the facing track, and release gives them up. In between, message 7
 * carries a sub-code in i1 that hides or shows the effects. Hiding and showing work on the same
 * four effect variables, the same modifier types and the same screen pass, so a change to one side
 * has to be mirrored in the other. The facing object is owned and released with the effects but is
 * driven only by its own track.
 */
#include "scripts/enemies/pursuer/morvek_se.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Morvek_SE
{
namespace
{
// The screen pass that Show turns on at full strength and fn_Hide turns off.
constexpr std::int32_t kGlowPass = 27;
// Modifier types switched on each effect object; showing and hiding both walk this list, so a type
// added here is covered by both.
constexpr std::int32_t kEffectTypes[] = {45, 38};

// Index 0 is the camera object and index 1 the facing function; callers use these bare numbers, so
// the order of the specs matters. The cache is built on the first call and refreshed on every one.
KeyCache<2>& Keys()
{
    static KeyCache<2> keys({KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Function, kFacingKey}});
    keys.Refresh();
    return keys;
}

// The owned objects in the order the set-up owns them and the release lets them go.
template <class Visit> void ForEachHeld(Visit visit)
{
    for (Var<std::uint32_t> effect : kEffects)
    {
        visit(effect);
    }
    visit(o_Facing);
}

// Switches on what fn_Hide switched off on the effects, but writes no position: the effects stay
// where they were last put. Empty or vanished effect variables are skipped.
void Show(OBJ_GameObject* object, const AI_Instance* self)
{
    for (Var<std::uint32_t> effect : kEffects)
    {
        if (OBJ_GameObject* e = ObjectOf(Get(self, effect)))
        {
            AI_Obj_SetUpdateDisabled(e, 0);
            for (std::int32_t type : kEffectTypes)
            {
                AI_Mdf_SetDisabled(e, type, -1, 0);
            }
        }
    }
    GFX_SetPostEffect(kGlowPass, 1, 0, 1.0f);
    AI_Mdf_SetDisabled(object, 41, -1, 0);
}
} // namespace

int bhv_Setup()
{
    OBJ_GameObject* object = AI_CurObject;
    const AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    fn_Hide(me);
    ForEachHeld(
        [&](Var<std::uint32_t> v)
        {
            // An unfilled variable is skipped, so a companion with fewer effects still sets up.
            if (const ObjRef held = Get(self, v); held != kNoObject)
            {
                Enemies::fn_SetOwner(held, me);
            }
        });
    // Starts only after hiding and ownership are done, on track 4, apart from the messages on
    // track 0.
    AI_Flow_SwitchTrack(4, Keys().Function(1));
    return kGoOn;
}

int bhv_Release()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    ForEachHeld(
        [&](Var<std::uint32_t> v)
        {
            // A world that closes may have removed the object already.
            if (const ObjRef held = Get(self, v); ObjectOf(held))
            {
                Enemies::fn_ReleaseOwner(held, me);
            }
            // Cleared whether or not the object still existed, so no variable keeps a stale
            // reference and a second release finds nothing to do.
            Set(self, v, kNoObject);
        });
    return kGoOn;
}

int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    const AI_Instance* self = AI_CurInstance;
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       if (message.id != 7)
                       {
                           return;
                       }
                       switch (message.i1)
                       {
                       case 2:
                           Diag_Hook("Morvek_SE::bhv_Messages: message 7/2");
                           break;
                       case 3:
                           fn_Hide(RefOf(object));
                           // The action number is written as an unsigned literal and cast, because
                           // its top bit is set: as a signed value it is -2147483633.
                           AI_Act_SetActionWithParams(object, static_cast<std::int32_t>(0x8000000Fu), 15, 128, 0);
                           break;
                       case 8:
                       case 10:
                           Show(object, self);
                           break;
                       default:
                           break;
                       }
                   });
    return kGoOn;
}

int bhv_Facing()
{
    OBJ_GameObject* object = AI_CurObject;
    OBJ_GameObject* facing = ObjectOf(Get(AI_CurInstance, o_Facing));
    if (!facing)
    {
        return kGoOn;
    }
    const MATH_Vector here = PositionOf(RefOf(object));
    const MATH_Vector camera = PositionOf(Keys()[0]);
    MATH_Vector d{camera.x - here.x, camera.y - here.y, 0.0f};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // With the camera 30 and 40 units away on x and y the length is 50 and the direction (0.6,
    // 0.8, 0). Height is left out, so the object turns without tilting. Straight above or below,
    // the length is 0 and dividing would give no direction, so the companion's own sight is used.
    if (length > 0.0f)
    {
        d = {d.x / length, d.y / length, 0.0f};
    }
    else
    {
        AI_Obj_GetSight(object, &d);
    }
    AI_Obj_SetUpAndSight(facing, d, {0.0f, 0.0f, 1.0f});
    AI_Obj_SetPosition(facing, here);
    return kGoOn;
}

void fn_Hide(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    MATH_Vector p{};
    AI_Obj_GetPosition(object, &p);
    // Counted from where the companion stands now, and worked out before anything moves, so all
    // the objects end at one point: from (100, 50, 10) they go to (20100, 50, 20010).
    const MATH_Vector parked{p.x + 20000.0f, p.y, p.z + 20000.0f};
    for (Var<std::uint32_t> effect : kEffects)
    {
        if (OBJ_GameObject* e = ObjectOf(Get(self, effect)))
        {
            for (std::int32_t type : kEffectTypes)
            {
                AI_Mdf_SetDisabled(e, type, -1, 1);
            }
            AI_Obj_SetUpdateDisabled(e, 1);
            AI_Obj_SetPosition(e, parked);
        }
    }
    AI_Obj_SetUpdateDisabled(object, 1);
    AI_Obj_SetPosition(object, parked);
    GFX_SetPostEffect(kGlowPass, 0, 0, 0.0f);
}

// Stops at the first match, so an object held by two variables loses one reference per call. A
// null object returns early, and one that no variable holds is reported.
void Remove_reference(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || object == kNoObject)
    {
        return;
    }
    for (Var<std::uint32_t> effect : kEffects)
    {
        if (Designates(Get(self, effect), object))
        {
            Set(self, effect, kNoObject);
            return;
        }
    }
    if (Designates(Get(self, o_Facing), object))
    {
        Set(self, o_Facing, kNoObject);
        return;
    }
    Diag_Hook("Morvek SE::Remove_reference : Object Model Type is NOT supported", {static_cast<float>(object)});
}

} // namespace scripts::Morvek_SE
