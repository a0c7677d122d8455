// Texture descriptors: the content of a type-4 texture block, which names another texture and carries the
// parameters of the scattered-sprite pass. Descriptors are kept, newest first, by their block's key until
// the texture tables are freed.
#pragma once

#include <cstdint>

struct DISP_DescriptorAttachment;
struct TEX_Texture;

inline constexpr std::uint32_t TEX_DESCRIPTOR_MAGIC_1 = 0xC0DE1999;
inline constexpr std::uint32_t TEX_DESCRIPTOR_MAGIC_2 = 0xC0DE2000;
// Bytes of a descriptor block.
inline constexpr std::uint32_t TEX_DESCRIPTOR_BLOCK_SIZE = 64;

struct TEX_Descriptor
{
    std::uint32_t magic1;
    std::uint32_t magic2;
    std::uint32_t textureKey; // -1 none
    std::uint16_t scatterFlags;
    std::int16_t textureIndex;
    float size;
    float lift; // along the normals, x 0.1
    std::uint32_t reserved0;
    float jitter;
    float sizeVariation;
    float fadeDistance;
    float stretchLimit;
    std::int32_t reserved1;
    DISP_DescriptorAttachment* attachment;
    float reserved2;
    float heightVariation;
    std::uint32_t reserved3;
};

// The descriptor of the key: the cached one (its texture looked up again, with a reference), or a new one
// from the block (defaults for a length of 0, or for a block shorter than a descriptor, which is logged).
TEX_Descriptor* TEX_GetDescriptor(std::uint32_t key, const std::uint8_t* block, std::uint32_t length);
// The descriptor that words A and B of a descriptor texture hold; null for any other texture.
TEX_Descriptor* TEX_DescriptorOf(const TEX_Texture* texture);
// Stores the descriptor's address in words A and B.
void TEX_SetDescriptor(TEX_Texture* texture, const TEX_Descriptor* descriptor);
void TEX_FreeDescriptors();
