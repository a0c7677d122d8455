/*
 * Holds the table of modifier types and manages the modifier lists that hang from objects'
 * extended data. Each type registers an entry of callbacks; creation looks the entry up and
 * refuses an id without one, so types must be registered before objects load. Lists are doubly
 * linked: loading builds a private chain and appends it whole, copying recreates each modifier
 * from its source's data, and unlinking detaches without freeing. The remaining functions walk
 * these lists to search, freeze or reinitialise, or work out a modifier's group and frame time.
 */
#include "engine/modifiers/modifier.h"

#include "engine/base/engclock.h"
#include "engine/display/gobjtypes.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objload.h"
#include "engine/world/recorder.h"
#include "engine/world/shellhooks.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{
MDF_TypeEntry g_table[MDF_TYPE_COUNT];
// One logged line per refused id; ids past the table share the last bit.
std::uint64_t g_refusalsLogged = 0;

// Lets MDF_FindModifier compare keys without knowing how a type lays out its data. Either reader
// may be null, and then nothing matches through it.
struct KeyReaders
{
    MDF_KeyReader firstWord;
    MDF_KeyReader keyField;
};
KeyReaders g_keyReaders[MDF_TYPE_COUNT];

void LogRefusal(std::uint32_t type)
{
    // The shift needs MDF_TYPE_COUNT to stay below 64, the width of the mask.
    const std::uint64_t bit = std::uint64_t{1} << (type < MDF_TYPE_COUNT ? type : MDF_TYPE_COUNT);
    if (g_refusalsLogged & bit)
    {
        return;
    }
    g_refusalsLogged |= bit;
    char line[96];
    std::snprintf(line, sizeof line, "Modifier type %u is not registered: its object is refused\n", type);
    ENG_CallShell(ENG_GetShellHooks().logLine, line);
}

bool HasList(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_EXTENDED_DATA) && object->extended && object->extended->modifiers;
}

void SetFrozen(OBJ_GameObject* object, bool frozen)
{
    if (!object || !(object->identityFlags & OBJ_ID_EXTENDED_DATA) || !object->extended)
    {
        return;
    }
    for (MDF_Modifier* m = object->extended->modifiers; m; m = m->next)
    {
        m->flags = frozen ? m->flags | MDF_FLAG_FROZEN : m->flags & ~MDF_FLAG_FROZEN;
    }
}

// Covers the object's own modifiers and those of the objects in its animation channels. It goes
// one level deep: a channel object's own channels are not visited.
void Freeze(OBJ_GameObject* object, bool frozen)
{
    SetFrozen(object, frozen);
    if (!object || !(object->identityFlags & OBJ_ID_ANIMATED) || !object->base || !object->base->animation)
    {
        return;
    }
    const ANI_ChannelList* channels = object->base->animation->channelList;
    const std::uint32_t count = ANI_GetChannelCount(channels);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        SetFrozen(ANI_GetChannel(channels, i), frozen);
    }
}

// An attached object follows its father's factor. Without extended data on the father it uses its
// own, and without that 1.
float TimeFactor(const OBJ_GameObject* object)
{
    if ((object->identityFlags & OBJ_ID_ATTACHED) && OBJ_HasFather(object))
    {
        const OBJ_GameObject* father = object->base->hierarchy->father;
        if (father->extended)
        {
            return father->extended->timeFactor;
        }
    }
    return object->extended ? object->extended->timeFactor : 1.0f;
}
} // namespace

void MDF_RegisterType(const MDF_TypeEntry& entry)
{
    if (entry.id < MDF_TYPE_COUNT)
    {
        // The entry is copied, so callers may pass a temporary. Registering an id again replaces
        // the earlier entry.
        g_table[entry.id] = entry;
    }
}

const MDF_TypeEntry* MDF_GetTypeEntry(std::uint32_t id)
{
    // Create, load and apply are required here. Destroy is not checked, yet it is called without a
    // null test, so an entry must supply it.
    if (id == 0 || id >= MDF_TYPE_COUNT || g_table[id].id != id || !g_table[id].create || !g_table[id].load ||
        !g_table[id].apply)
    {
        return nullptr;
    }
    return &g_table[id];
}

