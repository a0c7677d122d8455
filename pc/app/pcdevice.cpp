/*
 * Carries the DirectInput steps that the input devices share, from creation to the end of an
 * update. A derived class calls Open first, since buffering, acquiring and polling need the device
 * it creates, then sets its properties and ends with Activate. In an update it polls, reads its
 * state and closes with FinishUpdate.
 */
#include "pc/app/pcdevice.h"

#include "pc/app/inputmanager.h"
#include "pc/app/log.h"

PCDevice::PCDevice(InputManagerPC& manager, IDirectInput8A* directInput)
    : m_manager(manager), m_directInput(directInput)
{
}

PCDevice::~PCDevice()
{
    if (m_device)
    {
        m_device->Unacquire();
        m_device->Release();
    }
}

void PCDevice::LogFailure(const char* who, const char* call, HRESULT result)
{
    APP_DebugPrintf("[Error] %s - %s() failed [%u]\n", who, call, static_cast<unsigned int>(result));
}

bool PCDevice::Open(const char* who, HWND window, REFGUID instance, const DIDATAFORMAT& format)
{
    HRESULT result = m_directInput->CreateDevice(instance, &m_device, nullptr);
    if (FAILED(result) || !m_device)
    {
        LogFailure(who, "CreateDevice", result);
        return false;
    }
    result = m_device->SetDataFormat(&format);
    if (FAILED(result))
    {
        LogFailure(who, "SetDataFormat", result);
        // The device stays in m_device after this failure, and the destructor releases it.
        return false;
    }
    result = m_device->SetCooperativeLevel(window, DISCL_FOREGROUND | DISCL_EXCLUSIVE);
    if (FAILED(result))
    {
        LogFailure(who, "SetCooperativeLevel", result);
        return false;
    }
    return true;
}

bool PCDevice::SetBufferSize(const char* who)
{
    DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, PCDEVICE_BUFFER_SIZE};
    const HRESULT result = m_device->SetProperty(DIPROP_BUFFERSIZE, &property.diph);
    if (FAILED(result))
    {
        LogFailure(who, "SetProperty", result);
        return false;
    }
    return true;
}

void PCDevice::Activate()
{
    m_device->Acquire();
    Reset(false);
}

bool PCDevice::Poll(bool* reacquired)
{
    *reacquired = false;
    HRESULT result = m_device->Poll();
    if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED)
    {
        // Acquire's result replaces Poll's, so a regained device can be read in the same update.
        result = m_device->Acquire();
        *reacquired = SUCCEEDED(result);
    }
    if (FAILED(result))
    {
        Reset(false);
        return false;
    }
    return true;
}

DWORD PCDevice::ReadEvents(DIDEVICEOBJECTDATA* events)
{
    // Goes in as the capacity and comes back as the number read, so the caller's array needs room
    // for 256 entries.
    DWORD count = PCDEVICE_BUFFER_SIZE;
    if (FAILED(m_device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0)))
    {
        return 0;
    }
    return count;
}

void PCDevice::FinishUpdate(bool changed, BYTE deviceKind)
{
    if (!m_justReset && changed)
    {
        m_manager.SetLastDeviceUsed(deviceKind);
    }
    // Only the first comparison after a reset is skipped, as it sets the device's state against a
    // cleared one.
    m_justReset = false;
}
