// An output stream to the debugger output, buffered by up to 1023 characters.
#pragma once

namespace cvn
{
class DebuggerStream
{
public:
    static constexpr int kBufferSize = 1024;

    static DebuggerStream* GetInstance();

    void Write(const char* text);
    void Flush();

private:
    char m_buffer[kBufferSize] = {};
    int m_length = 0;
};
} // namespace cvn
