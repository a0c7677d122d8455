/*
 * Serializes descriptions of worlds, objects, lists and texts into items and assembles them into a
 * big archive. The writers fill an ItemOut, which collects three things side by side: the bytes,
 * the offsets of named fields and the keys the item refers to. Its Done applies the raw overrides
 * last and hands over the WrittenItem. WorldArchive keeps a direct and a streamed form for each
 * key. Build stores the direct forms as single items and the streamed ones inside bins, whose
 * contents it finds by following the collected keys from a root item.
 */
#include "tools/archive/worldwriter.h"

#include "tools/archive/lebytes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kMatrixFlagTranslation = 2;
constexpr uint32_t kMatrixFlagRotation = 4;
constexpr uint32_t kBoneNameSize = 64;
// Bytes per element of a visual's element sets, which the direct form alone carries.
constexpr uint32_t kElementSize = 24;

// Both 0 and kNoKey stand for no key. Some writers below test for kNoKey alone, but Names still
// drops a 0.
bool IsNoneKey(uint32_t key)
{
    return key == 0 || key == kNoKey;
}

// Appends little-endian fields, records where named ones land, and leaves out padding in the streamed
// form.
class ItemOut
{
public:
    explicit ItemOut(Form form) : m_form(form) {}

    bool Streamed() const { return m_form == Form::Streamed; }

    void U32(const std::string& name, uint32_t value) { Put(name, value, 4); }
    void U16(const std::string& name, uint16_t value) { Put(name, value, 2); }
    void U8(const std::string& name, uint8_t value) { Put(name, value, 1); }
    // Keeps the exact bit pattern, so the float goes out through the same byte order as the
    // integers.
    void F32(const std::string& name, float value) { U32(name, std::bit_cast<uint32_t>(value)); }
    // A key the loader asks for, unless it means none.
    void Key(const std::string& name, uint32_t key)
    {
        U32(name, key);
        Names(key);
    }
    // Records a key without writing it, for keys that are written elsewhere or only sometimes
    // followed. Their order matters, because BinOrder visits them in it; repeats are kept here and
    // dropped there.
    void Names(uint32_t key)
    {
        if (!IsNoneKey(key))
        {
            m_item.keys.push_back(key);
        }
    }
    void Bytes(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        Mark(name);
        m_item.bytes.insert(m_item.bytes.end(), bytes.begin(), bytes.end());
    }
    // A fixed-size field of text, zero-filled.
    void Text(const std::string& name, const std::string& text, uint32_t size)
    {
        std::vector<uint8_t> bytes(size, 0);
        // Copies at most size - 1 bytes, so the field ends in a zero: 64 characters in a field of
        // 64 are cut to 63.
        std::memcpy(bytes.data(), text.data(), std::min<size_t>(text.size(), size - 1));
        Bytes(name, bytes);
    }
    // Present in the direct form only.
    void Pad32(const std::string& name, uint32_t value = 0)
    {
        // The streamed form gets neither the bytes nor the field name, so an override of such a
        // field changes the direct form alone.
        if (!Streamed())
        {
            U32(name, value);
        }
    }
    void Pad16()
    {
        if (!Streamed())
        {
            U16("", 0);
        }
    }
    void PadBytes(uint32_t n)
    {
        if (!Streamed())
        {
            Bytes("", std::vector<uint8_t>(n, 0));
        }
    }
    void Matrix(const std::string& name, const Matrix68& matrix)
    {
        // The name marks the first float. The others and the flags after them go unnamed, since
        // marking them would need names of their own.
        Mark(name);
        for (float f : matrix.m)
        {
            F32("", f);
        }
        U32("", matrix.flags);
    }
    void Vector(const Vec3& v)
    {
        F32("", v.x);
        F32("", v.y);
        F32("", v.z);
    }

