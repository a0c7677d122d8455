/*
 * Encodes 16-bit samples into a complete Ogg Vorbis stream in memory. The three header packets go
 * out first; then blocks of samples pass through libvorbis analysis and its bitrate stage into
 * packets, which libogg gathers into pages that are appended to the result. The loop runs until a
 * page carries the end-of-stream mark.
 */
#include "tools/sound/soundvorbis.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr int kSerial = 0x534E44;
constexpr std::size_t kBlock = 1024;

// Copies at once, since a page only points into memory of the stream that later libogg calls
// reuse.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

std::vector<std::uint8_t> EncodeSoundVorbis(const std::vector<std::int16_t>& samples, std::uint32_t channels,
                                            std::uint32_t rate, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(rate), quality) != 0)
    {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis_encode_init_vbr refused the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerial);

    std::vector<std::uint8_t> out;
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // Flushing closes the header pages, so that audio begins on a fresh page as Ogg Vorbis
    // requires.
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        Append(out, page);
    }

    // A trailing partial frame is dropped: 7 samples in 2 channels make 3 frames.
    const std::size_t frames = samples.size() / channels;
    std::size_t next = 0;
    bool ended = false;
    while (!ended)
    {
        const std::size_t take = std::min(kBlock, frames - next);
        if (take == 0)
        {
            // A count of 0 tells libvorbis that the input is over, which lets it mark the last
            // packet.
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(take));
            for (std::size_t f = 0; f < take; ++f)
            {
                for (std::uint32_t c = 0; c < channels; ++c)
                {
                    // Splits the channels and scales to -1.0 up to just below 1.0: frame 3,
                    // channel 1 of 2 reads sample 7.
                    buffer[c][f] = samples[(next + f) * channels + c] / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(take));
            next += take;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    Append(out, page);
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
        // The input is used up but no end page came out: write what is pending and stop, or the
        // loop would signal the end again.
        if (take == 0 && !ended)
        {
            while (ogg_stream_flush(&stream, &page) != 0)
            {
                Append(out, page);
            }
            ended = true;
        }
    }
    // Torn down in reverse order of setup; info goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace tvm_tools
