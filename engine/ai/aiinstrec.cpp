/*
 * Keeps working copies of keyed instance records on the heap, each backed by a slot in the save
 * block if one was free. Lookup creates a record or loads it from its slot, commit writes it back,
 * revert restores the committed state, and reset frees the working copies. Short and extended
 * records have separate slot tables. Instances point straight at a record, so they attach through
 * AI_InstRec_Hold, whose holder lists let a reset clear those pointers before freeing.
 */
#include "engine/ai/aiinstrec.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aisaveblock.h"
#include "engine/ai/aistack.h"
#include "engine/ai/aitypes.h"
#include "platform/addr32.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace
{
// A working record and the instances whose record pointer names it; both sides have to change
// together.
struct Live
{
    AI_InstRecord* record;
    std::vector<AI_Instance*> holders;
};

std::map<std::uint32_t, Live>& Records()
{
    static std::map<std::uint32_t, Live> records;
    return records;
}

// Slots in use, counted from the front of each table. Slots are not released one by one, so the
// next new record takes the slot at the count.
std::uint32_t g_shortCount = 0;
std::uint32_t g_extendedCount = 0;

std::uint8_t* ShortSlot(std::uint32_t i)
{
    return AI_SaveBlock + AI_kSaveShortSlots + i * AI_kShortRecordSize;
}

std::uint8_t* ExtendedSlot(std::uint32_t i)
{
    return AI_SaveBlock + AI_kSaveExtendedSlots + i * AI_kExtendedRecordSize;
}

// Tells the form from the address alone, which relies on the extended table lying after the short
// one.
bool IsExtendedSlot(const std::uint8_t* slot)
{
    return slot >= AI_SaveBlock + AI_kSaveExtendedSlots;
}

// The first word of a slot is its key; a working record keeps its link in the same place.
std::uint32_t SlotKey(const std::uint8_t* slot)
{
    std::uint32_t key;
    std::memcpy(&key, slot, 4);
    return key;
}

// Looks only at slots below the counts, extended ones first, so what lies beyond them in the save
// block is ignored.
std::uint8_t* FindSlot(std::uint32_t key)
{
    for (std::uint32_t i = 0; i < g_extendedCount; ++i)
    {
        if (SlotKey(ExtendedSlot(i)) == key)
        {
            return ExtendedSlot(i);
        }
    }
    for (std::uint32_t i = 0; i < g_shortCount; ++i)
    {
        if (SlotKey(ShortSlot(i)) == key)
        {
            return ShortSlot(i);
        }
    }
    return nullptr;
}

std::uint32_t SizeOf(const AI_InstRecord* record)
{
    return (record->flags & AI_kRecExtended) ? AI_kExtendedRecordSize : AI_kShortRecordSize;
}

// Copies the slot into the record, keeping the record's link.
void Load(AI_InstRecord* record, const std::uint8_t* slot)
{
    const std::uint32_t link = record->link;
    std::memcpy(record, slot, IsExtendedSlot(slot) ? AI_kExtendedRecordSize : AI_kShortRecordSize);
    record->link = link;
}

void Clear(AI_InstRecord* record)
{
    const bool extended = record->flags & AI_kRecExtended;
    // Starts at the flags and leaves out the 4-byte link before them, so the record keeps its
    // slot.
    std::memset(&record->flags, 0, SizeOf(record) - 4);
    record->flags = extended ? AI_kRecExtended : 0;
}

bool Extended(const AI_InstRecord* record)
{
    return record && (record->flags & AI_kRecExtended);
}

MATH_Vector* VectorOf(AI_InstRecord* record, int which)
{
    return which == 0 ? &record->vec1 : &record->vec2;
}

std::uint32_t* Words(AI_InstRecord* record)
{
    return reinterpret_cast<std::uint32_t*>(record);
}

void DetachAll(Live& live)
{
    for (AI_Instance* holder : live.holders)
    {
        holder->record = nullptr;
    }
}
} // namespace

