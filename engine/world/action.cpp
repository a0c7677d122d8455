/*
 * Turns key-addressed blocks into action kits and actions in engine memory, looks up transitions,
 * and keeps, restores and frees a kit's actions. ACT_LoadActionKit queues a request per slot with
 * ACT_LoadAction as its callback, and that in turn parses an action and queues its track lists and
 * channel maps. Parsing goes through a cursor whose overrun mark carries failure from the table
 * reader up to the action parser. Blocks have two layouts, and in speed mode the fields read with
 * kPad are absent. Releasing a kit first puts its initial actions back, so that the uses given up
 * belong to them.
 */
#include "engine/world/action.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/loading/speedmode.h"
#include "engine/world/channelmap.h"
#include "engine/world/eventtracks.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>

namespace
{
// The kit made for an empty file has room for this many null slots but a count of 0, so lookups
// that compare an id with the count refuse it.
constexpr std::uint32_t kEmptyKitSlots = 1024;
constexpr std::uint32_t kEmptyActionItems = 16;
// The count is stored in 16 bits. At the limit of 0xFFFF slots the highest id is 0xFFFE, so
// ACT_NONE can't name a real slot.
constexpr std::uint32_t kMaxSlots = 0xFFFF;
// Eight list keys (32), speed, transition word and channel map key (12), four single bytes (4),
// the word (2) and padding (2) make 52. Without the padding a streamed item takes 50. Both must
// match the reads in ParseAction.
constexpr std::uint32_t kItemSize = 52;
constexpr std::uint32_t kStreamedItemSize = 50;
constexpr int kPad = LOA_kStreamedAbsent;

// 0 and 0xFFFFFFFF both stand for no reference; Request then leaves the slot null.
bool IsKey(std::uint32_t key)
{
    return key != 0 && key != 0xFFFFFFFF;
}

void* AllocZeroed(std::size_t bytes)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(bytes);
    std::memset(block, 0, bytes);
    return block;
}

// Record and slot array share one block, so freeing the kit frees the slots too. The use count
// starts at 0: loading takes no use.
ACT_ActionKit* NewKit(std::uint32_t slots, std::uint16_t count)
{
    auto* kit = static_cast<ACT_ActionKit*>(AllocZeroed(sizeof(ACT_ActionKit) + sizeof(ACT_Action*) * slots));
    kit->count = count;
    kit->actions = reinterpret_cast<ACT_Action**>(kit + 1);
    return kit;
}

// The items follow the record in the same block. itemCount stays 0 until the caller sets it, even
// when room was made for items.
ACT_Action* NewAction(std::uint32_t items)
{
    auto* action = static_cast<ACT_Action*>(AllocZeroed(sizeof(ACT_Action) + sizeof(ACT_ActionItem) * items));
    action->items = reinterpret_cast<ACT_ActionItem*>(action + 1);
    return action;
}

// Each value is the address of a transition with its own block, so these go before the pair array
// that names them. A null table is accepted.
void FreeTable(LOA_SortedPairs* table)
{
    if (!table)
    {
        return;
    }
    for (std::uint32_t i = 0; i < table->count; ++i)
    {
        MEM_Free(ADDR32_ToPtr(table->pairs[i].value));
    }
    LOA_FreeSortedPairs(table);
    MEM_Free(table);
}

// Keys read from the block, held apart from the item because its fields are pointers that stay
// null until a request fills them.
struct ItemKeys
{
    std::uint32_t lists[ACT_LAYERS];
    std::uint32_t channelMap;
    std::uint32_t transitionWord;
};

