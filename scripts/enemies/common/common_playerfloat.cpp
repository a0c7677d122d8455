/*
 * Plays keyed float ramps in a small fixed table, each key holding a stack of levels.
 * PlayerFloat_Set finds or adds the key and stores a ramp on one level; PlayerFloat_Update runs
 * the highest level, falls to the one below when its time is up and removes the key when level 0
 * ends. Entries in use are kept packed from slot 0, because the count also names the next free
 * slot.
 */
#include "scripts/enemies/common/common.h"

#include "scripts/kit/arith.h"

#include <algorithm>
#include <cmath>

namespace scripts::common
{
namespace
{
bool IsSlot(std::int32_t slot)
{
    return slot >= 0 && slot < PlayerFloatTable::kSlots;
}
} // namespace

// Key 0 marks an empty slot, so it cannot serve as a real key: looking for it finds the first
// empty slot.
std::int32_t PlayerFloat_Find(const PlayerFloatTable& table, std::int32_t key)
{
    for (std::int32_t i = 0; i < PlayerFloatTable::kSlots; ++i)
    {
        if (table.keys[i] == key)
        {
            return i;
        }
    }
    return -1;
}

PlayerFloatSet PlayerFloat_Set(PlayerFloatTable& table, std::int32_t key, std::int32_t level, float start, float end,
                               float duration)
{
    if (level < 0 || level >= PlayerFloatTable::kLevels)
    {
        return PlayerFloatSet::LevelRefused;
    }
    std::int32_t slot = PlayerFloat_Find(table, key);
    if (slot < 0)
    {
        // The count names the next slot; with four keys (or a count the data spoiled) none is left.
        if (!IsSlot(table.count))
        {
            return PlayerFloatSet::Full;
        }
        slot = table.count++;
        table.keys[slot] = key;
    }
    table.start[slot][level] = start;
    table.end[slot][level] = end;
    table.remaining[slot][level] = duration;
    table.duration[slot][level] = duration;
    // Only a level above the present top changes the value at once. With two levels held, setting
    // level 2 makes three and jumps to its start, while setting level 0 just waits its turn.
    if (level >= table.levels[slot])
    {
        table.levels[slot] = level + 1;
        table.value[slot] = start;
    }
    return PlayerFloatSet::Stored;
}

void PlayerFloat_CopySlot(PlayerFloatTable& table, std::int32_t from, std::int32_t to)
{
    if (!IsSlot(from) || !IsSlot(to))
    {
        return;
    }
    table.keys[to] = table.keys[from];
    table.levels[to] = table.levels[from];
    table.value[to] = table.value[from];
    std::copy_n(table.start[from], PlayerFloatTable::kLevels, table.start[to]);
    std::copy_n(table.end[from], PlayerFloatTable::kLevels, table.end[to]);
    std::copy_n(table.remaining[from], PlayerFloatTable::kLevels, table.remaining[to]);
    std::copy_n(table.duration[from], PlayerFloatTable::kLevels, table.duration[to]);
}

void PlayerFloat_Remove(PlayerFloatTable& table, std::int32_t key)
{
    const std::int32_t slot = PlayerFloat_Find(table, key);
    if (slot < 0)
    {
        return;
    }
    // The last entry fills the gap to keep the slots packed: with keys A, B and C, removing A
    // copies C to slot 0, empties slot 2 and leaves a count of 2.
    const std::int32_t last = WrappingDifference(table.count, 1);
    table.count = last;
    if (slot < last)
    {
        PlayerFloat_CopySlot(table, last, slot);
    }
    // A count the data spoiled names no slot: the key's own slot is the one emptied.
    const std::int32_t emptied = IsSlot(last) && last >= slot ? last : slot;
    table.keys[emptied] = 0;
    table.value[emptied] = 0.0f;
    table.levels[emptied] = 0;
    table.remaining[emptied][0] = 0.0f;
    table.duration[emptied][0] = 0.0f;
}

void PlayerFloat_Clear(PlayerFloatTable& table)
{
    // Zero keys are enough for PlayerFloat_Update to pass the slots over.
    std::fill_n(table.keys, PlayerFloatTable::kSlots, 0);
    table.count = 0;
}

void PlayerFloat_Update(PlayerFloatTable& table, float elapsed)
{
    for (std::int32_t p = 0; p < PlayerFloatTable::kSlots; ++p)
    {
        const std::int32_t key = table.keys[p];
        // A level count outside the five levels names none: the slot is skipped, as one without levels.
        if (key == 0 || table.levels[p] < 1 || table.levels[p] > PlayerFloatTable::kLevels)
        {
            continue;
        }
        float step = elapsed;
        // Lower levels stand still while a higher one runs; their time is touched only once those
        // above have ended.
        for (std::int32_t n = table.levels[p] - 1; n >= 0; --n)
        {
            const float left = table.remaining[p][n] - step;
            table.remaining[p][n] = left;
            if (left > 0.0f)
            {
                const float a = table.start[p][n];
                const float b = table.end[p][n];
                float value = a;
                if (a != b)
                {
                    // The weight is the share of time gone by: with duration 2 and 0.5 left it is
                    // 0.75, so a ramp from 0 to 10 stands at 7.5.
                    const float w = std::clamp(1.0f - std::fabs(left / table.duration[p][n]), 0.0f, 1.0f);
                    value = a * (1.0f - w) + b * w;
                }
                table.value[p] = value;
                break;
            }
            if (n == 0)
            {
                // The end value is not held: the key goes, and a later search for it finds
                // nothing.
                PlayerFloat_Remove(table, key);
                break;
            }
            // Time beyond the level's end is charged to the level below: 0.25 left and a step of
            // 0.75 pass on 0.5.
            step = -left;
            table.remaining[p][n] = 0.0f;
            table.levels[p] = n;
        }
    }
}

} // namespace scripts::common