void MDF_SetKeyReaders(std::uint32_t type, MDF_KeyReader firstWord, MDF_KeyReader keyField)
{
    if (type < MDF_TYPE_COUNT)
    {
        g_keyReaders[type] = {firstWord, keyField};
    }
}

void MDF_ClearTypeTable()
{
    // Live modifiers point into this table and are destroyed through it, so they must be gone
    // before it is cleared.
    std::fill(std::begin(g_table), std::end(g_table), MDF_TypeEntry{});
    std::memset(g_keyReaders, 0, sizeof g_keyReaders);
}

void MDF_EmptyOperation(MDF_Modifier*, void*) {}

void MDF_EmptyModifierOperation(MDF_Modifier*) {}

void MDF_DestroyData(MDF_Modifier* modifier)
{
    MEM_Free(modifier->data);
}

void MDF_DestroyDataClear(MDF_Modifier* modifier)
{
    MEM_Free(modifier->data);
    modifier->data = nullptr;
}

void MDF_RequestObject(std::uint32_t key, OBJ_GameObject** out)
{
    *out = nullptr;
    // The slot is filled later, through its address. It must stay valid until then, or the request
    // must be withdrawn.
    LOA_AddLoadRequest(key, reinterpret_cast<void**>(out), OBJ_LoadGameObject, LOA_kReportMissingKey);
}

void MDF_RequestGraphicObject(std::uint32_t key, DISP_GraphicObject** out)
{
    *out = nullptr;
    LOA_AddLoadRequest(key, reinterpret_cast<void**>(out), DISP_LoadGraphicObject, LOA_kReportMissingKey);
}

void* MDF_AllocData(std::size_t size)
{
    void* data = MEM_GetDefaultAllocator()->MallocOrThrow(size);
    // Create functions rely on the zeros: lagaxismdf.cpp, for one, leaves its rates unset when
    // there is no template.
    std::memset(data, 0, size);
    return data;
}

// The template is a data block of the same type, or null for defaults. The result is in no list
// yet; the caller links it and sets its owner.
MDF_Modifier* MDF_CreateModifier(OBJ_GameObject* object, std::uint32_t type, const void* templateData)
{
    const MDF_TypeEntry* entry = MDF_GetTypeEntry(type);
    if (!entry)
    {
        LogRefusal(type);
        return nullptr;
    }
    auto* modifier = static_cast<MDF_Modifier*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MDF_Modifier)));
    *modifier = {entry, 0, 31, nullptr, nullptr, nullptr, object, nullptr};
    entry->create(object, modifier, templateData);
    return modifier;
}

void MDF_DestroyModifier(MDF_Modifier* modifier)
{
    // The type frees its data while the modifier still exists, then the modifier itself goes.
    modifier->type->destroy(modifier);
    MEM_Free(modifier);
}

void MDF_DestroyChain(MDF_Modifier* first)
{
    while (first)
    {
        // Must be read before the modifier is freed.
        MDF_Modifier* next = first->next;
        MDF_DestroyModifier(first);
        first = next;
    }
}

