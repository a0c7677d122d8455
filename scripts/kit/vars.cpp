/*
 * The parts of the checked block access that need no template. HoldsPlainValue guards writes into
 * blocks of unknown models by walking the file's descriptors, and ReadInitial finds the bytes an
 * instance started with.
 */
#include "scripts/kit/vars.h"

#include "engine/ai/airegistry.h"
#include "engine/loading/bigcomp.h"
#include "scripts/kit/diag.h"

namespace scripts
{

void ReportIndexOutOfRange(std::int64_t index, std::uint32_t count)
{
    Diag_Hook("index outside its array", {static_cast<float>(index), static_cast<float>(count)});
}

std::uint16_t FileTypeId(const AI_Variables& file, const AI_VarDesc& desc)
{
    // A converted file holds indices, which are turned back into ids; an index past the type table
    // is passed on unchanged.
    return file.converted && desc.type < AI_kTypeCount ? AI_TypeId(desc.type) : desc.type;
}

bool HoldsPlainValue(const AI_Instance* instance, std::uint32_t offset, std::uint32_t size)
{
    if (!Fits(instance, offset, size))
    {
        return false;
    }
    const AI_Variables& file = *instance->model->variables;
    const std::uint64_t end = std::uint64_t{offset} + size;
    for (std::uint32_t i = 0; i < file.descCount; ++i)
    {
        const AI_VarDesc& d = file.descs[i];
        const std::uint16_t id = FileTypeId(file, d);
        const std::uint64_t header = 4ull * AI_ShapeDims(d.shape);
        // The low 30 bits of the shape count the elements. Ten four-byte elements with one
        // dimension at offset 100 cover 100 to 143, and plain writes may start at 104.
        const std::uint64_t extent = header + std::uint64_t{d.shape & 0x3FFFFFFFu} * TypeSize(id);
        if (end <= d.offset || offset >= d.offset + extent)
        {
            continue;
        }
        const bool reference = id == type::Function || id == type::Object || id == type::Message || id == type::Model ||
                               id == type::SoundEvent;
        // The second test also refuses a write that starts before this variable and runs into it.
        if (reference || offset < d.offset + header)
        {
            Diag_Hook("a write over a reference of another model's block left out", {static_cast<float>(offset)});
            return false;
        }
    }
    return true;
}

bool ReadInitial(const AI_Instance* instance, std::uint32_t offset, void* out, std::uint32_t size)
{
    const std::uint32_t blockSize = BlockSize(instance);
    if (std::uint64_t{offset} + size > blockSize)
    {
        return false;
    }
    const std::uint8_t* block = instance->model->variables->block;
    if (instance->initCopy && instance->initCompressed)
    {
        // A length word, then the compressed block; a copy that does not decode to the whole block is
        // not used.
        std::uint32_t stored = 0;
        void* decoded = nullptr;
        std::uint32_t decodedSize = 0;
        if (instance->initCopySize < 4)
        {
            return false;
        }
        std::memcpy(&stored, instance->initCopy, 4);
        // The size check above keeps this subtraction from wrapping.
        if (stored > instance->initCopySize - 4 ||
            !BIGcomp_DecompressBuffer(instance->initCopy + 4, stored, &decoded, &decodedSize) ||
            decodedSize != blockSize)
        {
            return false;
        }
        block = static_cast<const std::uint8_t*>(decoded);
    }
    else if (instance->initCopy && instance->initCopySize >= blockSize)
    {
        // A plain copy shorter than the block is passed over for the model's own block, whereas a
        // bad compressed copy fails the read.
        block = instance->initCopy;
    }
    if (!block)
    {
        return false;
    }
    std::memcpy(out, block + offset, size);
    return true;
}

} // namespace scripts
