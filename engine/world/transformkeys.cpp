/*
 * Stores transform keys, finds their parts and converts rotations between quaternions and
 * compressed encodings. EVE_ReadKey decodes a track's keys one by one into a key buffer and writes
 * each event's data word; EVE_CreateKeyStorage builds zeroed keys at run time. Access starts in
 * ViewKey, which turns the data word back into a format, an address and a size; EVE_GetKeyLayout
 * then gives a part's offset and Part checks it against that size. The part getters use the
 * context's current track, so it must be the event's own. EVE_ReadKey carries size, format and
 * rotation between calls, so keys must be read in order.
 */
#include "engine/world/transformkeys.h"

#include "engine/base/matrixrotation.h"
#include "engine/base/quaternion.h"
#include "engine/loading/speedmode.h"
#include "engine/world/eventtracks.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Offset of a part the format lacks; Part turns it into a null address.
constexpr std::uint32_t kAbsent = UINT32_MAX;
// With the largest of four unit components dropped, the others lie within 1/sqrt(2) = 0.7071 of
// zero. The offset moves that range to 0 to 1.4142, and the scale, 1024 / 1.4142, spreads it over
// 10 bits. kUnpackScale is the reciprocal.
constexpr float kPackOffset = 0.70710677f;
constexpr float kPackScale = 724.07733f;
constexpr float kUnpackScale = 0.0013810679f;

// The encoding bits are tested in the same order as in EVE_GetKeyQuaternion, so a format with
// several of them set is measured and decoded as the same encoding. With none, the rotation is
// four raw floats.
std::uint32_t RotationEncodingSize(std::uint16_t format)
{
    if (format & EVE_KF_BYTES)
    {
        return 4;
    }
    if (format & EVE_KF_SHORTS)
    {
        return 8;
    }
    if (format & EVE_KF_24BIT)
    {
        return 12;
    }
    return (format & EVE_KF_PACKED) ? 4 : 16;
}

// A key as stored: its format, its data and the data's size.
struct KeyView
{
    // EVE_KF_NONE marks a view without a usable key. It has all its bits set, so it must be tested
    // for before its bits are read as parts.
    std::uint16_t format = EVE_KF_NONE;
    std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
};

// Tells apart the three forms of event->data: a packed rotation in the word itself, a compact word
// with size and format, or the address of a key with a header.
KeyView ViewKey(const EVE_Track* track, const EVE_Event* event)
{
    KeyView view;
    if (!event)
    {
        return view;
    }
    // Tested before bit 0, because a packed rotation can be odd or even and only the track tells
    // that the word is inline. The view points into the event, so writing through it changes
    // event->data.
    if (track && (track->keyFormat & EVE_KF_PACKED))
    {
        view.format = track->keyFormat;
        view.data = reinterpret_cast<std::uint8_t*>(const_cast<std::uint32_t*>(&event->data));
        view.dataSize = 4;
        return view;
    }
    // Bit 0 marks a compact key: the low half holds size * 2 + 1 and the high half the format. In
    // 0x40100011 the size is 0x11 >> 1 = 8, header included, and the format 0x4010.
    if (event->data & 1)
    {
        const std::uint32_t size = (event->data & 0xFFFF) >> 1;
        view.format = static_cast<std::uint16_t>(event->data >> 16);
        // A compact key is found by its event's index, so the event must lie in the track's own
        // array.
        if (!track || !track->keyBuffer || size < 4 || event < track->events ||
            event >= track->events + track->eventCount)
        {
            view.format = EVE_KF_NONE;
            return view;
        }
        view.dataSize = size - 4;
        // Compact keys lie back to back without headers, which needs one size for the whole track.
        // With 4 data bytes per key, the event at index 2 has its data 8 bytes in.
        view.data = track->keyBuffer + std::size_t(event - track->events) * view.dataSize;
        return view;
    }
    auto* key = ADDR32_ToPtrAs<std::uint8_t>(event->data);
    if (!key)
    {
        return view;
    }
    std::uint16_t size;
    std::memcpy(&size, key, 2);
    std::memcpy(&view.format, key + 2, 2);
    view.data = key + 4;
    // The size word counts the 4-byte header. A smaller value gives no data bytes, so a part that
    // takes up space is refused.
    view.dataSize = size >= 4 ? size - 4u : 0u;
    return view;
}

