/*
 * Compresses a byte span in one call to liblzo2, into a buffer sized for the worst case and then
 * cut to the real length.
 */
#include "tools/archive/lzo.h"

#include <lzo/lzo1x.h>

#include <memory>
#include <stdexcept>

namespace tvm_tools
{
namespace
{

void InitLzoOnce()
{
    // Runs lzo_init on the first call only; a failure is remembered, so later calls throw too.
    static const bool ready = lzo_init() == LZO_E_OK;
    if (!ready)
    {
        throw std::runtime_error("liblzo2 failed to initialise");
    }
}

} // namespace

std::vector<uint8_t> LzoCompress(std::span<const uint8_t> bytes)
{
    InitLzoOnce();
    // Worst case of LZO1X-1 on incompressible input.
    std::vector<uint8_t> out(bytes.size() + bytes.size() / 16 + 64 + 3);
    // Rounded up to whole lzo_align_t units, which gives the work memory its alignment.
    constexpr size_t kWorkUnits = (LZO1X_1_MEM_COMPRESS + sizeof(lzo_align_t) - 1) / sizeof(lzo_align_t);
    const auto work = std::make_unique<lzo_align_t[]>(kWorkUnits);
    lzo_uint outSize = out.size();
    if (lzo1x_1_compress(bytes.data(), bytes.size(), out.data(), &outSize, work.get()) != LZO_E_OK)
    {
        throw std::runtime_error("LZO1X-1 compression failed");
    }
    out.resize(outSize);
    return out;
}

} // namespace tvm_tools
