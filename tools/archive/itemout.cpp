/*
 * Appends fields low byte first while noting where the named ones lie, then rewrites overridden
 * fields in place. Done moves the item out, so it has to come last.
 */
#include "tools/archive/itemout.h"

namespace tvm_tools
{

void ItemOut::Name(uint32_t key)
{
    if (key != 0 && key != kNoKey)
    {
        m_item.keys.push_back(key);
    }
}

WrittenItem ItemOut::Done(const Overrides& overrides)
{
    for (const auto& [name, value] : overrides)
    {
        const auto it = m_widths.find(name);
        if (it == m_widths.end())
        {
            // An override for a field this item did not write is skipped without an error.
            continue;
        }
        const uint32_t offset = m_item.Field(name);
        for (int i = 0; i < it->second; ++i)
        {
            // Only the recorded width is rewritten: 0x12345 over a 2-byte field stores 45 23.
            m_item.bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    return std::move(m_item);
}

void ItemOut::Put(const std::string& name, uint32_t v, int width)
{
    if (!name.empty())
    {
        m_item.fields[name] = static_cast<uint32_t>(m_item.bytes.size());
        m_widths[name] = width;
    }
    for (int i = 0; i < width; ++i)
    {
        m_item.bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

} // namespace tvm_tools
