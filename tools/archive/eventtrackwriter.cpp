/*
 * Lays out a list of tracks and their events as item bytes, and packs the quaternions this needs.
 * WriteEventTrackList writes each track's head, with the buffer size worked out ahead from the key
 * descriptions, then its events in order, and hands key events to WriteKey. WriteKey checks the
 * key, picks the stored format and size word for the form, and writes the payload. A KeyChain made
 * afresh for each track carries the first-key state and the last rotation, so keys must go through
 * in event order: a delta rotation means nothing without the one before it.
 */
#include "tools/archive/eventtrackwriter.h"

#include "tools/archive/itemout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr uint16_t kVectors = 0x0003;
constexpr uint16_t kMatrix = 0x0004;
constexpr uint16_t kWarp = 0x0008;
constexpr uint16_t kRotation = 0x0010;
constexpr uint16_t kPackedRotation = 0x0780;
constexpr uint16_t kPackedPosition = 0xF800;
constexpr uint16_t kPackedWord = 0x4000;
// An event is a key only when 0x0080 is the one bit set under this mask: flags 0x00A0 give 0x0080,
// a key, while 0x00C0 match neither kind.
constexpr uint16_t kKindMask = 0x17C0;
constexpr uint16_t kKindAI = 0x0040;
constexpr uint16_t kKindKey = 0x0080;
constexpr uint16_t kReferenceFlag = 0x0020;
constexpr uint32_t kNameSize = 16;
constexpr uint32_t kMatrixMemory = 80;

bool RotationOnly(uint16_t f)
{
    return (f & (kMatrix | kRotation)) == kRotation;
}

bool PackedPosition(uint16_t f)
{
    return (f & kVectors) && (f & kPackedPosition);
}

uint32_t WarpBytes(const EveKeyDesc& key)
{
    // A count word, then two floats a pair less the first pair's t, which is not stored: three
    // pairs take 4 + 5 * 4 = 24 bytes.
    return (key.format & kWarp) ? 4 + (2 * static_cast<uint32_t>(key.warp.size()) - 1) * 4 : 0;
}

// The key's size in memory, header included.
uint32_t MemorySize(const EveKeyDesc& key)
{
    const uint16_t f = key.format;
    if (RotationOnly(f))
    {
        // A rotation counts as its packed word after the 4-byte header, even when the file holds
        // four floats.
        return 8;
    }
    if (PackedPosition(f))
    {
        return 16;
    }
    if (f & kVectors)
    {
        return 4 + 12 * (f & kVectors) + WarpBytes(key);
    }
    if (f & kMatrix)
    {
        return 4 + kMatrixMemory + WarpBytes(key);
    }
    return 4;
}

void Check(const EveKeyDesc& key)
{
    const uint16_t f = key.format;
    const uint16_t kinds = f & (kMatrix | kRotation);
    if (kinds == (kMatrix | kRotation) || ((f & kVectors) && kinds))
    {
        throw std::invalid_argument("a key holds vectors, a matrix or a rotation, not two of them");
    }
    if ((f & kWarp) && (key.warp.empty() || RotationOnly(f) || PackedPosition(f)))
    {
        throw std::invalid_argument("a warp table needs pairs and a vector or matrix key");
    }
    if (PackedPosition(f) && (f & kVectors) != 1)
    {
        throw std::invalid_argument("a packed position has one vector");
    }
    if ((f & kVectors) && !PackedPosition(f) && key.vectors.size() != (f & kVectors))
    {
        throw std::invalid_argument("the vectors do not match the format's count");
    }
}

// What one track's keys carry from key to key.
struct KeyChain
{
    bool first = true;
    uint16_t format = 0;
    // Zeros unpack to no rotation, so a delta on a track's first key counts from there.
    std::array<int16_t, 3> previous{};
};

