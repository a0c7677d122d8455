// LZO1X-1 compression of archive blocks, through liblzo2.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tvm_tools
{

// The LZO1X-1 form of the bytes; throws std::runtime_error when the library refuses.
std::vector<uint8_t> LzoCompress(std::span<const uint8_t> bytes);

} // namespace tvm_tools
