// Pages of a file: one disk-cache block per page, read through a block request that is waited for.
#pragma once

#include "Extern/Base/common/src/base/defaultallocated.h"
#include "Extern/Base/common/src/base/pagesource.h"

#include <cstddef>
#include <cstdint>

class BlockRequest;
class Win32File;

class FilePageSource : public PageSource, public cvn::DefaultAllocated
{
public:
    FilePageSource() = default;
    // Releases a held page and closes the file.
    ~FilePageSource() override;
    FilePageSource(const FilePageSource&) = delete;
    FilePageSource& operator=(const FilePageSource&) = delete;

    // Opens the file for reading (flags 0x41); throws the file manager's exceptions.
    void Open(const char* path);
    bool IsOpen() const { return m_open; }
    std::uint64_t GetSize();

    // Throws cvn::FileException when the block cannot be had or read ("Unknown error"), and when the
    // position is at or past the end of the file.
    void MapPage(std::uint32_t position, void*& page, const std::uint8_t*& current,
                 const std::uint8_t*& end) override;
    void ReleasePage(void* page) override;

private:
    static constexpr std::size_t kPathSize = 256;

    [[noreturn]] void Fail(std::uint32_t osError);

    bool m_open = false;
    Win32File* m_file = nullptr;
    BlockRequest* m_request = nullptr;
    char m_path[kPathSize] = {};
};
