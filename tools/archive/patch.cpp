/*
 * Overwrites bytes in place and cuts the tail off a buffer, throwing when a request goes past its
 * end.
 */
#include "tools/archive/patch.h"

#include "tools/archive/lebytes.h"

#include <algorithm>
#include <stdexcept>

namespace tvm_tools
{

Patch U32Patch(uint64_t offset, uint32_t value)
{
    Patch patch{offset, {}};
    PutU32(patch.bytes, value);
    return patch;
}

void ApplyPatches(std::vector<uint8_t>& bytes, const std::vector<Patch>& patches)
{
    for (const Patch& patch : patches)
    {
        // The first test keeps the subtraction from wrapping. When a later patch throws, the
        // earlier ones stay applied.
        if (patch.offset > bytes.size() || bytes.size() - patch.offset < patch.bytes.size())
        {
            throw std::out_of_range("patch reaches past the end of the archive");
        }
        std::copy(patch.bytes.begin(), patch.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(patch.offset));
    }
}

void Truncate(std::vector<uint8_t>& bytes, uint64_t size)
{
    if (size > bytes.size())
    {
        throw std::out_of_range("truncation beyond the end of the archive");
    }
    bytes.resize(size);
}

void Damage(std::vector<uint8_t>& bytes, const std::vector<Patch>& patches, uint64_t keep)
{
    // Patches come first, so they are checked against the full length and may touch bytes that the
    // cut then removes.
    ApplyPatches(bytes, patches);
    if (keep != kKeepAll)
    {
        Truncate(bytes, keep);
    }
}

} // namespace tvm_tools
