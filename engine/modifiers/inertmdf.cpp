/*
 * Keeps a tagged parameter block for each modifier without acting on it: apply and unapply are
 * empty operations. Creation fills the block from a template or defaults, loading replaces it if
 * the tag matches, and reinitialising touches only the state word and the flags.
 */
#include "engine/modifiers/inertmdf.h"

#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"

namespace
{
constexpr std::uint32_t kEditorBytes = 256;

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_InertData*>(MDF_AllocData(sizeof(MDF_InertData)));
    modifier->data = data;
    if (templateData)
    {
        // Copied field by field: reading the template as a stream would swap it under the byte-order flag.
        *data = *static_cast<const MDF_InertData*>(templateData);
        // A copy starts from state 0, whatever the template had reached.
        data->state = 0;
    }
    else
    {
        *data = {MDF_INERT_TAG, 0, 1, {10.0f, 0.5f}, 0, {300, 50}, 0.5f, 0, {}};
    }
    modifier->flags |= MDF_FLAG_FRAME;
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_DestroyDataClear(modifier);
    modifier->flags = MDF_FLAG_DISABLED;
}

void Reinit(MDF_Modifier* modifier)
{
    modifier->flags = MDF_FLAG_FRAME;
    static_cast<MDF_InertData*>(modifier->data)->state = 0;
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_InertData*>(modifier->data);
    const std::uint8_t* start = cursor->at;
    const std::uint32_t tag = LOA_ReadInt(cursor, 0);
    // A foreign tag ends the read right after the tag. The data keeps its earlier values, and the
    // returned count still matches the cursor.
    if (tag != MDF_INERT_TAG || cursor->overrun)
    {
        return static_cast<std::uint32_t>(cursor->at - start);
    }
    // Starting from the current data carries the editor bytes through, since the read below gives
    // them no destination. The copy back happens only if nothing overran.
    MDF_InertData read = *data;
    read.tag = tag;
    read.state = LOA_ReadInt(cursor, 0);
    read.integer = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    read.floats[0] = LOA_ReadFloat(cursor, 0);
    read.floats[1] = LOA_ReadFloat(cursor, 0);
    read.word = LOA_ReadInt(cursor, 0);
    read.integers[0] = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    read.integers[1] = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    read.lastFloat = LOA_ReadFloat(cursor, 0);
    read.lastWord = LOA_ReadInt(cursor, 0);
    LOA_ReadData(cursor, nullptr, kEditorBytes, LOA_kStreamedAbsent);
    if (!cursor->overrun)
    {
        *data = read;
    }
    return static_cast<std::uint32_t>(cursor->at - start);
}
} // namespace

void MDF_Inert_Register()
{
    MDF_RegisterType({MDF_TYPE_INERT, Create, Destroy, MDF_EmptyOperation, MDF_EmptyOperation, Load, Reinit, nullptr});
}