const EVE_Track* CurrentTrack()
{
    return EVE_GetContext()->track;
}

// The part's address when it lies whole within the key's data.
void* Part(const KeyView& view, std::uint32_t offset, std::uint32_t size)
{
    // The sum is made in 64 bits so that a large offset cannot wrap round and pass.
    if (view.format == EVE_KF_NONE || offset == kAbsent || std::uint64_t{offset} + size > view.dataSize)
    {
        return nullptr;
    }
    return view.data + offset;
}

// A warp table is a count n followed by 2n - 1 floats: n rates with n - 1 times between them. For
// n = 3 it takes 4 + 5 * 4 = 24 bytes. The count's own bytes are checked first, then the whole
// table.
void* WarpPart(const KeyView& view)
{
    const EVE_KeyLayout layout = EVE_GetKeyLayout(view.format);
    auto* table = static_cast<std::uint8_t*>(Part(view, layout.warp, 4));
    if (!table)
    {
        return nullptr;
    }
    std::uint32_t n;
    std::memcpy(&n, table, 4);
    // The upper bound keeps the 32-bit size product at 524,284 or less, so it cannot overflow.
    if (n == 0 || n > 0x10000 || !Part(view, layout.warp, 4 + (2 * n - 1) * 4))
    {
        return nullptr;
    }
    return table;
}

float NonNegative(float v)
{
    return v < 0.0f ? 0.0f : v;
}

// Maps -0.7071 to 0.7071 onto codes 0 to 1023 and cuts off the fraction. The small addend matters
// for 0: the product falls just under 512 and would be cut to 511. For 0.5 the scaled value is
// 874.04, so the code is 874, which unpacks to about 0.49995.
std::uint32_t PackCode(float c)
{
    const float scaled = (c + kPackOffset) * kPackScale + 0.000025f;
    // The negated test also catches NaN, which must not reach the cast.
    if (!(scaled > 0.0f))
    {
        return 0;
    }
    // Clamped before the cast: a value past the range of the integer has no conversion.
    return static_cast<std::uint32_t>(std::min(scaled, 1023.0f));
}

// The clamp holds components slightly beyond 1 within 16 bits. For 0.6 the scaled value is
// 19660.7, stored as 19660.
std::int16_t PackShort(float c)
{
    const float scaled = c * 32767.0f + 0.5f;
    return static_cast<std::int16_t>(std::clamp(scaled, -32767.0f, 32767.0f));
}
} // namespace

// Derives offsets from the format alone, counted from the data after the header; whether the key
// is long enough is left to Part. Format 0x000A, two vectors and a warp table, puts the table at 2
// * 12 = 24.
EVE_KeyLayout EVE_GetKeyLayout(std::uint16_t format)
{
    EVE_KeyLayout layout{};
    layout.vectors = format & EVE_KF_VECTORS;
    const std::uint32_t base = 12 * layout.vectors;
    layout.matrix = (format & EVE_KF_MATRIX) ? base : kAbsent;
    layout.rotation = (format & EVE_KF_ROTATION) ? base : kAbsent;
    layout.rotationSize = RotationEncodingSize(format);
    layout.outValue = kAbsent;
    // The out value follows the key's main part and has its kind: one vector after the vectors, a
    // second matrix at 80 or a second rotation at 16.
    if (format & EVE_KF_OUT_VALUE)
    {
        if (layout.vectors)
        {
            layout.outValue = base;
            layout.outValueSize = 12;
        }
        else if (format & EVE_KF_MATRIX)
        {
            layout.outValue = 80;
            layout.outValueSize = 80;
        }
        else if (format & EVE_KF_ROTATION)
        {
            layout.outValue = 16;
            layout.outValueSize = 16;
        }
        else
        {
            layout.outValue = 0;
            layout.outValueSize = 0;
        }
    }
    // A rotation counts as 16 bytes here whatever its encoding. EVE_ReadKey places the table by
    // this same offset.
    layout.warp = (format & EVE_KF_WARP)
                      ? base + ((format & EVE_KF_MATRIX) ? 80 : 0) + ((format & EVE_KF_ROTATION) ? 16 : 0)
                      : kAbsent;
    return layout;
}

