/*
 * Turns a stored descriptor and its extra data block into a ready resource, replacing binary ids
 * with resource pointers and offsets with arrays. SND_fn_lFixUpResSnd sets the common fields and
 * hands over to one builder per type, which checks counts and offsets against the block before it
 * copies entries. Pointers come from SND_fn_pGetBinRes, so the resource array has to be named
 * before any fix-up. A builder that fails returns false, and SND_ReleaseFixUp then frees what it
 * had built; for that, the pointers and counts in the resource must be consistent at every point
 * where a builder can stop.
 */
#include "Extern/Kelm/private/engine/common/src/resources/sndfixup.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <cstdio>
#include <cstring>

namespace
{
std::int32_t Signed(const SndResDescriptor& d, std::size_t offset)
{
    return static_cast<std::int32_t>(d.Word(offset));
}

// The stored entries of an array in the extra data block, each `size` bytes; null with a report when the
// array does not lie inside the block.
const std::uint8_t* Entries(const SndResDescriptor& d, const std::uint8_t* base, std::uint64_t blockBytes,
                            std::uint32_t count, std::uint32_t size)
{
    // The sum is done in 64 bits so that a huge count cannot wrap round and pass. With an offset
    // of 100, 3 entries of 8 bytes need a block of at least 124 bytes.
    const std::uint64_t offset = d.ArrayOffset();
    if (count != 0 && (base == nullptr || offset + std::uint64_t{count} * size > blockBytes))
    {
        char text[128];
        std::snprintf(text, sizeof text, "Resource %u from the group %u: element array outside its block",
                      SND_ResourceNumber(d.Id()), SND_ResourceGroup(d.Id()));
        SND_fn_vDisplayErrorEx(24, text, 3);
        return nullptr;
    }
    // An empty array returns the base, which may itself be null; that is why callers treat null as
    // a failure only when the count is not 0.
    return count != 0 ? base + offset : base;
}

// Reads one 32-bit word of one entry: index 2, size 8 and word 1 read from byte 2 * 8 + 4 = 20.
// Bounds are not checked here, so Entries or At must have accepted the array first.
std::uint32_t Stored(const std::uint8_t* entries, std::uint32_t index, std::uint32_t size, std::uint32_t word)
{
    std::uint32_t value;
    std::memcpy(&value, entries + std::size_t{index} * size + word * 4, 4);
    return value;
}

// Returns unconstructed memory, or null for a count of 0. Callers must assign each entry before
// anything reads it, the release included.
template <typename Entry> Entry* Allocate(std::uint32_t count)
{
    return count != 0 ? static_cast<Entry*>(SND_fn_pvMallocSnd(sizeof(Entry) * count)) : nullptr;
}

// Reports the id as its two halves: 0x00020005 appears as resource 5 from the group 2.
void Refuse(const SndResDescriptor& d, const char* what)
{
    char text[128];
    std::snprintf(text, sizeof text, "Resource %u from the group %u: %s", SND_ResourceNumber(d.Id()),
                  SND_ResourceGroup(d.Id()), what);
    SND_fn_vDisplayErrorEx(24, text, 3);
}

bool FixSequence(const SndResDescriptor& d, SndResource* r, const std::uint8_t* base, std::uint64_t bytes)
{
    const std::uint32_t count = d.Word(40);
    const std::uint8_t* entries = Entries(d, base, bytes, count, 4);
    if (entries == nullptr && count != 0)
    {
        return false;
    }
    SndSequence& s = r->sequence;
    // Stored with no elements and a count of 0 first, so a refusal or a failed allocation below
    // leaves nothing stale to free.
    s = SndSequence{Signed(d, 24), Signed(d, 28), Signed(d, 32),
                    Signed(d, 36), Signed(d, 40), Signed(d, 44),
                    Signed(d, 48), nullptr,       0};
    // Both ends are element indexes and must exist: with 4 elements, 0 to 3 pass. Negative values
    // are rejected before the unsigned comparison, and a sequence that does not loop is not
    // checked at all.
    if (s.loop && (s.loopStart < 0 || s.loopEnd < 0 || static_cast<std::uint32_t>(s.loopStart) >= count ||
                   static_cast<std::uint32_t>(s.loopEnd) >= count))
    {
        Refuse(d, "loop outside the sequence");
        return false;
    }
    s.elements = Allocate<SndResource*>(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // An element can be null when the id names no resource. Otherwise it points into the
        // bank's array, perhaps at a resource that has not been fixed up yet.
        s.elements[i] = SND_fn_pGetBinRes(Stored(entries, i, 4, 0));
    }
    s.elementCount = static_cast<std::int32_t>(count);
    return true;
}

bool FixSwitch(const SndResDescriptor& d, SndResource* r, const std::uint8_t* base, std::uint64_t bytes)
{
    const std::uint32_t count = d.Word(24);
    const std::uint8_t* entries = Entries(d, base, bytes, count, 8);
    if (entries == nullptr && count != 0)
    {
        return false;
    }
    const std::int32_t index = Signed(d, 28);
    // Checked before the allocation, so a bad index is refused with no entries to give back.
    if (index < 0 || index >= SND_C_SWITCH_VALUES)
    {
        Refuse(d, "switch index not 0 to 6");
        return false;
    }
    SndSwitch& s = r->switcher;
    s = SndSwitch{Allocate<SndSwitchEntry>(count),
                  static_cast<std::int32_t>(count),
                  Signed(d, 24),
                  index,
                  Signed(d, 32),
                  Signed(d, 36)};
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Each 8-byte entry is a resource id followed by the value stored with it.
        s.elements[i] = {SND_fn_pGetBinRes(Stored(entries, i, 8, 0)),
                         static_cast<std::int32_t>(Stored(entries, i, 8, 1))};
    }
    return true;
}

