/*
 * Small helpers that read and write words in the blocks of enemies, weapons and effects, and
 * answer geometric or state questions about them. The setters and getters open a Procedure frame
 * and reach a fixed byte offset, mostly without a model, so the caller must pass an object whose
 * block has the right meaning there. Results go out through pointers, which must be valid because
 * they are written without a test.
 */
#include "scripts/enemies/coordination/enemies.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/ailist.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

#include <cmath>

namespace scripts::Enemies
{
namespace
{
// Byte 0 of any model's block.
constexpr Var<std::uint32_t> kHolder{0};
// The second word of any block: a throw target's order.
constexpr Var<std::int32_t> kUsed{4};
// An owned effect's owner, or what another model keeps at byte 8 through the same call.
constexpr Var<std::uint32_t> kOwner{8};
constexpr Var<std::int32_t> kWordF{240};
} // namespace

void fn_SetHolder(ObjRef object, std::uint32_t value)
{
    Procedure frame(object);
    Set(frame.instance(), kHolder, value);
}

// The same word the interactive objects' procedure writes.
void fn_Flag_Set(ObjRef object, std::int32_t value)
{
    objects::fni_SetSecondInt(object, value);
}

void fni_GetUsed(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kUsed);
}

void fni_GetWordF(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kWordF);
}

void fn_SetOwner(ObjRef effect, ObjRef owner)
{
    Procedure frame(effect);
    Set(frame.instance(), kOwner, owner);
}

void fn_ReleaseOwner(ObjRef effect, ObjRef object)
{
    Procedure frame(effect);
    // Clears the link only while it still points to this object, so a late release cannot drop a
    // newer owner.
    if (Designates(Get(frame.instance(), kOwner), object))
    {
        Set(frame.instance(), kOwner, kNoObject);
    }
}

void fnv_GetWorldPointA(ObjRef weapon, MATH_Vector* out)
{
    MATH_Vector offset{};
    Weapon::fnv_GetImpactPoint(weapon, &offset);
    *out = offset;
    // Without an object the bare offset stays as the result. Otherwise it is turned first and
    // moved second, because it is given in the weapon's own axes.
    if (OBJ_GameObject* w = ObjectOf(weapon))
    {
        MATH_Vector turned{};
        AI_Obj_DirToWorld(w, &offset, &turned);
        MATH_Vector position{};
        AI_Obj_GetPosition(w, &position);
        *out = COL_Add(position, turned);
    }
}

void fn_Weapon_SetChannel(ObjRef weapon, std::int32_t channel)
{
    Procedure frame(weapon, Weapon::kModel);
    Set(frame.instance(), Weapon::mi_GripValue, channel);
}

void fn_Reference_Remove(ObjRef object, ObjRef)
{
    Procedure frame(object);
    Diag_Hook("{fn_Reference_Remove} NOT Supported");
}

void fn_ClearHolder(ObjRef object)
{
    fn_SetHolder(object, 0);
}

std::int32_t fni_Msg_GetDirectionBits(ObjRef me, std::int32_t* out, const AI_Message& message)
{
    Procedure frame(me);
    *out = AI_List_GetBitField(message.i1, 11, 3);
    return *out;
}

void fn_VisualElements_Enable(ObjRef object, ObjRef body)
{
    Procedure frame(object);
    OBJ_GameObject* target = ObjectOf(body);
    if (!target)
    {
        return;
    }
    // Varies the visual and keeps the third argument at 0; fn_Vis_SetElementsEnabled does the
    // reverse, staying on visual 0.
    for (std::int32_t visual = 0; visual < 6; ++visual)
    {
        AI_Vis_SetLevelEnabled(target, visual, 0, 1);
    }
}

void fn_Var5_Clear(ObjRef actor)
{
    Procedure frame(actor);
    // Byte 20 is word 5 when counting from 0.
    SetPlain(frame.instance(), Var<std::int32_t>{20}, 0);
}

void fn_Vis_SetElementsEnabled(ObjRef me, ObjRef object, std::int32_t enabled)
{
    Procedure frame(me);
    OBJ_GameObject* target = ObjectOf(object);
    if (!target)
    {
        return;
    }
    for (std::int32_t element = 0; element < 6; ++element)
    {
        AI_Vis_SetLevelEnabled(target, 0, element, enabled);
    }
}

// The limit is in radians to either side and exclusive; a missing object answers 0.
void fnb_IsFacing(ObjRef, std::int32_t* out, ObjRef a, ObjRef b, float angle)
{
    *out = 0;
    OBJ_GameObject* first = ObjectOf(a);
    if (!first || !ObjectOf(b))
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(first, &sight);
    const MATH_Vector from = PositionOf(a);
    const MATH_Vector to = PositionOf(b);
    // Both vectors are reversed, which leaves the angle between them unchanged, and height is
    // ignored. Looking along x with b at 10, 10 from a gives about 0.785 radians, so a limit of
    // 1.0 says yes and 0.5 no.
    const float bx = -sight.x;
    const float by = -sight.y;
    const float dx = from.x - to.x;
    const float dy = from.y - to.y;
    const float turn = std::atan2(bx * dy - by * dx, bx * dx + by * dy);
    *out = std::fabs(turn) < angle ? 1 : 0;
}

void fnb_Airborne_WithNetworkGoal(ObjRef object, std::int32_t* out)
{
    // The null test below covers a frame without an instance, which answers 0.
    Procedure frame(object, Disciple::kModel);
    const AI_Instance* self = frame.instance();
    *out = self && Get(self, Disciple::mi_Airborne) != 0 && Get(self, Disciple::o_Network_Goal) != kNoObject ? 1 : 0;
}

} // namespace scripts::Enemies
