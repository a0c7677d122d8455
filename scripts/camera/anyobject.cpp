#include "scripts/camera/anyobject.h"

#include "engine/ai/aiinstrec.h"
#include "scripts/camera/cam_inserttrigger_model.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

namespace scripts::camera
{
namespace
{
// The models whose blocks keep the lists and the record key: a block of any other model has other things
// at those bytes.
constexpr auto kActors = ArrayOf<ObjRef>(Cinematic::kVars, "mao_Actors");
constexpr auto kPlacements = ArrayOf<ObjRef>(Cinematic::kVars, "mao_PlaceRef");
constexpr auto kCinematicKey = VarOf<std::int32_t>(Cinematic::kVars, "mi_OwnerKey");
constexpr auto kTriggerKey = VarOf<std::int32_t>(Cam_InsertTrigger::kVars, "mi_OwnerKey");
static_assert(kActors.count == kPlacements.count);
// Read from any block: the player's keeps there whether it may set off floor traps.
constexpr Var<std::int32_t> kInt500{500};
constexpr Var<std::int32_t> kStoredValue{1172};

// The record key of the object, -1 when its model keeps none.
std::int32_t RecordKeyOf(ObjRef object)
{
    Procedure cinematic(object, Cinematic::kModel);
    if (cinematic.instance())
    {
        return Get(cinematic.instance(), kCinematicKey);
    }
    Procedure trigger(object, Cam_InsertTrigger::kModel);
    return trigger.instance() ? Get(trigger.instance(), kTriggerKey) : -1;
}
} // namespace

int bhv_Empty()
{
    return kGoOn;
}

void fnb_IsOff(ObjRef object, std::int32_t* out)
{
    std::int32_t first = 0;
    objects::fni_GetFirstInt(object, &first);
    *out = first == 0 ? 1 : 0;
}

void fn_GetInt500(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kInt500);
}

void fn_GetStoredValue(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kStoredValue);
}

void fno_GetPlacementForActor(ObjRef object, ObjRef* out, ObjRef actor)
{
    Procedure frame(object, Cinematic::kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (!self || actor == kNoObject)
    {
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kActors.count); ++i)
    {
        if (Designates(GetAt(self, kActors, i), actor))
        {
            *out = GetAt(self, kPlacements, i);
            return;
        }
    }
}

void fnb_HasStoredRecord(ObjRef object, std::int32_t* out)
{
    const std::int32_t key = RecordKeyOf(object);
    AI_InstRecord* record = nullptr;
    *out = key != -1 && AI_InstRec_Lookup(static_cast<std::uint32_t>(key), &record, false, false) != 0 ? 1 : 0;
}

} // namespace scripts::camera