    // Call it once, after the last field: it moves the item out and leaves the ItemOut spent.
    WrittenItem Done(const Overrides& overrides)
    {
        for (const auto& [name, value] : overrides)
        {
            // The streamed form leaves some fields out.
            if (!m_item.fields.contains(name))
            {
                continue;
            }
            const uint32_t offset = m_item.Field(name);
            // An override is four bytes whatever the width of the field, so a name within the last
            // three bytes of the item is refused instead of writing past the end.
            if (offset + 4 > m_item.bytes.size())
            {
                throw std::out_of_range("override past the end of the item: " + name);
            }
            for (int i = 0; i < 4; ++i)
            {
                // Lowest byte first, as in Put: 0x01020304 is stored as 04 03 02 01.
                m_item.bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
            }
        }
        return std::move(m_item);
    }

private:
    // Has to run before the bytes are appended, since the current size is the field's offset. An
    // empty name leaves the field unreachable for overrides, and a name used twice keeps the later
    // offset.
    void Mark(const std::string& name)
    {
        if (!name.empty())
        {
            m_item.fields[name] = static_cast<uint32_t>(m_item.bytes.size());
        }
    }
    void Put(const std::string& name, uint32_t value, int size)
    {
        Mark(name);
        for (int i = 0; i < size; ++i)
        {
            // Shifting gives little-endian bytes on any host: the 16-bit value 0x1234 becomes 34
            // 12.
            m_item.bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    }

    Form m_form;
    WrittenItem m_item;
};

void WriteName(ItemOut& out, const std::string& name)
{
    // The length counts the characters alone. No terminator or padding follows, so whatever comes
    // after the name shifts with its length.
    out.U32("name_length", static_cast<uint32_t>(name.size()));
    out.Bytes("name", {name.begin(), name.end()});
}

// The prefix keeps the field names of several visuals in one object apart: the object's own uses
// none, those of the channels "channel.0." and so on. The version decides which fields exist.
void WriteVisual(ItemOut& out, const VisualDesc& v, uint32_t version, const std::string& prefix)
{
    out.Key(prefix + "graphic_key", v.graphicKey);
    out.Key(prefix + "material_key", v.materialKey);
    out.U32(prefix + "visual_flags", v.flags);
    if (version >= 3)
    {
        out.U8(prefix + "byte0", v.byte0);
    }
    if (version >= 5)
    {
        out.U8(prefix + "byte1", v.byte1);
    }
    out.U32(prefix + "options", v.options);
    const bool old = version < 4;
    // Before version 4 an option bit leaves its part out; from version 4 on all four are there.
    // Version 3 with options 0x300 has neither the padding word nor the resource, but both
    // targets.
    const bool present[4] = {!(old && (v.options & 0x100)), !(old && (v.options & 0x200)),
                             !(old && (v.options & 0x400)), !(old && (v.options & 0x2000))};
    out.U32(prefix + "index_count", static_cast<uint32_t>(v.indices.size()));
    for (uint32_t value : v.indices)
    {
        out.U32("", value);
    }
    if (present[0])
    {
        out.Pad32(prefix + "padding_word", v.paddingWord);
        // A padding word of 1 brings two more words. All three are left out of the streamed form.
        if (v.paddingWord == 1)
        {
            out.Pad32("");
            out.Pad32("");
        }
    }
    if (present[1])
    {
        out.U32(prefix + "resource_skipped", v.skippedWord);
        out.U32(prefix + "resource_key", v.resourceKey);
        // The element sets follow in the direct form alone. The test is for kNoKey, so a resource
        // key of 0 still has them. The resource key itself is written but not named, so no bin
        // takes it in through this visual.
        if (v.resourceKey != kNoKey && !out.Streamed())
        {
            out.U32(prefix + "element_sets", static_cast<uint32_t>(v.elementSetSizes.size()));
            for (size_t i = 0; i < v.elementSetSizes.size(); ++i)
            {
                out.U32(prefix + "element_count." + std::to_string(i), v.elementSetSizes[i]);
                // Widened to size_t before the multiplication, so that a large count can't wrap in
                // 32 bits.
                std::vector<uint8_t> elements(size_t{v.elementSetSizes[i]} * kElementSize);
                for (size_t b = 0; b < elements.size(); ++b)
                {
                    // A running pattern, shifted by the index of the set, which makes the sets
                    // tell apart: set 0 starts 0, 1, 2 and set 1 starts 1, 2, 3.
                    elements[b] = static_cast<uint8_t>(b + i);
                }
                out.Bytes("", elements);
            }
        }
    }
    for (int i = 0; i < 2; ++i)
    {
        // The last two flags of present belong to the two targets, each of which can be missing on
        // its own.
        if (present[2 + i])
        {
            out.Key(prefix + "target." + std::to_string(i), v.targets[i]);
        }
    }
    if (version >= 4 && version <= 6)
    {
        out.Pad16();
    }
    // From version 7 the direct form ends in four words, the last being the buffer's key, while
    // the streamed form holds the buffer's bytes in their place.
    if (version >= 7)
    {
        out.Pad32("");
        out.Pad32("");
        out.Pad32("");
        out.Pad32(prefix + "buffer_key", v.bufferKey);
        if (out.Streamed())
        {
            // An empty buffer still takes one zero word in the streamed form, so the place of the
            // buffer is never without bytes.
            if (v.buffer.empty())
            {
                out.U32(prefix + "buffer_first", 0);
            }
            out.Bytes("", v.buffer);
        }
    }
}

// Writes the optional second half of an object. The bits of identity choose the fields, so a value
// set in the description without its bit is left out of the item.
void WriteExtended(ItemOut& out, const GaoDesc& d)
{
    const ExtendedDesc& e = d.extended;
    const uint32_t id = d.identity;
    out.U32("group_key", e.groupKey);
    // The group key is always written, but it leads the bin to its item only with this bit.
    if ((id & 0x800000) && e.groupKey)
    {
        out.Names(e.groupKey);
    }
    // Announces the modifier list that comes near the end. It has to agree with the test there, so
    // both ask whether the list is empty.
    out.U32("modifier_marker", e.modifiers.empty() ? 0 : 1);
    out.U32("word", e.word);
    out.U32("discarded", e.discarded);
    out.PadBytes(20);
    out.U16("extended_bits", e.bits);
    out.Pad16();
    out.U8("ai_state", e.aiState);
    out.U8("extended_byte", e.byte);
    out.U16("extended_flags", e.flags);
    if (id & 0x20)
    {
        out.Key("ai_key", e.aiKey);
    }
    if (id & 0x2000000)
    {
        out.Key("event_track_key", e.eventTrackKey);
    }
    if (id & 0x8000000)
    {
        // Written as plain data and never named, unlike its neighbours, so its item isn't pulled
        // into a bin from here.
        out.U32("obsolete_key", e.obsoleteKey);
    }
    if (id & 0x20000000)
    {
        // The record takes at least one word: an empty one is written as a single 0. The name
        // marks the first word, and the rest follow unnamed.
        out.U32("part_record", e.partRecord.empty() ? 0 : e.partRecord[0]);
        for (size_t i = 1; i < e.partRecord.size(); ++i)
        {
            out.U32("", e.partRecord[i]);
        }
    }
    if (id & 0x40000)
    {
        out.Key("link_table_key", e.linkTableKey);
    }
    if (id & 0x10)
    {
        out.Key("graphic_object_key", e.graphicObjectKey);
    }
    if (id & 0x40)
    {
        const CustomDataDesc& c = e.custom;
        out.U32("custom_skipped", 0);
        out.U32("custom_data", static_cast<uint32_t>(c.integers[0]));
        out.U32("", static_cast<uint32_t>(c.integers[1]));
        out.U32("", static_cast<uint32_t>(c.integers[2]));
        out.F32("", c.floats[0]);
        out.F32("", c.floats[1]);
        out.Vector(c.vectors[0]);
        out.Vector(c.vectors[1]);
        // The order of this list is the order in the item, so an entry can't be moved without
        // changing the layout. None of these keys is named for the bin.
        for (uint32_t word : {c.objects[0], c.objects[1], c.items[0], c.items[1], c.texts[0], c.texts[1], c.texts[2],
                              c.texts[3], c.flags, c.initialFlags})
        {
            out.U32("", word);
        }
        out.U32("", static_cast<uint32_t>(c.integer3));
    }
    if (!e.modifiers.empty())
    {
        for (size_t i = 0; i < e.modifiers.size(); ++i)
        {
            const ModifierDesc& m = e.modifiers[i];
            out.U32("modifier." + std::to_string(i), m.type);
            out.U32("", m.flags);
            // The mask has a place in the record only under this flag; otherwise the block follows
            // the flags directly.
            if (m.flags & 0x20000000)
            {
                out.U32("", m.targetMask);
            }
            if (m.block)
            {
                // The block produces its bytes for the form being written, so the two forms of one
                // record may differ.
                out.Bytes("modifier." + std::to_string(i) + ".block", m.block({false, out.Streamed()}));
            }
            // These keys already sit inside the block's bytes, so here they are only named.
            for (uint32_t key : m.keys)
            {
                out.Names(key);
            }
        }
        // Stands where the next record's type would be and so ends the list. An empty list has no
        // end mark, since its marker above is 0.
        out.U32("modifier_end", kNoKey);
    }
    // This part hangs on a bit of the third flags, not of identity.
    if (d.thirdFlags & 0x10)
    {
        out.U32("receiver_skipped", 0);
        out.U32("followed_key", e.followedKey);
        if (e.followedKey != kNoKey)
        {
            out.Names(e.followedKey);
        }
    }
}
} // namespace

