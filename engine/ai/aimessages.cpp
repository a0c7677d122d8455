/*
 * Carries messages between game objects for the AI scripts. The natives at the top take their
 * arguments from the value stack, last argument first, and most then call the matching AI_Msg_
 * function on AI_CallObject and push its result. Sends meet in AI_Msg_Send, which stores the
 * message in the receiver's queue or, when that is full, hands it to the delayed list;
 * AI_Msg_DeliverDelayed walks that list and sends what has fallen due. Readers return an address
 * inside a queue slot or the one shared buffer, so a result holds only until the next send or
 * take.
 */
#include "engine/ai/aimessages.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/airun.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/saturate.h"
#include "engine/sound/soundglue.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/world.h"
#include "platform/addr32.h"
#include "platform/staticorder.h"

#include <cstring>
#include <list>

namespace
{
// One posted message. It stays in the list after its delivery, marked by delivered, so that a
// clock set back before due can arm it again. Both times are microseconds of the AI clock.
struct Delayed
{
    // A plain pointer that each delivery pass follows, so AI_Msg_RemoveDelayedFor has to run
    // before the object goes away.
    OBJ_GameObject* receiver;
    AI_Message message;
    std::uint64_t due;
    std::uint64_t posted;
    int delivered;
};

// How long past its due time an entry is retried while the receiver has no free slot: 5 seconds.
constexpr std::uint64_t kFullQueueGrace = 5000000;
// How long past its due time a delivered entry stays available to a rewind: 10.5 seconds.
constexpr std::uint64_t kDeliveredKept = 10500000;

// A std::list keeps its iterators valid while entries are appended, so a message posted during the
// delivery walk does not upset that walk.
std::list<Delayed> g_delayed PLAT_STATIC_STEP(PLAT_kStepAiDelayedList);
PLAT_STATIC_MARK(g_delayedMark, PLAT_kStepAiDelayedList);
// Static, so its address fits the 32-bit field of a value tag's copy.
AI_Message g_buffer;
// Set by native 8062 and tested by native 8061. It is a plain pointer too, cleared through
// AI_Msg_ForgetPartner.
OBJ_GameObject* g_partner = nullptr;

// Folds three cases into one null: no object, no extended record, and no queue in that record.
AI_MessageQueue* QueueOf(const OBJ_GameObject* object)
{
    return object && object->extended ? object->extended->messageQueue : nullptr;
}

// Stricter than QueueOf, and asked only when sending. Reading, taking and appending need no more
// than the queue itself.
bool CanReceive(const OBJ_GameObject* object)
{
    return QueueOf(object) && (object->secondFlags & OBJ_SF_PRESENT) && (object->identityFlags & OBJ_ID_MESSAGE_QUEUE);
}

// The answer for "no message": the shared buffer with each field zero, so its id reads 0. An
// earlier result that still lives in the buffer is wiped by this.
AI_Message* Empty()
{
    std::memset(&g_buffer, 0, sizeof g_buffer);
    return &g_buffer;
}

// The sender is whichever object is current at this moment; the fields not set here stay zero
// through the braces.
AI_Message Message(std::int32_t id, std::int32_t parameter)
{
    AI_Message message{};
    message.sender = ADDR32_FromPtr(AI_CurObject);
    message.id = id;
    message.i1 = parameter;
    return message;
}

// The message value on top of the stack; its source address when it came from a message variable.
AI_Message* TakeMessage(AI_Message* copy)
{
    // Sized for the largest type, because the type is known only once the entry has been taken.
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(value);
    std::memcpy(copy, value, sizeof *copy);
    // Handing out the variable itself lets later writes reach the script: the sender filled in by
    // AI_Msg_Send and the zeroing by AI_Msg_Reset. For a value without an address they change only
    // the caller's copy.
    return tag.type == AI_kTypeMessage && tag.address ? static_cast<AI_Message*>(tag.address) : copy;
}

// Common end of the natives that return a message. Their argument was worked out from
// AI_CallObject before this runs, so the target is reset only after its use.
AI_Word PushMessage(AI_Node* node, AI_Message* message)
{
    AI_ResetTarget();
    AI_Stack_PushValue({AI_kTypeMessage, message});
    return AI_Next(node);
}

AI_Word PushInt(AI_Node* node, std::int32_t value)
{
    AI_ResetTarget();
    AI_Stack_PushInt(value);
    return AI_Next(node);
}

// Common end of the natives that leave nothing on the stack.
AI_Word Done(AI_Node* node)
{
    AI_ResetTarget();
    return AI_Next(node);
}

AI_Word Send(AI_Node* node)
{
    AI_Message copy;
    AI_Message* message = TakeMessage(&copy);
    AI_Msg_Send(AI_CallObject, message);
    return Done(node);
}

AI_Word TakeLast(AI_Node* node)
{
    return PushMessage(node, AI_Msg_TakeLast(AI_CallObject));
}

AI_Word Clear(AI_Node* node)
{
    AI_Msg_Clear(AI_CallObject);
    return Done(node);
}

AI_Word EnableReceive(AI_Node* node)
{
    AI_Msg_EnableReceive(AI_CallObject);
    return Done(node);
}

AI_Word SendId(AI_Node* node)
{
    // Taken in a statement of its own. C++ leaves the order of call arguments open, so two takes
    // inside one call could swap the id and the parameter.
    const std::int32_t parameter = AI_Stack_TakeInt();
    AI_Msg_SendId(AI_CallObject, AI_Stack_TakeInt(), parameter);
    return Done(node);
}

AI_Word TakeById(AI_Node* node)
{
    return PushMessage(node, AI_Msg_TakeById(AI_CallObject, AI_Stack_TakeInt()));
}

// The fields after id and sender, taken last first.
struct Fields
{
    OBJ_GameObject* object;
    MATH_Vector vec1, vec2;
    float f1, f2;
    std::int32_t i1, i2;
};
// One statement for each take, in the reverse of the order in which the script pushed them; moving
// a line would give values to the wrong fields.
Fields TakeFields()
{
    Fields f;
    f.i2 = AI_Stack_TakeInt();
    f.i1 = AI_Stack_TakeInt();
    f.f2 = AI_Stack_TakeFloat();
    f.f1 = AI_Stack_TakeFloat();
    f.vec2 = AI_Stack_TakeVector();
    f.vec1 = AI_Stack_TakeVector();
    f.object = AI_Stack_TakeObject();
    return f;
}

AI_Word SendFull(AI_Node* node)
{
    // The nine arguments lie on the stack as id, sender, object, the vectors, the floats and the
    // integers, so the sender and the id come off last.
    const Fields f = TakeFields();
    OBJ_GameObject* sender = AI_Stack_TakeObject();
    const std::int32_t id = AI_Stack_TakeInt();
    AI_Msg_SendFull(AI_CallObject, id, sender, f.object, f.vec1, f.vec2, f.f1, f.f2, f.i1, f.i2);
    return Done(node);
}

AI_Word Has(AI_Node* node)
{
    // The mask lies above the id.
    const std::int32_t mask = AI_Stack_TakeInt();
    return PushInt(node, AI_Msg_Has(AI_CallObject, AI_Stack_TakeInt(), mask) ? 1 : 0);
}

AI_Word GetAt(AI_Node* node)
{
    return PushMessage(node, AI_Msg_GetAt(AI_CallObject, AI_Stack_TakeInt()));
}

AI_Word GetById(AI_Node* node)
{
    const std::int32_t id = AI_Stack_TakeInt();
    // Parameter -1 lets the id alone decide. The message found stays in the queue.
    const int index = AI_Msg_FindIndex(AI_CallObject, id, -1);
    return PushMessage(node, index >= 0 ? AI_Msg_GetAt(AI_CallObject, index) : Empty());
}

AI_Word GetCount(AI_Node* node)
{
    return PushInt(node, static_cast<std::int32_t>(AI_Msg_GetCount(AI_CallObject)));
}

AI_Word SendToTarget(AI_Node* node)
{
    // Taken before the partner is tested, so the stack ends up the same whether or not anything is
    // sent.
    const Fields f = TakeFields();
    const std::int32_t id = AI_Stack_TakeInt();
    if (CanReceive(g_partner))
    {
        AI_Msg_SendFull(AI_CallObject, id, AI_CurObject, f.object, f.vec1, f.vec2, f.f1, f.f2, f.i1, f.i2);
    }
    return Done(node);
}

AI_Word SetPartner(AI_Node* node)
{
    g_partner = AI_CallObject;
    return Done(node);
}

AI_Word Reset(AI_Node* node)
{
    // Room for a value that has no variable behind it; otherwise the variable itself is zeroed.
    AI_Message copy;
    AI_Msg_Reset(TakeMessage(&copy));
    return Done(node);
}

AI_Word SendIdPlaySound(AI_Node* node)
{
    const std::int32_t parameter = AI_Stack_TakeInt();
    const std::int32_t id = AI_Stack_TakeInt();
    // The sound event is read as the first word of the value, whatever type its tag names.
    std::uint8_t value[AI_kLargestValue];
    AI_Stack_Take(value);
    std::uint32_t soundEvent;
    std::memcpy(&soundEvent, value, 4);
    const int channel = AI_Stack_TakeInt();
    // With sound inactive the event becomes 0, but the message is still sent.
    AI_Msg_SendIdPlaySound(AI_CallObject, channel, SNDG_IsSoundActive() ? soundEvent : 0, id, parameter);
    return Done(node);
}

AI_Word Broadcast(AI_Node* node)
{
    AI_Message copy;
    AI_Msg_Broadcast(TakeMessage(&copy));
    return Done(node);
}

AI_Word SendDelayed(AI_Node* node)
{
    const float delay = AI_Stack_TakeFloat();
    AI_Message copy;
    // Goes straight to the delayed list. Whether the object can receive is asked at delivery, not
    // here.
    AI_Msg_PostDelayed(AI_CallObject, TakeMessage(&copy), delay);
    return Done(node);
}

AI_Word SendId2(AI_Node* node)
{
    const std::int32_t second = AI_Stack_TakeInt();
    const std::int32_t parameter = AI_Stack_TakeInt();
    AI_Msg_SendId2(AI_CallObject, AI_Stack_TakeInt(), parameter, second);
    return Done(node);
}

AI_Word FindIndex(AI_Node* node)
{
    const std::int32_t parameter = AI_Stack_TakeInt();
    return PushInt(node, AI_Msg_FindIndex(AI_CallObject, AI_Stack_TakeInt(), parameter));
}

AI_Word TakeAt(AI_Node* node)
{
    return PushMessage(node, AI_Msg_TakeAt(AI_CallObject, AI_Stack_TakeInt()));
}
} // namespace

