// The player's variables of the strands (the blend onto a strand caught, the hang's climbing speed and
// where the hang began) and the frame the strand behaviours run in: the player, the segment he holds and
// the object the strand hangs from.
#pragma once

#include "engine/ai/aiinstance.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{

inline constexpr auto mv_StrandCatchFrom = VarOf<MATH_Vector>(kVars, "mv_StrandCatchFrom", 88);
inline constexpr auto mv_StrandCatchTo = VarOf<MATH_Vector>(kVars, "mv_StrandCatchTo", 311);
inline constexpr auto mf_StrandCatchProgress = VarOf<float>(kVars, "mf_StrandCatchProgress", 273);
inline constexpr auto mf_StrandClimbSpeed = VarOf<float>(kVars, "mf_StrandClimbSpeed", 108);
inline constexpr auto mv_StrandHangPos = VarOf<MATH_Vector>(kVars, "mv_StrandHangPos", 109);
inline constexpr auto mv_StrandAxis = VarOf<MATH_Vector>(kVars, "mv_StrandAxis", 10);
// The swing: the ratio of the previous frame (its sign is the side), and the swing animation's signals
// offering the jump off (271) and the stop (272), alive for one frame of the swing.
inline constexpr auto mf_SwingRatio = VarOf<float>(kVars, "mf_SwingRatio", 8);
inline constexpr auto mb_AnimSignal271 = VarOf<std::int32_t>(kVars, "mb_AnimSignal271", 149);
inline constexpr auto mb_AnimSignal272 = VarOf<std::int32_t>(kVars, "mb_AnimSignal272", 110);

struct StrandFrame
{
    StrandFrame()
        : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object()),
          segment(ObjectOf(Get(instance, mo_StrandSegment))), top(ObjectOf(Get(instance, mo_HangObject)))
    {
    }
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
    OBJ_GameObject* segment;
    OBJ_GameObject* top;
};

// The player hung from the grip point: the grip's offset from the hang object kept in its plane at local
// y -0.3, the hand 1.419 above his origin. Gives the point of the hand.
MATH_Vector PlaceUnderGrip(const StrandFrame& r, const MATH_Vector& grip);

} // namespace scripts::Talvan
