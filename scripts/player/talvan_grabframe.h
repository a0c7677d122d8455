// What the grab's behaviour and its procedures share: the grab's variables, the frame they run in, and the
// three ways the grab talks: an interaction sent to the held enemy (its answer id), a whole request asked
// of it (its whole answer), and a request told to the camera.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_grab.h"
#include "scripts/player/talvan_model.h"

#include <cstdint>

namespace scripts::Talvan
{

inline constexpr auto mi_GrabStartSide = VarOf<std::int32_t>(kVars, "mi_GrabStartSide", 176);
inline constexpr auto mi_GrabQuarter = VarOf<std::int32_t>(kVars, "mi_GrabQuarter", 71);
inline constexpr auto mai_GrabActions = Array2Of<std::int32_t>(kVars, "mai_GrabActions", 478);
inline constexpr auto mai_GrabDropActions = RunOf<std::int32_t>(kVars, "mai_GrabDropActions", 413);
inline constexpr auto mai_GrabFinishActions = Array2Of<std::int32_t>(kVars, "mai_GrabFinishActions", 438);
inline constexpr auto mb_GrabOutOfPlace = VarOf<std::int32_t>(kVars, "mb_GrabOutOfPlace", 106);
inline constexpr auto mb_GrabAbort = VarOf<std::int32_t>(kVars, "mb_GrabAbort", 479);
inline constexpr auto mb_GrabButtonReleased = VarOf<std::int32_t>(kVars, "mb_GrabButtonReleased", 262);
inline constexpr auto mf_GrabReleaseTime = VarOf<float>(kVars, "mf_GrabReleaseTime", 3);
inline constexpr auto mf_GrabStruggle = VarOf<float>(kVars, "mf_GrabStruggle", 24);
inline constexpr auto mf_GrabStruggleMax = VarOf<float>(kVars, "mf_GrabStruggleMax", 197);
inline constexpr auto mf_GrabStruggleGain = VarOf<float>(kVars, "mf_GrabStruggleGain", 375);
inline constexpr auto mf_GrabStruggleDecay = VarOf<float>(kVars, "mf_GrabStruggleDecay", 517);
inline constexpr auto mi_GrabPressCount = VarOf<std::int32_t>(kVars, "mi_GrabPressCount", 67);
inline constexpr auto mf_GrabPressPeriod = VarOf<float>(kVars, "mf_GrabPressPeriod", 530);
inline constexpr auto mi_GrabStruggleAnim = VarOf<std::int32_t>(kVars, "mi_GrabStruggleAnim", 105);
inline constexpr auto mf_ShieldStruggleTime = VarOf<float>(kVars, "mf_ShieldStruggleTime", 404);
inline constexpr auto mf_ShieldAnimRateMax = VarOf<float>(kVars, "mf_ShieldAnimRateMax", 359);
inline constexpr auto mb_GrabDropRequest = VarOf<std::int32_t>(kVars, "mb_GrabDropRequest", 139);

// The grab's sub-states.
enum GrabStep : std::int32_t
{
    kGrabApproach = 2601,
    kGrabTakingHold = 2603,
    kGrabHold = 2604,
    kGrabAttack = 2606,
    kGrabThrowBehind = 2607,
    kGrabHoldIdle = 2611,
    kGrabShield = 2612,
    kGrabShieldStruggling = 2613,
    kGrabLetGo = 2615,
    kGrabBroken = 2616,
    kGrabProjectionStopped = 2618,
    kGrabShieldFinisher = 2652,
    kGrabShieldAttack = 2653,
    kGrabShieldDrop = 2654,
    kGrabStruggle = 2655,
};

// Real-time timers of the grab: the shield's struggle, and the struggle's press period.
inline constexpr std::int32_t kShieldStruggleTimer = 2;
inline constexpr std::int32_t kPressPeriodTimer = 6;

struct GrabFrame
{
    explicit GrabFrame(ObjRef a);
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
    ObjRef target;

    // The first slot of the grab input (-1 none).
    std::int32_t Input() const;
    void SetInput(std::int32_t button) const;
    std::int32_t Step() const;
    void Enter(std::int32_t step, std::int32_t action) const;
    bool Ended() const;
    float Now() const;
    // Interaction n sent to the held enemy: its answer id.
    std::int32_t Send(std::int32_t n) const;
    // Request n asked of the held enemy with the fields already set in the request: the whole answer.
    AI_Message Ask(std::int32_t n, AI_Message request = {}) const;
    void TellCamera(std::int32_t id) const;
};

} // namespace scripts::Talvan
