// AI messages: the 52-byte message, each receiving object's queue of five, the delayed list that a full
// queue or a delay sends messages to (kept a while after delivery so that a rewind delivers them
// again), the shared buffer, the message partner and natives 8050-8069.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// Sender and object are 32-bit object addresses, as every copy of a message keeps them.
struct AI_Message
{
    std::uint32_t sender;
    std::uint32_t object;
    MATH_Vector vec1;
    MATH_Vector vec2;
    float f1;
    float f2;
    std::int32_t i1;
    std::int32_t i2;
    std::int32_t id;
};
static_assert(sizeof(AI_Message) == 52);

inline constexpr std::uint32_t AI_kQueueSlots = 5;

struct AI_MessageQueue
{
    AI_Message slots[AI_kQueueSlots];
    std::uint32_t count;
};

// Nothing unless the object can receive; wakes it, fills an empty sender with the current object (in
// the given message), and queues the message with event 9 or, on a full queue, posts it with delay 0.
void AI_Msg_Send(OBJ_GameObject* object, AI_Message* message);
// Appends a copy to the object's queue when it has one holding fewer than five messages; no event is
// raised and the object is not woken. False when nothing was appended.
bool AI_Msg_Append(OBJ_GameObject* object, const AI_Message& message);
void AI_Msg_SendId(OBJ_GameObject* object, std::int32_t id, std::int32_t parameter);
void AI_Msg_SendId2(OBJ_GameObject* object, std::int32_t id, std::int32_t parameter, std::int32_t second);
void AI_Msg_SendFull(OBJ_GameObject* object, std::int32_t id, OBJ_GameObject* sender, OBJ_GameObject* messageObject,
                     const MATH_Vector& vec1, const MATH_Vector& vec2, float f1, float f2, std::int32_t i1,
                     std::int32_t i2);
// The sound's handle (-1 while sound is off).
std::int32_t AI_Msg_SendIdPlaySound(OBJ_GameObject* object, int channel, std::uint32_t soundEvent, std::int32_t id,
                                    std::int32_t parameter);
void AI_Msg_Broadcast(const AI_Message* message);
void AI_Msg_PostDelayed(OBJ_GameObject* object, const AI_Message* message, float delay);
void AI_Msg_SendDelayed(OBJ_GameObject* object, const AI_Message* message, float delay);
// At the start of every world's AI pass.
void AI_Msg_DeliverDelayed();
// Drops the delayed entries whose receiver, or whose message's object, is the object.
void AI_Msg_RemoveDelayedFor(const OBJ_GameObject* object);
// The delayed entries, in posting order (for tests and the rewind).
std::size_t AI_Msg_DelayedCount();
// Empties the delayed list and forgets the partner (AI start and close).
void AI_Msg_ResetDelayed();

std::uint32_t AI_Msg_GetCount(const OBJ_GameObject* object);
bool AI_Msg_Has(const OBJ_GameObject* object, std::int32_t id, std::int32_t mask);
// Parameter -1 matches any; -1 when none.
int AI_Msg_FindIndex(const OBJ_GameObject* object, std::int32_t id, std::int32_t parameter);
// The message returned by these lives in a queue slot or in the shared buffer and is overwritten by the
// next send or take: callers copy it.
AI_Message* AI_Msg_TakeLast(OBJ_GameObject* object);
AI_Message* AI_Msg_GetAt(OBJ_GameObject* object, int index);
AI_Message* AI_Msg_TakeAt(OBJ_GameObject* object, int index);
AI_Message* AI_Msg_TakeById(OBJ_GameObject* object, std::int32_t id);
void AI_Msg_Clear(OBJ_GameObject* object);
void AI_Msg_Reset(AI_Message* message);
void AI_Msg_EnableReceive(OBJ_GameObject* object);

// The object native 8062 remembers; removal of the object clears it.
OBJ_GameObject* AI_Msg_GetPartner();
void AI_Msg_ForgetPartner(const OBJ_GameObject* object);

extern const AI_NativeRow AI_MessageRows[];
extern const std::size_t AI_MessageRowCount;
