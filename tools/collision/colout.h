// The byte writer of the collision items: named fields at known offsets in either byte order, and raw
// values written over any named field after layout.
#pragma once

#include "tools/collision/colwriter.h"

#include <bit>

namespace tvm_tools
{

// Fields are appended strictly in call order, so the sequence of calls is the layout. An empty
// name writes the value without recording it, which puts it out of reach of overrides.
class ColOut
{
public:
    explicit ColOut(ColForm form) : m_form(form) {}

    bool Compact() const { return m_form.form == Form::Streamed; }

    void U32(const std::string& name, uint32_t value) { Put(name, value, 4); }
    void U16(const std::string& name, uint16_t value) { Put(name, value, 2); }
    void U8(const std::string& name, uint8_t value) { Put(name, value, 1); }
    // The float's bit pattern takes the integer path, so it follows the same byte order, and an
    // override for it must be given as raw bits.
    void F32(const std::string& name, float value) { U32(name, std::bit_cast<uint32_t>(value)); }
    void Vector(const Vec3& v)
    {
        F32("", v.x);
        F32("", v.y);
        F32("", v.z);
    }
    // Copied as is, with no byte order applied and no field recorded.
    void Raw(const std::vector<uint8_t>& bytes) { m_item.bytes.insert(m_item.bytes.end(), bytes.begin(), bytes.end()); }
    // A block of 32-bit words written little-endian elsewhere, in this item's byte order.
    void Words(const std::vector<uint8_t>& littleEndian)
    {
        // Bytes 78 56 34 12 form 0x12345678 and come out as 12 34 56 78 in a big-endian item. A
        // tail shorter than four bytes is not written.
        for (size_t i = 0; i + 4 <= littleEndian.size(); i += 4)
        {
            U32("", static_cast<uint32_t>(littleEndian[i]) | static_cast<uint32_t>(littleEndian[i + 1]) << 8 |
                        static_cast<uint32_t>(littleEndian[i + 2]) << 16 |
                        static_cast<uint32_t>(littleEndian[i + 3]) << 24);
        }
    }

    // Must be the last call, since it moves the item out. Overrides keep the recorded width, so
    // they never shift later bytes, and a name this item lacks is skipped; one set of overrides
    // can thus serve both forms.
    ColItem Done(const Overrides& overrides)
    {
        for (const auto& [name, value] : overrides)
        {
            const auto found = m_item.fields.find(name);
            if (found == m_item.fields.end())
            {
                continue;
            }
            Store(found->second.offset, value, found->second.width);
        }
        return std::move(m_item);
    }

private:
    // The offset is taken before the buffer grows. Reusing a name replaces its entry, so only the
    // latest field of that name can be overridden.
    void Put(const std::string& name, uint32_t value, uint32_t width)
    {
        if (!name.empty())
        {
            m_item.fields[name] = {static_cast<uint32_t>(m_item.bytes.size()), width};
        }
        m_item.bytes.resize(m_item.bytes.size() + width);
        Store(static_cast<uint32_t>(m_item.bytes.size() - width), value, width);
    }

    // For 0x1234 at width 2, little-endian shifts by 0 then 8 and stores 34 12; big-endian shifts
    // by 8 then 0 and stores 12 34. Bits above the width are dropped.
    void Store(uint32_t offset, uint32_t value, uint32_t width)
    {
        for (uint32_t i = 0; i < width; ++i)
        {
            const uint32_t shift = m_form.order == ByteOrder::Little ? 8 * i : 8 * (width - 1 - i);
            m_item.bytes[offset + i] = static_cast<uint8_t>(value >> shift);
        }
    }

    ColForm m_form;
    ColItem m_item;
};

} // namespace tvm_tools