// The 32-bit word of a packed file rotation.
uint32_t PackedRotationWord(const EveKeyDesc& key, KeyChain& chain)
{
    const uint16_t f = key.format;
    std::array<int16_t, 3> v = key.raw;
    if (!(f & 0x0080))
    {
        const auto add = [](int16_t a, int16_t b) { return static_cast<int16_t>(a + b); };
        const std::array<int16_t, 3>& p = chain.previous;
        const int16_t s = key.raw[0];
        // The 16-bit value comes first in raw whichever axis it belongs to; the format bit names
        // that axis and the two bytes go to the others in order. With previous {100, 200, 300},
        // bit 0x0200 and raw {1000, -5, 7} give {95, 1200, 307}.
        const auto b0 = static_cast<int8_t>(key.raw[1]);
        const auto b1 = static_cast<int8_t>(key.raw[2]);
        if (f & 0x0100)
        {
            v = {add(p[0], s), add(p[1], b0), add(p[2], b1)};
        }
        else if (f & 0x0200)
        {
            v = {add(p[0], b0), add(p[1], s), add(p[2], b1)};
        }
        else
        {
            v = {add(p[0], b0), add(p[1], b1), add(p[2], s)};
        }
    }
    return EvePackQuaternion(EveUnpackQuaternion16(v));
}

// Three 16-bit values, or the 4-byte form: a 16-bit value and two bytes.
void WriteRaw(ItemOut& out, const std::array<int16_t, 3>& raw, bool threeShorts)
{
    out.U16("", static_cast<uint16_t>(raw[0]));
    if (threeShorts)
    {
        out.U16("", static_cast<uint16_t>(raw[1]));
        out.U16("", static_cast<uint16_t>(raw[2]));
        return;
    }
    out.U8("", static_cast<uint8_t>(raw[1]));
    out.U8("", static_cast<uint8_t>(raw[2]));
}

void WriteKey(ItemOut& out, const std::string& at, const EveKeyDesc& key, const EveTrackDesc& track, Form form,
              KeyChain& chain)
{
    Check(key);
    const bool compact = track.flags & kEveCompact;
    const bool shared = track.flags & kEveSharedFormat;
    // Later keys of a shared-format track store no format word, so a different format would be
    // lost. The comparison uses the described format, not the converted one stored in the streamed
    // form.
    if (!chain.first && shared && key.format != chain.format)
    {
        throw std::invalid_argument("a shared-format track's keys share the first key's format");
    }
    const uint16_t f = key.format;
    const bool streamedWord = form == Form::Streamed && RotationOnly(f);
    uint16_t storedFormat = f;
    uint32_t sizeWord = MemorySize(key);
    if (RotationOnly(f) && !(f & kPackedRotation) && form == Form::Direct)
    {
        // Here the file holds the four floats, so the word is the 4-byte header plus 16.
        sizeWord = 20;
    }
    if (streamedWord)
    {
        // The encoding bits give way to the packed-word bit, since the delta is already resolved:
        // 0x0110 is stored as 0x4010.
        storedFormat = static_cast<uint16_t>((f & ~kPackedRotation) | kPackedWord);
        sizeWord = 8;
    }
    // A forced size replaces only this word; the bytes written and EveKeyBufferSize do not follow
    // it.
    if (key.size >= 0)
    {
        sizeWord = static_cast<uint32_t>(key.size);
    }
    if (chain.first || !compact)
    {
        out.U16(at + ".size", static_cast<uint16_t>(sizeWord));
    }
    if (chain.first || !shared)
    {
        out.U16(at + ".format", storedFormat);
    }
    chain.first = false;
    chain.format = f;

    if (RotationOnly(f))
    {
        const uint32_t word = (f & kPackedRotation) ? PackedRotationWord(key, chain) : EvePackQuaternion(key.rotation);
        // The next delta builds on the rotation as rounded by the 32-bit word, not on the exact
        // sum. This therefore runs for float keys too, and after PackedRotationWord has read the
        // old value.
        chain.previous = EvePackQuaternion16(EveUnpackQuaternion(word));
        if (streamedWord)
        {
            out.U32(at + ".word", word);
        }
        else if (f & kPackedRotation)
        {
            WriteRaw(out, key.raw, f & 0x0080);
        }
        else
        {
            for (float c : {key.rotation.x, key.rotation.y, key.rotation.z, key.rotation.w})
            {
                out.F32(c);
            }
        }
        return;
    }
    if (PackedPosition(f))
    {
        const uint16_t kind = f & kPackedPosition;
        WriteRaw(out, key.raw, kind == 0x0800 || kind == 0x1000);
        return;
    }
    if (f & kVectors)
    {
        for (const Vec3& v : key.vectors)
        {
            out.F32(v.x);
            out.F32(v.y);
            out.F32(v.z);
        }
    }
    else if (f & kMatrix)
    {
        for (float m : key.matrix.m)
        {
            out.F32(m);
        }
        out.U32("", key.matrix.flags);
    }
    if (f & kWarp)
    {
        // The count includes the first pair although its t is left out: (0, 2) and (5, 3) are
        // written as 2, 2, 5, 3.
        out.U32(at + ".warp", static_cast<uint32_t>(key.warp.size()));
        for (size_t i = 0; i < key.warp.size(); ++i)
        {
            if (i > 0)
            {
                out.F32(key.warp[i].first);
            }
            out.F32(key.warp[i].second);
        }
    }
}