void AI_Msg_Send(OBJ_GameObject* object, AI_Message* message)
{
    if (!CanReceive(object))
    {
        return;
    }
    // Cleared before the queue is looked at, so a full queue ends the wait as well.
    object->extended->extendedBits &= static_cast<std::uint16_t>(~AI_kWaitForMessage);
    // Filled in ahead of both paths. A message that goes to the delayed list is delivered later,
    // when AI_CurObject may be another object.
    if (message->sender == 0)
    {
        message->sender = ADDR32_FromPtr(AI_CurObject);
    }
    AI_MessageQueue* queue = object->extended->messageQueue;
    if (queue->count >= AI_kQueueSlots)
    {
        // With delay 0 the entry falls due about at once, and the delivery passes retry it until a
        // slot is free or the grace time runs out.
        AI_Msg_PostDelayed(object, message, 0.0f);
        return;
    }
    // Stored and counted before the event is raised, so whatever answers the event finds the
    // message in the queue.
    queue->slots[queue->count++] = *message;
    AI_RaiseEvent(object, AI_kEventMessage, true);
}

// Unlike AI_Msg_Send it leaves an empty sender as it is and does not ask whether the object can
// receive.
bool AI_Msg_Append(OBJ_GameObject* object, const AI_Message& message)
{
    AI_MessageQueue* queue = QueueOf(object);
    if (!queue || queue->count >= AI_kQueueSlots)
    {
        return false;
    }
    queue->slots[queue->count++] = message;
    return true;
}

