#include "platform/d3d9_lock.h"

#include "platform/d3d9_device.h"
#include "platform/d3d9_resources.h"

PLAT_D3DLockRef PLAT_D3D_LockOf(IDirect3DDevice9* device)
{
    // The headless device is the only device there is; the gl backend rasterises behind it.
    return device ? static_cast<HeadlessDevice*>(device)->SharedState() : nullptr;
}

PLAT_D3DDeviceLock::PLAT_D3DDeviceLock(IDirect3DDevice9* device) : PLAT_D3DDeviceLock(PLAT_D3D_LockOf(device)) {}

PLAT_D3DDeviceLock::PLAT_D3DDeviceLock(PLAT_D3DLockRef lock) : shared_(std::move(lock))
{
    if (shared_)
    {
        shared_->lock.lock();
    }
}

PLAT_D3DDeviceLock::~PLAT_D3DDeviceLock()
{
    if (shared_)
    {
        shared_->lock.unlock();
    }
}
