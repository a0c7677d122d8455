// The countdown timer model: what other models call and write.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_countdowntimer_model.h"

namespace scripts::IO_CountdownTimer
{

// Message ids of the timer's commands and of its answer.
inline constexpr std::int32_t kMsgStart = 110;
inline constexpr std::int32_t kMsgPause = 103;
inline constexpr std::int32_t kMsgTimeUp = 104;

int bhv_Message();
int bhv_Setup();
int bhv_Countdown();

// Sends the time-up message to the timer's controller, when it has one.
void fn_SendTimeUp(ObjRef timer);
// Publishes the time left (negative becomes 0.00001, in the variable too) to the interface object.
void fn_PublishTime(ObjRef timer);

} // namespace scripts::IO_CountdownTimer