std::int64_t MDF_LoadModifierList(MDF_Modifier** slot, const LOA_Cursor* cursor, int follow, OBJ_GameObject* object)
{
    // Works on a copy, so the caller's cursor does not move; the caller advances by the returned
    // length. A refused list returns -1 and leaves the target list unchanged.
    LOA_Cursor at = *cursor;
    // The kept modifiers, linked privately until the whole list has loaded.
    MDF_Modifier* head = nullptr;
    MDF_Modifier* tail = nullptr;
    // A refused list takes back the requests its records queued: they would write into freed records.
    const std::uint64_t listRequests = LOA_MarkRequests();
    const auto fail = [&]() -> std::int64_t
    {
        MDF_DestroyChain(head);
        LOA_WithdrawRequestsSince(listRequests);
        return -1;
    };
    std::int64_t length = 0;
    for (;;)
    {
        const std::uint8_t* record = at.at;
        const std::uint32_t type = LOA_ReadInt(&at, 0);
        if (at.overrun)
        {
            return fail();
        }
        if (type == MDF_LIST_END)
        {
            // The terminator word is not counted.
            length = record - cursor->at;
            break;
        }
        MDF_Modifier* modifier = MDF_CreateModifier(object, type, nullptr);
        if (!modifier)
        {
            return fail();
        }
        modifier->owner = object;
        // Only these two bits are taken from the stream, on top of what the type's create function
        // set.
        modifier->flags |= LOA_ReadInt(&at, 0) & (MDF_FLAG_DISABLED | MDF_FLAG_HAS_MASK);
        if (modifier->flags & MDF_FLAG_HAS_MASK)
        {
            modifier->targetMask = LOA_ReadInt(&at, 0);
        }
        // A mark per record lets a dropped record withdraw its own requests without touching those
        // of the records kept before it.
        const std::uint64_t requests = LOA_MarkRequests();
        const std::uint8_t* before = at.at;
        const std::uint32_t consumed = at.overrun ? 0 : modifier->type->load(modifier, &at);
        // The type's count must match the cursor's real movement; otherwise the next record would
        // be read from the wrong place. This modifier is not linked yet, so it is destroyed here
        // and the rest by fail.
        if (at.overrun || static_cast<std::uint64_t>(at.at - before) != consumed)
        {
            MDF_DestroyModifier(modifier);
            return fail();
        }
        // Decided only after loading, so that the cursor has passed the record. A mask of 5 lacks
        // bit 2 and drops it, a mask of 7 keeps it, and a record without a mask is kept.
        if ((modifier->flags & MDF_FLAG_HAS_MASK) && !(modifier->targetMask & 2))
        {
            // A dropped record's requests would write into its freed data.
            LOA_WithdrawRequestsSince(requests);
            MDF_DestroyModifier(modifier);
        }
        else
        {
            modifier->previous = tail;
            (tail ? tail->next : head) = modifier;
            tail = modifier;
        }
        if (!follow)
        {
            // One record only: the terminator need not follow it.
            length = at.at - cursor->at;
            break;
        }
    }
    if (!slot)
    {
        // Nowhere to keep them: read past, leaving nothing behind as a refused list does.
        fail();
        return length;
    }
    MDF_Modifier* last = nullptr;
    // Moves the slot to the last next pointer, so the assignment below appends to an existing list
    // and starts an empty one alike.
    for (MDF_Modifier* m = *slot; m; m = m->next)
    {
        last = m;
        slot = &m->next;
    }
    if (head)
    {
        head->previous = last;
    }
    *slot = head;
    return length;
}

void MDF_UnlinkModifier(OBJ_GameObject* object, MDF_Modifier* modifier)
{
    if (!object || !object->extended || !modifier)
    {
        return;
    }
    // Walking the links rather than the modifiers treats the first one like any other. A modifier
    // that is not in the list changes nothing; one that is found passes to the caller, who must
    // destroy it.
    MDF_Modifier** link = &object->extended->modifiers;
    while (*link && *link != modifier)
    {
        link = &(*link)->next;
    }
    if (!*link)
    {
        return;
    }
    *link = modifier->next;
    if (modifier->next)
    {
        modifier->next->previous = modifier->previous;
    }
    modifier->next = modifier->previous = nullptr;
}

void MDF_CopyModifierList(OBJ_GameObject* object, const MDF_Modifier* source)
{
    if (!object || !object->extended)
    {
        return;
    }
    OBJ_ExtendedData* extended = object->extended;
    if (!source)
    {
        extended->modifiers = nullptr;
        return;
    }
    // The old list is destroyed before copying starts, so the source must not be the object's own
    // list.
    while (MDF_Modifier* first = extended->modifiers)
    {
        MDF_UnlinkModifier(object, first);
        MDF_DestroyModifier(first);
    }
    MDF_Modifier* tail = nullptr;
    for (const MDF_Modifier* from = source; from; from = from->next)
    {
        MDF_Modifier* copy = MDF_CreateModifier(object, from->type->id, from->data);
        if (!copy)
        {
            // An unregistered type is skipped and the rest of the list is still copied.
            continue;
        }
        // Replaces the flags set by the create function, so a frozen or disabled source gives a
        // frozen or disabled copy.
        copy->flags = from->flags;
        copy->owner = object;
        copy->previous = tail;
        (tail ? tail->next : extended->modifiers) = copy;
        tail = copy;
    }
}

