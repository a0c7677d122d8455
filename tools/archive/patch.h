// Damage applied to a laid-out archive: byte patches over any field, and truncation at any byte.
#pragma once

#include <cstdint>
#include <vector>

namespace tvm_tools
{

struct Patch
{
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;
};

// A patch that overwrites the 32-bit field at the offset with the value, little-endian.
Patch U32Patch(uint64_t offset, uint32_t value);

// Applies the patches in order; throws std::out_of_range when one would reach past the end.
void ApplyPatches(std::vector<uint8_t>& bytes, const std::vector<Patch>& patches);

// Keeps the first size bytes; throws std::out_of_range when size is beyond the end.
void Truncate(std::vector<uint8_t>& bytes, uint64_t size);

// As a size to keep: every byte.
constexpr uint64_t kKeepAll = UINT64_MAX;

// The patches applied in order, then the bytes cut to the first keep.
void Damage(std::vector<uint8_t>& bytes, const std::vector<Patch>& patches, uint64_t keep = kKeepAll);

} // namespace tvm_tools
