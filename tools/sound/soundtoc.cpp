/*
 * Sorts names into 256 buckets by a one-byte hash and writes the buckets one after another.
 * SoundTocKey picks the bucket; WriteSoundToc gathers the entries of each bucket first, because a
 * bucket's count is stored ahead of them. No bucket offsets are written, so a reader finds a
 * bucket by stepping over those before it.
 */
#include "tools/sound/soundtoc.h"

#include <array>
#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr std::size_t kNameBytes = 40;

// The library's bucket permutation, row by row.
constexpr std::array<std::uint8_t, 256> kBucketOrder = {
    0,   61,  166, 19,  71,  94,  66,  252, 84,  238, 45,  219, 9,   3,   161, 127, //
    73,  205, 25,  118, 167, 248, 171, 202, 144, 12,  225, 20,  79,  251, 22,  6,   //
    8,   147, 134, 169, 186, 102, 100, 10,  230, 57,  220, 141, 245, 160, 98,  241, //
    62,  133, 60,  227, 99,  109, 191, 92,  101, 55,  24,  153, 177, 115, 210, 13,  //
    173, 68,  193, 216, 46,  195, 114, 107, 39,  135, 123, 129, 28,  214, 226, 145, //
    132, 30,  91,  187, 2,   37,  29,  229, 32,  85,  165, 174, 130, 93,  206, 113, //
    7,   59,  217, 106, 194, 97,  244, 188, 126, 203, 104, 192, 121, 181, 53,  90,  //
    34,  200, 1,   152, 209, 157, 136, 49,  143, 35,  122, 207, 117, 235, 213, 253, //
    255, 5,   86,  232, 211, 75,  15,  254, 40,  164, 21,  76,  111, 116, 240, 231, //
    204, 112, 182, 16,  70,  125, 81,  131, 78,  17,  146, 103, 148, 87,  58,  233, //
    67,  224, 222, 221, 33,  184, 69,  168, 26,  89,  239, 249, 159, 110, 51,  11,  //
    52,  175, 41,  156, 74,  142, 137, 96,  201, 50,  197, 208, 247, 48,  236, 185, //
    72,  176, 243, 189, 140, 23,  199, 128, 31,  212, 138, 158, 234, 47,  162, 18,  //
    154, 163, 190, 150, 223, 172, 64,  228, 44,  80,  54,  77,  95,  250, 82,  149, //
    63,  242, 83,  215, 88,  183, 65,  179, 178, 151, 42,  218, 120, 105, 108, 170, //
    27,  38,  119, 56,  139, 4,   198, 155, 124, 237, 246, 196, 43,  36,  14,  180};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}
} // namespace

// The first character gives its lower-case code plus 1, from 1 to 128; each later one is XORed
// with the key so far and looked up in kBucketOrder. "AB" starts at 98 for 'a', then 98 ^ 98 picks
// the table's entry 0.
std::int32_t SoundTocKey(const std::string& name)
{
    const std::string cut = name.substr(0, 36);
    std::uint32_t key = 0;
    for (std::size_t i = 0; i < cut.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(cut[i]);
        // Keeping characters to 7 bits also keeps key ^ c inside the 256 entries. Characters past
        // the 36th are not looked at.
        if (c > 127)
        {
            return -1;
        }
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<unsigned char>(c - 'A' + 'a');
        }
        key = i == 0 ? c + 1u : kBucketOrder[key ^ c];
    }
    return cut.empty() ? 1 : static_cast<std::int32_t>(key);
}

std::vector<std::uint8_t> WriteSoundToc(const std::vector<SoundTocEntry>& entries)
{
    // Holds pointers into entries, which must not change during the call. Input order is kept
    // within a bucket, and duplicates stay.
    std::array<std::vector<const SoundTocEntry*>, 256> buckets;
    for (const SoundTocEntry& entry : entries)
    {
        const std::int32_t key = SoundTocKey(entry.name);
        // Up to 40 bytes are stored but 36 are hashed, so names that differ only after the 36th
        // share a bucket.
        if (key < 0 || entry.name.size() > kNameBytes)
        {
            throw std::invalid_argument("table of contents name not storable: " + entry.name);
        }
        buckets[static_cast<std::size_t>(key)].push_back(&entry);
    }
    std::vector<std::uint8_t> out;
    for (const auto& bucket : buckets)
    {
        // Written for empty buckets too: the result is 1024 bytes plus 44 per entry.
        PutU32(out, static_cast<std::uint32_t>(bucket.size()));
        for (const SoundTocEntry* entry : bucket)
        {
            // Zeroed afresh for each entry, which pads short names, as copy adds no terminator.
            std::uint8_t name[kNameBytes] = {};
            entry->name.copy(reinterpret_cast<char*>(name), kNameBytes);
            out.insert(out.end(), name, name + kNameBytes);
            PutU32(out, entry->localised ? 1 : 0);
        }
    }
    return out;
}

} // namespace tvm_tools
