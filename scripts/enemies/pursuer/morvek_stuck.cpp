// Whether the player has been stuck out of the pursuer's reach: the camera's cut and cinematic states
// excuse him; otherwise his hanging, climbing or free state must have lasted, or his speed stayed low.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/cam_manager_vars.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/procedure.h"

namespace scripts::Morvek
{
namespace
{
// Both clocks add up frame times from call to call, and a frame whose condition fails sets its
// clock back to 0.
constexpr auto mf_Stuck_SlowTime = V<float>("mf_Stuck_SlowTime");
constexpr auto mf_Stuck_StateTime = V<float>("mf_Stuck_StateTime");
constexpr auto kCameraCut = CrossOf<std::int32_t>(kReads, "CameraCut");
constexpr auto kCameraSpeed = CrossOf<float>(kReads, "CameraSpeed");
constexpr auto kPlayerWord136 = CrossOf<std::int32_t>(kReads, "PlayerWord136");
constexpr std::int32_t kCinematicMode = 4;
constexpr std::int32_t kYes = 1;
// With this follow-up a yes to state 3 counts as hanging, not as free.
constexpr std::int32_t kHangFollowUp = 16;

enum StuckKeys
{
    kCamManager,
    kCameraStill,
    kCameraScripted,
};
// The specs stand in the order of the StuckKeys enum, whose values index them. Refresh runs at
// every call, before a key is read.
KeyCache<3>& StuckKeys()
{
    static KeyCache<3> keys({KeySpec{type::Object, CAM_Manager::kObjectKey}, KeySpec{type::Function, 0x5500011B},
                             KeySpec{type::Function, 0x32000451}});
    keys.Refresh();
    return keys;
}

struct Answer
{
    bool yes;
    std::int32_t followUp;
};
// The camera object answers the state questions about the player.
Answer StuckAsk(ObjRef actor, ObjRef camera, std::int32_t question, std::int32_t parameter)
{
    AI_Message request{};
    // Zeroed first: an answer that is never filled in has id 0 and reads as no.
    AI_Message answer{};
    common::fn_ActorComm_Build(actor, &request, question, parameter, 0);
    Combat_Manager::fnm_ActorComm(&answer, camera, &request);
    return {answer.id == kYes, answer.i1};
}

// The camera runs a cut, or a cinematic while its behaviour is one of the two that hold the view.
bool CameraExcuses(ObjRef camera)
{
    if (Get(InstanceOf(camera), kCameraCut) != 0)
    {
        return true;
    }
    KeyCache<3>& keys = StuckKeys();
    if (Get(InstanceOf(keys[kCamManager], CAM_Manager::kModel), CAM_Manager::mi_Mode) != kCinematicMode ||
        !ObjectOf(camera))
    {
        return false;
    }
    // The track tests name no object, so the scope puts the camera in place of the pursuer for
    // them.
    Procedure scope(camera);
    return AI_Flow_IsTrackFunction(2, keys.Function(kCameraStill)) != 0 ||
           AI_Flow_IsTrackFunction(2, keys.Function(kCameraScripted)) != 0;
}

enum class Kind
{
    None,
    Free,
    Hang,
    Climb,
};
} // namespace

// Sorts the player's state into a kind, advances the clocks that count for it and answers 1 once
// they have run long enough. It adds one frame time per call, so it has to be asked once a frame.
void fnb_Pursuit_PlayerStuck(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const ObjRef camera = Keys()[kCamera];
    if (CameraExcuses(camera))
    {
        // An excused frame empties both clocks, so time gathered before a cut does not count after
        // it.
        Set(self, mf_Stuck_SlowTime, 0.0f);
        Set(self, mf_Stuck_StateTime, 0.0f);
        return;
    }
    const float threshold = Get(InstanceOf(kMainActor), kPlayerWord136) == 2 ? 2.0f : 1.3f;
    const Answer held = StuckAsk(actor, camera, 0x10000004, 3);
    const bool q1 = held.yes && held.followUp != kHangFollowUp;
    const bool q2 = StuckAsk(actor, camera, 0x20000009, 5).yes;
    Kind kind = Kind::Free;
    // Free needs q1 without q2. Otherwise hanging is tested before climbing, and None is left when
    // neither holds.
    if (!q1 || q2)
    {
        const bool q3 = StuckAsk(actor, camera, 0x10000004, 2).yes || (held.yes && held.followUp == kHangFollowUp);
        kind = q3 ? Kind::Hang : StuckAsk(actor, camera, 0x10000004, 6).yes ? Kind::Climb : Kind::None;
    }
    const bool slowCounts = kind == Kind::None || kind == Kind::Free;
    const bool stateCounts = kind != Kind::None;
    const float dt = AI_Time_GetFrameTime();
    const float speed = Get(InstanceOf(camera), kCameraSpeed);
    const float slow = slowCounts && speed < 0.2f ? Get(self, mf_Stuck_SlowTime) + dt : 0.0f;
    // The clock runs on when the kind changes among Free, Hang and Climb: 1.5 seconds free and
    // then 0.6 hanging make 2.1, over the limit of 2.0.
    const float state = stateCounts ? Get(self, mf_Stuck_StateTime) + dt : 0.0f;
    Set(self, mf_Stuck_SlowTime, slow);
    Set(self, mf_Stuck_StateTime, state);
    // A free player must pass both clocks: with a threshold of 1.3, slow 1.4 gets past this line,
    // but state 1.4 still answers 0 below. None needs the slow clock alone; Hang and Climb skip
    // this test.
    if (slow <= threshold && slowCounts)
    {
        return;
    }
    const bool lasted =
        ((kind == Kind::Free || kind == Kind::Hang) && state > 2.0f) || (kind == Kind::Climb && state > 3.2f);
    *out = !stateCounts || lasted ? 1 : 0;
}

} // namespace scripts::Morvek