// Returns 1 when the key already had a record or a slot, and 0 otherwise, even if a new record was
// created; out tells those cases apart. The extended argument counts only for a new key, as an
// existing slot decides its own form.
int AI_InstRec_Lookup(std::uint32_t key, AI_InstRecord** out, bool create, bool extended)
{
    *out = nullptr;
    auto& records = Records();
    if (const auto found = records.find(key); found != records.end())
    {
        *out = found->second.record;
        return 1;
    }
    std::uint8_t* slot = FindSlot(key);
    if (!create && !slot)
    {
        return 0;
    }
    const bool isExtended = slot ? IsExtendedSlot(slot) : extended;
    const std::uint32_t size = isExtended ? AI_kExtendedRecordSize : AI_kShortRecordSize;
    void* block = MEM_GetDefaultAllocator()->Malloc(size);
    if (!block)
    {
        throw cvn::MemoryException("There is not enough memory!");
    }
    auto* record = static_cast<AI_InstRecord*>(block);
    std::memset(record, 0, size);
    records[key] = {record, {}};
    *out = record;
    if (slot)
    {
        record->link = ADDR32_FromPtr(slot);
        Load(record, slot);
        return 1;
    }
    record->flags = isExtended ? AI_kRecExtended : 0;
    std::uint32_t& count = isExtended ? g_extendedCount : g_shortCount;
    // With the table full, the record still works but its link stays 0: a commit then has nowhere
    // to write, and the values are lost at the next reset.
    if (count < (isExtended ? AI_kExtendedSlotCount : AI_kShortSlotCount))
    {
        slot = isExtended ? ExtendedSlot(count) : ShortSlot(count);
        ++count;
        std::memset(slot, 0, size);
        slot[4] = record->flags;
        std::memcpy(slot, &key, 4);
        record->link = ADDR32_FromPtr(slot);
    }
    return 0;
}

void* AI_InstRec_CommitRecord(AI_InstRecord* record)
{
    record->flags |= AI_kRecCommitted;
    auto* slot = ADDR32_ToPtrAs<std::uint8_t>(record->link);
    if (slot)
    {
        // The copy puts the record's link over the slot's first word, so the key is saved and
        // written back.
        const std::uint32_t key = SlotKey(slot);
        std::memcpy(slot, record, IsExtendedSlot(slot) ? AI_kExtendedRecordSize : AI_kShortRecordSize);
        std::memcpy(slot, &key, 4);
    }
    return slot;
}

void AI_InstRec_RevertAll()
{
    for (auto& [key, live] : Records())
    {
        AI_InstRecord* record = live.record;
        // Drops the marks of values set since the last commit; loading from a slot brings back the
        // committed ones. A committed record without a slot keeps its current values, and an
        // uncommitted one is cleared.
        record->flags &= AI_kRecExtended | AI_kRecCommitted | AI_kRecKept;
        const auto* slot = ADDR32_ToPtrAs<const std::uint8_t>(record->link);
        if ((record->flags & AI_kRecCommitted) && slot)
        {
            Load(record, slot);
        }
        else if (!(record->flags & AI_kRecCommitted))
        {
            Clear(record);
        }
    }
}

void AI_InstRec_CommitAll()
{
    for (auto& [key, live] : Records())
    {
        AI_InstRec_CommitRecord(live.record);
    }
    // The counts stay, so a later lookup finds the committed slots and loads the records again.
    AI_InstRec_Reset(false);
}

void AI_InstRec_Reset(bool clearCounts)
{
    for (auto& [key, live] : Records())
    {
        // Holders are cleared first, since their pointers would otherwise name freed memory.
        DetachAll(live);
        MEM_Free(live.record);
    }
    Records().clear();
    if (clearCounts)
    {
        g_shortCount = 0;
        g_extendedCount = 0;
    }
}

void AI_InstRec_ClearAll()
{
    AI_InstRec_Reset(true);
}

