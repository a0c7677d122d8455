/*
 * Keeps voice messages with their sound banks, and a ring of spoken lines that play one after
 * another. Messages are added first and a bank is then selected; Update polls the load and unload
 * requests until they settle. Lines enter at the write position, become current at the play
 * position and, once ended, stay remembered up to the read position until they are old enough to
 * drop. All three positions are -1 while the ring is empty. Update has to run regularly, since it
 * alone starts lines and moves on to the next.
 */
#include "engine/world/voicemessages.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "engine/base/engclock.h"
#include "engine/sound/soundglue.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
constexpr int kVoiceChannel = 1;
// The library's answers for a set: load 3 loaded, 1 failed; unload 1 pending.
constexpr std::int32_t kLoadDone = 3;
constexpr std::int32_t kLoadFailed = 1;
constexpr std::int32_t kUnloadPending = 1;
VoiceMessageManager* g_manager = nullptr;

int Next(int position)
{
    return (position + 1) % VMM_RING;
}

// Id 42 gives "VM_00042". The longest name, for the lowest 32-bit id, has 14 characters and a
// terminator, which fits the 16-byte buffers of the callers.
void BankName(char* out, std::size_t size, std::int32_t id)
{
    std::snprintf(out, size, "VM_%05d", static_cast<int>(id));
}

// Lines that carry no sound event: the empty line and a talk line.
constexpr std::uint32_t kNoEvent = 0;
// The -1 is the handle of a line that has not started; PlayIfDue and Update both test for it.
constexpr VoiceLine kEmptyLine{kNoEvent, nullptr, -1, 0, 0, 0};
} // namespace

VoiceMessageManager::VoiceMessageManager()
{
    std::memset(messages, 0, sizeof messages);
    for (VoiceLine& line : lines)
    {
        line = kEmptyLine;
    }
}

VoiceMessageManager::~VoiceMessageManager()
{
    Reset();
}

// The object list is copied, so the caller keeps its own array and the message owns the copy until
// FreeMessage. When the table is full the message is dropped.
void VoiceMessageManager::Add(OBJ_GameObject* object, std::int32_t id, std::int32_t objectCount,
                              const std::uint32_t* objects, std::int32_t flag)
{
    if (messageCount == VMM_MAX_MESSAGES)
    {
        return;
    }
    VoiceMessage& message = messages[messageCount];
    message = {object, id, VMM_BANK_UNLOADED, nullptr, 0, nullptr, flag};
    if (objectCount > 0 && objects)
    {
        const std::size_t bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(objectCount);
        message.objects = static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes));
        std::memcpy(message.objects, objects, bytes);
        message.objectCount = objectCount;
    }
    ++messageCount;
}

// Fills the gap with the last message, so the order is not kept, and indexes or pointers from Find
// may afterwards mean another message.
void VoiceMessageManager::FreeMessage(int index)
{
    MEM_Free(messages[index].objects);
    messages[index] = messages[--messageCount];
    // The vacated last entry still holds the moved message's list pointer; clearing it leaves one
    // owner.
    std::memset(&messages[messageCount], 0, sizeof messages[messageCount]);
}

void VoiceMessageManager::Remove(OBJ_GameObject* object)
{
    for (int i = 0; i < messageCount;)
    {
        if (messages[i].object == object)
        {
            // The index stays put because the last message has just moved into this place and must
            // be checked too.
            FreeMessage(i);
        }
        else
        {
            ++i;
        }
    }
    for (VoiceLine& line : lines)
    {
        if (line.object == object)
        {
            // The line keeps its place in the ring and loses just its object, so the order of the
            // queue is undisturbed.
            line.object = nullptr;
        }
    }
}

void VoiceMessageManager::Remove(std::int32_t id)
{
    for (int i = 0; i < messageCount; ++i)
    {
        if (messages[i].id == id)
        {
            FreeMessage(i);
            return;
        }
    }
}

VoiceMessage* VoiceMessageManager::Find(std::int32_t id)
{
    for (int i = 0; i < messageCount; ++i)
    {
        if (messages[i].id == id)
        {
            return &messages[i];
        }
    }
    return nullptr;
}