std::uint16_t EVE_GetKeyFormat(const EVE_Event* event)
{
    return ViewKey(CurrentTrack(), event).format;
}

std::uint16_t EVE_GetEventDataType(const EVE_Event* event)
{
    return ViewKey(nullptr, event).format;
}

// Checks that there is a key but not how long it is. For an inline key the address is that of
// event->data.
void* EVE_GetKeyData(const EVE_Event* event)
{
    const KeyView view = ViewKey(CurrentTrack(), event);
    return view.format == EVE_KF_NONE ? nullptr : view.data;
}

// The format's full count of vectors must fit, so a non-null result can be indexed up to that
// count.
MATH_Vector* EVE_GetKeyPosition(const EVE_Event* event)
{
    const KeyView view = ViewKey(CurrentTrack(), event);
    const std::uint32_t n = view.format & EVE_KF_VECTORS;
    return n ? static_cast<MATH_Vector*>(Part(view, 0, 12 * n)) : nullptr;
}

MATH_Matrix* EVE_GetKeyMatrix(const EVE_Event* event)
{
    const KeyView view = ViewKey(CurrentTrack(), event);
    return static_cast<MATH_Matrix*>(Part(view, EVE_GetKeyLayout(view.format).matrix, sizeof(MATH_Matrix)));
}

// The bytes are still encoded; EVE_GetKeyQuaternion shows how the format selects the decoder.
void* EVE_GetKeyRotation(const EVE_Event* event)
{
    const KeyView view = ViewKey(CurrentTrack(), event);
    const EVE_KeyLayout layout = EVE_GetKeyLayout(view.format);
    return Part(view, layout.rotation, layout.rotationSize);
}

void* EVE_GetKeyOutValue(const EVE_Event* event)
{
    const KeyView view = ViewKey(CurrentTrack(), event);
    const EVE_KeyLayout layout = EVE_GetKeyLayout(view.format);
    return Part(view, layout.outValue, layout.outValueSize);
}

void* EVE_GetKeyWarpTable(const EVE_Event* event)
{
    return WarpPart(ViewKey(CurrentTrack(), event));
}

// Scales signed bytes by 1/127, so 127 gives 1 and -128 slightly less than -1. Indexing from
// &out->x relies on x, y, z and w lying in a row.
void EVE_DecodeQuaternion8(const std::uint8_t* bytes, MATH_Quaternion* out)
{
    float* c = &out->x;
    for (int i = 0; i < 4; ++i)
    {
        c[i] = static_cast<std::int8_t>(bytes[i]) * 0.007874016f;
    }
}

// Holds four components scaled by 1/32768, so 16384 gives 0.5. EVE_UnpackQuaternion16 reads a
// different encoding, with three values divided by 32767.
void EVE_DecodeQuaternion16(const std::uint8_t* bytes, MATH_Quaternion* out)
{
    float* c = &out->x;
    for (int i = 0; i < 4; ++i)
    {
        std::int16_t v;
        std::memcpy(&v, bytes + 2 * i, 2);
        c[i] = v * (1.0f / 32768.0f);
    }
}

// Each component is three bytes, high byte first: a sign bit and a 23-bit magnitude, not two's
// complement. Bytes 40 00 00 give 4194304 / 8388608 = 0.5, and C0 00 00 give -0.5.
void EVE_DecodeQuaternion24(const std::uint8_t* bytes, MATH_Quaternion* out)
{
    float* c = &out->x;
    for (int i = 0; i < 4; ++i)
    {
        const std::uint8_t* b = bytes + 3 * i;
        const std::uint32_t magnitude = (b[0] & 0x7Fu) << 16 | std::uint32_t{b[1]} << 8 | b[2];
        const float value = static_cast<float>(magnitude) * 1.192093e-7f;
        c[i] = (b[0] & 0x80) ? -value : value;
    }
}

