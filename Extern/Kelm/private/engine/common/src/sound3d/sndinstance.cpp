/*
 * Keeps the listed instances in a doubly linked list with a running count, and creates, links,
 * finds and frees them. An instance starts outside the list: SND_NewInstance fills it, then either
 * SND_InsertInstance lists it or a parent holds it as its child. SND_FreeInstance serves both
 * cases and unlinks only what is marked as listed. The list, its count and the handle counter are
 * shared state that takes no lock here, so calls must not overlap.
 */
#include "Extern/Kelm/private/engine/common/src/sound3d/sndinstance.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <cstring>

namespace
{
struct Instances
{
    SndInstance* head;
    SndInstance* tail;
    std::int32_t count;
    std::int32_t nextHandle = 1;
};

Instances g_instances{};

// Without a neighbour on one side, the list's head or tail moves instead. Only for a listed
// instance, since the count goes down regardless.
void Unlink(SndInstance* instance)
{
    (instance->previous != nullptr ? instance->previous->next : g_instances.head) = instance->next;
    (instance->next != nullptr ? instance->next->previous : g_instances.tail) = instance->previous;
    instance->next = instance->previous = nullptr;
    instance->listed = 0;
    --g_instances.count;
}

bool SameOwner(const SndInstance* a, SndObject object, std::int32_t type)
{
    return a->object == object && a->type == type;
}

void DestroyFade(SndFade& fade)
{
    SND_fn_vDestroyTimer(fade.timer);
    fade.timer = SND_C_NO_TIMER;
}
} // namespace

// After -2 the counter goes back to 1, which skips -1 and 0.
std::int32_t SND_NextHandle()
{
    const std::int32_t handle = g_instances.nextHandle;
    g_instances.nextHandle = handle == -2 ? 1 : handle + 1;
    return handle;
}

void SND_SetNextHandle(std::int32_t handle)
{
    g_instances.nextHandle = handle == 0 || handle == -1 ? 1 : handle;
}

SndInstance* SND_NewInstance(std::int32_t kind, const SndEvent* event, std::int32_t part, SndObject object,
                             std::int32_t type)
{
    auto* instance = static_cast<SndInstance*>(SND_TryAllocSnd(sizeof(SndInstance)));
    if (instance == nullptr)
    {
        SND_fn_vDisplayError(10, "Problem while Allocating memory.");
        return nullptr;
    }
    // Zero is the idle state of most fields; the ones whose idle value differs, such as the timers
    // and the request, are set below. SND_FreeInstance compares the request with that value to
    // know that there is nothing to stop.
    std::memset(static_cast<void*>(instance), 0, sizeof *instance);
    instance->alive = 1;
    instance->event = event;
    instance->part = part;
    instance->object = object;
    instance->type = type;
    instance->handle = SND_NextHandle();
    instance->kind = kind;
    instance->chain = -1;
    instance->request = SND_C_INVALID_PLAY_HANDLE;
    instance->pitch = SND_C_ONE;
    instance->startFade.timer = SND_C_NO_TIMER;
    instance->stopFade.timer = SND_C_NO_TIMER;
    instance->resumeFade.timer = SND_C_NO_TIMER;
    instance->synthIndex = -1;
    return instance;
}

bool SND_InsertInstance(SndInstance* instance)
{
    // A full list refuses before anything is linked, so the instance still belongs to the caller.
    if (g_instances.count >= SND_kInstanceLimit)
    {
        SND_fn_vDisplayErrorEx(21, "Too many sound instances.", 3);
        return false;
    }
    // The new one goes right behind the first of its owner: with A1 B1 listed, A2 gives A1 A2 B1,
    // and then A3 gives A1 A3 A2 B1. Without a match it goes to the tail, and in an empty list it
    // becomes both head and tail.
    SndInstance* after = g_instances.head;
    while (after != nullptr && !SameOwner(after, instance->object, instance->type))
    {
        after = after->next;
    }
    after = after != nullptr ? after : g_instances.tail;
    instance->previous = after;
    instance->next = after != nullptr ? after->next : nullptr;
    (after != nullptr ? after->next : g_instances.head) = instance;
    (instance->next != nullptr ? instance->next->previous : g_instances.tail) = instance;
    instance->listed = 1;
    ++g_instances.count;
    return true;
}

void SND_FreeInstance(SndInstance* instance)
{
    if (instance == nullptr)
    {
        return;
    }
    // The recursion down the chain ends at a null child.
    SND_FreeInstance(instance->child);
    DestroyFade(instance->startFade);
    DestroyFade(instance->stopFade);
    DestroyFade(instance->resumeFade);
    if (instance->request != SND_C_INVALID_PLAY_HANDLE)
    {
        SND_fn_vStopSnd(instance->request);
    }
    SND_fn_vFreeSnd(instance->waited);
    if (instance->listed)
    {
        Unlink(instance);
        if (instance->faderRelease)
        {
            // The instance is already unlinked here; still listed, it would match itself and the
            // fader would never be removed.
            bool others = false;
            for (const SndInstance* other = g_instances.head; other != nullptr && !others; other = other->next)
            {
                others = SameOwner(other, instance->object, instance->type);
            }
            if (!others)
            {
                SND_RemoveObjectFader(instance->object, instance->type);
            }
        }
    }
    SND_fn_vFreeSnd(instance);
}

SndInstance* SND_FirstInstance()
{
    return g_instances.head;
}

std::int32_t SND_InstanceCount()
{
    return g_instances.count;
}

SndInstance* SND_FindInstance(std::int32_t handle)
{
    for (SndInstance* instance = g_instances.head; instance != nullptr; instance = instance->next)
    {
        if (instance->handle == handle)
        {
            return instance;
        }
    }
    return nullptr;
}

void SND_FreeAllInstances()
{
    // Ends because freeing a listed head unlinks it, which moves the head on.
    while (g_instances.head != nullptr)
    {
        SND_FreeInstance(g_instances.head);
    }
}

void SND_SetFaderRelease(SndObject object, std::int32_t type, std::int32_t release)
{
    for (SndInstance* instance = g_instances.head; instance != nullptr; instance = instance->next)
    {
        if (SameOwner(instance, object, type))
        {
            instance->faderRelease = release;
        }
    }
}

SndInstance* SND_InnermostInstance(SndInstance* instance)
{
    // A switch or StopNGo without a child ends the walk with null.
    while (instance != nullptr && instance->kind != SND_kInstanceResource)
    {
        instance = instance->child;
    }
    return instance;
}
