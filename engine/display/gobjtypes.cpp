/*
 * Fills a table of type records with defaults, lets each kind of object overwrite its own slots,
 * and builds objects from loaded blocks through that table. A load reads the block header into a
 * temporary header, whose type pointer then selects the Load slot that reads the rest. Objects
 * point at their record and hold no copy of it, so a slot registered later also applies to objects
 * made earlier. The defaults have to be written before the registrations, because they overwrite
 * whole records.
 */
#include "engine/display/gobjtypes.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/font.h"
#include "engine/display/light.h"
#include "engine/display/material.h"
#include "engine/display/partgen.h"
#include "engine/display/placeholders.h"
#include "engine/display/smalltypes.h"
#include "engine/display/textvisual.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"

#include <cstring>

DISP_GraphicObjectType DISP_GraphicObjectTypes[DISP_GRAPHIC_OBJECT_TYPES];
// Written before the read is checked, so after a failed read it holds whatever size was reported,
// or 0.
std::uint32_t DISP_LoadedBlockSize = 0;

namespace
{
void RegisterAll()
{
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    DISP_RegisterElementSetTypes();
}

// Objects made before the module starts (by code that runs without the engine) find their types all the
// same; module start-up writes the table again.
[[maybe_unused]] const bool g_tableReady = (RegisterAll(), true);
} // namespace

namespace
{
// Whatever type was asked for, the default makes a plain header.
DISP_GraphicObject* DefaultNew()
{
    return DISP_AllocGraphicObject(sizeof(DISP_GraphicObject), DISP_TYPE_PLAIN);
}

// Ignores the header and the cursor: a block of a type without a loader becomes an empty plain
// object, its body unread, and does not count as damaged.
DISP_GraphicObject* DefaultLoad(DISP_GraphicObject*, LOA_Cursor*, WOR_World*, std::uint32_t)
{
    return DefaultNew();
}

DISP_GraphicObject* DefaultCopy(DISP_GraphicObject*)
{
    return nullptr;
}

// Frees only the object's own allocation; a type that owns further memory needs its own slot, as
// the light has.
void DefaultRelease(DISP_GraphicObject* object)
{
    if (DISP_DropReference(object))
    {
        DISP_FreeGraphicObject(object);
    }
}

// Writes the out pointer only when it returns 1, so callers have to test the result before using
// it.
std::int32_t DefaultPrepare(OBJ_Visual*, DISP_GraphicObject** out)
{
    if (DISP_CurrentContext && (DISP_CurrentContext->displayModes & DISP_MODE_PLACEHOLDERS))
    {
        *out = DISP_GetPlaceholderShape(13);
        return 1;
    }
    return 0;
}

void DefaultRetain(DISP_GraphicObject* object)
{
    ++object->referenceCount;
}

void DefaultReinit(DISP_GraphicObject*) {}

std::uint32_t DefaultElementFlags(DISP_GraphicObject*, std::int32_t)
{
    return 0;
}
} // namespace

void DISP_InitTypeTable()
{
    for (std::uint32_t n = 0; n < DISP_GRAPHIC_OBJECT_TYPES; ++n)
    {
        // The values go in by position and must follow the field order of the struct. The two
        // nulls are CollectTextures and Render.
        DISP_GraphicObjectTypes[n] = {
            n,       DefaultNew,    DefaultLoad,   DefaultCopy,        DefaultRelease, nullptr, DefaultPrepare,
            nullptr, DefaultRetain, DefaultReinit, DefaultElementFlags};
    }
}

void DISP_RegisterTypes()
{
    MAT_RegisterTypes();
    DISP_Light_RegisterType();
    DISP_Geometry_RegisterType();
    DISP_RegisterSelectorTypes();
    DISP_Text_RegisterType();
    DISP_PartGen_RegisterType();
}

DISP_GraphicObject* DISP_NewGraphicObject(std::uint32_t type)
{
    return DISP_GraphicObjectTypes[type < DISP_GRAPHIC_OBJECT_TYPES ? type : DISP_TYPE_PLAIN].New();
}

void DISP_InitObjectHeader(DISP_GraphicObject* object, std::uint32_t type)
{
    // Pointing into the table lets other code test an object's type by comparing record addresses,
    // as DISP_ObjectLight does.
    object->type = &DISP_GraphicObjectTypes[type < DISP_GRAPHIC_OBJECT_TYPES ? type : DISP_TYPE_PLAIN];
    object->referenceCount = 0;
}

std::uint32_t DISP_ReadGraphicObjectHeader(DISP_GraphicObject* header, LOA_Cursor* cursor, std::uint32_t* version)
{
    DISP_BlockHeader block;
    const std::uint32_t read = DISP_ReadBlockHeader(cursor, &block);
    DISP_InitObjectHeader(header, block.type);
    *version = block.version;
    return read;
}

void* DISP_LoadGraphicObject(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    DISP_LoadedBlockSize = size;
    // A failed read returns null without a logged line; only a block that was read but is damaged
    // gets one.
    if (!data)
    {
        return nullptr;
    }
    LOA_Cursor cursor = LOA_MakeCursor(data, size);
    // Lives on the stack for this call only, so a Load slot must return an object of its own and
    // not this header.
    DISP_GraphicObject header;
    std::uint32_t version = 0;
    if (!DISP_ReadGraphicObjectHeader(&header, &cursor, &version))
    {
        DISP_ReportDamagedBlock("DISP_LoadGraphicObject");
        return nullptr;
    }
    // The loader passes no world: no type reads one while loading.
    DISP_GraphicObject* object = header.type->Load(&header, &cursor, nullptr, version);
    if (!object)
    {
        DISP_ReportDamagedBlock("DISP_LoadGraphicObject");
    }
    return object;
}

DISP_GraphicObject* DISP_AllocGraphicObject(std::size_t size, std::uint32_t type)
{
    auto* object = static_cast<DISP_GraphicObject*>(MEM_GetDefaultAllocator()->MallocOrThrow(size));
    // Has to come before the header is set, or it would wipe the type pointer.
    std::memset(static_cast<void*>(object), 0, size);
    DISP_InitObjectHeader(object, type);
    return object;
}

bool DISP_DropReference(DISP_GraphicObject* object)
{
    // An object that was never retained goes from 0 to -1, which also counts as dropped, so a new
    // object can be released directly.
    return --object->referenceCount <= 0;
}

void DISP_FreeGraphicObject(DISP_GraphicObject* object)
{
    // Both calls identify the object by its address, so they come before the free, after which a
    // new object could get the same address.
    LOA_ForgetAddress(object);
    TEX_ForgetObjectFont(object);
    MEM_Free(object);
}

void DISP_ReportDamagedBlock(const char* reader)
{
    DISP_LogPrintf("%s: graphic object block %08X is damaged\n", reader, LOA_GetResolvingKey());
}