uint32_t WrittenItem::Field(const std::string& name) const
{
    const auto it = fields.find(name);
    if (it == fields.end())
    {
        throw std::out_of_range("no field " + name);
    }
    return it->second;
}

// The position goes into the fourth row, elements 12 to 14. The flags are set to translation
// alone, so a rotation has to add its own flag afterwards.
Matrix68 Translation(float x, float y, float z)
{
    Matrix68 matrix;
    matrix.m[12] = x;
    matrix.m[13] = y;
    matrix.m[14] = z;
    matrix.flags = kMatrixFlagTranslation;
    return matrix;
}

namespace
{
// The translation turned by the angle about the axis that is neither row a nor row b: row a goes toward row b.
Matrix68 Turned(float x, float y, float z, float turn, int a, int b)
{
    Matrix68 matrix = Translation(x, y, z);
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    // Fills the 2x2 rotation in rows and columns a and b. For a = 0 and b = 1 a quarter turn makes
    // row 0 about (0, 1, 0) and row 1 about (-1, 0, 0).
    matrix.m[4 * a + a] = c;
    matrix.m[4 * a + b] = s;
    matrix.m[4 * b + a] = -s;
    matrix.m[4 * b + b] = c;
    // A turn of exactly 0 leaves the matrix marked as a pure translation.
    if (turn != 0.0f)
    {
        matrix.flags |= kMatrixFlagRotation;
    }
    return matrix;
}
} // namespace

