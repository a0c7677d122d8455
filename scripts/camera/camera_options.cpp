#include "scripts/camera/camera_options.h"

#include "scripts/camera/camera_keys.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
constexpr auto kInterfaceEnabled = VarOf<std::int32_t>(Universe::kVars, "mb_InterfaceEnabled");
constexpr auto kInverseRotation = VarOf<std::int32_t>(Universe::kVars, "Univ_Inverse_Rotation");
constexpr auto kInverseFreeLook = VarOf<std::int32_t>(Universe::kVars, "Univ_Inverse_FreeLook");

// The option's value; anything but 0 and 1 is reported with the text.
std::int32_t Option(ObjRef camera, Var<std::int32_t> option, const char* notABool)
{
    Procedure frame(camera);
    const std::int32_t value = Get(camera::GameState(), option);
    if (value != 0 && value != 1)
    {
        Diag_Hook(notABool);
    }
    return value;
}
} // namespace

void fnb_Univ_GetInterfaceEnabled(ObjRef camera, std::int32_t* out)
{
    *out = Option(camera, kInterfaceEnabled, "mb_InterfaceEnabled is neither TRUE or FALSE") != 0 ? 1 : 0;
}

void fnb_Univ_GetInverseRotation(ObjRef camera, std::int32_t* out)
{
    *out = Option(camera, kInverseRotation, "Univ_Inverse_Rotation is neither TRUE or FALSE") == 1 ? 1 : 0;
}

void fnb_Univ_GetInverseFreeLook(ObjRef camera, std::int32_t* out)
{
    *out = Option(camera, kInverseFreeLook, "Univ_Inverse_FreeLook is neither TRUE or FALSE") == 1 ? 1 : 0;
}

} // namespace scripts::Camera
