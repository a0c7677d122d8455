// What other models ask of a Brute and its feet: the combat manager's set-ups and head query, the camera's
// head direction, the player's hot spots, and a foot's index and owner.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Brute
{

// Small entry points that set up a Brute or read from it and its feet. Each opens a Procedure
// frame on the object passed in and works on that instance. The main target may be set to
// kNoObject, while location, spawner and weapon ignore it and keep what they had. The getters
// write through out, and the two head queries start from a zero vector in case there is nothing to
// read.
void fn_Setup_MainTarget(ObjRef brute, ObjRef object)
{
    Procedure frame(brute, kModel);
    Set(frame.instance(), mo_Target, object);
}

void fn_Setup_AlliedType(ObjRef brute, std::int32_t value)
{
    Procedure frame(brute, kModel);
    Set(frame.instance(), mi_AlliedType, value);
}

void fn_Setup_Location(ObjRef brute, ObjRef object)
{
    Procedure frame(brute, kModel);
    if (object != kNoObject)
    {
        Set(frame.instance(), mo_Location, object);
    }
}

void fn_Setup_Spawner(ObjRef brute, ObjRef object)
{
    Procedure frame(brute, kModel);
    if (object != kNoObject)
    {
        Set(frame.instance(), mo_Spawner, object);
    }
}

void fn_Setup_Weapon(ObjRef brute, ObjRef weapon)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self || weapon == kNoObject)
    {
        return;
    }
    // The entries the data gave the array, never past its layout.
    const std::uint32_t entries = std::min(Get(self, Var<std::uint32_t>{mao_Weapons.offset}), mao_Weapons.count);
    // Takes the first free entry. A weapon already in the array is added again, and when no entry
    // is free the new one is dropped without a report.
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        if (GetAt(self, mao_Weapons, i) == kNoObject)
        {
            SetAt(self, mao_Weapons, i, weapon);
            return;
        }
    }
}

void fnv_GetActorInfoVector(ObjRef brute, MATH_Vector* out)
{
    Procedure frame(brute, kModel);
    *out = {};
    if (OBJ_GameObject* head = ObjectOf(Get(frame.instance(), mo_Bone_Head)))
    {
        AI_Obj_GetPosition(head, out);
    }
}

// Uses the negated sight of the head bone, so a bone sight of (0, 1, 0) gives (0, -1, 0). Without
// a head the Brute's own sight is taken as it is.
void fnv_Head_GetDirection(ObjRef brute, MATH_Vector* out)
{
    Procedure frame(brute, kModel);
    *out = {};
    if (OBJ_GameObject* head = ObjectOf(Get(frame.instance(), mo_Bone_Head)))
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(head, &sight);
        *out = {-sight.x, -sight.y, -sight.z};
    }
    else if (frame.object())
    {
        AI_Obj_GetSight(frame.object(), out);
    }
}

void fno_HotSpot_Get(ObjRef brute, ObjRef* out, std::int32_t channel)
{
    Procedure frame(brute, kModel);
    OBJ_GameObject* spot = frame.object() ? AI_Ani_GetChannelObject(frame.object(), channel) : nullptr;
    if (!spot)
    {
        // Reports also when the Brute has no object, since spot is null then too.
        Diag_Hook("Could not find Hot Spot", {static_cast<float>(channel)});
    }
    *out = RefOf(spot);
}

} // namespace scripts::Brute

namespace scripts::Brute_Foot
{

void fni_GetFoot(ObjRef part, std::int32_t* out)
{
    Procedure frame(part, kModel);
    *out = Get(frame.instance(), i_Foot);
}

void fno_GetOwner(ObjRef part, ObjRef* out)
{
    Procedure frame(part, kModel);
    *out = Get(frame.instance(), o_Owner);
}

} // namespace scripts::Brute_Foot