// With byIndex set, n counts the modifiers of this type from 0, so 1 finds the second. Otherwise n
// is a key whose meaning depends on the type.
MDF_Modifier* MDF_FindModifier(const OBJ_GameObject* object, std::uint32_t type, int byIndex, int n)
{
    if (!object || !object->extended || type >= MDF_TYPE_COUNT)
    {
        return nullptr;
    }
    const KeyReaders& readers = g_keyReaders[type];
    int seen = 0;
    for (MDF_Modifier* m = object->extended->modifiers; m; m = m->next)
    {
        if (m->type->id != type)
        {
            continue;
        }
        if (byIndex)
        {
            if (seen++ == n)
            {
                return m;
            }
            continue;
        }
        switch (type)
        {
        case 9:
        case 24:
        case 27:
            // These types have no key: the first one found is returned whatever n is.
            return m;
        case 23:
            if (readers.keyField && readers.keyField(m) == n)
            {
                return m;
            }
            break;
        case 28:
            // A negative n searches by the first word through its complement, so -1 finds 0 and -4
            // finds 3. From 0 up, n is compared with the key field.
            if (n < 0 ? readers.firstWord && readers.firstWord(m) == ~n : readers.keyField && readers.keyField(m) == n)
            {
                return m;
            }
            break;
        case 46:
            if (readers.firstWord && readers.firstWord(m) == n)
            {
                return m;
            }
            break;
        default:
            // Other types can be found by index only.
            return nullptr;
        }
    }
    return nullptr;
}

// The modifier's own group comes before its owner's. MDF_GetGroupObject reads the first as a
// channel list and the second as a table reference, so a caller must know which one it holds.
void* MDF_GetGroup(const MDF_Modifier* modifier)
{
    if (modifier->group)
    {
        return modifier->group;
    }
    const OBJ_GameObject* owner = modifier->owner;
    return owner && owner->extended ? owner->extended->group : nullptr;
}

OBJ_GameObject* MDF_GetGroupObject(const MDF_Modifier* modifier, std::int32_t n)
{
    if (n < 0)
    {
        return nullptr;
    }
    const auto index = static_cast<std::uint32_t>(n);
    if (modifier->group)
    {
        return ANI_GetChannel(static_cast<const ANI_ChannelList*>(modifier->group), index);
    }
    const OBJ_GameObject* owner = modifier->owner;
    const LST_TableRef* group = owner && owner->extended ? owner->extended->group : nullptr;
    return group && group->table ? LST_GetObjectAt(group->table, index) : nullptr;
}

void MDF_ReinitAll(OBJ_GameObject* object)
{
    if (!HasList(object))
    {
        return;
    }
    for (MDF_Modifier* m = object->extended->modifiers; m; m = m->next)
    {
        // The reinit callback is optional, unlike create, load and apply.
        if (m->type->reinit)
        {
            m->type->reinit(m);
        }
    }
}

void MDF_MarkListTextures(MDF_Modifier* first, std::uint8_t* usage)
{
    for (MDF_Modifier* m = first; m; m = m->next)
    {
        if (m->type->markTextures)
        {
            m->type->markTextures(m, usage);
        }
    }
}

void MDF_FreezeObject(OBJ_GameObject* object)
{
    Freeze(object, true);
}

void MDF_UnfreezeObject(OBJ_GameObject* object)
{
    Freeze(object, false);
}

float MDF_GetFrameTime(const OBJ_GameObject* object)
{
    if (!object || !ENG_LoopRunning)
    {
        return 0.0f;
    }
    const float factor = TimeFactor(object);
    if (ENG_Recorder && VCR_IsPlayingBack(ENG_Recorder))
    {
        const std::int64_t step = ENG_Recorder->rewindStep;
        // Negated in unsigned arithmetic, because the lowest 64-bit value has no signed
        // counterpart.
        const std::uint64_t magnitude =
            step < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(step) : static_cast<std::uint64_t>(step);
        // Negative whichever sign the step has, so modifiers run backward during playback. A step
        // of -20000 with factor 0.5 gives -(0.5 * 0.02) = -0.01.
        return -(factor * (static_cast<float>(magnitude) * 0.000001f));
    }
    return factor * TIM_Clock.frameTime;
}

void* MDF_GetType4Data(const OBJ_GameObject* object)
{
    // Searches by index because a search by key returns null for type 4.
    const MDF_Modifier* m = MDF_FindModifier(object, 4, 1, 0);
    return m ? m->data : nullptr;
}
