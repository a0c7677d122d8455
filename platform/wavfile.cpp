/*
 * Streams 16-bit PCM to disk behind a 44-byte header whose sizes are patched as the data grows.
 * Open closes an earlier file and writes a header for zero frames, Write appends samples and
 * refreshes the header once a second's worth of frames has gathered, and Close patches it a last
 * time. The sizes come from the running frame count, not from the file's length.
 */
#include "platform/wavfile.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kHeaderBytes = 44;
// The data size field is 32 bits: a longer dump keeps its first 4 GB described.
constexpr std::uint64_t kLargestData = 0xFFFFFFFFu - kHeaderBytes;

void Put16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value)
{
    Put16(at, static_cast<std::uint16_t>(value));
    Put16(at + 2, static_cast<std::uint16_t>(value >> 16));
}
} // namespace

bool WavWriter::Open(const std::string& path, std::uint32_t rate, std::uint16_t channels)
{
    Close();
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file)
    {
        return false;
    }
    m_rate = rate;
    m_channels = channels;
    m_frames = 0;
    WriteHeader();
    return true;
}

void WavWriter::WriteHeader()
{
    const std::uint32_t blockAlign = m_channels * 2u;
    // The product is 64 bits wide, so it is capped before it is narrowed; 48000 stereo frames give
    // 192000 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(std::min(m_frames * blockAlign, kLargestData));
    std::uint8_t header[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    Put32(header + 4, 36 + dataBytes);
    Put32(header + 16, 16);
    Put16(header + 20, 1);
    Put16(header + 22, m_channels);
    Put32(header + 24, m_rate);
    Put32(header + 28, m_rate * blockAlign);
    Put16(header + 32, static_cast<std::uint16_t>(blockAlign));
    Put16(header + 34, 16);
    header[36] = 'd';
    header[37] = 'a';
    header[38] = 't';
    header[39] = 'a';
    Put32(header + 40, dataBytes);
    const long end = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(header, 1, kHeaderBytes, m_file);
    // After a rewrite the position returns to the end so that the next samples append; in a new
    // file it already stands at byte 44.
    if (end > static_cast<long>(kHeaderBytes))
    {
        std::fseek(m_file, end, SEEK_SET);
    }
    std::fflush(m_file);
    m_framesAtHeader = m_frames;
}

void WavWriter::Write(const std::int16_t* samples, std::uint32_t frames)
{
    if (!m_file || frames == 0)
    {
        return;
    }
    std::fwrite(samples, sizeof(std::int16_t) * m_channels, frames, m_file);
    m_frames += frames;
    if (m_frames - m_framesAtHeader >= m_rate)
    {
        WriteHeader();
    }
}

void WavWriter::Close()
{
    if (!m_file)
    {
        return;
    }
    WriteHeader();
    std::fclose(m_file);
    m_file = nullptr;
}