void AI_InstRec_ResetFromSave()
{
    AI_InstRec_Reset(true);
    const std::uint32_t shortSize = AI_Save_ReadWord(AI_kSaveShortSize);
    const std::uint32_t extendedSize = AI_Save_ReadWord(AI_kSaveExtendedSize);
    // The saved size is in bytes: 36 gives 3 short records of 12, while 40 is no multiple and
    // leaves the count at 0, as does a size beyond the table.
    if (shortSize % AI_kShortRecordSize == 0 && shortSize <= AI_kShortSlotCount * AI_kShortRecordSize)
    {
        g_shortCount = shortSize / AI_kShortRecordSize;
    }
    if (extendedSize % AI_kExtendedRecordSize == 0 && extendedSize <= AI_kExtendedSlotCount * AI_kExtendedRecordSize)
    {
        g_extendedCount = extendedSize / AI_kExtendedRecordSize;
    }
    // A slot's form is its table's: a flag byte that says otherwise would make commit and revert copy 36
    // bytes over a 12-byte slot.
    for (std::uint32_t i = 0; i < g_shortCount; ++i)
    {
        if (ShortSlot(i)[4] & AI_kRecExtended)
        {
            AI_Diagnostic("saved record 0x%08X: short slot marked extended, corrected", SlotKey(ShortSlot(i)));
            ShortSlot(i)[4] &= static_cast<std::uint8_t>(~AI_kRecExtended);
        }
    }
    for (std::uint32_t i = 0; i < g_extendedCount; ++i)
    {
        if (!(ExtendedSlot(i)[4] & AI_kRecExtended))
        {
            AI_Diagnostic("saved record 0x%08X: extended slot marked short, corrected", SlotKey(ExtendedSlot(i)));
            ExtendedSlot(i)[4] |= AI_kRecExtended;
        }
    }
}

std::uint32_t AI_InstRec_ShortCount()
{
    return g_shortCount;
}

std::uint32_t AI_InstRec_ExtendedCount()
{
    return g_extendedCount;
}

// Detaching first keeps an instance on one holder list at most. A record that is not in the map
// leaves the instance without one.
void AI_InstRec_Hold(AI_Instance* instance, AI_InstRecord* record)
{
    AI_InstRec_Detach(instance);
    if (!record)
    {
        return;
    }
    for (auto& [key, live] : Records())
    {
        if (live.record == record)
        {
            live.holders.push_back(instance);
            instance->record = record;
            return;
        }
    }
}

void AI_InstRec_Detach(AI_Instance* instance)
{
    AI_InstRecord* record = instance->record;
    instance->record = nullptr;
    if (!record)
    {
        return;
    }
    // A record does not store its key, so its entry is found by comparing addresses.
    for (auto& [key, live] : Records())
    {
        if (live.record == record)
        {
            std::erase(live.holders, instance);
            return;
        }
    }
}

void AI_Rec_SetByte(AI_InstRecord* record, std::int32_t value)
{
    record->byteValue = static_cast<std::uint8_t>(value);
    record->flags |= AI_kRecByteSet;
}

void AI_Rec_SetShort(AI_InstRecord* record, std::int32_t value)
{
    record->shortValue = static_cast<std::uint16_t>(value);
    record->flags |= AI_kRecShortSet;
}

void AI_Rec_SetValue(AI_InstRecord* record, std::int32_t value)
{
    record->value = value;
    record->flags |= AI_kRecValueSet;
}

// Does nothing for a null or short record, which has no room for vectors; any which other than 0
// means the second one.
void AI_Rec_SetVector(AI_InstRecord* record, int which, const MATH_Vector& value)
{
    if (Extended(record))
    {
        *VectorOf(record, which) = value;
        record->flags |= which == 0 ? AI_kRecVector1Set : AI_kRecVector2Set;
    }
}

void AI_Rec_GetVector(const AI_InstRecord* record, int which, MATH_Vector* out)
{
    if (Extended(record))
    {
        *out = *VectorOf(const_cast<AI_InstRecord*>(record), which);
    }
}

void AI_Rec_SetWord(AI_InstRecord* record, int index, std::uint32_t word)
{
    if (Extended(record) && index >= 0 && index < 6)
    {
        // The first three words are the 12 bytes a short record also has, so indices 0 to 5 reach
        // words 3 to 8, the last of the 36 bytes. No flag is set.
        Words(record)[3 + index] = word;
    }
}

std::uint32_t AI_Rec_GetWord(const AI_InstRecord* record, int index)
{
    return Extended(record) && index >= 0 && index < 6 ? Words(const_cast<AI_InstRecord*>(record))[3 + index] : 0;
}
