#include "platform/mpeg2_decoder.h"

#include <cstring>
#include <mutex>

extern "C"
{
#include <mpeg2dec/mpeg2.h>
#include <mpeg2dec/mpeg2convert.h>
}

namespace
{
// A sequence end code handed to the decoder when the source ends, so that it gives out its last picture.
std::uint8_t kSequenceEnd[4] = {0x00, 0x00, 0x01, 0xB7};

void DetectAcceleration()
{
    static std::once_flag once;
    std::call_once(once, [] { mpeg2_accel(MPEG2_ACCEL_DETECT); });
}

// A progressive sequence holds only frame pictures: libmpeg2 decodes a field picture in one all the same,
// and its colour conversion then writes past the picture it allocated.
bool FieldPictureInProgressiveSequence(const mpeg2_info_t* info)
{
    return info->sequence && (info->sequence->flags & SEQ_FLAG_PROGRESSIVE_SEQUENCE) && info->current_picture &&
           info->current_picture->nb_fields == 1;
}
} // namespace

Mpeg2Decoder::Mpeg2Decoder(Read read, Rewind rewind, Mpeg2Output output)
    : read_(std::move(read)), rewind_(std::move(rewind)), output_(output)
{
    DetectAcceleration();
    decoder_ = mpeg2_init();
}

Mpeg2Decoder::~Mpeg2Decoder()
{
    if (decoder_)
        mpeg2_close(decoder_);
}

void Mpeg2Decoder::Reset()
{
    mpeg2_reset(decoder_, 1);
    nextNumber_ = 0;
    flushed_ = false;
    rewoundWithoutPicture_ = false;
    refused_ = false;
    pictureSinceStart_ = false;
}

// Hands the decoder its next bytes; false when nothing more will come. At the end of the source the decoder
// gets a sequence end code first, so that a stream cut before its own end code still gives out the pictures it
// holds, and only then does the source start again.
bool Mpeg2Decoder::Fill()
{
    std::size_t got = read_(buffer_, sizeof(buffer_));
    if (got == 0 && flushed_ && rewind_ && !rewoundWithoutPicture_)
    {
        // A whole pass from the beginning without a picture means there is none to loop over.
        rewoundWithoutPicture_ = true;
        rewind_();
        mpeg2_reset(decoder_, 1);
        pictureSinceStart_ = false;
        got = read_(buffer_, sizeof(buffer_));
    }
    if (got > 0)
    {
        flushed_ = false;
        mpeg2_buffer(decoder_, buffer_, buffer_ + got);
        return true;
    }
    if (flushed_)
        return false;
    flushed_ = true;
    mpeg2_buffer(decoder_, kSequenceEnd, kSequenceEnd + sizeof(kSequenceEnd));
    return true;
}

const Mpeg2Picture* Mpeg2Decoder::TakeDisplayed()
{
    const mpeg2_info_t* info = mpeg2_info(decoder_);
    if (!info->display_fbuf || !info->sequence || !pictureSinceStart_)
        return nullptr;
    const mpeg2_sequence_t& sequence = *info->sequence;
    picture_.width = sequence.picture_width;
    picture_.height = sequence.picture_height;
    if (output_ == Mpeg2Output::Planes)
    {
        picture_.pitches[0] = sequence.width;
        picture_.pitches[1] = picture_.pitches[2] = sequence.chroma_width;
        for (int i = 0; i < 3; ++i)
            picture_.planes[i] = info->display_fbuf->buf[i];
    }
    else
    {
        picture_.pitches[0] = sequence.width * 4;
        picture_.planes[0] = info->display_fbuf->buf[0];
    }
    picture_.number = nextNumber_++;
    rewoundWithoutPicture_ = false;
    return &picture_;
}

const Mpeg2Picture* Mpeg2Decoder::NextPicture()
{
    if (refused_)
        return nullptr;
    for (;;)
    {
        switch (mpeg2_parse(decoder_))
        {
        case STATE_BUFFER:
            if (!Fill())
                return nullptr;
            break;
        case STATE_SEQUENCE:
        {
            pictureSinceStart_ = false;
            const mpeg2_sequence_t* sequence = mpeg2_info(decoder_)->sequence;
            width_ = sequence->picture_width;
            height_ = sequence->picture_height;
            framePeriod_ = sequence->frame_period;
            if (width_ > maxWidth_ || height_ > maxHeight_)
            {
                refused_ = true;
                return nullptr;
            }
            if (output_ == Mpeg2Output::Rgb32)
                mpeg2_convert(decoder_, mpeg2convert_rgb32, nullptr);
            else if (output_ == Mpeg2Output::Bgr32)
                mpeg2_convert(decoder_, mpeg2convert_bgr32, nullptr);
            break;
        }
        case STATE_PICTURE:
        case STATE_PICTURE_2ND:
            if (FieldPictureInProgressiveSequence(mpeg2_info(decoder_)))
            {
                refused_ = true;
                return nullptr;
            }
            pictureSinceStart_ = true;
            break;
        case STATE_SLICE:
        case STATE_END:
        case STATE_INVALID_END:
            if (const Mpeg2Picture* picture = TakeDisplayed())
                return picture;
            break;
        default:
            break;
        }
    }
}
