// The messages the interactive objects, the manager, the gates and the sectors exchange: ids, the Event
// codes carried at byte 40 of an Event (id 2), and the configurable message pairs some models keep.
#pragma once

#include "engine/ai/aimessages.h"

#include <cstdint>

namespace scripts::objects
{

// Message ids.
inline constexpr std::int32_t kMsgEvent = 2;  // byte 40: the Event code; byte 44: an IO id or a number
inline constexpr std::int32_t kMsgNotify = 7; // byte 40: kNotify...
inline constexpr std::int32_t kMsgSwitchOn = 110;
inline constexpr std::int32_t kMsgSwitchOff = 111;
inline constexpr std::int32_t kMsgSwitchOnFire = 119; // switch on and act at once, as without the actor
inline constexpr std::int32_t kMsgFollow = 213;       // byte 40: 1 a ratio, 3 an angle (float A)
inline constexpr std::int32_t kMsgHalt = 103;
inline constexpr std::int32_t kMsgBoxTrack = 105;
inline constexpr std::int32_t kMsgBoxFall = 106;
inline constexpr std::int32_t kMsgBoxReset = 107;
inline constexpr std::int32_t kMsgBoxLeave = 109;
inline constexpr std::int32_t kMsgClosed = 207;
inline constexpr std::int32_t kMsgAskClose = 252;
inline constexpr std::int32_t kMsgEnemyCommand = 123;
inline constexpr std::int32_t kMsgHurt = 1;

// Parameters of id 7.
inline constexpr std::int32_t kNotifyCheckpoint = 1;
inline constexpr std::int32_t kNotifyPause = 2;
inline constexpr std::int32_t kNotifyCinematic = 8;

// Event codes.
inline constexpr std::int32_t kEventSelect = 107;
inline constexpr std::int32_t kEventSectorActor = 200;
inline constexpr std::int32_t kEventSectorActorLeft = 201;
inline constexpr std::int32_t kEventLeashBroken = 202;
inline constexpr std::int32_t kEventStepPositive = 239;
inline constexpr std::int32_t kEventStepNegative = 240;
inline constexpr std::int32_t kEventOn = 206;
inline constexpr std::int32_t kEventOff = 207;
inline constexpr std::int32_t kEventCloseAllowed = 250;
inline constexpr std::int32_t kEventClose = 251;
inline constexpr std::int32_t kEventClosing = 253;
inline constexpr std::int32_t kEventActivated = 260;
inline constexpr std::int32_t kEventReleased = 261;
inline constexpr std::int32_t kEventRequest = 278;
inline constexpr std::int32_t kEventBroadcast = 293;
inline constexpr std::int32_t kEventSectorOn = 350;
inline constexpr std::int32_t kEventSectorOff = 351;
inline constexpr std::int32_t kEventReport = 352;
inline constexpr std::int32_t kEventWorldList = 900;
inline constexpr std::int32_t kEventShape = 901;
inline constexpr std::int32_t kEventVariant = 902;
inline constexpr std::int32_t kEventGameStage = 903;

// IO types of the manager's typed list.
inline constexpr std::int32_t kTypeBox = 1;
inline constexpr std::int32_t kTypeContainer = 10;
inline constexpr std::int32_t kTypeTrapeze = 11;
inline constexpr std::int32_t kTypeThrowTarget = 15;
inline constexpr std::int32_t kTypeBreakable = 19;
inline constexpr std::int32_t kTypeTeleportPoint = 17;
inline constexpr std::int32_t kTypeWeapon = 16;
inline constexpr std::int32_t kTypeTentacleTrigger = 18;

// An IO id or owner key that names nothing.
inline constexpr std::int32_t kNone = -1;

// Delays of the requests to the manager, in seconds.
inline constexpr float kRequestDelay = 0.1f;
inline constexpr float kSectorRequestDelay = 0.05f;

// A configurable pair: the id in bits 0-15, the parameter in bits 16-31; a value below 0x10000 matches
// any parameter of its id, and kPairUnset matches nothing.
inline constexpr std::int32_t kPairUnset = 999999;
bool MatchesPair(std::int32_t pair, std::int32_t id, std::int32_t parameter);

// An Event (id 2) from the sender with the code at byte 40 and the value (an IO id) at byte 44.
AI_Message EventMessage(std::uint32_t sender, std::int32_t code, std::int32_t value);
// That Event sent at once to the target, when the reference names an object.
void SendEvent(std::uint32_t sender, std::uint32_t target, std::int32_t code, std::int32_t value = 0);
// The message sent to the target after the delay when it is above 0, else at once; nothing for no target.
void SendAfter(OBJ_GameObject* target, AI_Message message, float delay);

} // namespace scripts::objects
