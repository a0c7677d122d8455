/*
 * Keeps the listeners in one global doubly linked list, in order of creation. Creating allocates
 * and appends an entry, while updating and removing first check by address that the entry is
 * listed and otherwise do nothing. The list takes no lock, so calls that change it must not
 * overlap.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <new>

namespace
{
struct MicrophoneList
{
    SndMicrophone* head = nullptr;
    SndMicrophone* tail = nullptr;
    std::int32_t listCount = 0;
    // What the conversion tests; kept apart from the list's own count.
    std::int32_t count = 0;
};

MicrophoneList g_microphones;

void Assign(SndMicrophone* microphone, const SndMicrophoneData& data)
{
    microphone->at.position = data.position;
    microphone->velocity = data.velocity;
    microphone->front = data.front;
    microphone->top = data.top;
}

// Compares addresses only and never reads through the argument, so null gives false.
bool InList(const SndMicrophone* microphone)
{
    for (const SndMicrophone* m = g_microphones.head; m; m = m->next)
    {
        if (m == microphone)
        {
            return true;
        }
    }
    return false;
}
}

SndMicrophone* SND_CreateMicrophone(const SndMicrophoneData* data)
{
    // The empty braces leave next null, as the new tail needs.
    auto* microphone = new (SND_fn_pvMallocSnd(sizeof(SndMicrophone))) SndMicrophone{};
    if (data)
    {
        Assign(microphone, *data);
    }
    microphone->unset = data ? 0 : 1;
    microphone->prev = g_microphones.tail;
    microphone->owner = &g_microphones;
    (g_microphones.tail ? g_microphones.tail->next : g_microphones.head) = microphone;
    g_microphones.tail = microphone;
    ++g_microphones.listCount;
    ++g_microphones.count;
    return microphone;
}

void SND_UpdateMicrophone(SndMicrophone* microphone, const SndMicrophoneData& data)
{
    if (!InList(microphone))
    {
        return;
    }
    // The first update is what turns a microphone created without data into a set one.
    microphone->unset = 0;
    Assign(microphone, data);
}

// Unlinks before freeing. At either end of the list, head or tail moves to the neighbour, or to
// null when the list empties. The caller's pointer is dead afterwards.
void SND_RemoveMicrophone(SndMicrophone* microphone)
{
    if (!InList(microphone))
    {
        return;
    }
    (microphone->prev ? microphone->prev->next : g_microphones.head) = microphone->next;
    (microphone->next ? microphone->next->prev : g_microphones.tail) = microphone->prev;
    --g_microphones.listCount;
    --g_microphones.count;
    SND_fn_vFreeSnd(microphone);
}

void SND_ResetMicrophones()
{
    g_microphones = {};
}

SndMicrophone* SND_FirstMicrophone()
{
    return g_microphones.head;
}

std::int32_t SND_MicrophoneCount()
{
    return g_microphones.count;
}