Matrix68 TurnedAboutZ(float x, float y, float z, float turn)
{
    return Turned(x, y, z, turn, 0, 1);
}

Matrix68 TurnedAboutX(float x, float y, float z, float turn)
{
    return Turned(x, y, z, turn, 1, 2);
}

Matrix68 TurnedAboutY(float x, float y, float z, float turn)
{
    // A positive turn takes row 0 toward row 2, not row 2 toward row 0, which fixes the sense of
    // the angle.
    return Turned(x, y, z, turn, 0, 2);
}

WrittenItem WriteGao(const GaoDesc& d, Form form, const Overrides& overrides)
{
    ItemOut out(form);
    const uint32_t id = d.identity;
    out.Bytes("magic", {'.', 'g', 'a', 'o'});
    out.U32("version", d.version);
    out.U32("unused", d.unused);
    out.U32("identity", id);
    // Objects from version 2 on carry the name here, older ones at the very end. The two tests are
    // opposites, so the name is written exactly once.
    if (d.version >= 2)
    {
        WriteName(out, d.name);
    }
    out.U32("second_mask", d.secondMask);
    out.U8("third_flags", d.thirdFlags);
    out.U8("byte16", d.byte16);
    out.Pad16();
    out.U8("fade_level", d.fadeLevel);
    out.U8("byte_a", d.byteA);
    out.U8("byte_b", d.byteB);
    out.U8("state_byte", d.stateByte);
    out.Matrix("matrix", d.matrix);
    out.Pad32("");
    // Two corners normally, four with this bit; the unused ones stay in the description.
    const int corners = (id & 0x80000) ? 4 : 2;
    for (int i = 0; i < corners; ++i)
    {
        out.Vector(d.volume[i]);
    }
    // Bit 0x1000 covers the visual, the father, the animation and the bones together. With 0x4000
    // set but not 0x1000, no visual is written.
    if (id & 0x1000)
    {
        if (id & 0x4000)
        {
            WriteVisual(out, d.visual, d.version, "");
        }
        if (id & 0x400000)
        {
            out.U32("father_key", d.fatherKey);
            if (d.fatherKey != kNoKey)
            {
                out.Names(d.fatherKey);
            }
            out.Matrix("local", d.local);
        }
        if (id & 0x2)
        {
            const AnimationDesc& a = d.animation;
            out.U32("default_animation_key", a.defaultAnimationKey);
            out.U32("channel_table_key", a.channelTableKey);
            // These three keys are written but not named, while the kit key below is, so of the
            // four only the kit's item enters a bin through the object.
            out.U32("skeleton_key", a.skeletonKey);
            if (d.version >= 2)
            {
                out.U32("channel_visuals", static_cast<uint32_t>(a.channelVisuals.size()));
                for (size_t i = 0; i < a.channelVisuals.size(); ++i)
                {
                    // A word of 1 or 0 tells whether a visual follows, so a channel without one
                    // still takes its place in the list.
                    out.U32("", a.channelVisuals[i] ? 1 : 0);
                    if (a.channelVisuals[i])
                    {
                        WriteVisual(out, *a.channelVisuals[i], d.version, "channel." + std::to_string(i) + ".");
                    }
                }
            }
            out.Key("kit_key", a.kitKey);
        }
        if (id & 0x200000)
        {
            // The bones are either links into other objects or matrices of their own. Both start
            // with a field named bone_count, so an override works alike for both.
            if (id & 0x1000000)
            {
                out.U32("bone_count", static_cast<uint32_t>(d.boneLinks.size()));
                for (const BoneLinkDesc& link : d.boneLinks)
                {
                    out.U32("", link.ownerKey);
                    if (link.ownerKey != kNoKey)
                    {
                        out.Names(link.ownerKey);
                    }
                    out.U32("", link.boneIndex);
                }
            }
            else
            {
                out.U32("bone_count", static_cast<uint32_t>(d.bones.size()));
                for (size_t i = 0; i < d.bones.size(); ++i)
                {
                    out.Matrix("", d.bones[i]);
                    if (!out.Streamed())
                    {
                        // The direct form adds a generated name, such as "bone 0", in a fixed
                        // field after each matrix.
                        out.Text("", "bone " + std::to_string(i), kBoneNameSize);
                    }
                }
            }
        }
    }
    if (id & 0x2000)
    {
        WriteExtended(out, d);
    }
    // Either of the two bits is enough for the key.
    if (id & 0x600)
    {
        out.Key("zone_set_key", d.zoneSetKey);
    }
    if (id & 0x100)
    {
        out.Key("collision_map_key", d.collisionMapKey);
    }
    if (d.version < 2)
    {
        WriteName(out, d.name);
    }
    return out.Done(overrides);
}

