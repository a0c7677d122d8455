/*
 * Keeps one descriptor per key in a linked list and hands the same one to each request for that
 * key. A first request fills it with defaults, then from its 64-byte block, and looks up the
 * texture it names. The list owns the descriptors, so their pointers hold until
 * TEX_FreeDescriptors. A texture refers to its descriptor by a 32-bit address split over words A
 * and B.
 */
#include "engine/display/texdescriptor.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displayhooks.h"
#include "engine/display/texture.h"
#include "engine/loading/loaderflags.h"
#include "platform/addr32.h"

#include <bit>
#include <cstring>

namespace
{
struct Node
{
    std::uint32_t key;
    TEX_Descriptor* descriptor;
    Node* next;
};

Node* g_descriptors = nullptr;

// The texture the descriptor names, with a reference.
void ResolveTexture(TEX_Descriptor* descriptor)
{
    if (descriptor->textureKey == 0xFFFFFFFF)
    {
        descriptor->textureIndex = -1;
        return;
    }
    const TEX_Texture* texture = TEX_FindTexture(descriptor->textureKey);
    descriptor->textureIndex =
        static_cast<std::int16_t>(texture ? texture->index : TEX_AddTexture(descriptor->textureKey, false));
    // Runs on each call, so three requests for a key whose descriptor names a texture take three
    // references to it.
    TEX_AddRef(descriptor->textureIndex);
}

void SetDefaults(TEX_Descriptor* d)
{
    *d = {};
    d->magic1 = TEX_DESCRIPTOR_MAGIC_1;
    d->magic2 = TEX_DESCRIPTOR_MAGIC_2;
    // No texture is named, so a later request for a descriptor left at its defaults resolves to
    // index -1 instead of looking up key 0.
    d->textureKey = 0xFFFFFFFF;
    d->textureIndex = -1;
    d->size = 1.0f;
    d->reserved0 = 0x80000000;
    d->fadeDistance = 1.0f;
    d->stretchLimit = 1.2f;
    d->reserved1 = -1;
    d->reserved2 = 1.0f;
}

float FieldFloat(const std::uint8_t* bytes)
{
    return std::bit_cast<float>(LOA_Field32(bytes));
}

std::uint16_t Field16(const std::uint8_t* bytes)
{
    std::uint16_t value;
    std::memcpy(&value, bytes, 2);
    return LOA_Order16(value);
}

void ReadBlock(TEX_Descriptor* d, const std::uint8_t* b)
{
    d->magic1 = LOA_Field32(b);
    d->magic2 = LOA_Field32(b + 4);
    d->textureKey = LOA_Field32(b + 8);
    d->scatterFlags = Field16(b + 12);
    // The stored index does not last: ResolveTexture replaces it right after this read.
    d->textureIndex = static_cast<std::int16_t>(Field16(b + 14));
    d->size = FieldFloat(b + 16);
    d->lift = FieldFloat(b + 20);
    d->reserved0 = LOA_Field32(b + 24);
    d->jitter = FieldFloat(b + 28);
    d->sizeVariation = FieldFloat(b + 32);
    d->fadeDistance = FieldFloat(b + 36);
    d->stretchLimit = FieldFloat(b + 40);
    d->reserved1 = static_cast<std::int32_t>(LOA_Field32(b + 44));
    // Word 12 held the attachment's address where the block was made; it is cleared on load.
    d->attachment = nullptr;
    d->reserved2 = FieldFloat(b + 52);
    d->heightVariation = FieldFloat(b + 56);
    d->reserved3 = LOA_Field32(b + 60);
}
} // namespace

TEX_Descriptor* TEX_GetDescriptor(std::uint32_t key, const std::uint8_t* block, std::uint32_t length)
{
    for (Node* node = g_descriptors; node; node = node->next)
    {
        // A known key ignores the block passed in; only its texture is resolved again.
        if (node->key == key)
        {
            ResolveTexture(node->descriptor);
            return node->descriptor;
        }
    }
    auto* descriptor = static_cast<TEX_Descriptor*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(TEX_Descriptor)));
    auto* node = static_cast<Node*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(Node)));
    *node = {key, descriptor, g_descriptors};
    g_descriptors = node;
    // The allocation is not initialised, so the defaults go in before any of the returns below.
    SetDefaults(descriptor);
    if (length == 0)
    {
        return descriptor;
    }
    // Bytes beyond the first 64 are accepted and not read.
    if (length < TEX_DESCRIPTOR_BLOCK_SIZE || !block)
    {
        DISP_LogPrintf("TEX_GetDescriptor: descriptor block %08X holds %u bytes, not 64: defaults used\n", key, length);
        return descriptor;
    }
    ReadBlock(descriptor, block);
    ResolveTexture(descriptor);
    return descriptor;
}

TEX_Descriptor* TEX_DescriptorOf(const TEX_Texture* texture)
{
    if (!texture || !(texture->kindFlags & TEX_KIND_DESCRIPTOR))
    {
        return nullptr;
    }
    // The casts to unsigned stop sign extension: a word A of 0x8000 would otherwise fill the upper
    // half with ones and spoil the address.
    const std::uint32_t word = static_cast<std::uint16_t>(texture->wordA) |
                               static_cast<std::uint32_t>(static_cast<std::uint16_t>(texture->wordB)) << 16;
    return ADDR32_ToPtrAs<TEX_Descriptor>(word);
}

// Puts the low half in word A and the high half in word B: 0x12345678 gives 0x5678 and 0x1234. The
// kind flag that TEX_DescriptorOf checks is not set here.
void TEX_SetDescriptor(TEX_Texture* texture, const TEX_Descriptor* descriptor)
{
    const std::uint32_t word = ADDR32_FromPtr(descriptor);
    texture->wordA = static_cast<std::int16_t>(word & 0xFFFF);
    texture->wordB = static_cast<std::int16_t>(word >> 16);
}

void TEX_FreeDescriptors()
{
    while (Node* node = g_descriptors)
    {
        // The head moves on before its node is freed, as next cannot be read afterwards. Texture
        // references are not given back here.
        g_descriptors = node->next;
        MEM_Free(node->descriptor);
        MEM_Free(node);
    }
}