void AI_Msg_SendId(OBJ_GameObject* object, std::int32_t id, std::int32_t parameter)
{
    AI_Msg_SendId2(object, id, parameter, 0);
}

void AI_Msg_SendId2(OBJ_GameObject* object, std::int32_t id, std::int32_t parameter, std::int32_t second)
{
    // Only saves building a message for an object without a queue; the full test is in
    // AI_Msg_Send.
    if (QueueOf(object))
    {
        AI_Message message = Message(id, parameter);
        message.i2 = second;
        AI_Msg_Send(object, &message);
    }
}

void AI_Msg_SendFull(OBJ_GameObject* object, std::int32_t id, OBJ_GameObject* sender, OBJ_GameObject* messageObject,
                     const MATH_Vector& vec1, const MATH_Vector& vec2, float f1, float f2, std::int32_t i1,
                     std::int32_t i2)
{
    if (QueueOf(object))
    {
        // The values follow the member order of AI_Message, where id is last although it comes
        // early in the parameters. Reordering the struct means reordering this line.
        AI_Message message{ADDR32_FromPtr(sender), ADDR32_FromPtr(messageObject), vec1, vec2, f1, f2, i1, i2, id};
        AI_Msg_Send(object, &message);
    }
}

std::int32_t AI_Msg_SendIdPlaySound(OBJ_GameObject* object, int channel, std::uint32_t soundEvent, std::int32_t id,
                                    std::int32_t parameter)
{
    // The message goes first, so its event is raised before the sound is started.
    AI_Msg_SendId(object, id, parameter);
    return SNDG_PlayEvent(object, channel, soundEvent, 0);
}