// Proceeds from the unloaded and unloading states, so a bank on its way out can be asked for
// again. The request is committed by SelectBank and not here.
void VoiceMessageManager::LoadBank(std::int32_t id)
{
    VoiceMessage* message = Find(id);
    if (!message || message->bankState == VMM_BANK_NOT_LOADED || message->bankState == VMM_BANK_LOADING ||
        message->bankState == VMM_BANK_LOADED)
    {
        return;
    }
    char name[16];
    BankName(name, sizeof name, id);
    message->bankSet = SND_fn_hLoadBankSetSnd(name, 1);
    message->bankState = VMM_BANK_LOADING;
}

void VoiceMessageManager::UnloadBank(std::int32_t id)
{
    VoiceMessage* message = Find(id);
    if (!message || message->bankState != VMM_BANK_LOADED)
    {
        return;
    }
    char name[16];
    BankName(name, sizeof name, id);
    message->bankSet = SND_fn_hUnLoadBankSetSnd(name, 1);
    message->bankState = VMM_BANK_UNLOADING;
}

// Asks for every other loaded bank to go before asking for this one, then commits all the requests
// together.
void VoiceMessageManager::SelectBank(std::int32_t id)
{
    for (int i = 0; i < messageCount; ++i)
    {
        if (messages[i].id != id && messages[i].bankState == VMM_BANK_LOADED)
        {
            UnloadBank(messages[i].id);
        }
    }
    LoadBank(id);
    SND_fn_vCommitBankSetRequestsSnd();
}

bool VoiceMessageManager::IsReady(std::int32_t id) const
{
    for (int i = 0; i < messageCount; ++i)
    {
        if (messages[i].id == id)
        {
            // A message marked as not loaded waits for no bank, so it counts as ready; LoadBank
            // passes it over for the same reason.
            return messages[i].bankState == VMM_BANK_NOT_LOADED || messages[i].bankState == VMM_BANK_LOADED;
        }
    }
    return false;
}

// Opens an empty ring at 0 or refuses when it is full. One slot stays free, because equal
// positions must mean that nothing waits, so at most VMM_RING - 1 lines fit. The position advances
// at once, so the caller must fill the slot.
VoiceLine* VoiceMessageManager::WriteSlot()
{
    if (writePosition < 0)
    {
        readPosition = playPosition = writePosition = 0;
    }
    else if (Next(writePosition) == readPosition)
    {
        return nullptr;
    }
    VoiceLine* slot = &lines[writePosition];
    writePosition = Next(writePosition);
    return slot;
}

bool VoiceMessageManager::QueueLine(std::uint32_t event, OBJ_GameObject* object, std::int32_t delay)
{
    const std::int64_t now = TIM_Clock.gameTime;
    // The first line waiting in the ring starts after its delay; later ones once the line before ends.
    const bool first = playPosition == writePosition;
    // Whether the line is first had to be settled before this call, which moves writePosition. An
    // empty ring, with both positions at -1, counts as first.
    VoiceLine* slot = WriteSlot();
    if (!slot)
    {
        return false;
    }
    *slot = {event, object, -1, first ? now + delay : now, delay, 0};
    return true;
}

void VoiceMessageManager::QueueTalk(OBJ_GameObject* speaker, OBJ_GameObject*, std::int32_t mode, float duration)
{
    if (mode < 0 || mode > 3)
    {
        return;
    }
    const std::int64_t now = TIM_Clock.gameTime;
    if (VoiceLine* slot = WriteSlot())
    {
        // At most 2000 s, so that the microseconds fit their word; not a number counts as 0.
        const float seconds = duration > 0.0f ? std::min(duration, 2000.0f) : 0.0f;
        // Game time counts in microseconds here, so 1.5 s becomes 1500000. The start time of a
        // talk line is the moment it ends, and its length is also kept as the delay so that Update
        // can count afresh when its turn comes.
        const auto micro = static_cast<std::int32_t>(seconds * 1.0e6f);
        *slot = {kNoEvent, speaker, -1, now + micro, micro, static_cast<std::int32_t>(now / 1000)};
    }
}

void VoiceMessageManager::QueueTalkForObject(OBJ_GameObject* speaker, std::int32_t id, std::int32_t index,
                                             std::int32_t mode, float duration)
{
    const VoiceMessage* message = Find(id);
    // An unknown id, a bank still loading or an index outside the list queues nothing.
    if (message && IsReady(id) && index >= 0 && index < message->objectCount && message->objects)
    {
        QueueTalk(speaker, ADDR32_ToPtrAs<OBJ_GameObject>(message->objects[index]), mode, duration);
    }
}

