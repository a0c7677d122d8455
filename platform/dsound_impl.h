// The sound objects behind the interfaces of platform/dsound.h (internal to the layer): the device object,
// its primary buffer with the 3-D listener, and secondary buffers with their 3-D and EAX interfaces.
#pragma once

#include "platform/dsound.h"
#include "platform/sound_device.h"

#include <atomic>

class SoundObject final : public IDirectSound8
{
public:
    // Adds a user to the device; the object is not made when that fails.
    static HRESULT Create(bool eax, LPDIRECTSOUND8* out);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

    SoundDevice& Device() { return *m_device; }
    ObjectState& State() { return m_state; }
    // With the device lock held: applies every deferred setting of the object's listener and buffers.
    void CommitDeferredLocked();
    // The EAX listener property set, shared by every 3-D buffer of the object.
    HRESULT SetListenerProperty(ULONG id, const void* data, ULONG bytes);
    HRESULT GetListenerProperty(ULONG id, void* data, ULONG bytes, ULONG* returned);

private:
    SoundObject(SoundDevice* device, bool eax);
    ~SoundObject();

    std::atomic<ULONG> m_references{1};
    SoundDevice* m_device;
    ObjectState m_state;
    std::vector<BufferState*> m_buffers; // guarded by the device lock

    friend class SecondaryBuffer;
};

class SecondaryBuffer final : public IDirectSoundBuffer8, public IDirectSound3DBuffer, public IKsPropertySet
{
public:
    // Checks the description against the object's rules; on success *out holds the new buffer and the
    // answer is DS_OK or DS_NO_VIRTUALIZATION.
    static HRESULT Create(SoundObject& owner, const DSBUFFERDESC& description, LPDIRECTSOUNDBUFFER* out);
    // The layer's buffer behind an interface pointer, or null.
    static SecondaryBuffer* From(IDirectSoundBuffer* buffer);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetCaps(LPDSBCAPS caps) override;
    HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) override;
    HRESULT GetStatus(LPDWORD status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override;
    HRESULT Restore() override;
    HRESULT AcquireResources(DWORD flags, DWORD effectCount, LPDWORD results) override;

    HRESULT SetMode(DWORD mode, DWORD apply) override;
    HRESULT SetMinDistance(float distance, DWORD apply) override;
    HRESULT SetMaxDistance(float distance, DWORD apply) override;
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;

    HRESULT Get(REFGUID set, ULONG id, LPVOID instance, ULONG instanceBytes, LPVOID data, ULONG dataBytes,
                ULONG* returned) override;
    HRESULT Set(REFGUID set, ULONG id, LPVOID instance, ULONG instanceBytes, LPVOID data, ULONG dataBytes) override;
    HRESULT QuerySupport(REFGUID set, ULONG id, ULONG* support) override;

    SoundObject& Owner() { return m_owner; }
    BufferState& State() { return m_state; }

private:
    SecondaryBuffer(SoundObject& owner);
    ~SecondaryBuffer();
    // Chooses the location of a deferred buffer; DSERR_ALLOCATED when hardware was demanded and none is
    // left. The lock is held.
    HRESULT Locate(DWORD playFlags);
    // Stores a 3-D setting now or for the next commit. The lock is held.
    template <typename Apply> void Set3D(DWORD apply, DWORD bit, Apply change);
    // Checks and stores one EAX buffer block (an exact size, then the ranges); the lock is taken here.
    template <typename Block, typename Check>
    HRESULT StoreBlock(const void* data, ULONG bytes, Check valid, Block* target);

    std::atomic<ULONG> m_references{1};
    SoundObject& m_owner;
    BufferState m_state;
};
