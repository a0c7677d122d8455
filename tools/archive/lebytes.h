// Little-endian fields in byte vectors, written and read one field at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tvm_tools
{

void PutU32(std::vector<uint8_t>& out, uint32_t value);
void PutBytes(std::vector<uint8_t>& out, std::span<const uint8_t> bytes);
// The u32 at the offset; throws std::out_of_range when fewer than four bytes lie there.
uint32_t GetU32(std::span<const uint8_t> bytes, uint64_t offset);
// The value as a u32 field; throws std::length_error when it needs more than 32 bits.
uint32_t NarrowU32(uint64_t value);

} // namespace tvm_tools
