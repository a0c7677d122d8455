/*
 * Turns action kits, actions and channel maps into block bytes by appending fields in stored order
 * to an ItemOut, then hands the overrides to its Done call for the finished item. One code path
 * serves both forms, since the padding helper adds bytes just for the direct one. The field names
 * given along the way must match the keys that callers use in their overrides.
 */
#include "tools/archive/actionwriter.h"

#include "tools/archive/itemout.h"

#include <string>

namespace tvm_tools
{
namespace
{
void Pad(ItemOut& out, Form form, uint32_t n)
{
    if (form == Form::Direct)
    {
        out.Zeros(n);
    }
}
} // namespace

WrittenItem WriteActionKit(const std::vector<uint32_t>& actionKeys, Form form, const Overrides& overrides)
{
    ItemOut out;
    for (size_t i = 0; i < actionKeys.size(); ++i)
    {
        out.U32("s" + std::to_string(i) + ".key", actionKeys[i]);
        Pad(out, form, 4);
        out.Name(actionKeys[i]);
    }
    return out.Done(overrides);
}

// Two passes: the item records come first, 50 bytes each when streamed and 52 when direct, then
// the transition tables in item order. No table offset is stored, so the order itself ties a table
// to its item.
WrittenItem WriteAction(const ActActionDesc& desc, Form form, const Overrides& overrides)
{
    ItemOut out;
    // The count holds 8 bits: 255 items is the limit, and 256 would be stored as 0.
    out.U8("count", static_cast<uint8_t>(desc.items.size()));
    out.U8("loop", desc.loopItem);
    Pad(out, form, 2);
    for (size_t i = 0; i < desc.items.size(); ++i)
    {
        const ActItemDesc& item = desc.items[i];
        const std::string in = "i" + std::to_string(i);
        for (uint32_t key : item.lists)
        {
            out.U32("", key);
            out.Name(key);
        }
        out.F32(item.speed);
        out.U32(in + ".transition", item.transitions.empty() ? 0 : 1);
        out.U32("", item.channelMap);
        out.Name(item.channelMap);
        out.U8(in + ".repeat", item.repeat);
        out.U8("", item.second);
        out.U8(in + ".mode", item.mode);
        out.U8("", item.flags);
        out.U16("", item.word);
        Pad(out, form, 2);
    }
    for (size_t i = 0; i < desc.items.size(); ++i)
    {
        const ActItemDesc& item = desc.items[i];
        if (item.transitions.empty())
        {
            continue;
        }
        const std::string in = "i" + std::to_string(i);
        Pad(out, form, 4);
        out.U32(in + ".tcount", static_cast<uint32_t>(item.transitions.size()));
        Pad(out, form, 4);
        out.U32(in + ".increment", item.increment);
        // Targets and their details form two parallel runs, so both loops must keep the same
        // order.
        for (const ActTransitionDesc& t : item.transitions)
        {
            out.U32("", t.target);
            Pad(out, form, 4);
        }
        for (const ActTransitionDesc& t : item.transitions)
        {
            out.U16("", t.action);
            out.U8("", t.flags);
            out.U8("", t.blend);
        }
    }
    return out.Done(overrides);
}

WrittenItem WriteChannelMap(const std::vector<ChannelMapEntry>& entries, const Overrides& overrides)
{
    ItemOut out;
    out.U8("count", static_cast<uint8_t>(entries.size()));
    for (const ChannelMapEntry& e : entries)
    {
        out.U8("", e.position);
        out.U8("", e.id);
        out.U8("", e.model);
    }
    return out.Done(overrides);
}

} // namespace tvm_tools