// Reads one transition table at the cursor into a new pair array; null when it does not fit the block.
LOA_SortedPairs* ReadTable(LOA_Cursor* c)
{
    LOA_ReadInt(c, kPad);
    const std::uint32_t count = LOA_ReadInt(c, 0);
    LOA_ReadInt(c, kPad);
    const std::uint32_t increment = LOA_ReadInt(c, 0);
    // A key and a transition take 4 bytes each, plus 4 of padding outside speed mode. The product
    // is taken in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and pass the
    // check.
    const std::uint64_t entryBytes = LOA_IsSpeedMode() ? 8 : 12;
    if (c->overrun || std::uint64_t{count} * entryBytes > static_cast<std::uint64_t>(c->end - c->at))
    {
        // Marking the cursor is what tells ParseAction that the null means failure.
        c->overrun = 1;
        return nullptr;
    }
    auto* table = static_cast<LOA_SortedPairs*>(AllocZeroed(sizeof(LOA_SortedPairs)));
    LOA_InitSortedPairs(table, count);
    // The array must be able to grow later; an increment of 0 never would.
    table->increment = std::max<std::uint32_t>(increment, 1);
    // The block holds all keys first and then all transitions in the same order, hence two loops.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        table->pairs[i].key = LOA_ReadInt(c, 0);
        LOA_ReadInt(c, kPad);
        table->pairs[i].value = 0;
    }
    table->count = count;
    bool sorted = true;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto* transition = static_cast<ACT_Transition*>(AllocZeroed(sizeof(ACT_Transition)));
        transition->action = LOA_ReadShort(c, 0);
        transition->flags = LOA_ReadByte(c, 0);
        transition->blend = LOA_ReadByte(c, 0);
        table->pairs[i].value = ADDR32_FromPtr(transition);
        sorted = sorted && (i == 0 || table->pairs[i - 1].key <= table->pairs[i].key);
    }
    // Lookups search by halves: targets out of order would silently miss.
    if (!sorted)
    {
        // A stable sort keeps entries with equal keys in their block order.
        std::stable_sort(table->pairs, table->pairs + count,
                         [](const LOA_SortedPair& a, const LOA_SortedPair& b) { return a.key < b.key; });
    }
    return table;
}

// Also serves half-parsed actions: tables not yet reached are null from the zeroed allocation.
void FreeParsedAction(ACT_Action* action)
{
    for (std::uint32_t i = 0; i < action->itemCount; ++i)
    {
        FreeTable(action->items[i].transitions);
    }
    MEM_Free(action);
}

// Reads all items first and then the tables, which follow in item order for those items whose
// transition word is not 0. A failure at any point frees what was built and gives null.
ACT_Action* ParseAction(const std::uint8_t* data, std::uint32_t size, ItemKeys* keys)
{
    LOA_Cursor c = LOA_MakeCursor(data, size);
    const std::uint8_t count = LOA_ReadByte(&c, 0);
    const std::uint8_t loop = LOA_ReadByte(&c, 0);
    LOA_ReadShort(&c, kPad);
    const std::uint64_t itemSize = LOA_IsSpeedMode() ? kStreamedItemSize : kItemSize;
    if (c.overrun || count * itemSize > static_cast<std::uint64_t>(c.end - c.at))
    {
        return nullptr;
    }
    ACT_Action* action = NewAction(count);
    action->itemCount = count;
    action->loopItem = loop;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ACT_ActionItem& item = action->items[i];
        for (std::uint32_t& key : keys[i].lists)
        {
            key = LOA_ReadInt(&c, 0);
        }
        item.speed = LOA_ReadFloat(&c, 0);
        keys[i].transitionWord = LOA_ReadInt(&c, 0);
        keys[i].channelMap = LOA_ReadInt(&c, 0);
        const std::uint8_t repeat = LOA_ReadByte(&c, 0);
        // A stored 0 means one play, which keeps the field at 1 or more.
        item.repeat = repeat ? repeat : 1;
        item.second = LOA_ReadByte(&c, 0);
        item.mode = LOA_ReadByte(&c, 0);
        item.flags = LOA_ReadByte(&c, 0);
        item.word = LOA_ReadShort(&c, 0);
        LOA_ReadShort(&c, kPad);
    }
    for (std::uint32_t i = 0; i < count && !c.overrun; ++i)
    {
        if (keys[i].transitionWord != 0)
        {
            action->items[i].transitions = ReadTable(&c);
        }
    }
    if (c.overrun)
    {
        FreeParsedAction(action);
        return nullptr;
    }
    return action;
}

// The request keeps the slot's address, so the block around it has to stay in place until the load
// is done.
void Request(std::uint32_t key, void* slot, LOA_LoaderCallback callback)
{
    if (IsKey(key))
    {
        LOA_AddLoadRequest(key, static_cast<void**>(slot), callback, LOA_kReportMissingKey);
    }
}
} // namespace

// An empty file gives an empty kit, whereas a size that doesn't divide into entries gives null.
// For example, 24 bytes are 3 slots in the padded layout and 6 in speed mode.
void* ACT_LoadActionKit(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data || size == 0)
    {
        return NewKit(kEmptyKitSlots, 0);
    }
    const std::uint32_t entry = LOA_IsSpeedMode() ? 4 : 8;
    if (size % entry != 0 || size / entry > kMaxSlots)
    {
        return nullptr;
    }
    const std::uint32_t count = size / entry;
    ACT_ActionKit* kit = NewKit(count, static_cast<std::uint16_t>(count));
    LOA_Cursor c = LOA_MakeCursor(data, size);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t key = LOA_ReadInt(&c, 0);
        LOA_ReadInt(&c, kPad);
        static_assert(sizeof(ACT_Action*) == sizeof(void*));
        Request(key, &kit->actions[i], ACT_LoadAction);
    }
    return kit;
}

