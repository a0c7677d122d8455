// The loader lock: one re-entrant lock over the request ring, the position and address maps and every
// resolve. The streaming loader thread may hold it across a yield point; another thread that then asks
// for it would wait for ever, which debug builds report by an assertion instead.
#pragma once

void LOA_EnterLock();
void LOA_LeaveLock();
// True when the calling thread holds the lock.
bool LOA_HoldsLock();
// Marks the stretch during which the holding thread is suspended at a yield point.
void LOA_SetHolderYielding(bool yielding);

class LOA_LockGuard
{
public:
    LOA_LockGuard() { LOA_EnterLock(); }
    ~LOA_LockGuard() { LOA_LeaveLock(); }
    LOA_LockGuard(const LOA_LockGuard&) = delete;
    LOA_LockGuard& operator=(const LOA_LockGuard&) = delete;
};
