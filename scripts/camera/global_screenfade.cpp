// The interface object's black screen fade, in or out, under its fixed id.
#include "engine/gfx/effectscript.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_fade.h"
#include "scripts/camera/global_model.h"
#include "scripts/kit/procedure.h"

namespace scripts::Global
{

void fn_ScreenFade(ObjRef global, std::int32_t kind, float time, float hold)
{
    Procedure frame(global, kModel);
    if (!frame.instance())
    {
        return;
    }
    OBJ_GameObject* owner = frame.object();
    const bool out = kind == 1;
    // A fade in replaces the white flash; a fade out replaces the black fade itself, which the start does.
    if (!out)
    {
        GFX_DeleteEffectById(owner, kWhiteFadeId);
    }
    StartScreenFade(owner, kBlackFadeId, kOpaqueBlack, out ? 0.0f : time, hold, out ? time : 0.0f);
}

} // namespace scripts::Global
