/*
 * Serves a file as pages by mapping a byte position to a cache block and returning pointers
 * straight into that block. MapPage waits for a one-block read and keeps the request in m_request,
 * which ReleasePage later gives up. There is room for one request only, so a page must be released
 * before the next is mapped.
 */
#include "Extern/Base/common/src/base/filepagesource.h"

#include "Extern/Base/common/src/base/blockrequest.h"
#include "Extern/Base/common/src/base/diskcache.h"
#include "Extern/Base/common/src/base/filedescriptor.h"
#include "Extern/Base/common/src/base/filedevice.h"
#include "Extern/Base/common/src/base/fileerror.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/text.h"
#include "Extern/Base/common/src/base/win32file.h"

#include "platform/wintypes.h"

FilePageSource::~FilePageSource()
{
    // The page goes back before the file that supplied it is deleted.
    if (m_request)
    {
        ReleasePage(m_request->Blocks().front());
    }
    delete m_file;
}

void FilePageSource::Open(const char* path)
{
    m_file = FileManager::GetInstance()->Open(path, FILE_kRead | FILE_kOpenExisting);
    m_open = m_file != nullptr;
    cvn::CopyText(m_path, path, kPathSize, kPathSize);
}

std::uint64_t FilePageSource::GetSize()
{
    return m_file ? m_file->GetSize() : 0;
}

// The error numbers used here are not in the table of ThrowFileError, so they arrive as "Unknown
// error" with the number kept.
void FilePageSource::Fail(std::uint32_t osError)
{
    FileDescriptor descriptor;
    cvn::CopyText(descriptor.virtualPath, m_path, kPathSize, kPathSize);
    cvn::ThrowFileError(osError, descriptor);
}

void FilePageSource::MapPage(std::uint32_t position, void*& page, const std::uint8_t*& current,
                             const std::uint8_t*& end)
{
    if (!m_file)
    {
        Fail(ERROR_INVALID_HANDLE);
    }
    const std::uint32_t blockSize = m_file->GetBlockSize();
    if (blockSize == 0)
    {
        Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    // With blocks of 262144 bytes, position 300000 is block 1, offset 37856.
    const std::uint32_t index = position / blockSize;
    const std::uint32_t offset = position - index * blockSize;
    BlockRequest* request = m_file->ReadAsync(index, 1);
    request->Wait(0);
    if (request->GetStatus() != REQ_kDone || request->Blocks().empty())
    {
        delete request;
        Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    cvn::CacheBlock* block = request->Blocks().front();
    // Nothing at the position: the stream would run on past the data.
    if (block->validBytes <= offset)
    {
        delete request;
        Fail(ERROR_HANDLE_EOF);
    }
    // Stored only after every check has passed, so a failed call leaves no page to release.
    m_request = request;
    page = block;
    current = block->data + offset;
    end = block->data + block->validBytes;
}

void FilePageSource::ReleasePage(void* page)
{
    if (!m_request)
    {
        return;
    }
    cvn::CacheBlock*& block = m_request->Blocks().front();
    if (block == page)
    {
        cvn::DiskCache::GetInstance()->Release(block);
        // Cleared so that the request no longer refers to the released block when it is deleted.
        block = nullptr;
    }
    delete m_request;
    m_request = nullptr;
}
