#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"

namespace scripts::levels
{
namespace
{
// Words of the cinematic object's block, whatever its model: its flags and its target.
constexpr Var<std::int32_t> kFlags{148};
constexpr Var<std::uint32_t> kTarget{80};
constexpr std::int32_t kCountedElsewhere = 1;
constexpr std::int32_t kModeClose = 2;
constexpr std::int32_t kModeOther = 3;
} // namespace

void fn_Cinematic_Begin(ObjRef cinematic)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}, KeySpec{type::Model, Cam_Zone::kModelKey},
                          KeySpec{type::Object, Camera::kObjectKey}});
    keys.Refresh();
    Procedure frame(cinematic);
    const AI_Instance* self = frame.instance();
    if (!(Get(self, kFlags) & kCountedElsewhere))
    {
        Cinematic::fn_RaiseRunningCount(keys[0]);
    }
    const ObjRef target = Get(self, kTarget);
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(keys[1]);
    // A camera zone as the target: the camera takes it in mode 2.
    const bool close = model && AI_Inst_IsModel(LiveObjectOf(target), model);
    Camera::fn_SetInsertTrigger(keys[2], frame.self(), target, close ? kModeClose : kModeOther);
}

} // namespace scripts::levels