void* ACT_LoadAction(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data || size == 0)
    {
        return NewAction(kEmptyActionItems);
    }
    // An item count is one byte, at most 255, so it can't run past this array.
    ItemKeys keys[256];
    ACT_Action* action = ParseAction(data, size, keys);
    if (!action)
    {
        return nullptr;
    }
    // Only a whole action queues its items: a request must never point into a freed block.
    for (std::uint32_t i = 0; i < action->itemCount; ++i)
    {
        ACT_ActionItem& item = action->items[i];
        for (int layer = 0; layer < ACT_LAYERS; ++layer)
        {
            Request(keys[i].lists[layer], &item.lists[layer], EVE_LoadTrackList);
        }
        Request(keys[i].channelMap, &item.channelMap, ANI_LoadChannelMap);
    }
    return action;
}

void ACT_FreeActionBlock(ACT_Action* action)
{
    // Comes before the free, since the allocator may hand the same address to another block
    // afterwards.
    LOA_ForgetAddress(action);
    FreeParsedAction(action);
}

// The result points into the action's own table and lives no longer than that action.
ACT_Transition* ACT_FindTransition(const ACT_ActionKit* kit, std::uint16_t from, std::uint8_t item, std::uint32_t to)
{
    if (!kit || from == ACT_NONE || from >= kit->count)
    {
        return nullptr;
    }
    const ACT_Action* action = kit->actions[from];
    if (!action || item >= action->itemCount || !action->items[item].transitions)
    {
        return nullptr;
    }
    const std::uint32_t value = LOA_SearchSortedPairs(to, action->items[item].transitions);
    return value == LOA_kNone ? nullptr : ADDR32_ToPtrAs<ACT_Transition>(value);
}

// Takes an extra use of each initial action, so that it outlives its replacement in the slot. A
// second call changes nothing, which keeps the first snapshot as the initial state.
void ACT_SaveInitActions(ACT_ActionKit* kit)
{
    if (!kit || kit->saved)
    {
        return;
    }
    kit->saved = static_cast<ACT_Action**>(
        MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(ACT_Action*) * std::max<std::uint32_t>(kit->count, 1)));
    for (std::uint32_t i = 0; i < kit->count; ++i)
    {
        kit->saved[i] = kit->actions[i];
        if (kit->saved[i])
        {
            ACT_RetainAction(kit->saved[i]);
        }
    }
}

// Undoes ACT_SaveInitActions. For a replaced slot the use taken at saving passes to the slot; for
// an unchanged one that extra use is given back. Without a snapshot nothing happens.
void ACT_ActionRestoreInit(ACT_ActionKit* kit, int yield)
{
    if (!kit || !kit->saved)
    {
        return;
    }
    for (std::uint32_t i = 0; i < kit->count; ++i)
    {
        if (yield)
        {
            LOA_Yield("ACT_ActionRestoreInit", i);
        }
        if (kit->actions[i] != kit->saved[i])
        {
            if (kit->actions[i])
            {
                ACT_FreeAction(&kit->actions[i], 0);
            }
            kit->actions[i] = kit->saved[i];
        }
        else if (kit->saved[i])
        {
            ACT_FreeAction(&kit->saved[i], yield);
        }
    }
    MEM_Free(kit->saved);
    kit->saved = nullptr;
}

void ACT_FreeActionKit(ACT_ActionKit** reference, int yield)
{
    ACT_ActionKit* kit = *reference;
    *reference = nullptr;
    if (!kit)
    {
        return;
    }
    // Runs on every release, not just the last, and before the loop so that it walks the initial
    // actions.
    ACT_ActionRestoreInit(kit, yield);
    for (std::uint32_t i = 0; i < kit->count; ++i)
    {
        if (kit->actions[i])
        {
            // Other users still hold the slot: only the use is given back.
            ACT_Action* action = kit->actions[i];
            ACT_FreeAction(&action, yield);
            if (!action)
            {
                // A kit nobody used holds its actions without uses: a slot sharing the freed action
                // must not free it again.
                std::replace(kit->actions + i, kit->actions + kit->count, kit->actions[i],
                             static_cast<ACT_Action*>(nullptr));
            }
        }
        if (yield)
        {
            LOA_Yield("ACT_FreeActionKit", i);
        }
    }
    // A kit freed without ever being used has a count of 0, which would wrap to 65535 if lowered.
    if (kit->useCount > 0)
    {
        --kit->useCount;
    }
    if (kit->useCount == 0)
    {
        LOA_ForgetAddress(kit);
        MEM_Free(kit);
    }
}
