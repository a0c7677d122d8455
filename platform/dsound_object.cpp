/*
 * Creates the device object and its primary buffer, and keeps the 3-D and EAX listener settings in
 * the object's ObjectState. Both creation functions share one path of checks ending in
 * SoundObject::Create, which adds a device user before the object is made. CreateSoundBuffer then
 * makes a primary buffer or passes the description to SecondaryBuffer::Create. Listener changes go
 * under the device lock, either into the live values or into a pending copy that
 * CommitDeferredLocked later applies together with the pending settings of the buffers. A primary
 * buffer holds a reference on its object, so the object outlives it.
 */
#include "platform/dsound_impl.h"
#include "platform/eax.h"
#include "platform/sound_refusals.h"

#include <cmath>
#include <cstring>

namespace
{
// The EAX 3 runtime's environment after it opens: the "generic" room.
constexpr EAXLISTENERPROPERTIES kGenericEnvironment{0,    7.5f,  1.0f,   -1000,     -100,    0,      1.49f,     0.83f,
                                                    1.0f, -2602, 0.007f, {0, 0, 0}, 200,     0.011f, {0, 0, 0}, 0.25f,
                                                    0.0f, 0.25f, 0.0f,   -5.0f,     5000.0f, 250.0f, 0.0f,      0x3F};

// False for NaN as well as for both infinities.
bool Finite(float value)
{
    return std::isfinite(value);
}

bool Finite(const D3DVECTOR& v)
{
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

// The primary buffer: sets the output format and gives the object's 3-D listener.
class PrimaryBuffer final : public IDirectSoundBuffer, public IDirectSound3DListener
{
public:
    // The reference taken here is given back in Release, after the buffer is deleted.
    explicit PrimaryBuffer(SoundObject& owner, DWORD flags) : m_owner(owner), m_flags(flags) { m_owner.AddRef(); }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
        {
            return PLAT_SoundRefuse("QueryInterface", E_POINTER);
        }
        *object = nullptr;
        // Both bases derive from IUnknown, so the cast has to name one. IUnknown always yields the
        // IDirectSoundBuffer side, because COM clients compare IUnknown pointers to tell whether
        // two interfaces belong to one object.
        if (iid == IID_IUnknown || iid == IID_IDirectSoundBuffer)
        {
            *object = static_cast<IDirectSoundBuffer*>(this);
        }
        else if ((iid == IID_IDirectSound3DListener || iid == IID_IDirectSound3DListener8) &&
                 (m_flags & DSBCAPS_CTRL3D) != 0)
        {
            *object = static_cast<IDirectSound3DListener*>(this);
        }
        else
        {
            return PLAT_SoundRefuse("QueryInterface", E_NOINTERFACE);
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
        {
            // The owner is copied out first because m_owner is gone once the buffer is deleted.
            // Its release comes last, as it may delete the sound object too.
            SoundObject& owner = m_owner;
            delete this;
            owner.Release();
        }
        return left;
    }

    HRESULT GetCaps(LPDSBCAPS caps) override
    {
        if (!caps || caps->dwSize != sizeof(DSBCAPS))
        {
            return PLAT_SoundRefuse("GetCaps", DSERR_INVALIDPARAM);
        }
        *caps = DSBCAPS{sizeof(DSBCAPS), m_flags | DSBCAPS_LOCSOFTWARE, 0, 0, 0};
        return DS_OK;
    }
    HRESULT GetCurrentPosition(LPDWORD, LPDWORD) override { return Refused("GetCurrentPosition"); }
    HRESULT GetStatus(LPDWORD status) override
    {
        if (!status)
        {
            return PLAT_SoundRefuse("GetStatus", DSERR_INVALIDPARAM);
        }
        *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING; // the output always runs
        return DS_OK;
    }
    HRESULT Lock(DWORD, DWORD, LPVOID*, LPDWORD, LPVOID*, LPDWORD, DWORD) override { return Refused("Lock"); }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
    HRESULT SetCurrentPosition(DWORD) override { return Refused("SetCurrentPosition"); }
    HRESULT SetFormat(LPCWAVEFORMATEX format) override
    {
        if (!format)
        {
            return PLAT_SoundRefuse("SetFormat", DSERR_INVALIDPARAM);
        }
        // The derived fields must agree with the basic ones. For 16-bit stereo at 44100 Hz the
        // block align must be 2 * 2 = 4 and the byte rate 44100 * 4 = 176400; any other value
        // gives DSERR_BADFORMAT.
        const bool valid = format->wFormatTag == WAVE_FORMAT_PCM && format->wBitsPerSample == 16 &&
                           (format->nChannels == 1 || format->nChannels == 2) && format->nSamplesPerSec >= 8000 &&
                           format->nSamplesPerSec <= 192000 && format->nBlockAlign == format->nChannels * 2 &&
                           format->nAvgBytesPerSec == format->nSamplesPerSec * format->nBlockAlign;
        if (!valid)
        {
            return PLAT_SoundRefuse("SetFormat", DSERR_BADFORMAT);
        }
        SoundDevice& device = m_owner.Device();
        // The format belongs to the device, not to this buffer, so it is changed under the device
        // lock.
        const auto hold = device.Enter();
        device.SetFormat(OutputFormat{format->nSamplesPerSec, format->nChannels});
        return DS_OK;
    }
    HRESULT SetVolume(LONG) override { return Refused("SetVolume"); }
    HRESULT SetPan(LONG) override { return Refused("SetPan"); }
    HRESULT SetFrequency(DWORD) override { return Refused("SetFrequency"); }
    HRESULT Stop() override { return DS_OK; }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return Refused("Unlock"); }
    HRESULT Restore() override { return DS_OK; }

    // Replaces the whole listener. The new values are built and checked in a local copy, so a
    // refused call leaves both the live and the pending listener as they were.
    HRESULT SetAllParameters(LPCDS3DLISTENER p, DWORD apply) override
    {
        if (!p || p->dwSize != sizeof(DS3DLISTENER) || apply > DS3D_DEFERRED)
        {
            return PLAT_SoundRefuse("SetAllParameters", DSERR_INVALIDPARAM);
        }
        Listener3D next;
        next.position = p->vPosition;
        next.velocity = p->vVelocity;
        next.front = p->vOrientFront;
        next.top = p->vOrientTop;
        next.distanceFactor = p->flDistanceFactor;
        next.rolloffFactor = p->flRolloffFactor;
        next.dopplerFactor = p->flDopplerFactor;
        // The orientation vectors are passed by address, so what gets stored is what
        // SND3D_Orthonormalise leaves in them. The rolloff and Doppler factors need no Finite
        // test: NaN fails every comparison and the limits shut out infinity. The distance factor
        // has no upper limit and so needs one.
        const bool valid = Finite(next.position) && Finite(next.velocity) &&
                           SND3D_Orthonormalise(&next.front, &next.top) && Finite(next.distanceFactor) &&
                           next.distanceFactor > 0.0f && next.rolloffFactor >= DS3D_MINROLLOFFFACTOR &&
                           next.rolloffFactor <= DS3D_MAXROLLOFFFACTOR && next.dopplerFactor >= DS3D_MINDOPPLERFACTOR &&
                           next.dopplerFactor <= DS3D_MAXDOPPLERFACTOR;
        if (!valid)
        {
            return PLAT_SoundRefuse("SetAllParameters", DSERR_INVALIDPARAM);
        }
        const auto hold = m_owner.Device().Enter();
        ObjectState& state = m_owner.State();
        if (apply == DS3D_IMMEDIATE)
        {
            state.listener = next;
            // An immediate full set overrides whatever was pending, so a later commit can't bring
            // back older listener values.
            state.deferred &= ~(kDeferListener | kDeferDoppler);
        }
        else
        {
            state.deferredListener = next;
            // The pending listener already carries its own Doppler factor, so an earlier
            // Doppler-only change is dropped in its favour.
            state.deferred = (state.deferred & ~kDeferDoppler) | kDeferListener;
        }
        return DS_OK;
    }

    HRESULT SetDopplerFactor(float factor, DWORD apply) override
    {
        // Written as a negated range so that NaN, for which both comparisons are false, is
        // refused.
        if (!(factor >= DS3D_MINDOPPLERFACTOR && factor <= DS3D_MAXDOPPLERFACTOR) || apply > DS3D_DEFERRED)
        {
            return PLAT_SoundRefuse("SetDopplerFactor", DSERR_INVALIDPARAM);
        }
        const auto hold = m_owner.Device().Enter();
        ObjectState& state = m_owner.State();
        if (apply == DS3D_IMMEDIATE)
        {
            state.listener.dopplerFactor = factor;
            // The pending copy gets the factor too. Otherwise a commit of an earlier deferred
            // change would put the old factor back over this newer one.
            state.deferredListener.dopplerFactor = factor;
        }
        else
        {
            // With no full listener pending, the copy may be stale, so it is refreshed from the
            // live one. With one pending, its other fields must survive and only the factor is
            // replaced.
            if ((state.deferred & kDeferListener) == 0)
            {
                state.deferredListener = state.listener;
            }
            state.deferredListener.dopplerFactor = factor;
            state.deferred |= kDeferDoppler;
        }
        return DS_OK;
    }

    HRESULT CommitDeferredSettings() override
    {
        // CommitDeferredLocked doesn't lock by itself, so the device lock is taken here and held
        // for the whole commit.
        const auto hold = m_owner.Device().Enter();
        m_owner.CommitDeferredLocked();
        return DS_OK;
    }

private:
    ~PrimaryBuffer() = default;
    // Shared answer for the calls a primary buffer doesn't support: DSERR_INVALIDCALL under the
    // name of the call.
    static HRESULT Refused(const char* call) { return PLAT_SoundRefuse(call, DSERR_INVALIDCALL); }

    // Starts at one, the reference that belongs to whoever asked for the buffer.
    std::atomic<ULONG> m_references{1};
    SoundObject& m_owner;
    // Creation flags; they decide whether the listener interface is handed out and are reported
    // back by GetCaps.
    DWORD m_flags;
};

HRESULT CreateObject(bool eax, LPCGUID device, LPDIRECTSOUND8* object, LPUNKNOWN outer)
{
    if (!object)
    {
        return PLAT_SoundRefuse("DirectSoundCreate8", DSERR_INVALIDPARAM);
    }
    *object = nullptr;
    if (outer)
    {
        return PLAT_SoundRefuse("DirectSoundCreate8", DSERR_NOAGGREGATION);
    }
    // Only the default device can be opened, named by a null pointer or by GUID_NULL.
    if (device && *device != GUID_NULL)
    {
        return PLAT_SoundRefuse("DirectSoundCreate8", DSERR_NODRIVER);
    }
    SoundTestSettings& settings = PLAT_SoundTestSettings();
    // Tested before the failure count below, so a call refused for the lack of the EAX runtime
    // doesn't use up one of the forced failures.
    if (eax && !settings.eaxRuntime.load())
    {
        return PLAT_SoundRefuse("EAXDirectSoundCreate8", DSERR_UNSUPPORTED);
    }
    int failures = settings.failCreateCount.load();
    // Takes one forced failure without ever going below zero, even with several threads creating
    // objects. A failed exchange reloads the count and tries again; a successful one leaves the
    // old, positive value in failures. With a count of 2, two calls are refused and the third goes
    // on.
    while (failures > 0 && !settings.failCreateCount.compare_exchange_weak(failures, failures - 1))
    {
    }
    if (failures > 0)
    {
        return PLAT_SoundRefuse("DirectSoundCreate8", settings.failCreateResult.load());
    }
    const HRESULT result = SoundObject::Create(eax, object);
    return FAILED(result) ? PLAT_SoundRefuse("DirectSoundCreate8", result) : result;
}
} // namespace