void AI_Msg_Broadcast(const AI_Message* message)
{
    // The given message may lie in the shared buffer or a queue slot, which the sends below can
    // overwrite.
    const AI_Message copy = *message;
    ENG_ForEachLoadedWorld(
        [&](WOR_World* world, std::uint32_t)
        {
            WOR_Table_ForEach(&world->allObjects,
                              [&](OBJ_GameObject* object)
                              {
                                  // One comparison for two conditions: the present bit must be set
                                  // and the removed bit clear.
                                  if ((object->secondFlags & (OBJ_SF_PRESENT | OBJ_SF_REMOVED)) == OBJ_SF_PRESENT &&
                                      (object->identityFlags & OBJ_ID_AI) && QueueOf(object))
                                  {
                                      // A fresh copy for each receiver, since AI_Msg_Send may
                                      // write the sender into the message it is given.
                                      AI_Message sent = copy;
                                      AI_Msg_Send(object, &sent);
                                  }
                              });
        });
}

void AI_Msg_PostDelayed(OBJ_GameObject* object, const AI_Message* message, float delay)
{
    // Needs only a queue, as the flags for receiving can change before the entry falls due.
    if (!QueueOf(object))
    {
        return;
    }
    const std::uint64_t now = AI_Time_GetClockMicro();
    Delayed entry{object, *message, 0, 0, 0};
    if (delay >= 0.0f)
    {
        // At clock 10000000 a delay of 2.5 gives posted 10000000 and due 12500000.
        entry.posted = now;
        // A delay of data may be past any time the clock reaches: it saturates.
        entry.due = MATH_SaturateTo<std::uint64_t>(static_cast<float>(now) + delay * 1000000.0f);
    }
    else
    {
        // Posted in the past so that it is due at once; a past before the clock's start is its start (a
        // negative time has no unsigned value: the entry would look posted in the future and be dropped).
        const float posted = static_cast<float>(now) + delay * 1000000.0f;
        // At clock 3000000 a delay of -1 gives posted 2000000; a delay of -5 would give -2000000
        // and becomes 0.
        entry.posted = MATH_SaturateTo<std::uint64_t>(posted);
        entry.due = AI_Time_GetClockMicro();
    }
    g_delayed.push_back(entry);
}

