/*
 * Runs one frame of the pad reader: it takes the current instance and object, turns pad 0's input
 * into movement and stored values, and passes a press on to another object as a message. Results
 * stay in the instance's variables, so the counts build up from frame to frame.
 */
#include "tests/support/script_test_models.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/kit.h"

namespace scene_models
{
namespace
{
// Looked up by row name in kPadVars at compile time, so a renamed row has to be renamed here too.
constexpr auto mf_Speed = scripts::VarOf<float>(kPadVars, "mf_Speed");
constexpr auto mi_Presses = scripts::VarOf<std::int32_t>(kPadVars, "mi_Presses");
constexpr auto mi_Releases = scripts::VarOf<std::int32_t>(kPadVars, "mi_Releases");
constexpr auto mi_HeldFrames = scripts::VarOf<std::int32_t>(kPadVars, "mi_HeldFrames");
constexpr auto mo_Told = scripts::VarOf<scripts::ObjRef>(kPadVars, "mo_Told");
constexpr auto mv_Camera = scripts::VarOf<MATH_Vector>(kPadVars, "mv_Camera");
constexpr std::int32_t kPad = 0;
} // namespace

int bhv_ReadPad()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* object = AI_CurObject;
    MATH_Vector stick{};
    AI_Inp_GetMoveStick(kPad, &stick);
    const float step = scripts::Get(self, mf_Speed) * AI_Time_GetFrameTime();
    MATH_Vector at{};
    AI_Obj_GetPosition(object, &at);
    // With speed 2, a frame time of 0.02 and stick.x 0.5, step is 0.04 and x grows by 0.02; z is
    // kept.
    AI_Obj_SetPosition(object, {at.x + stick.x * step, at.y + stick.y * step, at.z});
    MATH_Vector camera{};
    AI_Inp_GetCameraStick(kPad, &camera);
    scripts::Set(self, mv_Camera, camera);
    if (AI_Inp_IsButtonDown(kPad, kPadButton))
    {
        scripts::Set(self, mi_HeldFrames, scripts::Get(self, mi_HeldFrames) + 1);
    }
    if (AI_Inp_IsButtonJustReleased(kPad, kPadButton))
    {
        scripts::Set(self, mi_Releases, scripts::Get(self, mi_Releases) + 1);
    }
    if (AI_Inp_IsButtonJustPressed(kPad, kPadButton))
    {
        // Counted before the told object is looked up, so a press with nobody to tell still
        // counts.
        const std::int32_t presses = scripts::Get(self, mi_Presses) + 1;
        scripts::Set(self, mi_Presses, presses);
        const scripts::ObjRef told = scripts::Get(self, mo_Told);
        if (OBJ_GameObject* to = scripts::ObjectOf(told))
        {
            AI_Message message;
            AI_Msg_Reset(&message);
            message.sender = scripts::RefOf(object);
            message.object = told;
            message.id = kMsgPressed;
            message.f1 = static_cast<float>(presses);
            AI_Msg_Send(to, &message);
        }
    }
    return scripts::kGoOn;
}

} // namespace scene_models
