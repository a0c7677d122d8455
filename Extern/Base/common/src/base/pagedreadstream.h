// Reads a file as a sequence of pages mapped one at a time from a page source. Bytes are copied in file
// order without conversion; elements that straddle a page end are read a byte at a time.
#pragma once

#include <cstdint>

class PageSource;

namespace cvn
{
class PagedReadStream
{
public:
    explicit PagedReadStream(PageSource* source);
    // Releases the mapped page.
    ~PagedReadStream();
    PagedReadStream(const PagedReadStream&) = delete;
    PagedReadStream& operator=(const PagedReadStream&) = delete;

    // Each read throws the page source's cvn::FileException when the data runs out.
    std::uint32_t Read(void* destination, std::uint32_t length);
    void Read8(void* destination);
    void Read16(void* destination);
    void Read32(void* destination);
    void Read64(void* destination);
    // count elements into slots stride bytes apart; one block read when the stride is the width.
    std::uint32_t ReadArray8(void* destination, std::uint32_t count, std::uint32_t stride);
    std::uint32_t ReadArray16(void* destination, std::uint32_t count, std::uint32_t stride);
    std::uint32_t ReadArray32(void* destination, std::uint32_t count, std::uint32_t stride);
    std::uint32_t ReadArray64(void* destination, std::uint32_t count, std::uint32_t stride);

    // Bytes from the start of the file.
    std::uint32_t GetPosition() const { return m_position; }
    bool HasPage() const { return m_page != nullptr; }

private:
    void Map();
    void Release();
    void ReadElement(std::uint8_t* destination, std::uint32_t width);
    std::uint32_t ReadArray(void* destination, std::uint32_t count, std::uint32_t stride,
                            std::uint32_t width);

    PageSource* m_source;
    void* m_page = nullptr;
    const std::uint8_t* m_current = nullptr;
    const std::uint8_t* m_end = nullptr;
    std::uint32_t m_position = 0;
};
} // namespace cvn
