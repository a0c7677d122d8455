/*
 * Ties one force source to the life of its modifier. Create makes the source and, for a copy,
 * takes over the template's parameters; Load fills it from the file; Reinit attaches it to the
 * owner and hands it to the force-field manager, which Destroy undoes. The owner's passiveFlags
 * bit is set in Create and Load and cleared in Destroy.
 */
#include "engine/modifiers/forcesourcemdf.h"

#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
ForceSource* SourceOf(MDF_Modifier* modifier)
{
    return static_cast<MDF_ForceSourceData*>(modifier->data)->source;
}

void Create(OBJ_GameObject* object, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_ForceSourceData*>(MDF_AllocData(sizeof(MDF_ForceSourceData)));
    modifier->data = data;
    data->source = ForceSource::Create();
    if (const auto* from = static_cast<const MDF_ForceSourceData*>(templateData); from && from->source)
    {
        // The parameters only: the copy's use count and attachment are its own.
        ForceSource* source = data->source;
        // The struct assignment below overwrites the count as well, so the new source's own count
        // is held across it; with the template's count, the Release in Destroy would not match the
        // references to this source.
        const std::int32_t uses = source->useCount;
        *source = *from->source;
        source->useCount = uses;
        source->owner = nullptr;
        source->firstMotion = 0;
    }
    modifier->flags |= MDF_FLAG_DISPLAY;
    if (object)
    {
        object->passiveFlags |= MDF_LIST_KIND_FORCE_SOURCE;
    }
}

// The manager has to drop the source before Release, which may end its life; the data block that
// holds the pointer goes after both.
void Destroy(MDF_Modifier* modifier)
{
    ForceSource* source = SourceOf(modifier);
    if (ForceFieldManager* manager = ENG_GetForceFieldManager())
    {
        manager->RemoveSource(source);
    }
    source->Release();
    MDF_DestroyDataClear(modifier);
    if (modifier->owner)
    {
        modifier->owner->passiveFlags &= static_cast<std::uint16_t>(~MDF_LIST_KIND_FORCE_SOURCE);
    }
}

void Apply(MDF_Modifier* modifier, void*)
{
    SourceOf(modifier)->UpdateVarying();
}

// Returns the bytes consumed. That count cannot carry an error, so a failed source load is
// reported by marking the cursor as overrun; with a version other than 0 only the version word is
// consumed.
std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    const std::uint8_t* start = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    if (version == 0 && !cursor->overrun && SourceOf(modifier)->Load(cursor) < 0)
    {
        cursor->overrun = 1;
    }
    if (modifier->owner)
    {
        modifier->owner->passiveFlags |= MDF_LIST_KIND_FORCE_SOURCE;
    }
    return static_cast<std::uint32_t>(cursor->at - start);
}

void Reinit(MDF_Modifier* modifier)
{
    ForceSource* source = SourceOf(modifier);
    if (modifier->owner)
    {
        source->AttachToObject(modifier->owner);
    }
    if (ForceFieldManager* manager = ENG_GetForceFieldManager())
    {
        manager->AddSource(source);
    }
}
} // namespace

void MDF_ForceSource_Register()
{
    MDF_RegisterType({MDF_TYPE_FORCE_SOURCE, Create, Destroy, Apply, MDF_EmptyOperation, Load, Reinit, nullptr});
}

ForceSource* MDF_GetForceSource(const MDF_Modifier* modifier)
{
    if (!modifier || !modifier->type || modifier->type->id != MDF_TYPE_FORCE_SOURCE || !modifier->data)
    {
        return nullptr;
    }
    return static_cast<const MDF_ForceSourceData*>(modifier->data)->source;
}
