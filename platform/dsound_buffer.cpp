/*
 * Secondary sound buffers: creation, locking, play state, volume, pan and frequency, 3-D settings
 * and EAX properties. Each SecondaryBuffer holds a BufferState, which Create registers with both
 * the device and the owning SoundObject and the destructor takes out of both. Calls that change
 * this state do so under the guard returned by the device's Enter. Samples travel from the staging
 * copy handed out by Lock into memory at Unlock. A buffer created with DSBCAPS_LOCDEFER is placed
 * by Locate, on behalf of Play or AcquireResources. The interface methods report refusals through
 * PLAT_SoundRefuse.
 */
#include "platform/dsound_impl.h"
#include "platform/eax.h"
#include "platform/sound_refusals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool IsKnownAlgorithm(const GUID& algorithm)
{
    return algorithm == DS3DALG_DEFAULT || algorithm == DS3DALG_NO_VIRTUALIZATION || algorithm == DS3DALG_HRTF_FULL ||
           algorithm == DS3DALG_HRTF_LIGHT;
}

// The derived fields must agree with the basic ones: 16-bit stereo at 22050 Hz needs a block align
// of 4 and 88200 bytes per second. A format that passes has a block align of at least 1, which
// Create relies on when it divides by it.
bool IsPcmFormat(const WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
           f.nSamplesPerSec >= DSBFREQUENCY_MIN && f.nSamplesPerSec <= DSBFREQUENCY_MAX &&
           f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

constexpr DWORD kLocationFlags = DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE | DSBCAPS_LOCDEFER;

// Whether [a, a + n) and [b, b + m) meet on a ring of `size` bytes.
bool RangesMeet(DWORD a, DWORD n, DWORD b, DWORD m, DWORD size)
{
    // Adding size before subtracting start keeps the unsigned distance from wrapping below zero.
    // On a ring of 100 bytes the range of 20 from 90 holds point 5, as (5 + 100 - 90) % 100 = 15
    // is below 20.
    const auto inside = [size](DWORD start, DWORD length, DWORD point)
    { return (point + size - start) % size < length; };
    // Two non-empty ranges on a ring meet exactly when one of them holds the start of the other,
    // so two tests are enough.
    return inside(a, n, b) || inside(b, m, a);
}
} // namespace

HRESULT SecondaryBuffer::Create(SoundObject& owner, const DSBUFFERDESC& d, LPDIRECTSOUNDBUFFER* out)
{
    if (!d.lpwfxFormat)
    {
        return DSERR_INVALIDPARAM;
    }
    if (!IsPcmFormat(*d.lpwfxFormat))
    {
        return DSERR_BADFORMAT;
    }
    const WAVEFORMATEX& format = *d.lpwfxFormat;
    const DWORD location = d.dwFlags & kLocationFlags;
    const bool is3D = (d.dwFlags & DSBCAPS_CTRL3D) != 0;
    // At most one of the three location flags may be given; giving none is allowed too.
    const bool badLocation = location != 0 && location != DSBCAPS_LOCHARDWARE && location != DSBCAPS_LOCSOFTWARE &&
                             location != DSBCAPS_LOCDEFER;
    // A 3-D buffer must be mono, must not ask for pan control and must name a known algorithm. Any
    // other buffer must leave the algorithm GUID zero.
    if (d.dwBufferBytes < DSBSIZE_MIN || d.dwBufferBytes > DSBSIZE_MAX || d.dwBufferBytes < format.nBlockAlign ||
        badLocation || (is3D && (d.dwFlags & DSBCAPS_CTRLPAN) != 0) || (is3D && format.nChannels != 1) ||
        (is3D ? !IsKnownAlgorithm(d.guid3DAlgorithm) : d.guid3DAlgorithm != GUID_NULL))
    {
        return DSERR_INVALIDPARAM;
    }

    SoundDevice& device = owner.Device();
    auto* buffer = new SecondaryBuffer(owner);
    BufferState& s = buffer->m_state;
    // A non-null owner tells the destructor that the state is registered and has to be removed.
    s.owner = &owner.State();
    s.flags = d.dwFlags;
    s.format = format;
    // Only the plain WAVEFORMATEX is copied, so the count of extra bytes behind it is set to zero.
    s.format.cbSize = 0;
    s.bytes = d.dwBufferBytes;
    // Counts whole frames: 1001 bytes with 4-byte frames make 250.
    s.frames = d.dwBufferBytes / format.nBlockAlign;
    s.algorithm = d.guid3DAlgorithm;
    // Silence in the buffer's own coding: 8-bit samples are unsigned.
    s.memory.assign(s.bytes, format.wBitsPerSample == 8 ? 0x80 : 0x00);
    // The same size as memory, because Lock hands out pointers into staging at the buffer's own
    // offsets.
    s.staging = s.memory;
    {
        const auto hold = device.Enter();
        if (is3D && location == DSBCAPS_LOCHARDWARE)
        {
            if (!device.TakeHardwareVoice())
            {
                // Nothing is registered yet. With the owner cleared, the destructor skips the
                // removal and only gives back its reference to the SoundObject.
                buffer->m_state.owner = nullptr;
                delete buffer;
                return DSERR_ALLOCATED;
            }
            s.location = BufferLocation::Hardware;
        }
        else if (location != DSBCAPS_LOCDEFER)
        {
            // A buffer without 3-D control ends up here even with DSBCAPS_LOCHARDWARE, and no
            // error is reported. A deferred one is left unplaced until Locate runs.
            s.location = BufferLocation::Software;
        }
        device.AddBuffer(&s);
        owner.m_buffers.push_back(&s);
    }
    *out = static_cast<IDirectSoundBuffer8*>(buffer);
    // DS_NO_VIRTUALIZATION is a success code: the buffer exists and *out is set, so callers must
    // test with FAILED and not compare with DS_OK.
    const bool virtualised = d.guid3DAlgorithm == DS3DALG_HRTF_FULL || d.guid3DAlgorithm == DS3DALG_HRTF_LIGHT;
    return virtualised ? DS_NO_VIRTUALIZATION : DS_OK;
}

