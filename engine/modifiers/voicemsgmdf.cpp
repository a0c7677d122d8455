/*
 * Holds an id and a list of 32-bit event words for a modifier and files them with the
 * voice-message manager. Load does the filing, which needs active sound and a manager, and then
 * marks the record; Destroy removes the id only from a marked record. Create may start from a
 * template, but such a copy stays unfiled until Load runs on it.
 */
#include "engine/modifiers/voicemsgmdf.h"

#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/sound/soundglue.h"
#include "engine/world/voicemessages.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kNoEditorId = 0xFFFFFFFF;

MDF_VoiceMessagesData* DataOf(MDF_Modifier* modifier)
{
    return static_cast<MDF_VoiceMessagesData*>(modifier->data);
}

std::uint32_t* AllocArray(std::uint32_t count)
{
    return static_cast<std::uint32_t*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(std::uint32_t) * std::size_t{count}));
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_VoiceMessagesData*>(MDF_AllocData(sizeof(MDF_VoiceMessagesData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_VoiceMessagesData*>(templateData))
    {
        data->id = from->id;
        data->count = from->count;
        if (from->count != 0 && from->array)
        {
            // The copy needs its own array because Destroy frees the one its record points to; a
            // shared array would be freed twice.
            data->array = AllocArray(from->count);
            std::memcpy(data->array, from->array, sizeof(std::uint32_t) * std::size_t{from->count});
        }
    }
    modifier->flags |= MDF_FLAG_DISPLAY;
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_VoiceMessagesData* data = DataOf(modifier);
    // Without active sound nothing is removed, but the memory is still freed. Removal comes first,
    // while the array given to Add still exists.
    VoiceMessageManager* manager = SNDG_IsSoundActive() ? SNDG_GetVoiceMessages() : nullptr;
    if (manager && data->filedHere)
    {
        manager->Remove(data->id);
    }
    MEM_Free(data->array);
    MDF_DestroyDataClear(modifier);
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_VoiceMessagesData* data = DataOf(modifier);
    const std::uint8_t* start = cursor->at;
    LOA_ReadInt(cursor, 0);
    data->id = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    // The size test below multiplies in 64 bits: in 32 bits a count of 0x40000001 times 4 would
    // wrap to 4 and pass.
    const std::uint32_t count = LOA_ReadInt(cursor, 0);
    // The count is checked against the bytes left before anything is allocated.
    if (cursor->overrun || std::uint64_t{count} * 4 > LOA_BytesLeft(cursor))
    {
        // The record keeps its earlier array and count here, though its id is already the new one.
        cursor->overrun = 1;
        return static_cast<std::uint32_t>(cursor->at - start);
    }
    MEM_Free(data->array);
    data->array = count != 0 ? AllocArray(count) : nullptr;
    data->count = count;
    const bool active = SNDG_IsSoundActive();
    const bool resolve = active && !SNDG_EditorIdMode;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t editorId = LOA_ReadInt(cursor, 0);
        // Unresolved ids are stored as read, 0xFFFFFFFF included; when resolving, that value
        // becomes 0 without a lookup.
        data->array[i] = !resolve                  ? editorId
                         : editorId == kNoEditorId ? 0
                                                   : ADDR32_FromPtr(SND_fn_hGetSoundEventHandleFromEditorId(editorId));
    }
    if (VoiceMessageManager* manager = active ? SNDG_GetVoiceMessages() : nullptr)
    {
        manager->Add(modifier->owner, data->id, static_cast<std::int32_t>(count), data->array, resolve ? 1 : 0);
        data->filedHere = 1;
    }
    return static_cast<std::uint32_t>(cursor->at - start);
}
} // namespace

void MDF_VoiceMessages_Register()
{
    MDF_RegisterType({MDF_TYPE_VOICE_MESSAGES, Create, Destroy, MDF_EmptyOperation, MDF_EmptyOperation, Load,
                      MDF_EmptyModifierOperation, nullptr});
}
