// A source of the pages through which a paged read stream sees a file, one page mapped at a time.
#pragma once

#include <cstdint>

class PageSource
{
public:
    virtual ~PageSource() = default;

    // Makes the page that holds the byte position available: its handle, a pointer to the byte at the
    // position and a pointer just past the page's valid data (always beyond current). Throws
    // cvn::FileException when there is no such page.
    virtual void MapPage(std::uint32_t position, void*& page, const std::uint8_t*& current,
                         const std::uint8_t*& end) = 0;
    virtual void ReleasePage(void* page) = 0;
};
