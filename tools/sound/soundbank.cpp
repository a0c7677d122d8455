/*
 * Serialises a sound bank and computes where its sections fall. WriteSoundEvent builds a record
 * that callers store in SoundBank::events, and WriteSoundBank writes the sections out.
 * SoundBankLayoutOf repeats the same section order arithmetically, so a change to one must be made
 * in the other.
 */
#include "tools/sound/soundbank.h"

#include "tools/archive/lebytes.h"

#include <stdexcept>

namespace tvm_tools
{

// Words not listed stay zero. The list is applied in order after the two fixed words, so it can
// replace them, and a repeated offset keeps its last value. Offset 20 sets record[5]; 108 throws.
std::vector<std::uint8_t> WriteSoundEvent(std::uint32_t editorId, std::int32_t kind,
                                          const std::vector<std::pair<std::size_t, std::uint32_t>>& words)
{
    std::vector<std::uint32_t> record(kSoundEventSize / 4, 0);
    record[0] = editorId;
    record[1] = static_cast<std::uint32_t>(kind);
    for (const auto& [offset, value] : words)
    {
        if (offset % 4 != 0 || offset >= kSoundEventSize)
        {
            throw std::out_of_range("event word outside the record");
        }
        record[offset / 4] = value;
    }
    std::vector<std::uint8_t> out;
    for (const std::uint32_t word : record)
    {
        PutU32(out, word);
    }
    return out;
}

SoundBankLayout SoundBankLayoutOf(const SoundBank& bank)
{
    SoundBankLayout layout{};
    layout.events = bank_word::kHeaderSize;
    // Two events put the descriptors at 28 + 2 * 108 = 244. Descriptors are summed by their real
    // sizes instead.
    layout.descriptors = layout.events + kSoundEventSize * bank.events.size();
    std::size_t descriptors = 0;
    for (const auto& descriptor : bank.descriptors)
    {
        descriptors += descriptor.size();
    }
    layout.extra = layout.descriptors + descriptors;
    layout.subBlockTable = layout.extra + bank.extra.size();
    layout.data = layout.subBlockTable + 8 * bank.subBlocks.size();
    layout.size = layout.data;
    for (const SoundSubBlock& block : bank.subBlocks)
    {
        layout.size += block.data.size();
    }
    return layout;
}

std::vector<std::uint8_t> WriteSoundBank(const SoundBank& bank)
{
    std::vector<std::uint8_t> out;
    PutU32(out, bank.version);
    PutU32(out, NarrowU32(bank.events.size()));
    PutU32(out, NarrowU32(bank.descriptors.size()));
    PutU32(out, NarrowU32(bank.subBlocks.size()));
    PutU32(out, NarrowU32(bank.extra.size()));
    PutBytes(out, bank.allocation);
    for (const auto& event : bank.events)
    {
        // The layout counts 108 bytes per event, so another length would shift the sections after
        // it.
        if (event.size() != kSoundEventSize)
        {
            throw std::invalid_argument("an event record is 108 bytes");
        }
        PutBytes(out, event);
    }
    for (const auto& descriptor : bank.descriptors)
    {
        PutBytes(out, descriptor);
    }
    PutBytes(out, bank.extra);
    // The complete table precedes the data, hence two passes in the same order.
    for (const SoundSubBlock& block : bank.subBlocks)
    {
        PutU32(out, static_cast<std::uint32_t>(block.id));
        PutU32(out, NarrowU32(block.data.size()));
    }
    for (const SoundSubBlock& block : bank.subBlocks)
    {
        PutBytes(out, block.data);
    }
    return out;
}

} // namespace tvm_tools
