// The stored sound event record: 108 bytes of little-endian words, kept as they are in the bank's events
// block. Binding turns its references (binary ids) into addresses stored back into their 32-bit words: the
// block and the records it points to are engine allocations, so every address fits (platform/addr32.h).
// The game's handle for a sound event is the record's address.
#pragma once

#include "platform/addr32.h"

#include <cstddef>
#include <cstdint>

struct SndResource;

inline constexpr std::size_t SND_kEventRecordSize = 108;

struct SndEvent
{
    std::uint32_t words[SND_kEventRecordSize / 4];

    std::uint32_t Word(std::size_t offset) const { return words[offset / 4]; }
    void SetWord(std::size_t offset, std::uint32_t value) { words[offset / 4] = value; }
    std::uint32_t EditorId() const { return Word(0); }
    std::int32_t Kind() const { return static_cast<std::int32_t>(Word(4)); }
    bool Bound() const { return Word(72) != 0; }
    void SetBound(bool bound) { SetWord(72, bound ? 1 : 0); }
    // After binding: kinds 1, 5, 6, 7, 9 name a resource at 8; kinds 2 and 4 an event at 8, kind 4 a second
    // at 12; kind 11 an event at 16 and its case table at 20.
    SndResource* Resource() const { return ADDR32_ToPtrAs<SndResource>(Word(8)); }
    SndEvent* EventA() const { return ADDR32_ToPtrAs<SndEvent>(Word(8)); }
    SndEvent* EventB() const { return ADDR32_ToPtrAs<SndEvent>(Word(12)); }
    SndEvent* EventC() const { return ADDR32_ToPtrAs<SndEvent>(Word(16)); }
    const std::uint8_t* CaseTable() const { return ADDR32_ToPtrAs<const std::uint8_t>(Word(20)); }
};
static_assert(sizeof(SndEvent) == SND_kEventRecordSize);

// The kinds that play a resource (simple and the four Extra kinds).
inline bool SND_IsResourceEventKind(std::int32_t kind)
{
    return kind == 1 || kind == 5 || kind == 6 || kind == 7 || kind == 9;
}
