/*
 * Reads typed values and arrays from a paged stream, reporting to an optional tracker as it goes.
 * The stream call depends on the element's width alone, so signed, unsigned and floating types of
 * one size share a path and differ just in the code they report. Bools are the one type whose
 * bytes are changed after reading. An exception from the page source passes straight through, by
 * which time the tracker has already been told of the read.
 */
#include "Extern/Base/common/src/base/readarchive.h"

#include <cstddef>

namespace cvn
{
ReadArchive::ReadArchive(PageSource* source, Tracker* tracker) : m_stream(source), m_tracker(tracker) {}

// Must be called before the stream read, because it reports where the data starts: an eight-byte
// value at offset 100 is reported at 100, not 108.
void ReadArchive::Track(std::uint32_t code, std::uint32_t count)
{
    if (m_tracker)
    {
        m_tracker->OnRead(m_stream.GetPosition(), code, count);
    }
}

// stride is the distance in bytes between destination slots; bytes between the slots are left as
// they were.
std::uint32_t ReadArchive::ArrayByte(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kByte, count);
    return m_stream.ReadArray8(data, count, stride);
}

std::uint32_t ReadArchive::ArrayBool(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kBool, count);
    m_stream.ReadArray8(data, count, stride);
    std::uint8_t* bytes = static_cast<std::uint8_t*>(data);
    // A second pass over the slots just filled: with a stride of 4 it rewrites bytes 0, 4, 8 and
    // so on, and a stored 255 becomes 1.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint8_t& value = bytes[std::size_t{i} * stride];
        value = value != 0;
    }
    return count;
}

// The eight bytes are copied as a bit pattern, with no numeric conversion.
std::uint32_t ReadArchive::ArrayDouble(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kDouble, count);
    return m_stream.ReadArray64(data, count, stride);
}

std::uint32_t ReadArchive::ArrayFloat(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kFloat, count);
    return m_stream.ReadArray32(data, count, stride);
}

std::uint32_t ReadArchive::ArrayUInt64(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kUInt64, count);
    return m_stream.ReadArray64(data, count, stride);
}

std::uint32_t ReadArchive::ArrayInt64(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kInt64, count);
    return m_stream.ReadArray64(data, count, stride);
}

std::uint32_t ReadArchive::ArrayUInt32(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kUInt32, count);
    return m_stream.ReadArray32(data, count, stride);
}

std::uint32_t ReadArchive::ArrayInt32(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kInt32, count);
    return m_stream.ReadArray32(data, count, stride);
}

std::uint32_t ReadArchive::ArrayUInt16(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kUInt16, count);
    return m_stream.ReadArray16(data, count, stride);
}

std::uint32_t ReadArchive::ArrayInt16(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kInt16, count);
    return m_stream.ReadArray16(data, count, stride);
}

std::uint32_t ReadArchive::ArrayUInt8(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kUInt8, count);
    return m_stream.ReadArray8(data, count, stride);
}

std::uint32_t ReadArchive::ArrayInt8(void* data, std::uint32_t count, std::uint32_t stride)
{
    Track(ARC_kInt8, count);
    return m_stream.ReadArray8(data, count, stride);
}

void ReadArchive::Byte(std::uint8_t* value)
{
    Track(ARC_kByte, 1);
    m_stream.Read8(value);
}

void ReadArchive::Bool(bool* value)
{
    Track(ARC_kBool, 1);
    // Read into a plain byte first, since a bool object must not be given a representation other
    // than its true or false one.
    std::uint8_t byte;
    m_stream.Read8(&byte);
    *value = byte != 0;
}

void ReadArchive::Double(double* value)
{
    Track(ARC_kDouble, 1);
    m_stream.Read64(value);
}

// Shares the four-byte read with the 32-bit integers, so the bit pattern arrives unchanged.
void ReadArchive::Float(float* value)
{
    Track(ARC_kFloat, 1);
    m_stream.Read32(value);
}

void ReadArchive::UInt64(std::uint64_t* value)
{
    Track(ARC_kUInt64, 1);
    m_stream.Read64(value);
}

void ReadArchive::Int64(std::int64_t* value)
{
    Track(ARC_kInt64, 1);
    m_stream.Read64(value);
}

void ReadArchive::UInt32(std::uint32_t* value)
{
    Track(ARC_kUInt32, 1);
    m_stream.Read32(value);
}

void ReadArchive::Int32(std::int32_t* value)
{
    Track(ARC_kInt32, 1);
    m_stream.Read32(value);
}

void ReadArchive::UInt16(std::uint16_t* value)
{
    Track(ARC_kUInt16, 1);
    m_stream.Read16(value);
}

void ReadArchive::Int16(std::int16_t* value)
{
    Track(ARC_kInt16, 1);
    m_stream.Read16(value);
}

// Moves the stream exactly as Byte does; the tracker code is the sole difference.
void ReadArchive::UInt8(std::uint8_t* value)
{
    Track(ARC_kUInt8, 1);
    m_stream.Read8(value);
}

void ReadArchive::Int8(std::int8_t* value)
{
    Track(ARC_kInt8, 1);
    m_stream.Read8(value);
}

// Hands the word to the tracker without reading from the stream, so the position stays put; with
// no tracker it does nothing.
void ReadArchive::TrackerCall1(std::uint32_t word)
{
    if (m_tracker)
    {
        m_tracker->Call1(word);
    }
}

void ReadArchive::TrackerCall2()
{
    if (m_tracker)
    {
        m_tracker->Call2();
    }
}

// Like the other two tracker calls, it consumes no file data and may be made without a tracker.
void ReadArchive::TrackerCall3()
{
    if (m_tracker)
    {
        m_tracker->Call3();
    }
}
} // namespace cvn
