/*
 * Appends and reads 32-bit fields low byte first, with checks that throw instead of reading past
 * the end or dropping high bits.
 */
#include "tools/archive/lebytes.h"

#include <stdexcept>

namespace tvm_tools
{

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutBytes(std::vector<uint8_t>& out, std::span<const uint8_t> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

uint32_t GetU32(std::span<const uint8_t> bytes, uint64_t offset)
{
    // The offset is compared first because the unsigned subtraction would wrap for one past the
    // end.
    if (offset > bytes.size() || bytes.size() - offset < 4)
    {
        throw std::out_of_range("u32 read past the end of the bytes");
    }
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
    {
        // Starts from the highest byte: 01 02 00 00 gives 0x0201.
        value = (value << 8) | bytes[offset + i];
    }
    return value;
}

uint32_t NarrowU32(uint64_t value)
{
    if (value > UINT32_MAX)
    {
        throw std::length_error("archive offset or size beyond 32 bits");
    }
    return static_cast<uint32_t>(value);
}

} // namespace tvm_tools