WrittenItem WriteWow(const WowDesc& d, Form form, const Overrides& overrides)
{
    ItemOut out(form);
    out.Bytes("magic", {'.', 'w', 'o', 'w'});
    out.U32("version", d.version);
    out.U32("capacity", d.capacity);
    out.Pad32("reserved");
    out.Text("name", d.name, kWorldNameSize);
    out.U32("key_list_key", d.keyListKey);
    out.Names(d.keyListKey);
    out.Matrix("placement", d.placement);
    out.F32("view_scale", d.viewScale);
    out.U32("user_value", d.userValue);
    out.Pad32("");
    out.U32("fade_threshold", d.fadeThreshold);
    out.PadBytes(36);
    out.PadBytes(4);
    out.Pad32("");
    out.U32("old_network_key", d.oldNetworkKey);
    out.U32("network_key", d.networkKey);
    // Both network keys are written, but only one is followed: the old one counts just when the
    // new one is 0 or kNoKey. Naming both would put the old network into the bin as well.
    out.Names(IsNoneKey(d.networkKey) ? d.oldNetworkKey : d.networkKey);
    out.Key("object_list_key", d.objectListKey);
    out.Key("object_network_key", d.objectNetworkKey);
    // Not named, so the bin of a world doesn't take in its text list through this field; texts
    // have bins of their own under TextBinKey.
    out.U32("text_list_key", d.textListKey);
    return out.Done(overrides);
}

WrittenItem WriteKeyList(const std::vector<uint32_t>& keys, Form form, bool requests, const Overrides& overrides)
{
    ItemOut out(form);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        out.U32("key." + std::to_string(i), keys[i]);
        if (requests)
        {
            out.Names(keys[i]);
        }
        // In the direct form a zero word follows each key: three keys take 24 bytes there and 12
        // in the streamed form.
        out.Pad32("");
    }
    return out.Done(overrides);
}

WrittenItem WritePair(uint32_t objectKey, uint32_t value, const Overrides& overrides)
{
    // This item has no padding, so the direct form serves for both. The same holds for the other
    // writers below that take no form.
    ItemOut out(Form::Direct);
    out.Key("object_key", objectKey);
    out.U32("value", value);
    return out.Done(overrides);
}

WrittenItem WriteTableRef(uint32_t tableKey, uint32_t value, const Overrides& overrides)
{
    ItemOut out(Form::Direct);
    out.Key("table_key", tableKey);
    out.U32("value", value);
    return out.Done(overrides);
}

WrittenItem WriteLinkTable(const std::vector<LinkDesc>& links, const Overrides& overrides)
{
    ItemOut out(Form::Direct);
    out.U32("count", static_cast<uint32_t>(links.size()));
    for (size_t i = 0; i < links.size(); ++i)
    {
        const std::string link = "link." + std::to_string(i) + ".";
        out.Key(link + "pair_key", links[i].pairKey);
        out.U32(link + "targets", static_cast<uint32_t>(links[i].targets.size()));
        for (const LinkTargetDesc& target : links[i].targets)
        {
            // A target takes 2 + 4 + 1 + 2 = 9 bytes with no alignment between them, so a link
            // with two targets takes 4 + 4 + 18 = 26.
            out.U16("", target.id);
            out.Key("", target.objectKey);
            out.U8("", target.flags);
            out.U16("", target.value);
        }
    }
    return out.Done(overrides);
}

WrittenItem WriteDisplayType(uint32_t type)
{
    // Version 0 and a body of zero words: every count 0, which each type reads as an empty object.
    constexpr int kEmptyBodyWords = 9;
    ItemOut out(Form::Direct);
    out.U32("type", type);
    out.U32("version", 0);
    for (int i = 0; i < kEmptyBodyWords; ++i)
    {
        out.U32("", 0);
    }
    return out.Done({});
}