void AI_Msg_SendDelayed(OBJ_GameObject* object, const AI_Message* message, float delay)
{
    AI_Msg_PostDelayed(object, message, delay);
}

// Each pass decides afresh from the clock: an entry not yet due is armed, a due one is sent once,
// a delivered one is kept for a while, and one posted later than now is dropped.
void AI_Msg_DeliverDelayed()
{
    const std::uint64_t now = AI_Time_GetClockMicro();
    for (auto it = g_delayed.begin(); it != g_delayed.end();)
    {
        Delayed& entry = *it;
        // A blocked receiver freezes its entries: they are neither sent nor dropped for their age
        // until the block ends.
        if (entry.receiver->secondFlags & OBJ_SF_ACTIVATION_BLOCKED)
        {
            ++it;
            continue;
        }
        if (entry.due > now)
        {
            // Reached again after the clock went back, which makes a delivered entry ready for a
            // second delivery.
            entry.delivered = 0;
        }
        // The clock now stands before the post itself, so at this time the message has not been
        // sent yet.
        bool drop = entry.posted > now;
        if (!drop && entry.due <= now && !entry.delivered)
        {
            const AI_MessageQueue* queue = QueueOf(entry.receiver);
            // Room is tested here because AI_Msg_Send on a full queue would post a second entry
            // for the same message.
            if (queue && queue->count < AI_kQueueSlots)
            {
                // A copy, so that a sender filled in by the send does not change the entry kept
                // for a rewind.
                AI_Message message = entry.message;
                // Set whatever AI_Msg_Send does with the message, so that later passes do not send
                // it again.
                entry.delivered = 1;
                AI_Msg_Send(entry.receiver, &message);
            }
            else
            {
                // An entry due at 20000000 is retried up to 25000000 and dropped on the first pass
                // after that.
                drop = now - entry.due > kFullQueueGrace;
            }
        }
        // The now > entry.due test keeps the unsigned difference from wrapping. An entry due at
        // 20000000 goes once the clock is past 30500000.
        if (!drop && entry.delivered && now > entry.due && now - entry.due > kDeliveredKept)
        {
            drop = true;
        }
        it = drop ? g_delayed.erase(it) : std::next(it);
    }
}

void AI_Msg_RemoveDelayedFor(const OBJ_GameObject* object)
{
    const std::uint32_t word = ADDR32_FromPtr(object);
    // The message's object is compared as a 32-bit word, the form in which messages hold it.
    // Messages already in a queue are not touched.
    g_delayed.remove_if([&](const Delayed& entry) { return entry.receiver == object || entry.message.object == word; });
}

std::size_t AI_Msg_DelayedCount()
{
    return g_delayed.size();
}

void AI_Msg_ResetDelayed()
{
    g_delayed.clear();
    g_partner = nullptr;
}

std::uint32_t AI_Msg_GetCount(const OBJ_GameObject* object)
{
    const AI_MessageQueue* queue = QueueOf(object);
    return queue ? queue->count : 0;
}

bool AI_Msg_Has(const OBJ_GameObject* object, std::int32_t id, std::int32_t mask)
{
    const AI_MessageQueue* queue = QueueOf(object);
    for (std::uint32_t i = 0; queue && i < queue->count; ++i)
    {
        // One common bit is enough: an i1 of 6 matches mask 2 but not mask 1, and mask 0 matches
        // nothing.
        if (queue->slots[i].id == id && (queue->slots[i].i1 & mask))
        {
            return true;
        }
    }
    return false;
}