bool FixRandom(const SndResDescriptor& d, SndResource* r, const std::uint8_t* base, std::uint64_t bytes)
{
    const std::uint32_t count = d.Word(24);
    const std::uint8_t* entries = Entries(d, base, bytes, count, 16);
    if (entries == nullptr && count != 0)
    {
        return false;
    }
    SndRandom& s = r->random;
    // The two -2 values and the 1 do not come from the descriptor. The entry count is the one the
    // array was allocated with, while the first field keeps the same word as it was stored.
    s = SndRandom{Signed(d, 24),
                  Signed(d, 28),
                  Signed(d, 32),
                  Signed(d, 36),
                  -2,
                  -2,
                  1,
                  static_cast<std::int32_t>(count),
                  Allocate<SndRandomEntry>(count),
                  static_cast<std::int32_t>(count)};
    for (std::uint32_t i = 0; i < count; ++i)
    {
        s.elements[i] = {SND_fn_pGetBinRes(Stored(entries, i, 16, 0)),
                         static_cast<SndReal>(Stored(entries, i, 16, 1)),
                         static_cast<std::int32_t>(Stored(entries, i, 16, 2)),
                         static_cast<std::int32_t>(Stored(entries, i, 16, 3))};
    }
    return true;
}

constexpr std::int32_t kProjectDefault = -65536; // -1.0: the project's pair applies
// A theme plays repeat count x parts entries built at once; more comes from a damaged word, not a project.
constexpr std::uint64_t kMostThemeEntries = 65536;

// These are the types a theme accepts as a part; both the listed parts and the extra part are
// tested with it.
bool IsPartType(const SndResource* part)
{
    return part->type == SND_C_RES_SAMPLE || part->type == SND_C_RES_MULTITRACK ||
           part->type == SND_C_RES_SILENCE;
}

void ReportPartType()
{
    SND_fn_vDisplayErrorEx(
        29, "\nTheme resource only accept TYPE_SAMPLE, TYPE_MULTITRACK or TYPE_SILENCE as a part.", 3);
}