WrittenItem WriteWorldTable(const std::vector<WorldTableEntry>& entries, const Overrides& overrides)
{
    ItemOut out(Form::Direct);
    out.U32("count", static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string entry = "entry." + std::to_string(i) + ".";
        out.U32(entry + "list_key", entries[i].listKey);
        out.U32(entry + "count", static_cast<uint32_t>(entries[i].worldKeys.size()));
        for (uint32_t key : entries[i].worldKeys)
        {
            // World keys are plain data here: the table names nothing, so a walk that reaches it
            // goes no further.
            out.U32("", key);
        }
    }
    return out.Done(overrides);
}

WrittenItem WriteListKeyTable(uint32_t defaultIndex, const std::vector<ListKeyEntry>& entries,
                              const Overrides& overrides)
{
    ItemOut out(Form::Direct);
    out.U32("default_index", defaultIndex);
    out.U32("count", static_cast<uint32_t>(entries.size()));
    for (const ListKeyEntry& entry : entries)
    {
        out.U32("", entry.key);
        out.Text("", entry.name, kListNameSize);
    }
    return out.Done(overrides);
}

namespace
{
// Entries {key, 4-byte tag}; the keys whose tag the predicate accepts are named for the bins.
template <class Entry, class Named> WrittenItem WriteTaggedList(const std::vector<Entry>& entries, Named named)
{
    ItemOut out(Form::Direct);
    for (const Entry& entry : entries)
    {
        out.U32("", entry.key);
        std::vector<uint8_t> tag(4, 0);
        // A tag longer than four characters is cut and a shorter one filled with zeros. The
        // predicate below still sees the tag as given, uncut.
        std::memcpy(tag.data(), entry.tag.data(), std::min<size_t>(entry.tag.size(), 4));
        out.Bytes("", tag);
        if (named(entry.tag))
        {
            out.Names(entry.key);
        }
    }
    return out.Done({});
}
} // namespace

WrittenItem WriteTextList(const std::vector<TextListEntry>& entries)
{
    return WriteTaggedList(entries, [](const std::string& tag) { return tag == ".txg" || tag == ".bra"; });
}

WrittenItem WriteWorldList(const std::vector<WorldListEntry>& entries)
{
    return WriteTaggedList(entries, [](const std::string& tag) { return tag == ".wol"; });
}

// Writes all entries but names the tables of one language only, so a text bin built from this item
// holds a single language.
WrittenItem WriteTextDescriptor(const std::vector<TextDescriptorEntry>& entries, int language, Form form,
                                const Overrides& overrides)
{
    ItemOut out(form);
    const TextDescriptorEntry* first = nullptr;
    const TextDescriptorEntry* chosen = nullptr;
    int valid = 0;
    for (const TextDescriptorEntry& entry : entries)
    {
        out.U32("", entry.tableKey);
        out.U32("", 0);
        out.U32("", entry.stringKey);
        out.U32("", 0);
        // An entry without a table is written all the same but doesn't count as a language. With
        // the table keys 0, A, B, language 0 is A and language 1 is B.
        if (IsNoneKey(entry.tableKey))
        {
            continue;
        }
        first = first ? first : &entry;
        // The increment stands before the &&, so valid counts each usable entry, also after the
        // choice is made.
        if (valid++ == language && !chosen)
        {
            chosen = &entry;
        }
    }
    // A language past the last usable entry falls back on the first one. With no usable entry
    // chosen stays null and nothing is named.
    chosen = chosen ? chosen : first;
    if (chosen)
    {
        out.Names(chosen->tableKey);
        out.Names(chosen->stringKey);
    }
    if (out.Streamed())
    {
        // The streamed form ends with the size of the chosen table, or 0 when there is none.
        out.U32("table_size", chosen ? chosen->tableSize : 0);
    }
    return out.Done(overrides);
}

WrittenItem WriteTextTable(const std::vector<TextEntry>& entries, Form form)
{
    ItemOut out(form);
    for (const TextEntry& entry : entries)
    {
        out.U32("", entry.id);
        // The streamed form is the bare list of ids. In the direct form an entry has a fixed size,
        // of which the id takes 4 bytes and the text the rest, cut if too long.
        if (!out.Streamed())
        {
            out.Text("", entry.text, kTextEntrySize - 4);
        }
    }
    return out.Done({});
}

WrittenItem WriteStringData(const std::string& bytes)
{
    ItemOut out(Form::Direct);
    out.Bytes("", {bytes.begin(), bytes.end()});
    return out.Done({});
}

