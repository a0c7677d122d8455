/*
 * Keeps pending calls in a doubly linked list, appended at the tail and run from the head, so they
 * run in the order they were queued. Running and clearing both take nodes through the same locked
 * pop, while a purge unlinks the matching nodes wherever they stand. Nodes are allocated and freed
 * outside the lock.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/snddeferred.h"

#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "platform/sectionlock.h"

#include <new>

SndDeferredQueue::SndDeferredQueue()
{
    InitializeCriticalSection(&lock_);
}

SndDeferredQueue::~SndDeferredQueue()
{
    Clear();
    DeleteCriticalSection(&lock_);
}

void SndDeferredQueue::Clear()
{
    while (SndDeferredCall* call = PopHead())
    {
        SND_fn_vFreeSnd(call);
    }
}

void SndDeferredQueue::Queue(SndDeferredFunction function, void* user)
{
    auto* call = new (SND_fn_pvMallocSnd(sizeof(SndDeferredCall))) SndDeferredCall{nullptr, nullptr, function, user};
    CriticalSectionLock locked(&lock_);
    call->prev = tail_;
    (tail_ ? tail_->next : head_) = call;
    tail_ = call;
    ++count_;
}

void SndDeferredQueue::Purge(void* user)
{
    SndDeferredCall* purged = nullptr;
    {
        CriticalSectionLock locked(&lock_);
        SndDeferredCall* call = head_;
        while (call)
        {
            SndDeferredCall* next = call->next;
            if (call->user == user)
            {
                (call->prev ? call->prev->next : head_) = call->next;
                (call->next ? call->next->prev : tail_) = call->prev;
                --count_;
                // The unlinked node's next field is reused to chain it for freeing after the lock
                // is released, which is why next was read first.
                call->next = purged;
                purged = call;
            }
            call = next;
        }
    }
    while (purged)
    {
        SndDeferredCall* next = purged->next;
        SND_fn_vFreeSnd(purged);
        purged = next;
    }
}

SndDeferredCall* SndDeferredQueue::PopHead()
{
    CriticalSectionLock locked(&lock_);
    SndDeferredCall* call = head_;
    if (call)
    {
        head_ = call->next;
        (head_ ? head_->prev : tail_) = nullptr;
        --count_;
    }
    return call;
}

void SndDeferredQueue::RunAll()
{
    while (SndDeferredCall* call = PopHead())
    {
        const SndDeferredFunction function = call->function;
        void* user = call->user;
        // Function and user are copied out first, because the node is gone before the call runs;
        // the call may itself queue or purge.
        SND_fn_vFreeSnd(call);
        function(user);
    }
}

std::int32_t SndDeferredQueue::Count()
{
    CriticalSectionLock locked(&lock_);
    return count_;
}
