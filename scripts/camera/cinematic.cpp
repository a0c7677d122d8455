// The cinematic's getters and setters, and the interface object's hold.
#include "scripts/camera/cinematic.h"

#include "scripts/camera/cinematic_vars.h"
#include "scripts/camera/global_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/kit/procedure.h"

namespace scripts::Cinematic
{
namespace
{
template <class T> T Read(ObjRef cinematic, Var<T> var)
{
    Procedure frame(cinematic, kModel);
    return Get(frame.instance(), var);
}
} // namespace

void fni_HasPlayed(ObjRef cinematic, std::int32_t* out)
{
    *out = Get(InstanceOf(cinematic), Enemies_Spawner::kCinematicHasPlayed);
}

void fnf_GetFieldOfView(ObjRef cinematic, float* out)
{
    *out = Read(cinematic, mf_FieldOfView);
}

void fnb_IsCameraAttached(ObjRef cinematic, std::int32_t* out)
{
    *out = Read(cinematic, mb_CameraAttached);
}

void fnb_HasEnded(ObjRef cinematic, std::int32_t* out)
{
    *out = Read(cinematic, mb_Ended);
}

void fno_GetRequester(ObjRef cinematic, ObjRef* out)
{
    *out = Read(cinematic, mo_Requester);
}

void fnb_IsSkippable(ObjRef cinematic, std::int32_t* out)
{
    *out = Read(cinematic, mb_Skippable);
}

void fn_SetSkippable(ObjRef cinematic, std::int32_t value)
{
    Procedure frame(cinematic, kModel);
    Set(frame.instance(), mb_Skippable, value);
}

void fnf_GetAbortedValue(ObjRef cinematic, float* out)
{
    *out = Read(cinematic, mb_Aborted) != 0 ? 1.0f : 0.0f;
}

void fnb_IsReadyToStart(ObjRef cinematic, std::int32_t* out)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    *out = self && Get(self, mb_Stopping) == 0 && Get(self, mb_Ended) != 1 && Get(self, mb_Play) != 0 ? 1 : 0;
}

void fni_GetHold(ObjRef global, std::int32_t* out)
{
    static constexpr auto mi_Hold = VarOf<std::int32_t>(Global::kVars, "mi_Hold");
    Procedure frame(global, Global::kModel);
    *out = Get(frame.instance(), mi_Hold);
}

} // namespace scripts::Cinematic
