/*
 * Opens the archive through the file manager and streams byte ranges of it through the
 * asynchronous reader. The file comes first; the first BIG_StartStreaming makes the stream over
 * it, and later ranges reuse that stream until BIG_CloseAsyncStream. In between, BIG_ReadStreamed
 * takes what has arrived and BIG_WaitStreamed lets the caller sleep until there is more. Without a
 * reader, starting fails and reads report stuck.
 */
#include "engine/loading/bigstream.h"

#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/filedescriptor.h"
#include "Extern/Base/common/src/base/filedevice.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/win32file.h"

namespace
{
constexpr std::uint32_t kReadAhead = 0x300000;

Win32File* s_file = nullptr;
// Made at the first bin streamed: the shell may open the archive before the engine creates the reader.
cvn::AsyncReadStream* s_stream = nullptr;
} // namespace

void LOA_InitAsyncReader()
{
    FileDescriptor descriptor;
    char root[] = "/exedir/";
    if (FileManager::GetInstance()->Resolve(root, descriptor) == FileManager::kDone)
    {
        cvn::AsyncReader::Create(descriptor.GetDevice());
    }
}

void BIG_OpenAsyncStream(const char* path)
{
    char virtualPath[FileManager::kPathSize];
    FileManager::NativeToVirtual(path, virtualPath, sizeof virtualPath);
    s_file = FileManager::GetInstance()->Open(virtualPath, FILE_kRead);
}

void BIG_CloseAsyncStream()
{
    // The stream was made over s_file, so it has to go before the file is deleted.
    if (s_stream)
    {
        if (cvn::AsyncReader* reader = cvn::AsyncReader::Get())
        {
            reader->DestroyStream(s_stream);
        }
        else
        {
            delete s_stream;
        }
        s_stream = nullptr;
    }
    delete s_file;
    s_file = nullptr;
}

bool BIG_StartStreaming(std::uint64_t offset, std::uint32_t size)
{
    cvn::AsyncReader* reader = cvn::AsyncReader::Get();
    // The offset is passed on as 32 bits: 0x100000000 would be cut to 0 and stream the start of
    // the archive.
    if (!s_file || !reader || offset > UINT32_MAX)
    {
        return false;
    }
    if (!s_stream)
    {
        s_stream = reader->CreateStream(s_file, kReadAhead);
    }
    reader->OpenStream(s_stream, static_cast<std::uint32_t>(offset), size);
    reader->Update();
    return true;
}

void BIG_StopStreaming()
{
    if (cvn::AsyncReader* reader = cvn::AsyncReader::Get(); reader && s_stream)
    {
        // Ends the range only; s_stream stays for the next BIG_StartStreaming.
        reader->CloseStream(s_stream);
    }
}

std::uint32_t BIG_ReadStreamed(void* destination, std::uint32_t most, bool* stuck)
{
    cvn::AsyncReader* reader = cvn::AsyncReader::Get();
    if (!reader || !s_stream)
    {
        *stuck = true;
        return 0;
    }
    const std::uint32_t got = reader->Read(s_stream, most, destination);
    // Zero bytes may just mean that data is still on its way, so stuck also needs the stream to
    // have ended.
    reader->Update();
    *stuck = got == 0 && reader->HasEnded(s_stream);
    return got;
}

void BIG_WaitStreamed()
{
    if (cvn::AsyncReader* reader = cvn::AsyncReader::Get(); reader && s_stream)
    {
        reader->WaitForData(s_stream);
    }
}
