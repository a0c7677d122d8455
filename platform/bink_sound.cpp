/*
 * Decodes one Vorbis stream out of a byte range of a file and keeps a one-second looping
 * DirectSound buffer supplied with it. The decoder pulls its input through callbacks that make the
 * range look like a whole file. Opening and seeking both fill the complete buffer from its start;
 * after that, regular service calls overwrite the part that has been played. The fill position,
 * the play cursor and the end-of-track flag together decide what is written, and silence follows
 * once decoding has ended.
 */
#include "platform/bink_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <vorbis/vorbisfile.h>

#include "platform/mmsystem.h"

namespace
{
constexpr LONG kFullVolume = 32768;

// `buffer_` is null until Start succeeds, so the overrides may be called only after that. The
// decoder keeps `this` as its data source, so the object must stay at one address. The file handle
// is used but not closed here.
class VorbisTrack final : public BinkSoundTrack
{
public:
    VorbisTrack(HANDLE file, const BinkRange& range) : file_(file), range_(range) {}

    ~VorbisTrack() override
    {
        if (buffer_)
        {
            buffer_->Stop();
            buffer_->Release();
        }
        // Start can fail before or after the decoder opens, so the flag tells whether there is
        // anything to clear.
        if (opened_)
            ov_clear(&vorbis_);
    }

    bool Start(IDirectSound8* sound)
    {
        // The null close callback leaves the file open when the decoder is cleared.
        ov_callbacks callbacks{&VorbisTrack::ReadCallback, &VorbisTrack::SeekCallback, nullptr,
                               &VorbisTrack::TellCallback};
        if (ov_open_callbacks(this, &vorbis_, nullptr, 0, callbacks) != 0)
            return false;
        opened_ = true;
        const vorbis_info* info = ov_info(&vorbis_, -1);
        if (!info || info->channels < 1 || info->channels > 2 || info->rate < 8000 || info->rate > 192000)
            return false;
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = static_cast<WORD>(info->channels);
        format.nSamplesPerSec = static_cast<DWORD>(info->rate);
        format.wBitsPerSample = 16;
        format.nBlockAlign = static_cast<WORD>(2 * info->channels);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        // 44100 Hz stereo gives 44100 * 4 = 176400 bytes.
        bytes_ = format.nAvgBytesPerSec; // one second ahead
        DSBUFFERDESC description{sizeof(DSBUFFERDESC),
                                 DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS,
                                 bytes_,
                                 0,
                                 &format,
                                 GUID_NULL};
        IDirectSoundBuffer* buffer = nullptr;
        if (FAILED(sound->CreateSoundBuffer(&description, &buffer, nullptr)) || !buffer)
            return false;
        const HRESULT query = buffer->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&buffer_));
        // The queried interface holds its own reference, so this one is dropped whether or not the
        // query worked.
        buffer->Release();
        if (FAILED(query) || !buffer_)
            return false;
        Restart();
        return true;
    }

    void Service() override
    {
        DWORD play = 0, write = 0;
        if (FAILED(buffer_->GetCurrentPosition(&play, &write)))
            return;
        // The distance from the fill position to the play cursor, with `bytes_` added so the
        // unsigned difference cannot wrap: play 5000 and written 170000 of 176400 give 11400. A
        // full lap looks like no progress, so calls must come less than a second apart.
        Fill((play + bytes_ - written_) % bytes_);
    }

    void Pause(bool pause) override
    {
        // Remembered so that a seek during a pause refills the buffer without starting it.
        paused_ = pause;
        if (pause)
            buffer_->Stop();
        else
            buffer_->Play(0, 0, DSBPLAY_LOOPING);
    }

    void Seek(double seconds) override
    {
        // Must come before Restart, which decodes from the new position. A failed seek leaves the
        // track silent, and a good one revives a track that had ended.
        if (ov_time_seek(&vorbis_, seconds) != 0)
            ended_ = true;
        else
            ended_ = false;
        buffer_->Stop();
        Restart();
    }

    void SetVolume(LONG volume) override
    {
        volume = std::clamp<LONG>(volume, 0, kFullVolume);
        // Zero is handled apart because its logarithm is not finite. Half volume, 16384, gives
        // 2000 * log10(0.5), rounded to -602.
        volume_ = volume == 0 ? DSBVOLUME_MIN
                              : std::max<LONG>(DSBVOLUME_MIN, static_cast<LONG>(std::lround(
                                                                  2000.0 * std::log10(double(volume) / kFullVolume))));
        buffer_->SetVolume(volume_);
    }

    LONG BufferVolume() const override { return volume_; }
    IDirectSoundBuffer8* Buffer() const override { return buffer_; }

