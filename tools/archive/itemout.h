// An item's bytes laid out field by field: named fields record their offset and width so that overrides
// can write raw values over them, and the keys the item names are listed in the order it names them.
#pragma once

#include "tools/archive/worldwriter.h"

#include <bit>
#include <cstdint>
#include <map>
#include <string>

namespace tvm_tools
{

class ItemOut
{
public:
    void U32(const std::string& name, uint32_t v) { Put(name, v, 4); }
    void U16(const std::string& name, uint16_t v) { Put(name, v, 2); }
    void U8(const std::string& name, uint8_t v) { Put(name, v, 1); }
    void F32(float v) { Put("", std::bit_cast<uint32_t>(v), 4); }
    void Zeros(uint32_t n) { m_item.bytes.insert(m_item.bytes.end(), n, 0); }
    // Lists the key as named by the item (keys 0 and none are not).
    void Name(uint32_t key);
    uint32_t Size() const { return static_cast<uint32_t>(m_item.bytes.size()); }
    WrittenItem Done(const Overrides& overrides);

private:
    void Put(const std::string& name, uint32_t v, int width);

    WrittenItem m_item;
    std::map<std::string, int> m_widths;
};

} // namespace tvm_tools
