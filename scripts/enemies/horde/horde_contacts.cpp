/*
 * Turns the collision reports of a Horde actor into damage, particles, a message or a new look
 * direction. The crash test picks one outcome per call: material 53 goes out as a message, while
 * other accepted contacts get the impact effect first and then, if hit points allow, the damage.
 * The wall orientation writes its result through the look-direction setter, so mv_LookDir is
 * stored in one place. Functions that take an actor open their own Procedure frame and get the
 * instance and object from it.
 */
#include "scripts/enemies/horde/horde_contacts.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/horde/horde_comm.h"
#include "scripts/enemies/horde/horde_hurt.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kMaterialMessage = 53;
constexpr std::int32_t kFloorContact = 64;
constexpr float kHeadOnCross = 0.785398f;
constexpr std::int32_t kMiscActorFlags = 1 | 2;
constexpr std::int32_t kLowHitPointsQuery = 0x8000;

// The cache lives across calls, so it is refreshed before the key is read.
ObjRef FeedbackManager()
{
    static KeyCache<1> keys({KeySpec{type::Object, FX_Manager::kObjectKey}});
    keys.Refresh();
    return keys[0];
}
} // namespace

void fni_Wall_CheckCrash(ObjRef actor, std::int32_t* out, ObjRef object, float damage, std::int32_t mask,
                         std::int32_t always)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* me = frame.object();
    *out = 0;
    if (!self || AI_Col_HasReport(me, mask) == 0)
    {
        return;
    }
    // Tested before the other object is looked at, so material 53 gives 2 even when the contact is
    // with the excluded object or an actor.
    if (AI_Col_GetReportMaterialIndex(me, mask) == kMaterialMessage)
    {
        fn_Msg_Material53(actor);
        *out = 2;
        return;
    }
    OBJ_GameObject* other = AI_Col_GetReportOtherObject(me, mask);
    // The null checks matter: a contact without an object must go on to the crash, even if the
    // excluded reference resolves to null as well.
    if ((other && other == ObjectOf(object)) || (other && (AI_Obj_GetMiscFlags(other) & kMiscActorFlags) != 0))
    {
        return;
    }
    MATH_Vector normal{};
    AI_Col_GetReportNormal(me, mask, &normal);
    // For flat unit vectors this is the sine of the angle between forward and normal: near 0 when
    // facing the wall or turned straight away from it, near 1 when sliding along it.
    const float cross = COL_Cross(Get(self, mv_Forward), normal).z;
    // Floor contacts skip the angle test. The negated comparison also rejects a NaN, which a plain
    // >= would let through.
    if (mask != kFloorContact && !(std::fabs(cross) < kHeadOnCross))
    {
        return;
    }
    // Runs before the hit point test, so a crash that ends with 2 and no damage still shows its
    // particles.
    fn_FX_Impact(actor, 0, mask, 8.0f, 2.0f);
    std::int32_t low = 0;
    fni_GetInfo(actor, &low, kLowHitPointsQuery);
    if (always != 0 || low == 0)
    {
        fn_Hurt_ApplyDamage(actor, damage, always, 0);
        *out = 1;
        return;
    }
    *out = 2;
}

void fn_Msg_Material53(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Message message;
    AI_Msg_Reset(&message);
    message.id = 8;
    message.sender = frame.self();
    message.i1 = 22;
    message.object = Get(frame.instance(), mo_Self);
    message.f1 = 2.0f;
    message.vec1 = {0.0f, 0.0f, 0.4f};
    // Without a live feedback manager the message is dropped; the caller still reports 2.
    if (OBJ_GameObject* receiver = ObjectOf(FeedbackManager()))
    {
        AI_Msg_Send(receiver, &message);
    }
}

void fn_Wall_Orient(ObjRef actor, std::int32_t mask, float angle, float factor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* me = frame.object();
    if (!self || AI_Col_HasReport(me, mask) == 0)
    {
        return;
    }
    MATH_Vector normal{};
    AI_Col_GetReportNormal(me, mask, &normal);
    MATH_Vector axis = MATH_ZAxis;
    MATH_Vector along{};
    AI_Vec_RotateAroundAxis(&normal, &axis, angle, &along);
    const MATH_Vector forward = Get(self, mv_Forward);
    MATH_Vector look{};
    // The blend is not normalised here, so the look direction can be shorter than a unit vector.
    AI_Vec_Lerp(&forward, &along, factor, &look);
    // A keepNear of 0 stores the direction even when it hardly differs from the current one.
    fn_LookDir_Set(actor, look, 0);
    Set(self, mi_TurnAllowed, 1);
    if (Get(self, mb_Debug) != 0)
    {
        Diag_Hook("Horde:: wall normal", {normal.x, normal.y, normal.z});
        Diag_Hook("Horde:: wall look", {look.x, look.y, look.z});
    }
}

void fn_LookDir_Set(ObjRef actor, const MATH_Vector& direction, std::int32_t keepNear)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const MATH_Vector current = Get(self, mv_LookDir);
    // Each axis is tested alone, so this is a box and not a distance: a change of 0.009 on all
    // three axes counts as near, although it is about 0.016 long.
    const bool near = std::fabs(direction.x - current.x) <= 0.01f && std::fabs(direction.y - current.y) <= 0.01f &&
                      std::fabs(direction.z - current.z) <= 0.01f;
    // The stored direction stays as it was, so a slow drift adds up against it and gets through
    // once one axis passes 0.01.
    if (keepNear != 0 && near)
    {
        return;
    }
    Set(self, mv_LookDir, direction);
    if (Get(self, mb_Debug) != 0)
    {
        Diag_Hook("Horde:: look direction", {direction.x, direction.y, direction.z});
    }
}

void fn_FX_Impact(ObjRef actor, std::int32_t channel, std::int32_t mask, float strength, float spread)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* me = frame.object();
    if (!self)
    {
        return;
    }
    common::ImpactParticles(me, Keys()[kGlobal], Get(self, mv_Position), {channel, mask, strength, spread});
    AI_Mdf_SetType24Value(me, 1);
}

void fni_Ground_HasFloorAhead(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    *out = common::GroundBelow(frame.object(), Get(self, mv_Position), false) ? 1 : 0;
    if (Get(self, mb_Debug) != 0)
    {
        Diag_Hook("Horde:: floor ahead", {static_cast<float>(*out)});
    }
}

} // namespace scripts::Horde