// Null for a null pointer and for a buffer of another class.
SecondaryBuffer* SecondaryBuffer::From(IDirectSoundBuffer* buffer)
{
    return dynamic_cast<SecondaryBuffer*>(buffer);
}

// The reference keeps the SoundObject alive for as long as the buffer exists.
SecondaryBuffer::SecondaryBuffer(SoundObject& owner) : m_owner(owner)
{
    m_owner.AddRef();
}

SecondaryBuffer::~SecondaryBuffer()
{
    if (m_state.owner)
    {
        SoundDevice& device = m_owner.Device();
        const auto hold = device.Enter();
        device.RemoveBuffer(&m_state);
        auto& list = m_owner.m_buffers;
        list.erase(std::remove(list.begin(), list.end(), &m_state), list.end());
    }
    // Comes last, after the guard has been let go: this may be the final reference, and the device
    // and the list above are reached through the SoundObject.
    m_owner.Release();
}

HRESULT SecondaryBuffer::QueryInterface(REFIID iid, void** object)
{
    if (!object)
    {
        return PLAT_SoundRefuse("QueryInterface", E_POINTER);
    }
    *object = nullptr;
    // The casts matter, since each interface base has its own address within the object. The 3-D
    // interface is given only for a 3-D buffer, and the property set also needs EAX enabled on the
    // owner.
    if (iid == IID_IUnknown || iid == IID_IDirectSoundBuffer || iid == IID_IDirectSoundBuffer8)
    {
        *object = static_cast<IDirectSoundBuffer8*>(this);
    }
    else if ((iid == IID_IDirectSound3DBuffer || iid == IID_IDirectSound3DBuffer8) && m_state.Is3D())
    {
        *object = static_cast<IDirectSound3DBuffer*>(this);
    }
    else if (iid == IID_IKsPropertySet && m_state.Is3D() && m_state.owner->eax)
    {
        *object = static_cast<IKsPropertySet*>(this);
    }
    else
    {
        return PLAT_SoundRefuse("QueryInterface", E_NOINTERFACE);
    }
    AddRef();
    return S_OK;
}

ULONG SecondaryBuffer::AddRef()
{
    return ++m_references;
}

ULONG SecondaryBuffer::Release()
{
    // The count is kept in a local because no member may be read after the delete.
    const ULONG left = --m_references;
    if (left == 0)
    {
        delete this;
    }
    return left;
}