bool VoiceMessageManager::PlayIfDue(VoiceLine& line, std::int64_t now)
{
    // A talk line has nothing to play.
    if (line.event == kNoEvent || line.handle != -1 || now < line.startTime)
    {
        return false;
    }
    line.handle = SNDG_PlayEvent(line.object, kVoiceChannel, line.event, 0);
    return true;
}

void VoiceMessageManager::Update()
{
    for (int i = 0; i < messageCount; ++i)
    {
        VoiceMessage& message = messages[i];
        // Without a set (unknown, or already where it was asked to be) there is nothing to wait for.
        if (message.bankState == VMM_BANK_LOADING)
        {
            const std::int32_t status = message.bankSet ? SND_fn_eGetBankSetLoadStatusSnd(message.bankSet) : kLoadDone;
            if (status == kLoadDone)
            {
                message.bankState = VMM_BANK_LOADED;
            }
            else if (status == kLoadFailed)
            {
                // Back at unloaded, the bank can be requested again by a later LoadBank.
                message.bankState = VMM_BANK_UNLOADED;
            }
        }
        else if (message.bankState == VMM_BANK_UNLOADING &&
                 (!message.bankSet || SND_fn_eGetBankSetUnLoadStatusSnd(message.bankSet) != kUnloadPending))
        {
            message.bankState = VMM_BANK_UNLOADED;
        }
    }
    if (writePosition < 0)
    {
        return;
    }
    const std::int64_t now = TIM_Clock.gameTime;
    // A pause holds the current line in place, while the bank polling above and the dropping of
    // old lines below go on.
    if (!paused && playPosition != writePosition)
    {
        VoiceLine& line = lines[playPosition];
        // A talk line holds the channel until it is due, then counts as ended.
        const bool talkEnded = line.event == kNoEvent && now >= line.startTime;
        if (line.handle == -1 && !talkEnded)
        {
            PlayIfDue(line, now);
        }
        else if (talkEnded || !SNDG_IsSoundPlaying(line.handle))
        {
            // An ended line keeps its object and start time in the ring; the start time decides
            // below when it is forgotten.
            line.handle = -1;
            line.event = 0;
            playPosition = Next(playPosition);
            if (playPosition != writePosition)
            {
                VoiceLine& next = lines[playPosition];
                // The delay counts from the end of the line before: ending at 10000000 with a
                // delay of 500000 gives a start at 10500000. Without a delay the next line starts
                // in this same update.
                next.startTime = now + next.delay;
                PlayIfDue(next, now);
            }
        }
    }
    // Stops at the play position, so a line that is waiting or playing is not dropped however old
    // its start time is.
    while (readPosition != playPosition && lines[readPosition].startTime < now - VMM_LINE_MEMORY)
    {
        lines[readPosition] = kEmptyLine;
        readPosition = Next(readPosition);
    }
    if (readPosition == writePosition)
    {
        // Nothing is remembered or waiting, so the ring returns to its empty state and the next
        // WriteSlot starts again at 0.
        readPosition = playPosition = writePosition = -1;
    }
}

void VoiceMessageManager::Reset()
{
    while (messageCount > 0)
    {
        FreeMessage(messageCount - 1);
    }
    for (VoiceLine& line : lines)
    {
        line = kEmptyLine;
    }
    readPosition = playPosition = writePosition = -1;
}

void VoiceMessageManager::WindBack(std::int64_t gameTime)
{
    // The rewind stopped the sounds that started after the game time: the current line plays again when due.
    if (writePosition >= 0 && playPosition != writePosition && lines[playPosition].startTime > gameTime)
    {
        // With the handle at -1 Update treats the line as not yet started, and its unchanged start
        // time decides when it plays. Lines already ended are not revived.
        lines[playPosition].handle = -1;
    }
}

VoiceMessageManager* SNDG_GetVoiceMessages()
{
    return g_manager;
}

VoiceMessageManager* SNDG_CreateVoiceMessages()
{
    // An earlier manager is freed first, so pointers to it end here. If the allocation fails, both
    // the result and the stored manager are null.
    SNDG_FreeVoiceMessages();
    g_manager = new (std::nothrow) VoiceMessageManager;
    return g_manager;
}

void SNDG_FreeVoiceMessages()
{
    delete g_manager;
    g_manager = nullptr;
}