bool InlineTrack(const EveTrackDesc& track)
{
    const uint16_t both = kEveCompact | kEveSharedFormat;
    return (track.flags & both) == both && !track.events.empty() && RotationOnly(track.events[0].key.format);
}
} // namespace

// Drops the component of largest magnitude, puts its index in the top two bits and stores the
// other three in 10 bits each, in x, y, z, w order. No rotation drops w and gives code 512 three
// times, 0xE0080200.
uint32_t EvePackQuaternion(const EveQuat& q)
{
    float c[4] = {q.x, q.y, q.z, q.w};
    // A zero, infinite or undefined length packs as no rotation, as the loader packs it.
    const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
    const bool usable = length > 0 && std::isfinite(length);
    for (int i = 0; i < 4; ++i)
    {
        c[i] = usable ? c[i] / length : (i == 3 ? 1.0f : 0.0f);
    }
    int largest = 0;
    for (int i = 1; i < 4; ++i)
    {
        largest = std::fabs(c[i]) > std::fabs(c[largest]) ? i : largest;
    }
    // A quaternion and its negative are the same rotation, so the dropped component is made
    // positive and the unpacker can take the positive root.
    const float sign = c[largest] < 0 ? -1.0f : 1.0f;
    uint32_t word = static_cast<uint32_t>(largest) << 30;
    int shift = 20;
    for (int i = 0; i < 4; ++i)
    {
        if (i == largest)
        {
            continue;
        }
        // The kept components lie within 0.7071 of zero, which maps to 0 up to about 1024; the cap
        // at 1023 stops the top end from spilling into the neighbouring field.
        const float code = (c[i] * sign + 0.70710677f) * 724.07733f + 0.000025f;
        const uint32_t kept = !(code > 0) ? 0u : static_cast<uint32_t>(std::min(1023.0f, code));
        word |= kept << shift;
        shift -= 10;
    }
    return word;
}

EveQuat EveUnpackQuaternion(uint32_t word)
{
    // A zero word skips the formula and gives four ones, which is not a unit quaternion.
    // EvePackQuaternion cannot produce it, as three components near -0.7071 would already exceed
    // unit length.
    if (word == 0)
    {
        return {1, 1, 1, 1};
    }
    float c[4];
    const int dropped = static_cast<int>(word >> 30);
    float sum = 0;
    int shift = 20;
    for (int i = 0; i < 4; ++i)
    {
        if (i == dropped)
        {
            continue;
        }
        c[i] = static_cast<float>((word >> shift) & 0x3FF) * 0.0013810679f - 0.70710677f;
        sum += c[i] * c[i];
        shift -= 10;
    }
    c[dropped] = sum >= 1 ? 0.0f : std::sqrt(1 - sum);
    return {c[0], c[1], c[2], c[3]};
}

// Stores x, y and z with the sign turned so that w is not negative, since w is rebuilt as a
// positive root. Adding 0.5 before truncation rounds positives to nearest but pulls negatives
// toward zero: 0.5 gives 16384, -0.5 gives -16383.
std::array<int16_t, 3> EvePackQuaternion16(const EveQuat& q)
{
    const float sign = q.w < 0 ? -1.0f : 1.0f;
    std::array<int16_t, 3> out{};
    const float c[3] = {q.x * sign, q.y * sign, q.z * sign};
    for (int i = 0; i < 3; ++i)
    {
        out[i] = static_cast<int16_t>(std::clamp(c[i] * 32767.0f + 0.5f, -32767.0f, 32767.0f));
    }
    return out;
}

EveQuat EveUnpackQuaternion16(const std::array<int16_t, 3>& v)
{
    EveQuat q{v[0] / 32767.0f, v[1] / 32767.0f, v[2] / 32767.0f, 0};
    const float sum = q.x * q.x + q.y * q.y + q.z * q.z;
    q.w = sum >= 1 ? 0.0f : std::sqrt(1 - sum);
    return q;
}