HRESULT SecondaryBuffer::GetCaps(LPDSBCAPS caps)
{
    if (!caps || caps->dwSize != sizeof(DSBCAPS))
    {
        return PLAT_SoundRefuse("GetCaps", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    // The location flags asked for at creation give way to the actual location. DSBCAPS_LOCDEFER
    // stays, and a deferred buffer not yet placed shows neither hardware nor software.
    DWORD flags = m_state.flags & ~(DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE);
    if (m_state.location == BufferLocation::Hardware)
    {
        flags |= DSBCAPS_LOCHARDWARE;
    }
    else if (m_state.location == BufferLocation::Software)
    {
        flags |= DSBCAPS_LOCSOFTWARE;
    }
    *caps = DSBCAPS{sizeof(DSBCAPS), flags, m_state.bytes, 0, 0};
    return DS_OK;
}

HRESULT SecondaryBuffer::GetCurrentPosition(LPDWORD play, LPDWORD write)
{
    const auto hold = m_owner.Device().Enter();
    // A failure stored in failNextPosition is returned by one call and cleared, so the next call
    // answers normally.
    if (m_state.failNextPosition != DS_OK)
    {
        const HRESULT result = m_state.failNextPosition;
        m_state.failNextPosition = DS_OK;
        return PLAT_SoundRefuse("GetCurrentPosition", result);
    }
    // The upper 32 bits of position hold the frame number: frame 10 with 4-byte frames is byte 40.
    // This serves a stopped buffer; a playing one reports its cursors.
    const DWORD stopped = static_cast<DWORD>(m_state.position >> 32) * m_state.BlockAlign();
    if (play)
    {
        *play = m_state.playing ? m_state.playCursor : stopped;
    }
    if (write)
    {
        *write = m_state.playing ? m_state.writeCursor : stopped;
    }
    return DS_OK;
}

HRESULT SecondaryBuffer::GetStatus(LPDWORD status)
{
    if (!status)
    {
        return PLAT_SoundRefuse("GetStatus", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    DWORD bits = 0;
    if (m_state.playing)
    {
        // Looping is shown only together with playing, so a stopped buffer reports neither.
        bits |= DSBSTATUS_PLAYING | (m_state.looping ? DSBSTATUS_LOOPING : 0);
    }
    if (m_state.lost)
    {
        bits |= DSBSTATUS_BUFFERLOST;
    }
    // Hardware is always reported; software only for a deferred buffer, whose location was chosen late.
    if (m_state.location == BufferLocation::Hardware)
    {
        bits |= DSBSTATUS_LOCHARDWARE;
    }
    else if (m_state.location == BufferLocation::Software && (m_state.flags & DSBCAPS_LOCDEFER) != 0)
    {
        bits |= DSBSTATUS_LOCSOFTWARE;
    }
    *status = bits;
    return DS_OK;
}

// The pointers handed out lead into staging, not into memory, so what the caller writes does not
// become buffer content until Unlock copies it.
HRESULT SecondaryBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                              DWORD flags)
{
    if (!part1 || !bytes1 || (flags & ~(DSBLOCK_FROMWRITECURSOR | DSBLOCK_ENTIREBUFFER)) != 0)
    {
        return PLAT_SoundRefuse("Lock", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    BufferState& s = m_state;
    // loseNextLock takes effect once: the buffer is marked lost and stopped, and Lock and Play are
    // then refused until Restore.
    if (s.loseNextLock)
    {
        s.loseNextLock = false;
        s.lost = true;
        m_owner.Device().StopBuffer(s);
    }
    if (s.lost)
    {
        return PLAT_SoundRefuse("Lock", DSERR_BUFFERLOST);
    }
    if (flags & DSBLOCK_FROMWRITECURSOR)
    {
        // Replaces the caller's offset. For a stopped buffer the stored position serves as the
        // write cursor.
        offset = s.playing ? s.writeCursor : static_cast<DWORD>(s.position >> 32) * s.BlockAlign();
    }
    if (flags & DSBLOCK_ENTIREBUFFER)
    {
        // Only the length is replaced; the offset still counts, so the range may start in the
        // middle and wrap.
        bytes = s.bytes;
    }
    if (offset >= s.bytes || bytes == 0 || bytes > s.bytes)
    {
        return PLAT_SoundRefuse("Lock", DSERR_INVALIDPARAM);
    }
    // In a buffer of 1000 bytes, offset 900 and 300 bytes give a first part of 100 and a second of
    // 200 from the start of the buffer. Without part2 only the first 100 bytes are locked.
    const DWORD first = std::min(bytes, s.bytes - offset);
    const DWORD second = part2 ? bytes - first : 0;
    // Several locks may be open at once as long as their ranges do not meet; otherwise two callers
    // would write to the same staging bytes.
    for (const BufferLockRange& held : s.locks)
    {
        if (RangesMeet(offset, first + second, held.offset, held.bytes, s.bytes))
        {
            return PLAT_SoundRefuse("Lock", DSERR_INVALIDCALL);
        }
    }
    BYTE* base = s.staging.data();
    // Staging is refreshed from memory, so bytes the caller leaves alone go back unchanged at
    // Unlock.
    std::memcpy(base + offset, s.memory.data() + offset, first);
    std::memcpy(base, s.memory.data(), second);
    s.locks.push_back({base + offset, first, second ? base : nullptr, second, offset, first + second});
    *part1 = base + offset;
    *bytes1 = first;
    if (part2)
    {
        *part2 = second ? base : nullptr;
    }
    if (bytes2)
    {
        *bytes2 = second;
    }
    return DS_OK;
}

HRESULT SecondaryBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2)
{
    const auto hold = m_owner.Device().Enter();
    BufferState& s = m_state;
    // A lock is recognised by its pair of pointers, so a lock without a second part must be given
    // back with a null part2.
    const auto held =
        std::find_if(s.locks.begin(), s.locks.end(),
                     [&](const BufferLockRange& range) { return range.part1 == part1 && range.part2 == part2; });
    // The sizes may be smaller (the bytes actually written), never larger.
    if (held == s.locks.end() || bytes1 > held->bytes1 || bytes2 > held->bytes2)
    {
        return PLAT_SoundRefuse("Unlock", DSERR_INVALIDPARAM);
    }
    // Only the byte counts passed in are copied, the first part to its offset and the second to
    // the start of memory. The whole range is unlocked even when fewer bytes were written.
    std::memcpy(s.memory.data() + held->offset, held->part1, bytes1);
    if (part2)
    {
        std::memcpy(s.memory.data(), held->part2, bytes2);
    }
    s.locks.erase(held);
    return DS_OK;
}

HRESULT SecondaryBuffer::Restore()
{
    const auto hold = m_owner.Device().Enter();
    // Only the mark is cleared; the samples in memory stay as they are.
    m_state.lost = false;
    return DS_OK;
}

// Places a deferred buffer that has no location yet and does nothing for any other. Play and
// AcquireResources call it with the device guard already held.
HRESULT SecondaryBuffer::Locate(DWORD playFlags)
{
    BufferState& s = m_state;
    if ((s.flags & DSBCAPS_LOCDEFER) == 0 || s.location != BufferLocation::None)
    {
        return DS_OK;
    }
    // TakeHardwareVoice stands last because a successful call claims a voice; it must not run for
    // a buffer that is not 3-D or was asked to be in software.
    if (s.Is3D() && (playFlags & DSBPLAY_LOCSOFTWARE) == 0 && m_owner.Device().TakeHardwareVoice())
    {
        s.location = BufferLocation::Hardware;
        return DS_OK;
    }
    // The caller insisted on hardware and did not get it, so there is no fall back to software.
    // Without this flag the buffer goes to software.
    if (playFlags & DSBPLAY_LOCHARDWARE)
    {
        return DSERR_ALLOCATED;
    }
    s.location = BufferLocation::Software;
    return DS_OK;
}

HRESULT SecondaryBuffer::AcquireResources(DWORD flags, DWORD effectCount, LPDWORD results)
{
    // The two location flags exclude each other, and no effects are taken: the count must be 0 and
    // results must be null.
    if ((flags & ~(DSBPLAY_LOCHARDWARE | DSBPLAY_LOCSOFTWARE)) != 0 ||
        (flags & DSBPLAY_LOCHARDWARE && flags & DSBPLAY_LOCSOFTWARE) || effectCount != 0 || results)
    {
        return PLAT_SoundRefuse("AcquireResources", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    if ((m_state.flags & DSBCAPS_LOCDEFER) == 0)
    {
        return PLAT_SoundRefuse("AcquireResources", DSERR_INVALIDCALL);
    }
    const HRESULT result = Locate(flags);
    return FAILED(result) ? PLAT_SoundRefuse("AcquireResources", result) : result;
}

HRESULT SecondaryBuffer::Play(DWORD reserved, DWORD, DWORD flags)
{
    const DWORD location = flags & (DSBPLAY_LOCHARDWARE | DSBPLAY_LOCSOFTWARE);
    // A location flag is accepted only for a deferred buffer, as the others were placed at
    // creation.
    if (reserved != 0 || (flags & ~(DSBPLAY_LOOPING | DSBPLAY_LOCHARDWARE | DSBPLAY_LOCSOFTWARE)) != 0 ||
        location == (DSBPLAY_LOCHARDWARE | DSBPLAY_LOCSOFTWARE) ||
        (location != 0 && (m_state.flags & DSBCAPS_LOCDEFER) == 0))
    {
        return PLAT_SoundRefuse("Play", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    BufferState& s = m_state;
    if (s.lost)
    {
        return PLAT_SoundRefuse("Play", DSERR_BUFFERLOST);
    }
    // Set before the early return below, so Play on a playing buffer switches looping on or off
    // without restarting it.
    s.looping = (flags & DSBPLAY_LOOPING) != 0;
    if (s.playing)
    {
        return DS_OK;
    }
    // Runs before playing is set, so a buffer that cannot be placed stays stopped.
    const HRESULT located = Locate(flags);
    if (FAILED(located))
    {
        return PLAT_SoundRefuse("Play", located);
    }
    s.playing = true;
    s.fresh = true;
    // Both cursors begin at the stored position, so a query right after Play does not see values
    // left from earlier playback.
    s.playCursor = s.writeCursor = static_cast<DWORD>(s.position >> 32) * s.BlockAlign();
    return DS_OK;
}

HRESULT SecondaryBuffer::Stop()
{
    const auto hold = m_owner.Device().Enter();
    m_owner.Device().StopBuffer(m_state);
    return DS_OK;
}

HRESULT SecondaryBuffer::SetCurrentPosition(DWORD position)
{
    const auto hold = m_owner.Device().Enter();
    BufferState& s = m_state;
    if (position >= s.bytes)
    {
        return PLAT_SoundRefuse("SetCurrentPosition", DSERR_INVALIDPARAM);
    }
    // Rounds down to a whole frame: with 4-byte frames, position 10 becomes frame 2, byte 8. The
    // cursors move as well, because a playing buffer reports those.
    const DWORD frame = position / s.BlockAlign();
    s.position = static_cast<std::uint64_t>(frame) << 32;
    s.playCursor = s.writeCursor = frame * s.BlockAlign();
    return DS_OK;
}

// The format is fixed at creation, so each call is refused, whatever format it passes.
HRESULT SecondaryBuffer::SetFormat(LPCWAVEFORMATEX)
{
    return PLAT_SoundRefuse("SetFormat", DSERR_INVALIDCALL);
}

HRESULT SecondaryBuffer::SetVolume(LONG volume)
{
    if ((m_state.flags & DSBCAPS_CTRLVOLUME) == 0)
    {
        return PLAT_SoundRefuse("SetVolume", DSERR_CONTROLUNAVAIL);
    }
    // In hundredths of a decibel. A value out of range is refused rather than clamped, and the old
    // volume stays.
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
    {
        return PLAT_SoundRefuse("SetVolume", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    m_state.volume = volume;
    return DS_OK;
}

HRESULT SecondaryBuffer::SetPan(LONG pan)
{
    // Create refuses pan control together with 3-D control, so a 3-D buffer is turned away here.
    if ((m_state.flags & DSBCAPS_CTRLPAN) == 0)
    {
        return PLAT_SoundRefuse("SetPan", DSERR_CONTROLUNAVAIL);
    }
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
    {
        return PLAT_SoundRefuse("SetPan", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    m_state.pan = pan;
    return DS_OK;
}

HRESULT SecondaryBuffer::SetFrequency(DWORD frequency)
{
    if ((m_state.flags & DSBCAPS_CTRLFREQUENCY) == 0)
    {
        return PLAT_SoundRefuse("SetFrequency", DSERR_CONTROLUNAVAIL);
    }
    // Zero, DSBFREQUENCY_ORIGINAL, is let through although it lies below the minimum, and is
    // stored as zero.
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
    {
        return PLAT_SoundRefuse("SetFrequency", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    m_state.frequency = frequency;
    return DS_OK;
}

// Applies one 3-D setting; the caller holds the device guard. The change reaches deferredSource
// either way. An immediate one also alters source and clears the bit, which cancels a pending
// value of the same setting: minimum distance 5 deferred, then 2 immediate, leaves 2 in both and
// nothing pending. A deferred one sets the bit and leaves source alone.
template <typename Apply> void SecondaryBuffer::Set3D(DWORD apply, DWORD bit, Apply change)
{
    if (apply == DS3D_IMMEDIATE)
    {
        change(m_state.source);
        change(m_state.deferredSource);
        m_state.deferred &= ~bit;
        return;
    }
    change(m_state.deferredSource);
    m_state.deferred |= bit;
}

HRESULT SecondaryBuffer::SetMode(DWORD mode, DWORD apply)
{
    // DS3DMODE_HEADRELATIVE is refused. DS3D_DEFERRED is 1 and the value is unsigned, so one
    // comparison rejects anything but the two apply values.
    if ((mode != DS3DMODE_NORMAL && mode != DS3DMODE_DISABLE) || apply > DS3D_DEFERRED)
    {
        return PLAT_SoundRefuse("SetMode", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    Set3D(apply, kDeferMode, [mode](Source3D& s) { s.mode = mode; });
    return DS_OK;
}

HRESULT SecondaryBuffer::SetMinDistance(float distance, DWORD apply)
{
    // The negated comparison catches NaN as well as zero and negative values. The maximum is not
    // consulted, so the two distances can be set in either order.
    if (!(distance > 0.0f) || !std::isfinite(distance) || apply > DS3D_DEFERRED)
    {
        return PLAT_SoundRefuse("SetMinDistance", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    Set3D(apply, kDeferMin, [distance](Source3D& s) { s.minDistance = distance; });
    return DS_OK;
}

HRESULT SecondaryBuffer::SetMaxDistance(float distance, DWORD apply)
{
    if (!(distance > 0.0f) || !std::isfinite(distance) || apply > DS3D_DEFERRED)
    {
        return PLAT_SoundRefuse("SetMaxDistance", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    Set3D(apply, kDeferMax, [distance](Source3D& s) { s.maxDistance = distance; });
    return DS_OK;
}

HRESULT SecondaryBuffer::SetPosition(float x, float y, float z, DWORD apply)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || apply > DS3D_DEFERRED)
    {
        return PLAT_SoundRefuse("SetPosition", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    // Capturing by reference is enough, since Set3D runs the change before it returns.
    Set3D(apply, kDeferPosition, [&](Source3D& s) { s.position = D3DVECTOR{x, y, z}; });
    return DS_OK;
}

HRESULT SecondaryBuffer::SetVelocity(float x, float y, float z, DWORD apply)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || apply > DS3D_DEFERRED)
    {
        return PLAT_SoundRefuse("SetVelocity", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    Set3D(apply, kDeferVelocity, [&](Source3D& s) { s.velocity = D3DVECTOR{x, y, z}; });
    return DS_OK;
}

HRESULT SecondaryBuffer::QuerySupport(REFGUID set, ULONG id, ULONG* support)
{
    if (!support)
    {
        return PLAT_SoundRefuse("QuerySupport", DSERR_INVALIDPARAM);
    }
    *support = 0;
    // One listener property and three buffer properties are answered for, the latter being the
    // ones Set and Get handle below.
    const bool listener = set == DSPROPSETID_EAX_ListenerProperties && id == DSPROPERTY_EAXLISTENER_ALLPARAMETERS;
    const bool buffer = set == DSPROPSETID_EAX_BufferProperties &&
                        (id == DSPROPERTY_EAXBUFFER_OBSTRUCTIONPARAMETERS ||
                         id == DSPROPERTY_EAXBUFFER_OCCLUSIONPARAMETERS || id == DSPROPERTY_EAXBUFFER_ROOM);
    if (!listener && !buffer)
    {
        return PLAT_SoundRefuse("QuerySupport", DSERR_UNSUPPORTED);
    }
    *support = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
    return DS_OK;
}

HRESULT SecondaryBuffer::Set(REFGUID set, ULONG id, LPVOID, ULONG, LPVOID data, ULONG bytes)
{
    if (set == DSPROPSETID_EAX_ListenerProperties)
    {
        // Listener properties belong to the SoundObject, so setting them through one buffer
        // changes them for the object as a whole.
        const HRESULT result = m_owner.SetListenerProperty(id, data, bytes);
        return FAILED(result) ? PLAT_SoundRefuse("Set", result) : result;
    }
    if (set != DSPROPSETID_EAX_BufferProperties)
    {
        return PLAT_SoundRefuse("Set", DSERR_UNSUPPORTED);
    }
    if (!data)
    {
        return PLAT_SoundRefuse("Set", DSERR_INVALIDPARAM);
    }
    switch (id)
    {
    case DSPROPERTY_EAXBUFFER_ROOM:
        return StoreBlock(data, bytes, EAX_IsValidRoom, &m_state.room);
    case DSPROPERTY_EAXBUFFER_OBSTRUCTIONPARAMETERS:
        return StoreBlock(data, bytes, EAX_IsValidObstruction, &m_state.obstruction);
    case DSPROPERTY_EAXBUFFER_OCCLUSIONPARAMETERS:
        return StoreBlock(data, bytes, EAX_IsValidOcclusion, &m_state.occlusion);
    default:
        return PLAT_SoundRefuse("Set", DSERR_UNSUPPORTED);
    }
}

// Checks a local copy and stores it only when valid, so a refused block leaves the target as it
// was. The size must match exactly, while Get accepts a larger buffer. Copying with memcpy puts no
// alignment demand on data.
template <typename Block, typename Check>
HRESULT SecondaryBuffer::StoreBlock(const void* data, ULONG bytes, Check valid, Block* target)
{
    Block block{};
    if (bytes != sizeof block)
    {
        return PLAT_SoundRefuse("Set", DSERR_INVALIDPARAM);
    }
    std::memcpy(&block, data, sizeof block);
    if (!valid(block))
    {
        return PLAT_SoundRefuse("Set", DSERR_INVALIDPARAM);
    }
    const auto hold = m_owner.Device().Enter();
    *target = block;
    return DS_OK;
}

HRESULT SecondaryBuffer::Get(REFGUID set, ULONG id, LPVOID, ULONG, LPVOID data, ULONG bytes, ULONG* returned)
{
    if (set == DSPROPSETID_EAX_ListenerProperties)
    {
        const HRESULT result = m_owner.GetListenerProperty(id, data, bytes, returned);
        return FAILED(result) ? PLAT_SoundRefuse("Get", result) : result;
    }
    // When the set is unknown and data is null as well, the unknown set decides the code.
    if (set != DSPROPSETID_EAX_BufferProperties || !data)
    {
        return PLAT_SoundRefuse("Get",
                                set != DSPROPSETID_EAX_BufferProperties ? DSERR_UNSUPPORTED : DSERR_INVALIDPARAM);
    }
    // Taken before the source is chosen and held over the copy, so no Set can change the block
    // halfway through.
    const auto hold = m_owner.Device().Enter();
    const void* source = nullptr;
    ULONG size = 0;
    switch (id)
    {
    case DSPROPERTY_EAXBUFFER_ROOM:
        source = &m_state.room;
        size = sizeof m_state.room;
        break;
    case DSPROPERTY_EAXBUFFER_OBSTRUCTIONPARAMETERS:
        source = &m_state.obstruction;
        size = sizeof m_state.obstruction;
        break;
    case DSPROPERTY_EAXBUFFER_OCCLUSIONPARAMETERS:
        source = &m_state.occlusion;
        size = sizeof m_state.occlusion;
        break;
    default:
        return PLAT_SoundRefuse("Get", DSERR_UNSUPPORTED);
    }
    // A larger buffer is fine: only size bytes are written, and returned tells how many. On a
    // refusal neither data nor returned is touched.
    if (bytes < size)
    {
        return PLAT_SoundRefuse("Get", DSERR_INVALIDPARAM);
    }
    std::memcpy(data, source, size);
    if (returned)
    {
        *returned = size;
    }
    return DS_OK;
}