// Takes a pointer to one 20-byte entry, hence index 0 throughout; the listed parts and the extra
// part share this layout.
SndThemePart ThemePart(const std::uint8_t* entry)
{
    return {SND_fn_pGetBinRes(Stored(entry, 0, 20, 0)), static_cast<std::int32_t>(Stored(entry, 0, 20, 1)),
            static_cast<std::int32_t>(Stored(entry, 0, 20, 2)),
            static_cast<std::int32_t>(Stored(entry, 0, 20, 3)),
            static_cast<std::int32_t>(Stored(entry, 0, 20, 4))};
}

// Sections must open and close in order; loaded parts must be samples, MultiTracks or silences.
bool CheckTheme(const SndTheme& t)
{
    if (t.partCount == 0)
    {
        SND_fn_vDisplayErrorEx(29, "\nThe Theme have no part\n", 3);
        return false;
    }
    // The start must name an existing part, so with 3 parts only 0 to 2 pass, and the declared
    // part count must match the number of entries copied.
    if (t.startIndex < 0 || t.startIndex >= t.partCount || t.partCount != t.partEntryCount)
    {
        return false;
    }
    // Number of sections open at this point: 0 or 1, since sections do not nest.
    std::int32_t balance = 0;
    for (std::int32_t i = 0; i < t.partEntryCount; ++i)
    {
        const SndThemePart& part = t.parts[i];
        // A resource that is null or not loaded is let through: its type is written by its own
        // fix-up and cannot be judged before that.
        if (part.resource != nullptr && part.resource->loaded && !IsPartType(part.resource))
        {
            ReportPartType();
            return false;
        }
        if (part.sectionStart && balance == 1)
        {
            return false;
        }
        // A part that both starts and ends a section leaves the balance alone. Start, plain, end
        // gives 1, 1, 0 and passes; a start while a section is open is refused above, and an end
        // with none open drops to -1 and is refused below.
        balance += part.sectionStart && !part.sectionEnd ? 1 : part.sectionEnd && !part.sectionStart ? -1 : 0;
        if (balance < 0)
        {
            return false;
        }
    }
    if (balance != 0)
    {
        return false;
    }
    // Unlike a listed part, an extra part of another type is reported without refusing the theme.
    const SndThemePart* extra = t.extraPart;
    if (extra != nullptr && extra->resource != nullptr && extra->resource->loaded &&
        !IsPartType(extra->resource))
    {
        ReportPartType();
    }
    return true;
}