// The mask lets the caller pass a shifted word with higher codes still in it. Code 512 gives about
// 0.
float EVE_UnpackPackedComponent(std::uint32_t code)
{
    return static_cast<float>(code & 0x3FF) * kUnpackScale - kPackOffset;
}

// The top two bits hold the index of the largest component; the other three follow as 10-bit codes
// at bits 20, 10 and 0. The identity (0, 0, 0, 1) drops component 3 and packs three zeros as 512,
// which gives 0xE0080200.
void EVE_PackQuaternion(std::uint32_t* out, const MATH_Quaternion* q)
{
    float c[4] = {q->x, q->y, q->z, q->w};
    // Conversions from matrices give lengths a hair off 1, whose largest kept component would pack as
    // code 1024: normalise first and keep every code within 10 bits.
    // A key's floats are data: a zero, infinite or undefined length stands for no rotation.
    const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        c[0] = c[1] = c[2] = 0.0f;
        c[3] = 1.0f;
    }
    else
    {
        for (float& v : c)
        {
            v /= length;
        }
    }
    int dropped = 0;
    for (int i = 1; i < 4; ++i)
    {
        if (std::fabs(c[i]) > std::fabs(c[dropped]))
        {
            dropped = i;
        }
    }
    // q and -q are the same rotation. Making the dropped component positive lets
    // EVE_UnpackQuaternion take the positive root without a stored sign.
    const float sign = c[dropped] < 0.0f ? -1.0f : 1.0f;
    std::uint32_t word = std::uint32_t(dropped) << 30;
    int shift = 20;
    for (int i = 0; i < 4; ++i)
    {
        if (i != dropped)
        {
            word |= PackCode(c[i] * sign) << shift;
            shift -= 10;
        }
    }
    *out = word;
}

void EVE_UnpackQuaternion(std::uint32_t word, MATH_Quaternion* out)
{
    float* c = &out->x;
    // EVE_PackQuaternion cannot produce 0: it would need three components near -0.7071, too long
    // for a unit quaternion. The word decodes to four ones, which is not of unit length either, so
    // callers must not rely on that.
    if (word == 0)
    {
        *out = {1.0f, 1.0f, 1.0f, 1.0f};
        return;
    }
    const int dropped = static_cast<int>(word >> 30);
    int shift = 20;
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        if (i != dropped)
        {
            c[i] = EVE_UnpackPackedComponent(word >> shift);
            sum += c[i] * c[i];
            shift -= 10;
        }
    }
    // Unit length gives the dropped component: if the other squares sum to 0.36, it is sqrt(0.64)
    // = 0.8. Rounded codes can bring the sum above 1, hence the floor at 0.
    c[dropped] = std::sqrt(NonNegative(1.0f - sum));
}

// w is not stored, so the signs are first turned to make it non-negative. (0.6, 0, 0, -0.8) is
// stored as -19659, 0, 0 and comes back as about (-0.6, 0, 0, 0.8), the same rotation. The input
// must have unit length.
void EVE_PackQuaternion16(std::int16_t* out, const MATH_Quaternion* q)
{
    const float sign = q->w < 0.0f ? -1.0f : 1.0f;
    out[0] = PackShort(q->x * sign);
    out[1] = PackShort(q->y * sign);
    out[2] = PackShort(q->z * sign);
}

void EVE_UnpackQuaternion16(const std::int16_t* values, MATH_Quaternion* out)
{
    out->x = values[0] / 32767.0f;
    out->y = values[1] / 32767.0f;
    out->z = values[2] / 32767.0f;
    const float sum = out->x * out->x + out->y * out->y + out->z * out->z;
    out->w = sum >= 1.0f ? 0.0f : std::sqrt(1.0f - sum);
}

