/*
 * Attaches texture and render parameters to objects and keeps the records reachable from three
 * places: the global list, the owner's extended data and the shadow manager. Create enters a
 * record in them and Destroy takes it out again, passing the owner's references to another record
 * of the same object if there is one. Each record holds its own reference on its texture, taken in
 * Create or Load and given back in Destroy.
 */
#include "engine/modifiers/renderrecord.h"

#include "engine/display/displaycontext.h"
#include "engine/display/texture.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcshadowmanager.h"

#include <bit>

MDF_RenderRecord* MDF_RenderRecords;

namespace
{
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
constexpr std::uint32_t kClearedAfterLoad = 0x40;
constexpr std::uint32_t kPaddingBytes = 3;

MDF_RenderRecord* RecordOf(MDF_Modifier* modifier)
{
    return static_cast<MDF_RenderRecord*>(modifier->data);
}

void Create(OBJ_GameObject* object, MDF_Modifier* modifier, const void* templateData)
{
    auto* record = static_cast<MDF_RenderRecord*>(MDF_AllocData(sizeof(MDF_RenderRecord)));
    modifier->data = record;
    if (const auto* from = static_cast<const MDF_RenderRecord*>(templateData))
    {
        *record = *from;
        // The copy shares the template's texture index, so it needs a reference of its own for
        // Destroy to release.
        if (record->texture != -1)
        {
            TEX_AddRef(record->texture);
        }
    }
    else
    {
        record->flags = MDF_RENDER_RECORD_DEFAULT_FLAGS;
        record->textureKey = kNoKey;
        record->values[0] = record->values[1] = 1.0f;
        record->texture = -1;
        // The words are integers; this stores the bit pattern of the float 2.0, not the number 2.
        record->words[0] = std::bit_cast<std::uint32_t>(2.0f);
        record->moreWords[0] = std::bit_cast<std::uint32_t>(1.0f);
    }
    // These also replace the owner, modifier and link copied from a template. The newest record on
    // an object takes over its references.
    record->owner = object;
    record->modifier = modifier;
    record->next = MDF_RenderRecords;
    MDF_RenderRecords = record;
    if (object && object->extended)
    {
        object->extended->renderRecord = modifier;
    }
    PCShadowManager::SetShadowModifier(object, record);
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_RenderRecord* record = RecordOf(modifier);
    if (record->texture != -1)
    {
        TEX_ReleaseTexture(record->texture);
    }
    MDF_RenderRecord* survivor = nullptr;
    // Goes through the whole list, doing two jobs at once: unlinking the record and finding a
    // survivor. As the list is newest first, the survivor is the owner's newest remaining record.
    for (MDF_RenderRecord** link = &MDF_RenderRecords; *link;)
    {
        if (*link == record)
        {
            *link = record->next;
            // The link already points at the following record, which must be looked at before
            // moving on.
            continue;
        }
        if ((*link)->owner == record->owner && !survivor)
        {
            survivor = *link;
        }
        link = &(*link)->next;
    }
    // With two records on one object, the references go to the other one: either may go first.
    OBJ_GameObject* owner = record->owner;
    // If the object already refers to another record's modifier, that reference is left as it is.
    if (owner && owner->extended && owner->extended->renderRecord == modifier)
    {
        owner->extended->renderRecord = survivor ? survivor->modifier : nullptr;
    }
    if (PCShadowManager::ClearShadowModifier(record) && survivor)
    {
        PCShadowManager::SetShadowModifier(owner, survivor);
    }
    MDF_DestroyDataClear(modifier);
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_RenderRecord* record = RecordOf(modifier);
    const std::uint8_t* start = cursor->at;
    // Reading goes into a copy, so an overrun leaves the live record unchanged. Starting from the
    // record keeps the members the stream does not hold, such as next, owner and modifier, when
    // the copy is written back.
    MDF_RenderRecord read = *record;
    // Reads whose result is dropped, here and below, keep the cursor in step with the stream
    // layout.
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    read.flags = LOA_ReadInt(cursor, 0);
    read.textureKey = LOA_ReadInt(cursor, 0);
    read.values[0] = LOA_ReadFloat(cursor, 0);
    read.values[1] = LOA_ReadFloat(cursor, 0);
    LOA_ReadInt(cursor, 0);
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    for (std::uint32_t& word : read.words)
    {
        word = LOA_ReadInt(cursor, 0);
    }
    LOA_ReadVector(cursor, &read.vector, 0);
    read.moreWords[0] = LOA_ReadInt(cursor, 0);
    read.moreWords[1] = LOA_ReadInt(cursor, 0);
    read.byte = LOA_ReadByte(cursor, 0);
    LOA_ReadData(cursor, nullptr, kPaddingBytes, LOA_kStreamedAbsent);
    if (cursor->overrun)
    {
        return 0;
    }
    read.flags &= ~kClearedAfterLoad;
    // The loaded texture of the key, else a new entry for it; either way one more reference.
    read.texture = read.textureKey == 0 || read.textureKey == kNoKey ? -1 : TEX_AddTexture(read.textureKey, false);
    if (read.texture != -1)
    {
        TEX_AddRef(read.texture);
    }
    *record = read;
    return static_cast<std::uint32_t>(cursor->at - start);
}
} // namespace

void MDF_RenderRecord_Register()
{
    MDF_RegisterType({MDF_TYPE_RENDER_RECORD, Create, Destroy, MDF_EmptyOperation, MDF_EmptyOperation, Load,
                      MDF_EmptyModifierOperation, nullptr});
}

void MDF_RenderRecord_FrameStart(DISP_DisplayContext* context)
{
    if (context)
    {
        context->renderRecordCount = 0;
    }
}

// Only sets bytes and never clears one; the array needs an entry for every texture index in the
// list.
void MDF_RenderRecord_MarkTextures(std::uint8_t* usage)
{
    for (const MDF_RenderRecord* record = MDF_RenderRecords; record; record = record->next)
    {
        if (record->texture >= 0)
        {
            usage[record->texture] = 1;
        }
    }
}