HRESULT SoundObject::Create(bool eax, LPDIRECTSOUND8* out)
{
    SoundDevice* device = nullptr;
    const HRESULT result = SoundDevice::AddUser(&device);
    if (FAILED(result))
    {
        return result;
    }
    *out = new SoundObject(device, eax);
    return DS_OK;
}

// The state is filled in before AddObject makes it known to the device, so these writes need no
// lock.
SoundObject::SoundObject(SoundDevice* device, bool eax) : m_device(device)
{
    m_state.eax = eax;
    m_state.eaxListener = kGenericEnvironment;
    // Marks the starting environment as new, just as SetListenerProperty does for each later one.
    m_state.reverbChanged = true;
    const auto hold = m_device->Enter();
    m_device->AddObject(&m_state);
}

SoundObject::~SoundObject()
{
    {
        // The inner scope gives up the device lock before RemoveUser is called. The state must be
        // taken off the device's list here, since it dies with this object.
        const auto hold = m_device->Enter();
        m_device->RemoveObject(&m_state);
    }
    SoundDevice::RemoveUser();
}

HRESULT SoundObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
    {
        return PLAT_SoundRefuse("QueryInterface", E_POINTER);
    }
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDirectSound8)
    {
        return PLAT_SoundRefuse("QueryInterface", E_NOINTERFACE);
    }
    AddRef();
    *object = static_cast<IDirectSound8*>(this);
    return S_OK;
}

