// The CrowMaster forgets an object that leaves the game: by the object's model its weapons, spawner, soul,
// hit effect or grabbed object, else the first of its other object variables that names it (its teleport
// points, destination, cinematic link and source and soul companion among them).
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/enemies/brute/enemies_fxcarrier_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr std::uint32_t kSoulModelKey = 0x13015B58;
constexpr std::uint32_t kGrabbedModelKey = 0x130140A7;

struct ModelSlot
{
    std::uint32_t model;
    Var<ObjRef> variable;
};

bool ReferencesDesignates(ObjRef held, ObjRef object)
{
    return held != kNoObject && AI_Ref_Resolve(held) == AI_Ref_Resolve(object);
}
} // namespace

void fn_Reference_Remove(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || object == kNoObject)
    {
        return;
    }
    const AI_Instance* leaving = InstanceOf(object);
    if (IsOfModelKey(leaving, Weapon::kModelKey))
    {
        if (ReferencesDesignates(Get(self, mo_Weapon_Held), object))
        {
            Set(self, mo_Weapon_Held, kNoObject);
        }
        else if (ReferencesDesignates(GetAt(self, mao_Attachment, 0), object))
        {
            AI_Obj_DetachFromFather(ObjectOf(object));
            SetAt(self, mao_Attachment, 0, kNoObject);
        }
        return;
    }
    const ModelSlot owned[] = {
        {Enemies_Spawner::kModelKey, mo_Spawner},
        {kSoulModelKey, mo_Soul},
        {Enemies_FXCarrier::kModelKey, mo_HitFX},
        {kGrabbedModelKey, mo_Grabbed},
    };
    for (const ModelSlot& slot : owned)
    {
        if (IsOfModelKey(leaving, slot.model))
        {
            Set(self, slot.variable, kNoObject);
            return;
        }
    }
    // After its own eight, the objects the data or a message gave it that a later step follows: no one
    // else takes their addresses off it when they go.
    for (Var<ObjRef> variable :
         {mo_Player, mo_Target, mo_LastTarget, mo_Player_Start, mo_CrowManager, mo_Interaction_Sender, mo_FX_RobeSmoke,
          mo_FX_RobeSmokeTrail, mo_Teleport_Level1, mo_Teleport_Level2, mo_Teleport_Level3, mo_Teleport_Destination,
          mo_CinematicLink, mo_Cinematic_ActionSource, mo_Soul_Companion})
    {
        if (ReferencesDesignates(Get(self, variable), object))
        {
            Set(self, variable, kNoObject);
            return;
        }
    }
    Diag_Hook("Object Model Type is NOT supported", {static_cast<float>(object)});
}

} // namespace scripts::CrowMaster
