// The voice-message manager: the sound banks of voice messages ("VM_%05d"), loaded one message at a time,
// and a ring of queued voice lines played in order on the voice channel.
#pragma once

#include <atomic>
#include <cstdint>

struct OBJ_GameObject;

// Bank states of a voice message.
inline constexpr int VMM_BANK_NOT_LOADED = 0;
inline constexpr int VMM_BANK_UNLOADED = 1;
inline constexpr int VMM_BANK_LOADING = 2;
inline constexpr int VMM_BANK_UNLOADING = 3;
inline constexpr int VMM_BANK_LOADED = 4;

inline constexpr int VMM_MAX_MESSAGES = 19;
inline constexpr int VMM_RING = 10;
// Lines that started longer ago than this leave the ring.
inline constexpr std::int64_t VMM_LINE_MEMORY = 10500000;

struct SndBankSet;

struct VoiceMessage
{
    OBJ_GameObject* object;
    std::int32_t id;
    std::int32_t bankState;
    SndBankSet* bankSet; // null when the library knew no set to wait for
    std::int32_t objectCount;
    // A copy the manager owns, of 32-bit words: the address words of objects for a message a script adds,
    // sound event handles (or editor ids) for one a voice-message modifier files.
    std::uint32_t* objects;
    std::int32_t flag;
};

struct VoiceLine
{
    std::uint32_t event;
    OBJ_GameObject* object;
    std::int32_t handle;    // -1 until played
    std::int64_t startTime; // game microseconds
    std::int32_t delay;     // microseconds after the previous line ends; a talk line's duration
    std::int32_t word;      // a talk line: the game time it was queued, in milliseconds
};

class VoiceMessageManager
{
public:
    VoiceMessageManager();
    virtual ~VoiceMessageManager();

    // A 20th message is ignored.
    virtual void Add(OBJ_GameObject* object, std::int32_t id, std::int32_t objectCount, const std::uint32_t* objects,
                     std::int32_t flag);
    // Drops the messages of the object and its queued lines.
    virtual void Remove(OBJ_GameObject* object);
    // Drops the message with the id.
    virtual void Remove(std::int32_t id);
    virtual void LoadBank(std::int32_t id);
    virtual void UnloadBank(std::int32_t id);
    virtual void SelectBank(std::int32_t id);
    virtual bool IsReady(std::int32_t id) const;
    // Queues a line to play the delay after the line before it ends; false when the ring is full.
    virtual bool QueueLine(std::uint32_t event, OBJ_GameObject* object, std::int32_t delay);
    // Queues a talk line of the speaker for that many seconds: a line without a sound event, which holds
    // the voice channel until it is due (now + duration) and is then passed over. Modes 0 to 3 queue it
    // at the write position; other modes, or a full ring, queue nothing. The listener has no place in a
    // line.
    virtual void QueueTalk(OBJ_GameObject* speaker, OBJ_GameObject* listener, std::int32_t mode, float duration);
    // QueueTalk toward the object at the index of the message's array, for a ready message (state 0 or 4)
    // whose array has that index.
    virtual void QueueTalkForObject(OBJ_GameObject* speaker, std::int32_t id, std::int32_t index, std::int32_t mode,
                                    float duration);
    virtual void Update();
    virtual void Reset();
    // After a rewind: the current line, when it started after the game time, plays again once due.
    virtual void WindBack(std::int64_t gameTime);

    // Set while sound is paused for voice messages; the loading-screen thread pauses and resumes too.
    std::atomic<bool> paused{false};
    VoiceMessage messages[VMM_MAX_MESSAGES];
    int messageCount = 0;
    VoiceLine lines[VMM_RING];
    int readPosition = -1;
    int playPosition = -1;
    int writePosition = -1; // one past the last queued line; -1 when the ring is empty

private:
    VoiceMessage* Find(std::int32_t id);
    // The slot at the write position, the position moved past it; null when the ring is full.
    VoiceLine* WriteSlot();
    void FreeMessage(int index);
    bool PlayIfDue(VoiceLine& line, std::int64_t now);
};

// The engine's manager, made by the sound start; null while sound is off or when it could not be made.
VoiceMessageManager* SNDG_GetVoiceMessages();
VoiceMessageManager* SNDG_CreateVoiceMessages();
void SNDG_FreeVoiceMessages();