bool FixTheme(const SndResDescriptor& d, SndResource* r, const std::uint8_t* base, std::uint64_t bytes)
{
    const std::uint32_t count = d.Word(40);
    const std::uint8_t* entries = Entries(d, base, bytes, count, 20);
    if (entries == nullptr && count != 0)
    {
        return false;
    }
    const std::uint32_t repeat = d.Word(32);
    // A repeat of 0 counts as 1, so the part count alone is still limited. 256 parts repeated 256
    // times make exactly 65536 and pass; 300 by 300 make 90000 and are refused. The product is
    // 64-bit and cannot wrap.
    if (std::uint64_t{count} * (repeat != 0 ? repeat : 1) > kMostThemeEntries)
    {
        SND_fn_vDisplayErrorEx(29, "\nThe Theme has too many parts\n", 3);
        return false;
    }
    const std::int32_t extraOffset = Signed(d, 44);
    // The extra part's offset counts from the start of the part array, not of the block: an array
    // at 100 and an offset of 60 put it at bytes 160 to 179. An offset of -1 means there is none,
    // and the sum is then unused.
    const std::uint64_t extraAt = std::uint64_t{d.ArrayOffset()} + static_cast<std::uint32_t>(extraOffset);
    if (extraOffset != -1 && (base == nullptr || extraAt + 20 > bytes))
    {
        Refuse(d, "extra part outside its block");
        return false;
    }
    SndTheme& t = r->theme;
    // The first word of each pair decides for both: when it holds the project default, the second
    // stored word is ignored as well and the project supplies the two together.
    const bool inDefault = Signed(d, 48) == kProjectDefault;
    const bool outDefault = Signed(d, 56) == kProjectDefault;
    t = SndTheme{Signed(d, 24),
                 Signed(d, 28),
                 nullptr,
                 static_cast<std::int32_t>(repeat),
                 Signed(d, 36),
                 Signed(d, 76),
                 Signed(d, 64),
                 Signed(d, 68),
                 inDefault ? SND_GetProjectDefaultTime(1) : Signed(d, 48),
                 inDefault ? SND_GetProjectDefaultWord(1) : Signed(d, 52),
                 outDefault ? SND_GetProjectDefaultTime(2) : Signed(d, 56),
                 outDefault ? SND_GetProjectDefaultWord(2) : Signed(d, 60),
                 Signed(d, 72),
                 Allocate<SndThemePart>(count),
                 static_cast<std::int32_t>(count)};
    for (std::uint32_t i = 0; i < count; ++i)
    {
        t.parts[i] = ThemePart(entries + std::size_t{i} * 20);
    }
    if (extraOffset != -1)
    {
        // The extra part has its own allocation. Its pointer was null until now, so if this fails
        // the release still sees a consistent theme.
        t.extraPart = Allocate<SndThemePart>(1);
        *t.extraPart = ThemePart(base + extraAt);
    }
    // Checked last because it needs the resolved parts. They already hang on the resource, so a
    // refusal here has them freed by the caller's release.
    return CheckTheme(t);
}

bool FixMultiTrack(const SndResDescriptor& d, SndResource* r, const void* data, const std::uint8_t* base,
                   std::uint64_t bytes)
{
    const std::uint32_t count = d.Word(28);
    // Tested before the entries are looked at, so a damaged count is reported as too many tracks
    // and not as an array outside its block.
    if (count > SND_C_MAX_TRACKS)
    {
        Refuse(d, "more than 8 tracks");
        return false;
    }
    const std::uint8_t* entries = Entries(d, base, bytes, count, 24);
    if (entries == nullptr && count != 0)
    {
        return false;
    }
    SndMultiTrack& m = r->multiTrack;
    m = SndMultiTrack{
        Signed(d, 24), Signed(d, 28), Signed(d, 32), Signed(d, 36), Signed(d, 40), {}, nullptr, 0};
    SndDataBlock& block = m.block;
    block.streamed = d.Word(44);
    if (block.streamed)
    {
        for (std::size_t i = 0; i < SND_C_SAMPLE_FILE_NAME_LIMIT; ++i)
        {
            // Unpacks the name from words, lowest byte first: character 6 comes from the word at
            // 52 shifted right by 16, which is descriptor byte 54.
            block.fileName[i] = static_cast<char>(d.Word(48 + i / 4 * 4) >> (8 * (i % 4)));
        }
        block.fileOffset = d.Word(88);
    }
    else
    {
        // The block refers to the caller's data without copying it, so the data must outlive the
        // resource; SND_ReleaseFixUp leaves it alone.
        block.data = const_cast<void*>(data);
    }
    block.bufferSize = d.Word(92);
    block.sizeBytes = d.Word(96);
    block.sizeFrames = d.Word(100);
    m.tracks = Allocate<SndTrack>(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        m.tracks[i] = {Stored(entries, i, 24, 0), Stored(entries, i, 24, 1), Stored(entries, i, 24, 2),
                       Stored(entries, i, 24, 3), Stored(entries, i, 24, 4), Stored(entries, i, 24, 5)};
    }
    m.trackEntryCount = static_cast<std::int32_t>(count);
    return true;
}

constexpr std::int32_t kParameters = 32;