void EVE_GetKeyQuaternion(MATH_Quaternion* out, const EVE_Event* event)
{
    const KeyView view = ViewKey(CurrentTrack(), event);
    const EVE_KeyLayout layout = EVE_GetKeyLayout(view.format);
    const auto* bytes = static_cast<const std::uint8_t*>(Part(view, layout.rotation, layout.rotationSize));
    // A key with no rotation, or one cut short, counts as no turn.
    if (!bytes)
    {
        *out = {0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    // Part checked the byte count that RotationEncodingSize chose, so testing in another order
    // could read past the key.
    if (view.format & EVE_KF_BYTES)
    {
        EVE_DecodeQuaternion8(bytes, out);
    }
    else if (view.format & EVE_KF_SHORTS)
    {
        EVE_DecodeQuaternion16(bytes, out);
    }
    else if (view.format & EVE_KF_24BIT)
    {
        EVE_DecodeQuaternion24(bytes, out);
    }
    else if (view.format & EVE_KF_PACKED)
    {
        std::uint32_t word;
        std::memcpy(&word, bytes, 4);
        EVE_UnpackQuaternion(word, out);
    }
    else
    {
        std::memcpy(out, bytes, sizeof *out);
    }
}

// Writes the packed word or four raw floats, as the key's format asks; a key in another encoding
// is left unchanged. For an inline key this replaces event->data.
void EVE_SetKeyRotation(EVE_Event* event, const MATH_Quaternion* q)
{
    const KeyView view = ViewKey(CurrentTrack(), event);
    const EVE_KeyLayout layout = EVE_GetKeyLayout(view.format);
    auto* bytes = static_cast<std::uint8_t*>(Part(view, layout.rotation, layout.rotationSize));
    if (!bytes)
    {
        return;
    }
    if (view.format & EVE_KF_PACKED)
    {
        std::uint32_t word;
        EVE_PackQuaternion(&word, q);
        std::memcpy(bytes, &word, 4);
    }
    else if (layout.rotationSize == 16)
    {
        std::memcpy(bytes, q, 16);
    }
}

float EVE_WarpTime(const EVE_Event* event, float t)
{
    const auto* table = static_cast<const std::uint8_t*>(WarpPart(ViewKey(CurrentTrack(), event)));
    if (!table)
    {
        return t;
    }
    std::uint32_t n;
    std::memcpy(&n, table, 4);
    const auto pair = [&](std::uint32_t i, float* time, float* rate)
    {
        // Pair 0's time is the count's place: 0.
        *time = 0.0f;
        if (i > 0)
        {
            std::memcpy(time, table + 4 + (2 * i - 1) * 4, 4);
        }
        std::memcpy(rate, table + 4 + 2 * i * 4, 4);
    };
    float sum = 0.0f;
    float ti, ri;
    pair(0, &ti, &ri);
    // Stops at the first change later than t, so the times must rise. After the last change its
    // rate runs on.
    for (std::uint32_t i = 0; i + 1 < n; ++i)
    {
        float next, nextRate;
        pair(i + 1, &next, &nextRate);
        if (next > t)
        {
            break;
        }
        sum += (next - ti) * ri;
        ti = next;
        ri = nextRate;
    }
    return sum + (t - ti) * ri;
}

// One vector gives 4 + 12 = 16 bytes, a packed rotation 4 + 4 = 8. A warp table is not counted,
// because its length depends on its own count.
std::uint32_t EVE_KeySizeOfFormat(std::uint16_t format)
{
    std::uint32_t size = 4 + 12 * (format & EVE_KF_VECTORS);
    if (format & EVE_KF_MATRIX)
    {
        size += 80;
    }
    if (format & (EVE_KF_ROTATION | EVE_KF_PACKED))
    {
        size += (format & EVE_KF_PACKED) ? 4 : 16;
    }
    if (format & EVE_KF_OUT_VALUE)
    {
        size += ((format & EVE_KF_VECTORS) ? 12 : 0) + ((format & EVE_KF_MATRIX) ? 80 : 0) +
                ((format & EVE_KF_ROTATION) ? 16 : 0);
    }
    return size;
}

// The keys share one block, held through track->keyBuffer, so a single key cannot be freed. events
// needs at least track->eventCount entries.
void EVE_CreateKeyStorage(EVE_Track* track, EVE_Event* events, std::uint16_t kind, std::uint16_t format)
{
    // EVE_GetKeyLayout finds a rotation by EVE_KF_ROTATION, not by its encoding bit.
    if (format & EVE_KF_PACKED)
    {
        format |= EVE_KF_ROTATION;
    }
    const std::uint32_t size = EVE_KeySizeOfFormat(format);
    const std::size_t total = std::size_t{size} * track->eventCount;
    auto* block = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(total ? total : 4));
    std::memset(block, 0, total ? total : 4);
    track->keyBuffer = block;
    for (std::uint16_t i = 0; i < track->eventCount; ++i)
    {
        std::uint8_t* key = block + std::size_t{i} * size;
        const auto size16 = static_cast<std::uint16_t>(size);
        std::memcpy(key, &size16, 2);
        std::memcpy(key + 2, &format, 2);
        events[i].flags = static_cast<std::uint16_t>((events[i].flags & ~EVE_EF_KIND) | kind);
        // Key sizes are multiples of 4, so these addresses stay even and ViewKey does not take
        // them for compact words.
        events[i].data = ADDR32_FromPtr(key);
    }
}

// Works in three stages: header words, parts gathered in a scratch block, then the store. Size in
// memory and bytes consumed can differ: outside speed mode a rotation with both header words reads
// 4 + 16 = 20 bytes and is stored in 8.
std::uint32_t EVE_ReadKey(LOA_Cursor* cursor, EVE_KeyReadState* state, std::uint8_t* keyBuffer,
                          std::uint16_t layoutBits, std::uint16_t keyFormat, std::uint32_t* data)
{
    const std::uint8_t* start = cursor->at;
    // Later keys of a compact track have no size word and take the previous key's. The first still
    // has one but is stored compact too.
    const bool compactLater = layoutBits & EVE_LAYOUT_COMPACT;
    const bool compact = compactLater || (layoutBits & EVE_LAYOUT_FIRST_COMPACT);
    const bool inlineKey = keyFormat & EVE_KF_PACKED;
    const bool speed = LOA_IsSpeedMode();

    const bool sizeRead = !compactLater;
    const bool formatRead = !(layoutBits & EVE_LAYOUT_SHARED_FORMAT);
    std::uint32_t size = sizeRead ? LOA_ReadShort(cursor, 0) : state->size;
    std::uint16_t format = formatRead ? LOA_ReadShort(cursor, 0) : state->format;
    // The track's format wins, but only after the key's own format word has been read, so the
    // cursor stays in step.
    if (inlineKey)
    {
        format = keyFormat;
    }
    // The four floats read below are kept as one packed word, so size and format change to match.
    // Values taken from state were already changed with the earlier key.
    if (EVE_IsRotationOnly(format) && !speed)
    {
        if (sizeRead)
        {
            size = 8;
        }
        if (formatRead)
        {
            format |= EVE_KF_PACKED;
        }
    }
    if (cursor->overrun || size < 4 || size % 4 != 0)
    {
        return 0;
    }

    // Zeroed, so bytes within the key's size that no part fills are stored as 0. The first 4 bytes
    // are left for the header, so a headed key is copied in one go.
    std::uint8_t scratch[256] = {};
    std::uint32_t stored = size; // bytes the key takes in the buffer, header included
    std::uint8_t* parts = scratch + 4;
    MATH_Quaternion rotation{};
    bool hasRotation = false;
    const bool packedRotation = (format & (EVE_KF_MATRIX | EVE_KF_ROTATION)) && (format & EVE_KF_FILE_PACKED_ROTATION);
    const bool packedPosition = (format & EVE_KF_VECTORS) && (format & EVE_KF_FILE_PACKED_POSITION);
    if (packedRotation)
    {
        if (!EVE_IsRotationOnly(format))
        {
            return 0;
        }
        std::int16_t v[3];
        // Bit 0x0080 means three full values. Otherwise one 16-bit and two 8-bit changes are added
        // to the previous key's values. From (100, 200, 300), changes 1000, -3 and 5 under 0x0100
        // give (1100, 197, 305).
        if (format & 0x0080)
        {
            for (std::int16_t& c : v)
            {
                c = static_cast<std::int16_t>(LOA_ReadShort(cursor, 0));
            }
        }
        else
        {
            // The 16-bit change comes first in the data whichever component it belongs to.
            const auto s = static_cast<std::int16_t>(LOA_ReadShort(cursor, 0));
            const auto b0 = static_cast<std::int8_t>(LOA_ReadByte(cursor, 0));
            const auto b1 = static_cast<std::int8_t>(LOA_ReadByte(cursor, 0));
            const std::int16_t* p = state->rotation16;
            if (format & 0x0100)
            {
                v[0] = std::int16_t(p[0] + s), v[1] = std::int16_t(p[1] + b0), v[2] = std::int16_t(p[2] + b1);
            }
            else if (format & 0x0200)
            {
                v[0] = std::int16_t(p[0] + b0), v[1] = std::int16_t(p[1] + s), v[2] = std::int16_t(p[2] + b1);
            }
            else
            {
                v[0] = std::int16_t(p[0] + b0), v[1] = std::int16_t(p[1] + b1), v[2] = std::int16_t(p[2] + s);
            }
        }
        EVE_UnpackQuaternion16(v, &rotation);
        std::uint32_t word;
        EVE_PackQuaternion(&word, &rotation);
        std::memcpy(parts, &word, 4);
        hasRotation = true;
        format |= EVE_KF_PACKED;
        size = stored = 8;
    }
    else if (packedPosition)
    {
        if ((format & EVE_KF_VECTORS) != 1)
        {
            return 0;
        }
        float p[3];
        // Positions are absolute, in steps of 1/1024: a 16-bit 2048 is 2.0, and an 8-bit -128 is
        // -0.125. The bits are compared as a whole, so a format with two of them set is refused.
        const std::uint16_t kind = format & EVE_KF_FILE_PACKED_POSITION;
        if (kind == 0x0800 || kind == 0x1000)
        {
            for (float& c : p)
            {
                c = static_cast<std::int16_t>(LOA_ReadShort(cursor, 0)) / 1024.0f;
            }
        }
        else if (kind == 0x2000 || kind == 0x4000 || kind == 0x8000)
        {
            const float s = static_cast<std::int16_t>(LOA_ReadShort(cursor, 0)) / 1024.0f;
            const float b0 = static_cast<std::int8_t>(LOA_ReadByte(cursor, 0)) / 1024.0f;
            const float b1 = static_cast<std::int8_t>(LOA_ReadByte(cursor, 0)) / 1024.0f;
            if (kind == 0x2000)
            {
                p[0] = s, p[1] = b0, p[2] = b1;
            }
            else if (kind == 0x4000)
            {
                p[0] = b0, p[1] = s, p[2] = b1;
            }
            else
            {
                p[0] = b0, p[1] = b1, p[2] = s;
            }
        }
        else
        {
            return 0;
        }
        std::memcpy(parts, p, 12);
        size = stored = 16;
    }
    else
    {
        const std::uint16_t kinds = format & (EVE_KF_MATRIX | EVE_KF_ROTATION);
        // A key holds vectors, or a matrix, or a rotation: its other offsets assume one kind. Its parts are
        // gathered in the scratch block, so a larger size word is refused before anything is copied.
        if (kinds == (EVE_KF_MATRIX | EVE_KF_ROTATION) || ((format & EVE_KF_VECTORS) && kinds) || size > sizeof scratch)
        {
            return 0;
        }
        std::uint32_t need = 0;
        if (format & EVE_KF_VECTORS)
        {
            need = 12 * (format & EVE_KF_VECTORS);
            for (std::uint32_t i = 0; i < need; i += 4)
            {
                const std::uint32_t word = LOA_ReadInt(cursor, 0);
                std::memcpy(parts + i, &word, 4);
            }
        }
        else if (kinds == EVE_KF_MATRIX)
        {
            need = 80;
            MATH_Matrix matrix;
            LOA_ReadMatrix(cursor, &matrix, 0);
            std::memcpy(parts, &matrix, 80);
        }
        else if (kinds == EVE_KF_ROTATION)
        {
            if (speed)
            {
                std::uint32_t word = LOA_ReadInt(cursor, 0);
                std::memcpy(parts, &word, 4);
                hasRotation = format & EVE_KF_PACKED;
                need = 4;
            }
            else
            {
                for (float* c : {&rotation.x, &rotation.y, &rotation.z, &rotation.w})
                {
                    *c = LOA_ReadFloat(cursor, 0);
                }
                hasRotation = true;
                std::uint32_t word;
                EVE_PackQuaternion(&word, &rotation);
                std::memcpy(parts, &word, 4);
                need = 4;
            }
        }
        if (format & EVE_KF_WARP)
        {
            const std::uint32_t readSoFar = static_cast<std::uint32_t>(cursor->at - start);
            // Bytes left over show whether a table is present. Header words not in the data are
            // taken off the size: a key of size 32 that reuses both has a limit of 28, and after
            // 12 bytes of position 16 remain, enough for two rates and one time.
            const std::uint32_t limit = size - (sizeRead ? 0 : 2) - (formatRead ? 0 : 2);
            if (readSoFar < limit)
            {
                const std::uint32_t n = LOA_ReadInt(cursor, 0);
                const std::uint32_t warpAt = EVE_GetKeyLayout(format).warp;
                if (n == 0 || n > 64 || std::uint64_t{warpAt} + 4 + (2ull * n - 1) * 4 > size - 4)
                {
                    return 0;
                }
                std::memcpy(parts + warpAt, &n, 4);
                for (std::uint32_t i = 0; i < 2 * n - 1; ++i)
                {
                    const std::uint32_t word = LOA_ReadInt(cursor, 0);
                    std::memcpy(parts + warpAt + 4 + 4 * i, &word, 4);
                }
                need = std::max(need, warpAt + 4 + (2 * n - 1) * 4);
            }
        }
        if (need > size - 4)
        {
            return 0;
        }
    }
    // The reads above are not checked one by one; the overrun flag covers them. Up to here state
    // is unchanged.
    if (cursor->overrun)
    {
        return 0;
    }
    if (hasRotation)
    {
        // Deltas add to the previous key's rotation as stored (the packed word), repacked in 16 bits.
        std::uint32_t packed;
        std::memcpy(&packed, parts, 4);
        MATH_Quaternion stored;
        EVE_UnpackQuaternion(packed, &stored);
        EVE_PackQuaternion16(state->rotation16, &stored);
    }

    // Store: inline in the event, compact (data only, header in the event) or headed.
    std::uint32_t word = 0;
    std::uint32_t take = 0;
    if (inlineKey)
    {
        std::memcpy(&word, parts, 4);
    }
    else if (compact)
    {
        take = stored - 4;
        // Doubling the size and adding 1 sets the bit that ViewKey looks for: size 16 with format
        // 0x0001 gives 0x00010021.
        word = ((stored * 2 + 1) & 0xFFFF) | std::uint32_t{format} << 16;
    }
    else
    {
        take = stored;
    }
    // This limit also holds when only measuring, so keyBufferEnd must be set for that pass too. An
    // inline key takes no room.
    if (std::uint64_t{state->keyBufferUsed} + take > state->keyBufferEnd)
    {
        return 0;
    }
    if (keyBuffer)
    {
        std::uint8_t* destination = keyBuffer + state->keyBufferUsed;
        if (!inlineKey && !compact)
        {
            const auto size16 = static_cast<std::uint16_t>(stored);
            std::memcpy(scratch, &size16, 2);
            std::memcpy(scratch + 2, &format, 2);
            std::memcpy(destination, scratch, take);
            word = ADDR32_FromPtr(destination);
        }
        else if (compact && !inlineKey)
        {
            std::memcpy(destination, parts, take);
        }
    }
    state->keyBufferUsed += take;
    // The size and format as stored are carried on, since the next key may reuse them without
    // reading its own.
    state->size = static_cast<std::uint16_t>(stored);
    state->format = format;
    *data = word;
    return static_cast<std::uint32_t>(cursor->at - start);
}
