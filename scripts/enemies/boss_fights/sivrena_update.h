// The boss model's per-frame tracks (the update on track 0, the monitor on track 4, the placement once its
// pose is taken) and the procedures only they use.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Sivrena
{

int bhv_Update();
int bhv_Monitor();
int bhv_Placement();

// The key test only: nothing depends on it.
void fn_Debug_Keys(ObjRef actor);
// The two hit-mark countdowns.
void fn_Countdowns_Run(ObjRef actor);
void fn_Countdown636_Start(ObjRef actor);
void fn_Countdown768_Start(ObjRef actor);
void fn_Life_Check(ObjRef actor);
// The head and attachment 0 follow the actor in and out of the per-frame update.
void fn_Head_FollowUpdate(ObjRef actor);
void fn_Attachment_FollowUpdate(ObjRef actor);
void fn_Target_ReadReactions(ObjRef actor, ObjRef target);
// The request (id query | parameter, extra at byte 40) through the combat manager; the whole answer back.
void fn_ActorComm_Request(ObjRef actor, AI_Message* reply, ObjRef receiver, std::int32_t query, std::int32_t parameter,
                          std::int32_t extra);
void fn_LayoutSlot_Update(ObjRef actor);
void fn_LayoutSlot_Find(ObjRef actor, std::int32_t flags);
void fn_LOS_Update(ObjRef actor);
void fnb_LOS_IsDue(ObjRef actor, std::int32_t* out);
void fn_LOS_Request(ObjRef actor);
void fn_Sight_Reset(ObjRef actor);
void fn_Reaction_Slide_Update(ObjRef actor);
void fn_AnimSpeed_Update(ObjRef actor);

} // namespace scripts::Sivrena
