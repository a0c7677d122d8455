// Typed archives: one operation per element type, for single elements and for arrays of elements
// placed stride bytes apart. The type codes and their widths:
//   0 int8, 1 uint8, 2 int16, 3 uint16, 4 int32, 5 uint32, 6 int64, 7 uint64 (1, 1, 2, 2, 4, 4, 8, 8 bytes),
//   8 float (4), 9 double (8), 10 bool (1 byte, 0 or 1), 11 raw byte (1).
#pragma once

#include <cstdint>

// Told of every read before it happens.
class Tracker
{
public:
    virtual ~Tracker() = default;
    virtual void Call1(std::uint32_t word) = 0;
    virtual void Call2() = 0;
    virtual void Call3() = 0;
    virtual void OnRead(std::uint32_t position, std::uint32_t code, std::uint32_t count) = 0;
};

namespace cvn
{
enum ArchiveCode : std::uint32_t
{
    ARC_kInt8 = 0,
    ARC_kUInt8 = 1,
    ARC_kInt16 = 2,
    ARC_kUInt16 = 3,
    ARC_kInt32 = 4,
    ARC_kUInt32 = 5,
    ARC_kInt64 = 6,
    ARC_kUInt64 = 7,
    ARC_kFloat = 8,
    ARC_kDouble = 9,
    ARC_kBool = 10,
    ARC_kByte = 11,
};

class Archive
{
public:
    virtual ~Archive() = default;
    virtual bool IsReading() = 0;
    virtual bool IsWriting() = 0;

    // Arrays: count elements stride bytes apart from data; the result is count. By default each element
    // goes through the single-element operation of its type.
    virtual std::uint32_t ArrayByte(void* data, std::uint32_t count, std::uint32_t stride);
    virtual std::uint32_t ArrayBool(void* data, std::uint32_t count, std::uint32_t stride);
    virtual std::uint32_t ArrayDouble(void* data, std::uint32_t count, std::uint32_t stride);
    virtual std::uint32_t ArrayFloat(void* data, std::uint32_t count, std::uint32_t stride);
    virtual std::uint32_t ArrayUInt64(void* data, std::uint32_t count, std::uint32_t stride);
    virtual std::uint32_t ArrayInt64(void* data, std::uint32_t count, std::uint32_t stride);
    virtual std::uint32_t ArrayUInt32(void* data, std::uint32_t count, std::uint32_t stride);
    virtual std::uint32_t ArrayInt32(void* data, std::uint32_t count, std::uint32_t stride);
    virtual std::uint32_t ArrayUInt16(void* data, std::uint32_t count, std::uint32_t stride);
    virtual std::uint32_t ArrayInt16(void* data, std::uint32_t count, std::uint32_t stride);
    virtual std::uint32_t ArrayUInt8(void* data, std::uint32_t count, std::uint32_t stride);
    virtual std::uint32_t ArrayInt8(void* data, std::uint32_t count, std::uint32_t stride);

    virtual void Byte(std::uint8_t* value) = 0;
    virtual void Bool(bool* value) = 0;
    virtual void Double(double* value) = 0;
    virtual void Float(float* value) = 0;
    virtual void UInt64(std::uint64_t* value) = 0;
    virtual void Int64(std::int64_t* value) = 0;
    virtual void UInt32(std::uint32_t* value) = 0;
    virtual void Int32(std::int32_t* value) = 0;
    virtual void UInt16(std::uint16_t* value) = 0;
    virtual void Int16(std::int16_t* value) = 0;
    virtual void UInt8(std::uint8_t* value) = 0;
    virtual void Int8(std::int8_t* value) = 0;

    virtual void TrackerCall1(std::uint32_t word) = 0;
    virtual void TrackerCall2() = 0;
    virtual void TrackerCall3() = 0;
};
} // namespace cvn
