// The cinematic's actor slots, which the spawners and the crows fill.
#include "scripts/camera/cinematic.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Cinematic
{
namespace
{
constexpr auto mao_Actors = ArrayOf<ObjRef>(kVars, "mao_Actors");
constexpr auto mab_ActorSet = ArrayOf<std::int32_t>(kVars, "mab_ActorSet");
constexpr auto mao_PlaceRef = ArrayOf<ObjRef>(kVars, "mao_PlaceRef");
} // namespace

void fn_SetActor(ObjRef cinematic, ObjRef actor, std::int32_t index)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (index >= kActorSlots)
    {
        Diag_Hook("AI Error: Invalid Index used for the Scripted Path", {static_cast<float>(index)});
        return;
    }
    SetAt(self, mao_Actors, index, actor);
    SetAt(self, mab_ActorSet, index, 1);
}

void fnv_GetActorPlacePosition(ObjRef cinematic, MATH_Vector* out, std::int32_t index)
{
    Procedure frame(cinematic, kModel);
    *out = {};
    AI_Obj_GetPosition(ObjectOf(GetAt(frame.instance(), mao_PlaceRef, index)), out);
}

} // namespace scripts::Cinematic
