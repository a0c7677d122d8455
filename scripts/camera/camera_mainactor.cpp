/*
 * Puts a question to the main actor by sending a message through the combat manager's actor
 * communication and turns the answer's id into 0 or 1.
 */
#include "scripts/camera/camera_mainactor.h"

#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/procedure.h"

namespace scripts::Camera
{
namespace
{
constexpr std::int32_t kActionState4 = 0x10000004;
} // namespace

void fnb_MainActor_Query4(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera);
    AI_Message request;
    AI_Msg_Reset(&request);
    // The sender is filled in after the reset, which would otherwise clear it.
    request.sender = frame.self();
    request.id = kActionState4;
    AI_Message answer;
    Combat_Manager::fnm_ActorComm(&answer, kMainActor, &request);
    *out = answer.id != 0 ? 1 : 0;
}

} // namespace scripts::Camera
