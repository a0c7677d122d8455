// One MPEG-2 video decoder over a byte source, shared by everything that plays MPEG-2 (the video library and
// the video textures). Each decoder owns its libmpeg2 state, so decoders on different threads never share one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct mpeg2dec_s;

// A decoded picture in display order. With planar output, planes 0..2 are Y, Cb and Cr (4:2:0); with a
// 32-bit output, plane 0 holds the converted pixels and the others are null. Valid until the next call.
struct Mpeg2Picture
{
    unsigned width = 0; // displayed size
    unsigned height = 0;
    const std::uint8_t* planes[3] = {};
    unsigned pitches[3] = {};
    // Display order number since the start or the last Reset (0 for the first picture).
    std::uint32_t number = 0;
};

enum class Mpeg2Output
{
    Planes,
    Rgb32, // libmpeg2's own converter: 32-bit words 0x00RRGGBB (bytes B, G, R, 0 on this machine)
    Bgr32, // words 0x00BBGGRR (bytes R, G, B, 0)
};

class Mpeg2Decoder
{
public:
    // Delivers up to `size` bytes; 0 means the source has ended.
    using Read = std::function<std::size_t(std::uint8_t* buffer, std::size_t size)>;
    // Puts the source back to its beginning after it ended; without one, the stream ends there.
    using Rewind = std::function<void()>;

    static constexpr std::size_t kReadSize = 2048;

    explicit Mpeg2Decoder(Read read, Rewind rewind = {}, Mpeg2Output output = Mpeg2Output::Planes);
    ~Mpeg2Decoder();
    Mpeg2Decoder(const Mpeg2Decoder&) = delete;
    Mpeg2Decoder& operator=(const Mpeg2Decoder&) = delete;

    // Decodes up to the next picture to display. Null when the stream has ended (with a rewind: when a
    // whole pass from the source's beginning gives no picture). Damaged data is skipped: the decoder resynchronises on
    // the next start code and goes on. A stream that breaks the format where the decoder cannot be trusted (a
    // field picture in a progressive sequence) ends there until Reset.
    const Mpeg2Picture* NextPicture();
    // Forgets every picture and partial data, before the source is moved to another sequence header.
    void Reset();
    // Pictures wider or taller than this are refused: a sequence header that declares one ends the stream
    // there, before any of its pictures is decoded, until Reset. No limit by default.
    void LimitPictureSize(unsigned width, unsigned height)
    {
        maxWidth_ = width;
        maxHeight_ = height;
    }
    // The stream ended because it broke the format or declared too large a picture.
    bool Refused() const { return refused_; }
    // Size and picture period (in 1/27 000 000 s) of the last sequence header seen; 0 before one.
    unsigned Width() const { return width_; }
    unsigned Height() const { return height_; }
    unsigned FramePeriod() const { return framePeriod_; }

private:
    bool Fill();
    const Mpeg2Picture* TakeDisplayed();

    Read read_;
    Rewind rewind_;
    Mpeg2Output output_;
    mpeg2dec_s* decoder_ = nullptr;
    std::uint8_t buffer_[kReadSize];
    Mpeg2Picture picture_;
    std::uint32_t nextNumber_ = 0;
    unsigned width_ = 0;
    unsigned height_ = 0;
    unsigned framePeriod_ = 0;
    bool flushed_ = false;
    bool rewoundWithoutPicture_ = false;
    bool refused_ = false;
    unsigned maxWidth_ = ~0u;
    unsigned maxHeight_ = ~0u;
    // A picture was started since the decoder last (re)started a sequence. When a sequence of another size
    // restarts the decoder, libmpeg2 frees its frame buffers; should the new sequence end before any picture
    // of its own, the frame it reports on ending is one of the freed ones.
    bool pictureSinceStart_ = false;
};
