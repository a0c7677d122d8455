// A video's sound track: one Ogg Vorbis stream in a byte range of the video file, decoded into a looping
// DirectSound streaming buffer that is refilled behind its play cursor.
#pragma once

#include <memory>

#include "platform/bink_file.h"
#include "platform/dsound.h"

class BinkSoundTrack
{
public:
    // Null when the track cannot be decoded or the buffer not made. Plays at once.
    static std::unique_ptr<BinkSoundTrack> Open(IDirectSound8* sound, HANDLE file, const BinkRange& range);
    virtual ~BinkSoundTrack() = default;

    // Refills what has been played since the last call.
    virtual void Service() = 0;
    virtual void Pause(bool pause) = 0;
    // Restarts the sound at a time of the track.
    virtual void Seek(double seconds) = 0;
    // 0..32768, set on the buffer in hundredths of a decibel.
    virtual void SetVolume(LONG volume) = 0;
    virtual LONG BufferVolume() const = 0;
    virtual IDirectSoundBuffer8* Buffer() const = 0;
};