uint32_t EveKeyBufferSize(const EveTrackDesc& track, Form form)
{
    if (track.flags & kEveCompact)
    {
        if (InlineTrack(track) || track.events.empty())
        {
            return 0;
        }
        // The first key stands for all, without its 4-byte header: three one-vector keys need (16
        // - 4) * 3 = 36 bytes.
        return (MemorySize(track.events[0].key) - 4) * static_cast<uint32_t>(track.events.size());
    }
    uint32_t size = 0;
    for (const EveEventDesc& event : track.events)
    {
        // The payload decides here, while WriteEventTrackList goes by the kind bits in the flags,
        // so a description has to set both alike. References add nothing.
        if (event.payload == EvePayload::Key)
        {
            size += MemorySize(event.key);
        }
        else if (event.payload == EvePayload::AI)
        {
            size += 4 + static_cast<uint32_t>(event.nodes.size());
        }
    }
    return size;
}

WrittenItem WriteEventTrackList(const EveListDesc& desc, Form form, const Overrides& overrides)
{
    ItemOut out;
    const auto trackCount = static_cast<uint16_t>(desc.tracks.size());
    if (desc.wideFlags)
    {
        out.U16("header", 0x8000);
    }
    out.U16("count", trackCount);
    out.U16("list_flags", desc.flags);
    for (size_t t = 0; t < desc.tracks.size(); ++t)
    {
        const EveTrackDesc& track = desc.tracks[t];
        const std::string tn = "t" + std::to_string(t);
        if (track.flags & kEveCompact)
        {
            for (const EveEventDesc& event : track.events)
            {
                if (event.payload != EvePayload::Key)
                {
                    throw std::invalid_argument("a compact track holds only keys");
                }
            }
        }
        out.U16(tn + ".flags", track.flags);
        out.U16(tn + ".bone", track.bone);
        out.U32(tn + ".buffer", EveKeyBufferSize(track, form));
        if (!(track.flags & kEveNoTarget))
        {
            out.U32(tn + ".target", track.targetKey);
            out.Name(track.targetKey);
            if (form == Form::Direct)
            {
                std::vector<uint8_t> name(kNameSize, 0);
                // At most 15 characters are copied, so the field ends in a zero: "target" is
                // followed by ten.
                std::copy_n(track.name.begin(), std::min<size_t>(track.name.size(), kNameSize - 1), name.begin());
                for (uint8_t b : name)
                {
                    out.U8("", b);
                }
            }
        }
        else if (!(track.flags & 0x3F00))
        {
            out.U32(tn + ".override", track.formatOverride);
        }
        out.U32(tn + ".count", static_cast<uint32_t>(track.events.size()));
        // One chain a track, so neither shared headers nor deltas reach across tracks.
        KeyChain chain;
        for (size_t e = 0; e < track.events.size(); ++e)
        {
            const EveEventDesc& event = track.events[e];
            const std::string en = tn + ".e" + std::to_string(e);
            if (track.flags & kEveByteDurations)
            {
                out.U8(en + ".duration", static_cast<uint8_t>(event.duration));
            }
            else
            {
                out.U16(en + ".duration", event.duration);
            }
            if (e == 0 || !(track.flags & kEveSharedFlags))
            {
                desc.wideFlags ? out.U32(en + ".flags", event.flags) : out.U16(en + ".flags", event.flags);
            }
            const uint16_t kind = event.flags & kKindMask;
            if (kind == kKindAI)
            {
                if (event.nodes.size() % 8 != 0)
                {
                    throw std::invalid_argument("AI nodes are 8 bytes each");
                }
                out.U32(en + ".nodes", static_cast<uint32_t>(event.nodes.size() / 8));
                for (uint8_t b : event.nodes)
                {
                    out.U8("", b);
                }
            }
            else if (kind == kKindKey && (event.flags & kReferenceFlag))
            {
                // Track in the low half, event in the high half: track 2, event 5 is 0x00050002.
                // The chain is untouched, so a key after a leading reference still writes its size
                // and format.
                out.U32(en + ".ref", uint32_t{event.refTrack} | uint32_t{event.refEvent} << 16);
            }
            else if (kind == kKindKey)
            {
                WriteKey(out, en, event.key, track, form, chain);
            }
        }
    }
    return out.Done(overrides);
}

} // namespace tvm_tools
