/*
 * Collects text and passes it to the debugger in larger pieces, when the buffer fills, on Flush,
 * or when the singleton is destroyed.
 */
#include "Extern/Base/common/src/base/debuggerstream.h"

#include "Extern/Base/common/src/base/singleton.h"

#include "platform/clock.h"
#include "platform/dialog.h"

#include <new>

namespace cvn
{
namespace
{
alignas(DebuggerStream) unsigned char g_storage[sizeof(DebuggerStream)];
} // namespace

DebuggerStream* DebuggerStream::GetInstance()
{
    return SingletonHolder<DebuggerStream>::Get(
        "cvn::DebuggerStream", [] { return new (g_storage) DebuggerStream; },
        [](DebuggerStream* stream)
        {
            stream->Flush();
            stream->~DebuggerStream();
        });
}

void DebuggerStream::Write(const char* text)
{
    for (; *text; ++text)
    {
        // The last byte is kept for the terminator: 1500 characters written to an empty buffer
        // send 1023 and leave 477 waiting.
        if (m_length == kBufferSize - 1)
        {
            Flush();
        }
        m_buffer[m_length++] = *text;
    }
}

void DebuggerStream::Flush()
{
    if (m_length == 0)
    {
        return;
    }
    m_buffer[m_length] = '\0';
    m_length = 0;
    OutputDebugStringA(m_buffer);
    Sleep(1);
}
} // namespace cvn
