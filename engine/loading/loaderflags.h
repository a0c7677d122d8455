// Switches of the loader that every archive reader consults: whether speed mode may start at all, and
// whether 16- and 32-bit fields of the archive are stored in the other byte order.
#pragma once

#include <cstdint>
#include <cstring>

// Set to 1 once by the application shell at start-up; while it is 0, speed mode never starts and the
// loader never yields.
extern std::uint32_t LOA_SpeedModeEnabled;
// Cleared at start-up and set by nothing in this system: archives are little-endian. Every reader
// honours it all the same.
extern std::uint32_t LOA_ByteSwap;

inline std::uint32_t LOA_Order32(std::uint32_t value)
{
    return LOA_ByteSwap ? __builtin_bswap32(value) : value;
}

inline std::uint16_t LOA_Order16(std::uint16_t value)
{
    return LOA_ByteSwap ? __builtin_bswap16(value) : value;
}

// The 32-bit field at bytes, through the byte-order flag.
inline std::uint32_t LOA_Field32(const void* bytes)
{
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return LOA_Order32(value);
}
