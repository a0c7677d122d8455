/*
 * Supplies the default array operations of an archive: each one walks its elements in order and
 * hands every address to the single-element operation of the same type. That call goes through a
 * pointer to a virtual member, so the override of the concrete archive runs, and a derived class
 * gets its arrays from its single-element operations alone.
 */
#include "Extern/Base/common/src/base/archive.h"

#include <cstddef>

namespace
{
// Element i sits at data + i * stride, so 3 elements with a stride of 12 are visited at offsets 0,
// 12 and 24. The index is widened to size_t first, which on a 64-bit target keeps the product from
// wrapping at 32 bits. A count of 0 makes no call. The result is the count passed in, whatever the
// single operations did.
template <class T, class Archive>
std::uint32_t EachElement(Archive& archive, void (Archive::*single)(T*), void* data, std::uint32_t count,
                          std::uint32_t stride)
{
    std::uint8_t* bytes = static_cast<std::uint8_t*>(data);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        (archive.*single)(reinterpret_cast<T*>(bytes + std::size_t{i} * stride));
    }
    return count;
}
} // namespace

namespace cvn
{
std::uint32_t Archive::ArrayByte(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::Byte, data, count, stride);
}

std::uint32_t Archive::ArrayBool(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::Bool, data, count, stride);
}

std::uint32_t Archive::ArrayDouble(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::Double, data, count, stride);
}

std::uint32_t Archive::ArrayFloat(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::Float, data, count, stride);
}

std::uint32_t Archive::ArrayUInt64(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::UInt64, data, count, stride);
}

std::uint32_t Archive::ArrayInt64(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::Int64, data, count, stride);
}

std::uint32_t Archive::ArrayUInt32(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::UInt32, data, count, stride);
}

std::uint32_t Archive::ArrayInt32(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::Int32, data, count, stride);
}

std::uint32_t Archive::ArrayUInt16(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::UInt16, data, count, stride);
}

std::uint32_t Archive::ArrayInt16(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::Int16, data, count, stride);
}

std::uint32_t Archive::ArrayUInt8(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::UInt8, data, count, stride);
}

std::uint32_t Archive::ArrayInt8(void* data, std::uint32_t count, std::uint32_t stride)
{
    return EachElement(*this, &Archive::Int8, data, count, stride);
}
} // namespace cvn
