/*
 * Copies a file's bytes out of pages that a page source maps on demand. At most one page is held,
 * described by its handle and the current and end pointers, while m_position follows the bytes
 * consumed so that Map can ask for the right page. Block reads go through Read and single values
 * through ReadElement, and the array methods choose between the two. A page source that throws
 * leaves the bytes already copied in the destination and the position just past them.
 */
#include "Extern/Base/common/src/base/pagedreadstream.h"

#include "Extern/Base/common/src/base/pagesource.h"

#include <cstring>

namespace cvn
{
PagedReadStream::PagedReadStream(PageSource* source) : m_source(source) {}

PagedReadStream::~PagedReadStream()
{
    if (m_page)
    {
        Release();
    }
}

void PagedReadStream::Map()
{
    m_source->MapPage(m_position, m_page, m_current, m_end);
}

void PagedReadStream::Release()
{
    m_source->ReleasePage(m_page);
    // A null m_page is how the reads know that they must map before copying.
    m_page = nullptr;
    m_current = nullptr;
    m_end = nullptr;
}

std::uint32_t PagedReadStream::Read(void* destination, std::uint32_t length)
{
    if (length == 0)
    {
        return 0;
    }
    std::uint8_t* out = static_cast<std::uint8_t*>(destination);
    const std::uint32_t total = length;
    if (!m_page)
    {
        Map();
    }
    std::uint32_t left = static_cast<std::uint32_t>(m_end - m_current);
    // An exact fit gives the page back without mapping the next one, which might not exist at the
    // end of the file.
    if (length == left)
    {
        std::memcpy(out, m_current, length);
        m_position += length;
        Release();
        return total;
    }
    // With 10 bytes wanted and 4 left, 4 are copied, the position moves on by 4 and the other 6
    // come from the next page. The position must advance before Map, which passes it to the
    // source. An exhausted page copies nothing here and is simply replaced.
    while (length > left)
    {
        std::memcpy(out, m_current, left);
        m_position += left;
        out += left;
        length -= left;
        Release();
        Map();
        left = static_cast<std::uint32_t>(m_end - m_current);
    }
    std::memcpy(out, m_current, length);
    m_current += length;
    m_position += length;
    return total;
}

void PagedReadStream::ReadElement(std::uint8_t* destination, std::uint32_t width)
{
    // A block read may leave its last page mapped with nothing left in it.
    if (m_page && m_current == m_end)
    {
        Release();
    }
    if (!m_page)
    {
        Map();
    }
    const std::uint32_t left = static_cast<std::uint32_t>(m_end - m_current);
    // The recursion is one level deep, because a freshly mapped page holds at least one byte and a
    // width of 1 therefore fits.
    if (left < width)
    {
        // Straddles the page end: a byte at a time, mapping pages as each byte requires.
        for (std::uint32_t i = 0; i < width; ++i)
        {
            ReadElement(destination + i, 1);
        }
        return;
    }
    std::memcpy(destination, m_current, width);
    m_current += width;
    m_position += width;
    if (left == width)
    {
        Release();
    }
}

void PagedReadStream::Read8(void* destination)
{
    ReadElement(static_cast<std::uint8_t*>(destination), 1);
}

void PagedReadStream::Read16(void* destination)
{
    ReadElement(static_cast<std::uint8_t*>(destination), 2);
}

void PagedReadStream::Read32(void* destination)
{
    ReadElement(static_cast<std::uint8_t*>(destination), 4);
}

void PagedReadStream::Read64(void* destination)
{
    ReadElement(static_cast<std::uint8_t*>(destination), 8);
}

std::uint32_t PagedReadStream::ReadArray(void* destination, std::uint32_t count, std::uint32_t stride,
                                         std::uint32_t width)
{
    std::uint8_t* out = static_cast<std::uint8_t*>(destination);
    // The product is taken in 64 bits: 0x20000000 elements of 8 bytes make 2^32, too long for one
    // Read, so they go through the element loop.
    const std::uint64_t bytes = std::uint64_t{count} * width;
    if (stride == width && bytes <= UINT32_MAX)
    {
        Read(out, static_cast<std::uint32_t>(bytes));
        return count;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ReadElement(out + std::size_t{i} * stride, width);
    }
    return count;
}

std::uint32_t PagedReadStream::ReadArray8(void* destination, std::uint32_t count, std::uint32_t stride)
{
    return ReadArray(destination, count, stride, 1);
}

std::uint32_t PagedReadStream::ReadArray16(void* destination, std::uint32_t count, std::uint32_t stride)
{
    return ReadArray(destination, count, stride, 2);
}

std::uint32_t PagedReadStream::ReadArray32(void* destination, std::uint32_t count, std::uint32_t stride)
{
    return ReadArray(destination, count, stride, 4);
}

std::uint32_t PagedReadStream::ReadArray64(void* destination, std::uint32_t count, std::uint32_t stride)
{
    return ReadArray(destination, count, stride, 8);
}
} // namespace cvn
