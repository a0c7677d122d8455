// The loader lock: one re-entrant lock over the request ring, the position and address maps and every
// resolve. The streaming loader thread gives it up at every level before it hands the frame to the main
// thread and takes it back at the same depth when resumed, so the main thread may remove objects and look
// up addresses meanwhile. A yield hook that keeps the lock makes any other thread that asks for it wait
// for ever, which debug builds report by an assertion instead.
#pragma once

void LOA_EnterLock();
void LOA_LeaveLock();
// True when the calling thread holds the lock.
bool LOA_HoldsLock();
// Marks the stretch during which the holding thread is inside a yield point.
void LOA_SetHolderYielding(bool yielding);
// Leaves the lock at every level the calling thread holds; returns that depth (0 when it holds none).
// While a depth above 0 is given up, a load is parked half done.
int LOA_ReleaseLockForYield();
// Takes the lock again to the depth given up.
void LOA_RetakeLockAfterYield(int depth);
// True while a thread is parked in the middle of a load (it gave the lock up at a yield point).
bool LOA_LoadParked();

class LOA_LockGuard
{
public:
    LOA_LockGuard() { LOA_EnterLock(); }
    ~LOA_LockGuard() { LOA_LeaveLock(); }
    LOA_LockGuard(const LOA_LockGuard&) = delete;
    LOA_LockGuard& operator=(const LOA_LockGuard&) = delete;
};
