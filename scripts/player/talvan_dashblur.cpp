// The dash's blur on the four blur objects of the player's body (type-23 modifier 0, parameter 10): full
// right after a dash, fading out in half a second of the player's frame time.
#include "engine/ai/natives/aimdfsprite.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kDashblurBlurModifier = 0;
constexpr std::int32_t kDashblurIntensityParameter = 10;
constexpr float kFadeRate = 2.0f;

void SetBlur(AI_Instance* instance, float intensity)
{
    Set(instance, mf_BlurIntensity, intensity);
    for (const Var<std::uint32_t> blur : {mo_PelvisObject, mo_BlurObject2, mo_BlurObject3, mo_BlurObject4})
    {
        if (OBJ_GameObject* object = ObjectOf(Get(instance, blur)))
        {
            AI_Mdf_SetType23Param(object, kDashblurBlurModifier, kDashblurIntensityParameter, intensity);
        }
    }
}
} // namespace

void fn_FadeBlur(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const float intensity = Get(instance, mf_BlurIntensity);
    if (!(intensity > 0.0f))
    {
        return;
    }
    const float faded = intensity - kFadeRate * AI_Time_GetFrameTime();
    SetBlur(instance, faded > 0.0f ? faded : 0.0f);
}

void fn_ResetBlur(ObjRef actor)
{
    Procedure frame(actor, kModel);
    SetBlur(frame.instance(), 0.0f);
}

} // namespace scripts::Talvan