int AI_Msg_FindIndex(const OBJ_GameObject* object, std::int32_t id, std::int32_t parameter)
{
    const AI_MessageQueue* queue = QueueOf(object);
    for (std::uint32_t i = 0; queue && i < queue->count; ++i)
    {
        // The lowest matching slot wins.
        if (queue->slots[i].id == id && (parameter == -1 || queue->slots[i].i1 == parameter))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

AI_Message* AI_Msg_TakeLast(OBJ_GameObject* object)
{
    AI_MessageQueue* queue = QueueOf(object);
    if (!queue)
    {
        return Empty();
    }
    if (queue->count == 0)
    {
        // An empty queue answers with slot 0, of which only the id is cleared; the other fields
        // keep what they last held.
        queue->slots[0].id = 0;
        return &queue->slots[0];
    }
    // The slot now lies just past the count, so its content lasts until the next message is stored
    // there.
    return &queue->slots[--queue->count];
}

AI_Message* AI_Msg_GetAt(OBJ_GameObject* object, int index)
{
    AI_MessageQueue* queue = QueueOf(object);
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (!queue || index < 0 || static_cast<std::uint32_t>(index) >= queue->count)
    {
        return Empty();
    }
    // This is the queued message itself, so writing to it changes what later readers find.
    return &queue->slots[index];
}

AI_Message* AI_Msg_TakeAt(OBJ_GameObject* object, int index)
{
    AI_MessageQueue* queue = QueueOf(object);
    if (!queue || index < 0 || static_cast<std::uint32_t>(index) >= queue->count)
    {
        return Empty();
    }
    // Copied out first, because closing the gap overwrites this slot.
    g_buffer = queue->slots[index];
    // Keeps the order of the rest. With 4 messages and index 1, slots 2 and 3 move to 1 and 2, and
    // slot 3 is zeroed.
    for (std::uint32_t i = static_cast<std::uint32_t>(index); i + 1 < queue->count; ++i)
    {
        queue->slots[i] = queue->slots[i + 1];
    }
    --queue->count;
    std::memset(&queue->slots[queue->count], 0, sizeof(AI_Message));
    return &g_buffer;
}

AI_Message* AI_Msg_TakeById(OBJ_GameObject* object, std::int32_t id)
{
    AI_MessageQueue* queue = QueueOf(object);
    const int index = AI_Msg_FindIndex(object, id, -1);
    // Covers a missing queue too, for which AI_Msg_FindIndex also gives -1.
    if (index < 0)
    {
        return Empty();
    }
    const std::uint32_t last = --queue->count;
    // Swapping avoids a shift but changes the order: taking A from A, B, C leaves C, B in the
    // queue and A in slot 2, just past the count, where the result points.
    std::swap(queue->slots[index], queue->slots[last]);
    return &queue->slots[last];
}

void AI_Msg_Clear(OBJ_GameObject* object)
{
    if (AI_MessageQueue* queue = QueueOf(object))
    {
        // Only the count changes; the slots keep their old bytes.
        queue->count = 0;
    }
}

void AI_Msg_Reset(AI_Message* message)
{
    std::memset(message, 0, sizeof *message);
}

void AI_Msg_EnableReceive(OBJ_GameObject* object)
{
    // Skipped when the bit is already set, so the flag change runs only for a real change.
    if (object && !(object->identityFlags & OBJ_ID_MESSAGE_QUEUE))
    {
        OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_MESSAGE_QUEUE, object->identityFlags);
    }
}

OBJ_GameObject* AI_Msg_GetPartner()
{
    return g_partner;
}

void AI_Msg_ForgetPartner(const OBJ_GameObject* object)
{
    if (g_partner == object)
    {
        g_partner = nullptr;
    }
}

// Binds the numbers that script nodes carry to the natives above. A number must keep its meaning,
// as script data refers to it.
const AI_NativeRow AI_MessageRows[] = {
    {8050, Send},      {8051, TakeLast},     {8052, Clear},      {8053, EnableReceive}, {8054, SendId},
    {8055, TakeById},  {8056, SendFull},     {8057, Has},        {8058, GetAt},         {8059, GetById},
    {8060, GetCount},  {8061, SendToTarget}, {8062, SetPartner}, {8063, Reset},         {8064, SendIdPlaySound},
    {8065, Broadcast}, {8066, SendDelayed},  {8067, SendId2},    {8068, FindIndex},     {8069, TakeAt},
};
const std::size_t AI_MessageRowCount = sizeof AI_MessageRows / sizeof AI_MessageRows[0];
