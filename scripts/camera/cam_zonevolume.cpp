/*
 * Works out a volume's world box when it starts and, if it is flagged as registered, adds it to
 * the camera manager's list, from which the end behaviour takes it off again.
 */
#include "scripts/camera/cam_zonevolume_model.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Cam_ZoneVolume
{
namespace
{
ObjRef Manager()
{
    // One cache serves all volumes; the refresh comes before each lookup.
    static KeyCache keys({KeySpec{type::Object, CAM_Manager::kObjectKey}});
    keys.Refresh();
    return keys[0];
}
} // namespace

int bhv_Start()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    MATH_Vector at{};
    MATH_Vector low{};
    MATH_Vector high{};
    AI_Obj_GetPosition(object, &at);
    AI_Col_GetBVMin(object, &low);
    AI_Col_GetBVMax(object, &high);
    // The bounds are relative to the object, so position 10 and low bound -2 store 8. The box is
    // stored before the manager hears of the volume.
    Set(self, mv_BoxMin, MATH_Vector{at.x + low.x, at.y + low.y, at.z + low.z});
    Set(self, mv_BoxMax, MATH_Vector{at.x + high.x, at.y + high.y, at.z + high.z});
    if (Get(self, mb_Registered) != 0)
    {
        CAM_Manager::fn_AddZoneVolume(Manager(), RefOf(object));
    }
    return kGoOn;
}

int bhv_End()
{
    // Removal depends on the flag still being set at this point.
    if (Get(AI_CurInstance, mb_Registered) != 0)
    {
        CAM_Manager::fn_RemoveZoneVolume(Manager(), RefOf(AI_CurObject));
    }
    return kGoOn;
}

} // namespace scripts::Cam_ZoneVolume