// An array at an offset of the block, each entry `size` bytes; null when it does not lie inside.
const std::uint8_t* At(const std::uint8_t* base, std::uint64_t bytes, std::uint32_t offset,
                       std::uint32_t count, std::uint32_t size)
{
    // An empty array is accepted whatever its offset says. The base is not null here, because
    // layers and curves are reached only after Entries has accepted a layer array that is not
    // empty.
    if (count == 0)
    {
        return base;
    }
    // Offsets here count from the start of the block. Nothing is reported; the caller does that,
    // knowing whether a layer or a curve failed.
    return std::uint64_t{offset} + std::uint64_t{count} * size <= bytes ? base + offset : nullptr;
}

void FreeLayers(SndMultiLayer& m)
{
    // Frees from the inside out: points, then curves, then layers. It trusts layerCount and
    // curveCount to cover only entries that were assigned, which FixMultiLayer ensures even when
    // it stops halfway.
    for (std::int32_t i = 0; i < m.layerCount; ++i)
    {
        for (std::int32_t c = 0; c < m.layers[i].curveCount; ++c)
        {
            SND_fn_vFreeSnd(m.layers[i].curves[c].points);
        }
        SND_fn_vFreeSnd(m.layers[i].curves);
    }
    SND_fn_vFreeSnd(m.layers);
    m.layers = nullptr;
    m.layerCount = 0;
}

// One curve and its points; false when they do not lie in the block or name no parameter.
bool TakeCurve(const std::uint8_t* entry, const std::uint8_t* base, std::uint64_t bytes, SndLayerCurve* curve)
{
    const auto parameter = static_cast<std::int32_t>(Stored(entry, 0, 24, 1));
    const std::uint32_t count = Stored(entry, 0, 24, 2);
    const std::uint8_t* points = At(base, bytes, Stored(entry, 0, 24, 3), count, 8);
    // Refused before the curve is written or anything allocated, so a failed curve owns no points.
    // Parameters 0 to 31 pass.
    if (points == nullptr || parameter < 0 || parameter >= kParameters)
    {
        return false;
    }
    *curve = SndLayerCurve{static_cast<std::int32_t>(Stored(entry, 0, 24, 0)), parameter,
                           Allocate<SndLayerPoint>(count), 0};
    for (std::uint32_t p = 0; p < count; ++p)
    {
        curve->points[p] = {static_cast<std::int32_t>(Stored(points, p, 8, 0)),
                            static_cast<std::int32_t>(Stored(points, p, 8, 1))};
    }
    curve->pointCount = static_cast<std::int32_t>(count);
    return true;
}

bool FixMultiLayer(const SndResDescriptor& d, SndResource* r, const std::uint8_t* base, std::uint64_t bytes)
{
    const std::uint32_t count = d.Word(24);
    const std::uint8_t* entries = Entries(d, base, bytes, count, 28);
    if (entries == nullptr && count != 0)
    {
        return false;
    }
    SndMultiLayer& m = r->multiLayer;
    // The layer count starts at 0 and grows with the loop, because the new array is still
    // unassigned memory that FreeLayers must not walk.
    m = SndMultiLayer{Allocate<SndLayer>(count), 0, Signed(d, 24)};
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint8_t* entry = entries + std::size_t{i} * 28;
        const auto condition = static_cast<std::int32_t>(Stored(entry, 0, 28, 3));
        const std::uint32_t curveCount = Stored(entry, 0, 28, 1);
        const std::uint8_t* curves = At(base, bytes, Stored(entry, 0, 28, 2), curveCount, 24);
        SndLayer& layer = m.layers[i];
        layer = SndLayer{SND_fn_pGetBinRes(Stored(entry, 0, 28, 0)), condition,
                         static_cast<std::int32_t>(Stored(entry, 0, 28, 4)), nullptr, 0};
        // Counted once the layer holds a null curves pointer and a curve count of 0, and before
        // its checks. A refusal or a failed allocation from here on finds a layer that FreeLayers
        // can read.
        ++m.layerCount;
        // The condition may be -1 as well as 0 to 31, whereas a curve's parameter has to be 0 or
        // more.
        if (curves == nullptr || condition < -1 || condition >= kParameters)
        {
            Refuse(d, "layer outside its block or with a bad condition");
            return false;
        }
        layer.curves = Allocate<SndLayerCurve>(curveCount);
        // The curve count rises only after TakeCurve succeeds. If the third curve is bad the count
        // stays at 2, and the release does not read the unassigned third one.
        for (std::uint32_t c = 0; c < curveCount; ++c, ++layer.curveCount)
        {
            if (!TakeCurve(curves + std::size_t{c} * 24, base, bytes, &layer.curves[c]))
            {
                Refuse(d, "curve outside its block or with a bad parameter");
                return false;
            }
        }
    }
    return true;
}

