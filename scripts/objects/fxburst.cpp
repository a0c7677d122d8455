#include "engine/gfx/effectscript.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{
namespace
{
constexpr std::int32_t kFlashKind = 17;
constexpr std::int32_t kFlashId = 112;
} // namespace

void fn_CreateFxFlash(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = frame.object() ? GFX_CreateEffectForObjectWithId(frame.object(), kFlashKind, kFlashId) : -1;
}

void fn_RestartFxBurst(ObjRef object)
{
    Procedure frame(object);
    if (frame.object())
    {
        // The interface's restart of its power icons on the object's own effect; the indicator's first byte
        // is "none" here where the interface writes 255.
        GameInterfaceManager::RestartPowerIcons(frame.object(), frame.instance(), -1.0f);
    }
}

} // namespace scripts::objects
