// Objects a thread can wait on (events, semaphores, mutexes, threads). Their states are read and changed
// under one process-wide lock, and a change wakes every waiter, so a single wait can watch objects of
// different kinds at once (wait for any or for all). Mutexes and events count their waiters, so that their
// changes while nobody waits on them (the common case of a mutex released) wake nobody.
#pragma once

#include "platform/handle.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

// The threads waiting on one object's state, kept where the state lives (every handle of it shares it);
// read and changed under the wait lock.
struct WaitCount
{
    std::uint32_t waiters = 0;
};

struct Waitable : KernelObject
{
    // Both are called with the wait lock held.
    // Signalled for the calling thread (a mutex is signalled for the thread that owns it).
    virtual bool IsSignalled() const = 0;
    // Takes a signalled object (clears an auto-reset event, counts a semaphore down, owns a mutex).
    // Returns WAIT_OBJECT_0, WAIT_ABANDONED for a mutex whose owner thread ended, or WAIT_TIMEOUT when
    // another process took it first.
    virtual DWORD Acquire() = 0;
    // True when other processes can change the state: waiters then look again every millisecond.
    virtual bool IsShared() const { return false; }
    // The object's count of waiters; null for objects whose every change wakes every waiter.
    virtual WaitCount* Waiters() { return nullptr; }
};

struct WaitState
{
    std::mutex lock;
    std::condition_variable changed;
};

WaitState& PLAT_WaitState();

// Wakes every waiter; call after a state change, with or without the lock held.
void PLAT_NotifyStateChanged();
// The same after a change of an object that counts its waiters, with the lock held: only when one waits.
void PLAT_NotifyStateChanged(const WaitCount& count);