// Reinterprets the stored bits instead of converting the number: the word 0x3F800000 gives 1.0,
// where a cast would give 1065353216.
float Real(const SndResDescriptor& d, std::size_t offset)
{
    const std::uint32_t word = d.Word(offset);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// A synth entry's array of `count` items of `size` bytes at `offset` must lie inside the block.
bool InBlock(std::uint32_t offset, std::uint32_t count, std::uint32_t size, std::uint64_t bytes)
{
    // An empty array may start at the very end.
    return std::uint64_t{offset} + std::uint64_t{count} * size <= bytes;
}

bool FixSynth(const SndResDescriptor& d, SndResource* r, const std::uint8_t* base, std::uint64_t bytes)
{
    const std::uint32_t count = d.Word(92);
    const std::uint8_t* entries = Entries(d, base, bytes, count, 20);
    if (entries == nullptr && count != 0)
    {
        return false;
    }
    SndSynth& s = r->synth;
    s = SndSynth{d.Word(24), d.Word(28), Signed(d, 32), Signed(d, 36), Signed(d, 40), Real(d, 44), Real(d, 48),
                 Real(d, 52), Real(d, 56), Real(d, 60), Real(d, 64), Real(d, 68), Real(d, 72), Real(d, 76),
                 Real(d, 80), d.Word(84), Real(d, 88), nullptr, 0};
    // Every entry is checked before the table is allocated, so the second loop can form its
    // pointers without further tests. Words 1 and 2 are the offset and count of 12-byte items,
    // words 3 and 4 those of 4-byte items.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Both arrays of the entry, counts included, must lie in the block.
        if (!InBlock(Stored(entries, i, 20, 1), Stored(entries, i, 20, 2), 12, bytes) ||
            !InBlock(Stored(entries, i, 20, 3), Stored(entries, i, 20, 4), 4, bytes))
        {
            Refuse(d, "synth entry outside its block");
            return false;
        }
    }
    s.entries = Allocate<SndSynthEntry>(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The two arrays are not copied: the entry points into the extra data block, which must
        // therefore stay in memory as long as the resource is used.
        s.entries[i] = {static_cast<std::int32_t>(Stored(entries, i, 20, 0)), base + Stored(entries, i, 20, 1),
                        Stored(entries, i, 20, 2), base + Stored(entries, i, 20, 3), Stored(entries, i, 20, 4)};
    }
    s.entryCount = static_cast<std::int32_t>(count);
    return true;
}
} // namespace