ULONG SoundObject::AddRef()
{
    return ++m_references;
}

ULONG SoundObject::Release()
{
    // The new count is kept in a local because the member can't be read after the delete.
    const ULONG left = --m_references;
    if (left == 0)
    {
        delete this;
    }
    return left;
}

// Only the range of the level is checked; neither the window nor the level is stored.
HRESULT SoundObject::SetCooperativeLevel(HWND, DWORD level)
{
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
    {
        return PLAT_SoundRefuse("SetCooperativeLevel", DSERR_INVALIDPARAM);
    }
    return DS_OK;
}

HRESULT SoundObject::CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer)
{
    if (!description || !buffer || description->dwSize != sizeof(DSBUFFERDESC))
    {
        return PLAT_SoundRefuse("CreateSoundBuffer", DSERR_INVALIDPARAM);
    }
    *buffer = nullptr;
    if (outer)
    {
        return PLAT_SoundRefuse("CreateSoundBuffer", DSERR_NOAGGREGATION);
    }
    SoundTestSettings& settings = PLAT_SoundTestSettings();
    // Counts down to a single forced failure. With 3, the first two calls pass, the third is
    // refused, and at zero the test is off. Primary and secondary buffers both count, but calls
    // refused by the checks above don't.
    if (settings.failBufferCountdown.load() > 0 && --settings.failBufferCountdown == 0)
    {
        return PLAT_SoundRefuse("CreateSoundBuffer", settings.failBufferResult.load());
    }
    if ((description->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0)
    {
        // A primary buffer has no size or format of its own at creation; the format is set later
        // through SetFormat.
        if (description->dwBufferBytes != 0 || description->lpwfxFormat ||
            (description->dwFlags & (DSBCAPS_LOCDEFER | DSBCAPS_CTRLFREQUENCY)) != 0)
        {
            return PLAT_SoundRefuse("CreateSoundBuffer", DSERR_INVALIDPARAM);
        }
        *buffer = new PrimaryBuffer(*this, description->dwFlags);
        return DS_OK;
    }
    const HRESULT result = SecondaryBuffer::Create(*this, *description, buffer);
    // DS_NO_VIRTUALIZATION is a success code, so it reaches the caller unchanged together with the
    // new buffer.
    return FAILED(result) ? PLAT_SoundRefuse("CreateSoundBuffer", result) : result;
}

void SoundObject::CommitDeferredLocked()
{
    ObjectState& state = m_state;
    // A pending full listener already includes any later deferred Doppler factor, so it is copied
    // whole. With only the Doppler bit set, just that factor is taken, and the other live values
    // stay.
    if ((state.deferred & kDeferListener) != 0)
    {
        state.listener = state.deferredListener;
    }
    else if ((state.deferred & kDeferDoppler) != 0)
    {
        state.listener.dopplerFactor = state.deferredListener.dopplerFactor;
    }
    state.deferred = 0;
    for (BufferState* buffer : m_buffers)
    {
        // Only fields whose bit is set are copied. If position alone was deferred, the live
        // velocity, mode and distances keep their values, including any set immediately since
        // then.
        const DWORD bits = buffer->deferred;
        const Source3D& next = buffer->deferredSource;
        Source3D& now = buffer->source;
        if (bits & kDeferMode)
        {
            now.mode = next.mode;
        }
        if (bits & kDeferMin)
        {
            now.minDistance = next.minDistance;
        }
        if (bits & kDeferMax)
        {
            now.maxDistance = next.maxDistance;
        }
        if (bits & kDeferPosition)
        {
            now.position = next.position;
        }
        if (bits & kDeferVelocity)
        {
            now.velocity = next.velocity;
        }
        buffer->deferred = 0;
    }
}

HRESULT SoundObject::SetListenerProperty(ULONG id, const void* data, ULONG bytes)
{
    // The size must match exactly here, while GetListenerProperty also accepts a larger buffer.
    if (id != DSPROPERTY_EAXLISTENER_ALLPARAMETERS || bytes != sizeof(EAXLISTENERPROPERTIES) || !data)
    {
        return DSERR_INVALIDPARAM;
    }
    EAXLISTENERPROPERTIES properties;
    // The block is copied before it is checked, so the values checked are the very ones stored,
    // and the caller's pointer needs no particular alignment.
    std::memcpy(&properties, data, sizeof properties);
    if (!EAX_IsValidListener(properties))
    {
        return DSERR_INVALIDPARAM;
    }
    const auto hold = m_device->Enter();
    m_state.eaxListener = properties;
    m_state.eaxListenerSet = true;
    m_state.reverbChanged = true;
    return DS_OK;
}

HRESULT SoundObject::GetListenerProperty(ULONG id, void* data, ULONG bytes, ULONG* returned)
{
    if (id != DSPROPERTY_EAXLISTENER_ALLPARAMETERS || bytes < sizeof(EAXLISTENERPROPERTIES) || !data)
    {
        return DSERR_INVALIDPARAM;
    }
    const auto hold = m_device->Enter();
    std::memcpy(data, &m_state.eaxListener, sizeof(EAXLISTENERPROPERTIES));
    // The count is optional; when asked for, it is the size of the block, not of the caller's
    // buffer.
    if (returned)
    {
        *returned = sizeof(EAXLISTENERPROPERTIES);
    }
    return DS_OK;
}

HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* object, LPUNKNOWN outer)
{
    return CreateObject(false, device, object, outer);
}

HRESULT EAXDirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* object, LPUNKNOWN outer)
{
    return CreateObject(true, device, object, outer);
}