WrittenItem WriteSegmentShape(const SegmentShapeDesc& desc)
{
    ItemOut out(Form::Direct);
    // The top bit tells that the extra key follows, so it is derived from the key and the caller's
    // own top bit is cleared. Kind 5 with an extra key is written as 0x80000005.
    out.U32("kind", (desc.kind & 0x7FFFFFFF) | (desc.extraKey ? 0x80000000 : 0));
    for (const Vec3& v : desc.vectors)
    {
        out.Vector(v);
    }
    out.U32("value", desc.value);
    if (desc.extraKey)
    {
        out.U32("extra_key", *desc.extraKey);
    }
    return out.Done({});
}

uint32_t TextBinKey(uint32_t listKey, int language)
{
    // Packs the language, counted from 1, above four bits from the list key's top byte and its low
    // 16 bits. List 0x09012345 with language 0 gives 0xFD192345. Bits 16 to 23 of the list key are
    // lost, so lists that differ only there share a bin key, which Build refuses.
    return 0xFD000000 | (static_cast<uint32_t>(language + 1) << 20) | ((listKey >> 8) & 0xF0000) | (listKey & 0xFFFF);
}

void WorldArchive::Add(uint32_t key, const WrittenItem& direct, const WrittenItem& streamed)
{
    // A key that is already taken isn't noticed here but in Build; until then Find returns the
    // first item.
    m_items.push_back({key, direct, streamed});
}

void WorldArchive::Add(uint32_t key, const WrittenItem& item)
{
    Add(key, item, item);
}

void WorldArchive::AddWorldBin(uint32_t worldKey)
{
    AddBin(BinKeyOfItem(worldKey), worldKey);
    // The mark that sets a world bin apart from one made with AddBin alone: Build gives it the
    // textures and the end marker.
    m_worldBins.insert(BinKeyOfItem(worldKey));
}

void WorldArchive::AddWorldTexture(uint32_t worldKey, uint32_t textureKey, uint32_t fontDescKey)
{
    // A font key of 0 means that the texture has none. A second call for the same texture replaces
    // the first.
    m_textures[BinKeyOfItem(worldKey)][textureKey] = fontDescKey;
}

void WorldArchive::AddWorldPalette(uint32_t worldKey, uint32_t textureKey, uint32_t paletteKey)
{
    // Palettes are kept by texture. Build looks at them only when the same world has textures too.
    m_palettes[BinKeyOfItem(worldKey)][textureKey] = paletteKey;
}

void WorldArchive::AddBin(uint32_t binKey, uint32_t rootKey)
{
    m_bins.emplace_back(binKey, rootKey);
}

void WorldArchive::AppendToBin(uint32_t rootKey, const std::vector<uint32_t>& keys)
{
    std::vector<uint32_t>& tail = m_tails[rootKey];
    tail.insert(tail.end(), keys.begin(), keys.end());
}

void WorldArchive::ShareWorldTail(uint32_t fromWorld, uint32_t toWorld)
{
    if (const auto tail = m_tails.find(fromWorld); tail != m_tails.end())
    {
        // Passes a copy, because with both worlds the same, insert would read from the very vector
        // it is growing.
        AppendToBin(toWorld, std::vector<uint32_t>(tail->second));
    }
    const uint32_t from = BinKeyOfItem(fromWorld), to = BinKeyOfItem(toWorld);
    if (const auto textures = m_textures.find(from); textures != m_textures.end())
    {
        // insert keeps what is there, so a texture that the receiving world already has stays with
        // its own font key.
        m_textures[to].insert(textures->second.begin(), textures->second.end());
    }
    if (const auto palettes = m_palettes.find(from); palettes != m_palettes.end())
    {
        m_palettes[to].insert(palettes->second.begin(), palettes->second.end());
    }
}

bool WorldArchive::Has(uint32_t key) const
{
    return Find(key) != nullptr;
}

const std::vector<uint8_t>& WorldArchive::BytesOf(uint32_t key, Form form) const
{
    const Entry* entry = Find(key);
    if (!entry)
    {
        throw std::out_of_range("no item under the key");
    }
    // The reference points into the stored item, so adding another item may leave it dangling.
    return form == Form::Direct ? entry->direct.bytes : entry->streamed.bytes;
}

void WorldArchive::Replace(uint32_t key, const std::vector<uint8_t>& bytes)
{
    const Entry* entry = Find(key);
    if (!entry)
    {
        throw std::out_of_range("no item under the key");
    }
    // Find is const and gives a const pointer; its distance from the start of m_items is the index
    // of the entry to change.
    Entry& replaced = m_items[static_cast<std::size_t>(entry - m_items.data())];
    // Only the bytes change. The field offsets and the named keys stay those of the old item, so
    // the bin order is still taken from them.
    replaced.direct.bytes = bytes;
    replaced.streamed.bytes = bytes;
}

