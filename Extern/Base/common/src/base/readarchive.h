// The reading archive: every operation tells the tracker (when there is one) the stream position, the
// type code and the element count, then reads through a paged read stream.
#pragma once

#include "Extern/Base/common/src/base/archive.h"
#include "Extern/Base/common/src/base/pagedreadstream.h"

class PageSource;

namespace cvn
{
// Owns its stream but only borrows the page source and the tracker. The source must outlive the
// archive, because destroying the stream hands back a page that is still mapped. The archive
// cannot be copied, since its stream cannot.
class ReadArchive : public Archive
{
public:
    // Maps no page, so an empty source makes the first read throw rather than the construction.
    explicit ReadArchive(PageSource* source, Tracker* tracker = nullptr);

    // Reads made directly on this stream advance the archive's own position but are not reported
    // to the tracker.
    PagedReadStream& GetStream() { return m_stream; }

    bool IsReading() override { return true; }
    bool IsWriting() override { return false; }

    // In the array methods stride counts bytes, not elements: packed floats use 4, while floats
    // inside 16-byte records use 16. The result is the count passed in, as a short read throws
    // instead.
    std::uint32_t ArrayByte(void* data, std::uint32_t count, std::uint32_t stride) override;
    // Reads bytes and stores each as 0 or 1.
    std::uint32_t ArrayBool(void* data, std::uint32_t count, std::uint32_t stride) override;
    std::uint32_t ArrayDouble(void* data, std::uint32_t count, std::uint32_t stride) override;
    std::uint32_t ArrayFloat(void* data, std::uint32_t count, std::uint32_t stride) override;
    std::uint32_t ArrayUInt64(void* data, std::uint32_t count, std::uint32_t stride) override;
    std::uint32_t ArrayInt64(void* data, std::uint32_t count, std::uint32_t stride) override;
    std::uint32_t ArrayUInt32(void* data, std::uint32_t count, std::uint32_t stride) override;
    std::uint32_t ArrayInt32(void* data, std::uint32_t count, std::uint32_t stride) override;
    std::uint32_t ArrayUInt16(void* data, std::uint32_t count, std::uint32_t stride) override;
    std::uint32_t ArrayInt16(void* data, std::uint32_t count, std::uint32_t stride) override;
    std::uint32_t ArrayUInt8(void* data, std::uint32_t count, std::uint32_t stride) override;
    std::uint32_t ArrayInt8(void* data, std::uint32_t count, std::uint32_t stride) override;

    void Byte(std::uint8_t* value) override;
    // Any nonzero byte reads as true.
    void Bool(bool* value) override;
    void Double(double* value) override;
    void Float(float* value) override;
    void UInt64(std::uint64_t* value) override;
    void Int64(std::int64_t* value) override;
    void UInt32(std::uint32_t* value) override;
    void Int32(std::int32_t* value) override;
    void UInt16(std::uint16_t* value) override;
    void Int16(std::int16_t* value) override;
    void UInt8(std::uint8_t* value) override;
    void Int8(std::int8_t* value) override;

    void TrackerCall1(std::uint32_t word) override;
    void TrackerCall2() override;
    void TrackerCall3() override;

private:
    void Track(std::uint32_t code, std::uint32_t count);

    PagedReadStream m_stream;
    // May be null, so it is tested before each use.
    Tracker* m_tracker;
};
} // namespace cvn
