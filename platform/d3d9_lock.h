// Holds a device's own lock across a sequence of calls, so that no call of another thread falls between
// them: the loading screen draws from a thread of its own while the main thread loads a world through the
// same device. Every call of the device takes this lock, and it is recursive, so the holder calls the
// device as usual. A null device holds nothing.
#pragma once

#include <memory>

class IDirect3DDevice9;
struct PLAT_D3DShared;

// The device's lock apart from the device: it lasts as long as it is kept, even after the device goes.
using PLAT_D3DLockRef = std::shared_ptr<PLAT_D3DShared>;
PLAT_D3DLockRef PLAT_D3D_LockOf(IDirect3DDevice9* device);

class PLAT_D3DDeviceLock
{
public:
    explicit PLAT_D3DDeviceLock(IDirect3DDevice9* device);
    explicit PLAT_D3DDeviceLock(PLAT_D3DLockRef lock);
    ~PLAT_D3DDeviceLock();
    PLAT_D3DDeviceLock(const PLAT_D3DDeviceLock&) = delete;
    PLAT_D3DDeviceLock& operator=(const PLAT_D3DDeviceLock&) = delete;

private:
    PLAT_D3DLockRef shared_;
};