private:
    static size_t ReadCallback(void* out, size_t size, size_t count, void* source)
    {
        auto* self = static_cast<VorbisTrack*>(source);
        // Cannot wrap, as `position_` never passes the range's size. At the end, or on a failed
        // read, 0 is returned and the position stays.
        const std::uint64_t left = self->range_.size - self->position_;
        const std::uint64_t want = std::min<std::uint64_t>(std::uint64_t(size) * count, left);
        if (size == 0 || want == 0 ||
            !BinkReadAt(self->file_, self->range_.offset + self->position_, out, static_cast<std::uint32_t>(want)))
            return 0;
        self->position_ += want;
        return static_cast<size_t>(want / size);
    }

    static int SeekCallback(void* source, ogg_int64_t offset, int whence)
    {
        auto* self = static_cast<VorbisTrack*>(source);
        const std::int64_t base = whence == SEEK_SET   ? 0
                                  : whence == SEEK_CUR ? std::int64_t(self->position_)
                                                       : std::int64_t(self->range_.size);
        const std::int64_t target = base + offset;
        // The position just past the last byte is allowed, since the decoder seeks there to learn
        // the length.
        if (target < 0 || std::uint64_t(target) > self->range_.size)
            return -1;
        self->position_ = std::uint64_t(target);
        return 0;
    }

    static long TellCallback(void* source) { return static_cast<long>(static_cast<VorbisTrack*>(source)->position_); }

    void Restart()
    {
        buffer_->SetCurrentPosition(0);
        written_ = 0;
        // Replaces the whole buffer, so no sound from before a seek is left to play.
        Fill(bytes_);
        if (!paused_)
            buffer_->Play(0, 0, DSBPLAY_LOOPING);
    }

    // Writes `count` bytes of sound at the fill position: decoded, then silence after the track's end.
    void Fill(DWORD count)
    {
        if (count == 0)
            return;
        void* parts[2] = {};
        DWORD sizes[2] = {};
        // A range that passes the buffer's end comes back in two parts: 11400 bytes at 170000 of
        // 176400 are 6400 and then 5000. On failure `written_` stays, so the next service asks for
        // these bytes again.
        if (FAILED(buffer_->Lock(written_, count, &parts[0], &sizes[0], &parts[1], &sizes[1], 0)))
            return;
        for (int p = 0; p < 2; ++p)
        {
            auto* out = static_cast<char*>(parts[p]);
            DWORD done = 0;
            while (out && done < sizes[p] && !ended_)
            {
                int section = 0;
                // Asks for little-endian, 16-bit, signed samples, matching the buffer's format. A
                // call may return less than requested, hence the loop.
                const long got = ov_read(&vorbis_, out + done, static_cast<int>(sizes[p] - done), 0, 2, 1, &section);
                if (got == OV_HOLE)
                    continue; // a damaged page: go on with the next
                if (got <= 0)
                    ended_ = true;
                else
                    done += static_cast<DWORD>(got);
            }
            if (out)
                std::memset(out + done, 0, sizes[p] - done);
        }
        buffer_->Unlock(parts[0], sizes[0], parts[1], sizes[1]);
        written_ = (written_ + count) % bytes_;
    }

    HANDLE file_;
    BinkRange range_;
    std::uint64_t position_ = 0;
    OggVorbis_File vorbis_{};
    bool opened_ = false;
    bool ended_ = false;
    bool paused_ = false;
    IDirectSoundBuffer8* buffer_ = nullptr;
    DWORD bytes_ = 0;
    DWORD written_ = 0;
    // In hundredths of a decibel, where 0 is full volume.
    LONG volume_ = 0;
};
} // namespace

std::unique_ptr<BinkSoundTrack> BinkSoundTrack::Open(IDirectSound8* sound, HANDLE file, const BinkRange& range)
{
    if (!sound || range.size == 0)
        return nullptr;
    auto track = std::make_unique<VorbisTrack>(file, range);
    // On failure the destructor releases whatever Start had already acquired.
    if (!track->Start(sound))
        return nullptr;
    return track;
}