const WorldArchive::Entry* WorldArchive::Find(uint32_t key) const
{
    for (const Entry& entry : m_items)
    {
        if (entry.key == key)
        {
            return &entry;
        }
    }
    return nullptr;
}

// Walks breadth first from the root through the keys that the streamed forms name. If W names A
// and B, and A names C, the order is W, A, B, C.
std::vector<uint32_t> WorldArchive::BinOrder(uint32_t worldKey) const
{
    std::vector<uint32_t> order;
    std::set<uint32_t> seen{worldKey};
    std::deque<uint32_t> queue{worldKey};
    while (!queue.empty())
    {
        const uint32_t key = queue.front();
        queue.pop_front();
        const Entry* entry = Find(key);
        // A named key without an item is skipped silently, so an item may refer to something that
        // this archive doesn't hold.
        if (!entry)
        {
            continue;
        }
        order.push_back(key);
        for (uint32_t named : entry->streamed.keys)
        {
            // A key is marked when it is queued, not when it is visited, so it gets in once and
            // items that name each other can't loop.
            if (seen.insert(named).second)
            {
                queue.push_back(named);
            }
        }
    }
    if (const auto tail = m_tails.find(worldKey); tail != m_tails.end())
    {
        for (uint32_t key : tail->second)
        {
            // Appended keys come after the walk. They add just themselves: the keys they name are
            // not followed.
            if (Find(key) && seen.insert(key).second)
            {
                order.push_back(key);
            }
        }
    }
    return order;
}

BigArchive WorldArchive::Build() const
{
    BigArchive archive;
    std::vector<FatEntry> fat;
    std::set<uint32_t> keys;
    for (const Entry& entry : m_items)
    {
        // Items and bins share one set of keys, checked before anything is written, so a clash
        // leaves no half-built archive.
        if (!keys.insert(entry.key).second)
        {
            char message[64];
            std::snprintf(message, sizeof message, "two items under one key: %08x", entry.key);
            throw std::invalid_argument(message);
        }
    }
    for (const auto& [binKey, rootKey] : m_bins)
    {
        if (!keys.insert(binKey).second)
        {
            throw std::invalid_argument("a bin key that another item or bin has");
        }
    }
    for (const Entry& entry : m_items)
    {
        // The target is the index the item is about to get, so the entry has to be made before the
        // push.
        fat.push_back({entry.key, ItemTarget(static_cast<uint32_t>(archive.items.size()))});
        archive.items.push_back({entry.direct.bytes, false});
    }
    for (const auto& [binKey, rootKey] : m_bins)
    {
        BigBin bin;
        for (uint32_t key : BinOrder(rootKey))
        {
            // Find can't return null here, since BinOrder yields only keys that have an item.
            bin.files.push_back({key, Find(key)->streamed.bytes, std::nullopt, 0});
        }
        if (m_worldBins.count(binKey))
        {
            if (const auto textures = m_textures.find(binKey); textures != m_textures.end())
            {
                const auto put = [&](uint32_t key)
                {
                    if (const Entry* entry = Find(key))
                    {
                        bin.files.push_back({key, entry->streamed.bytes, std::nullopt, 0});
                    }
                };
                for (const auto& [texture, fontDesc] : textures->second)
                {
                    // The textures go in twice: first all of them, then the palettes, then all
                    // again, each followed by its font. One texture T with palette P and font F
                    // gives T, P, T, F. The put helper doesn't look for repeats.
                    put(texture);
                }
                if (const auto palettes = m_palettes.find(binKey); palettes != m_palettes.end())
                {
                    for (const auto& [texture, palette] : palettes->second)
                    {
                        put(palette);
                    }
                }
                for (const auto& [texture, fontDesc] : textures->second)
                {
                    put(texture);
                    if (fontDesc != 0)
                    {
                        put(fontDesc);
                    }
                }
            }
            std::vector<uint8_t> marker;
            // A world bin ends with a file whose key and contents are both this marker, also when
            // the world has no textures.
            PutU32(marker, kStreamTexturesEnd);
            bin.files.push_back({kStreamTexturesEnd, marker, std::nullopt, 0});
        }
        fat.push_back({binKey, BinTarget(static_cast<uint32_t>(archive.bins.size()))});
        archive.bins.push_back(std::move(bin));
    }
    if (!archive.bins.empty())
    {
        // The bin size table has an entry only when there are bins. Its key isn't part of the
        // duplicate check above.
        fat.push_back({kBinSizeTableKey, BinSizeTableTarget()});
    }
    archive.fatBlocks.push_back(std::move(fat));
    return archive;
}

} // namespace tvm_tools