// Returns 1 when the resource is ready and 0 when it was refused. The resource must not arrive
// with stray array pointers: a builder can refuse before it fills its part, and the release then
// frees whatever the fields hold.
extern "C" std::uint32_t SND_fn_lFixUpResSnd(const SndResDescriptor* descriptor, SndResource* resource,
                                             const void* data, const std::uint8_t* blockBase,
                                             std::uint64_t blockBytes)
{
    const SndResDescriptor& d = *descriptor;
    resource->id = d.Id();
    // Set before any builder runs, because SND_ReleaseFixUp uses the type to choose which arrays
    // to free.
    resource->type = d.Type();
    resource->volume = d.VolumeOffset();
    bool fixed = false;
    try
    {
        switch (d.Type())
        {
        case SND_C_RES_SEQUENCE:
            fixed = FixSequence(d, resource, blockBase, blockBytes);
            break;
        case SND_C_RES_SWITCH:
            fixed = FixSwitch(d, resource, blockBase, blockBytes);
            break;
        case SND_C_RES_RANDOM:
            fixed = FixRandom(d, resource, blockBase, blockBytes);
            break;
        case SND_C_RES_THEME:
            fixed = FixTheme(d, resource, blockBase, blockBytes);
            break;
        case SND_C_RES_MULTITRACK:
            fixed = FixMultiTrack(d, resource, data, blockBase, blockBytes);
            break;
        case SND_C_RES_MULTILAYER:
            fixed = FixMultiLayer(d, resource, blockBase, blockBytes);
            break;
        case SND_C_RES_SILENCE:
            // A silence has no arrays, so there is nothing to check against the block or to
            // release.
            resource->silence.duration = Signed(d, 24);
            fixed = true;
            break;
        case SND_C_RES_SYNTH:
            fixed = FixSynth(d, resource, blockBase, blockBytes);
            break;
        default:
            // Samples have no case above, so a sample descriptor ends here too and is refused with
            // error 24.
            SND_fn_vDisplayError(24, "");
            break;
        }
    }
    catch (const cvn::MemoryException&)
    {
        // An allocation that fails in any builder arrives here and then takes the same release
        // path as a refusal.
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        fixed = false;
    }
    if (!fixed)
    {
        // A refused resource keeps no arrays: nothing will unload it.
        SND_ReleaseFixUp(resource);
    }
    return fixed ? 1 : 0;
}

// Frees only the arrays that the fix-up allocated. The resources they point to belong to the
// bank's array, and MultiTrack data and synth items belong to the caller's blocks. Pointers and
// counts are cleared so that nothing refers to freed memory afterwards.
void SND_ReleaseFixUp(SndResource* resource)
{
    switch (resource->type)
    {
    case SND_C_RES_SEQUENCE:
        SND_fn_vFreeSnd(resource->sequence.elements);
        resource->sequence.elements = nullptr;
        resource->sequence.elementCount = 0;
        break;
    case SND_C_RES_SWITCH:
        SND_fn_vFreeSnd(resource->switcher.elements);
        resource->switcher.elements = nullptr;
        resource->switcher.elementCount = 0;
        break;
    case SND_C_RES_RANDOM:
        SND_fn_vFreeSnd(resource->random.elements);
        resource->random.elements = nullptr;
        resource->random.elementCount = 0;
        break;
    case SND_C_RES_MULTILAYER:
        // Layers own nested arrays, so they need the full walk and not a single free.
        FreeLayers(resource->multiLayer);
        break;
    case SND_C_RES_SYNTH:
        SND_fn_vFreeSnd(resource->synth.entries);
        resource->synth.entries = nullptr;
        resource->synth.entryCount = 0;
        break;
    case SND_C_RES_MULTITRACK:
        SND_fn_vFreeSnd(resource->multiTrack.tracks);
        resource->multiTrack.tracks = nullptr;
        resource->multiTrack.trackEntryCount = 0;
        break;
    case SND_C_RES_THEME:
        SND_fn_vFreeSnd(resource->theme.parts);
        // The extra part is not in the parts array and has to be freed on its own.
        SND_fn_vFreeSnd(resource->theme.extraPart);
        resource->theme.parts = nullptr;
        resource->theme.extraPart = nullptr;
        resource->theme.partEntryCount = 0;
        break;
    default:
        break;
    }
}
