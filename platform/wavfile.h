// A RIFF/WAVE writer for 16-bit PCM, used by the sound dump. The header's sizes are rewritten every
// second of audio and at Close, so a file cut short by a kill still reads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter
{
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, std::uint32_t rate, std::uint16_t channels);
    bool IsOpen() const { return m_file != nullptr; }
    void Write(const std::int16_t* samples, std::uint32_t frames);
    void Close();

private:
    void WriteHeader();

    std::FILE* m_file = nullptr;
    std::uint32_t m_rate = 0;
    std::uint16_t m_channels = 0;
    std::uint64_t m_frames = 0;
    std::uint64_t m_framesAtHeader = 0;
};
