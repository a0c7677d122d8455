/*
 * Builds the worlds, placed objects, modifiers and visual resources that the tests work on.
 * CurrentWorld and JournalScope set engine-wide state when made and set it to null when they end,
 * not to what stood there before, so two scopes of one kind do not nest. The sphere and box
 * builders share one placing step and differ in the volume they write. Modifiers get a test type
 * whose destroy and reinit raise two counters; nothing here resets these, so a test has to clear
 * them or compare differences.
 */
#include "tests/engine/world/object_fixture.h"

#include "engine/display/partgenentries.h"
#include "engine/display/smalltypes.h"
#include "engine/display/textureuser.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/passjournal.h"
#include "pc/render/pcbuffers.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>
#include <map>

int g_modifierDestroyed = 0;
int g_modifierReinits = 0;

CurrentWorld::CurrentWorld(bool full) : world(WOR_World_New())
{
    WOR_World_Init(world, 16, full);
    WOR_CurrentWorld = world;
    g_SuperWorld = world;
}

CurrentWorld::~CurrentWorld()
{
    // The world is destroyed while it is still the current one; the two globals are cleared
    // afterwards so that they do not keep pointing at it.
    WOR_World_Destroy(world);
    WOR_CurrentWorld = nullptr;
    g_SuperWorld = nullptr;
}

DISP_GraphicObject* NewHeldGraphicObject(std::uint32_t type)
{
    // A level-of-detail selector only comes from blocks: its type has no New of its own.
    DISP_GraphicObject* object = type == DISP_TYPE_LEVEL_OF_DETAIL
                                     ? DISP_AllocGraphicObject(sizeof(DISP_DetailSelector), type)
                                     : DISP_NewGraphicObject(type);
    DISP_RetainGraphicObject(object);
    return object;
}

MAT_Material* NewHeldMaterial()
{
    // The cast relies on the graphic object header standing at the start of MAT_Material.
    return reinterpret_cast<MAT_Material*>(NewHeldGraphicObject(DISP_TYPE_MATERIAL));
}

// The object must already have a visual. Its pointers are overwritten without a release, so they
// should still be empty.
void GiveVisualResources(OBJ_GameObject* object, int type, std::uint32_t indexCount)
{
    OBJ_Visual* visual = object->base->visual;
    visual->graphicObject = NewHeldGraphicObject(static_cast<std::uint32_t>(type));
    visual->material = &NewHeldMaterial()->header;
    // A host copy without a device buffer; its last release hands it to the registry.
    visual->vertexBuffer = new PCVertexBuffer(2, 4, 0);
    // A key of its own, so that the entry's count is this visual's alone.
    static std::uint32_t nextKey = 0x7E000000;
    visual->textureUser = DISP_TextureUser_Get(nextKey++, true, true, false);
    // One word more than the entries, as word 0 holds the count: an indexCount of 3 gives {3, 7,
    // 14, 21}.
    visual->colourArray =
        static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(4 * (std::size_t{indexCount} + 1)));
    visual->colourArray[0] = indexCount;
    for (std::uint32_t i = 1; i <= indexCount; ++i)
    {
        visual->colourArray[i] = i * 7;
    }
    if (type == DISP_TYPE_PARTICLE_GENERATOR)
    {
        DISP_PartGen_CreateInstance(visual);
    }
}

void AddElement(OBJ_GameObject* object, COL_Element* element)
{
    OBJ_CreateCollisionMap(object);
    COL_CollisionSet* set = object->extended->collision->map;
    // Grows by one pointer per call. The element is not copied, so the set refers to the caller's
    // own.
    set->elements = static_cast<COL_Element**>(
        MEM_GetDefaultAllocator()->ReallocOrThrow(set->elements, sizeof(COL_Element*) * (set->count + 1u)));
    set->elements[set->count++] = element;
}

namespace
{
// The test type of an id, registered in the table (so that copies of it can be made).
const MDF_TypeEntry* TypeFor(int id)
{
    MDF_TypeEntry type{};
    type.id = static_cast<std::uint32_t>(id);
    type.create = [](OBJ_GameObject*, MDF_Modifier*, const void*) {};
    type.destroy = [](MDF_Modifier*) { ++g_modifierDestroyed; };
    type.apply = MDF_EmptyOperation;
    type.load = [](MDF_Modifier*, LOA_Cursor*) { return 0u; };
    type.reinit = [](MDF_Modifier*) { ++g_modifierReinits; };
    // The local entry ends with this function, so the modifier is given the one looked up in the
    // table after registration.
    MDF_RegisterType(type);
    return MDF_GetTypeEntry(type.id);
}
} // namespace

MDF_Modifier* AddModifier(OBJ_GameObject* object, int type, std::uint32_t flags)
{
    OBJ_EnsureExtendedData(object);
    auto* node = static_cast<MDF_Modifier*>(OBJ_AllocZeroed(sizeof(MDF_Modifier)));
    node->type = TypeFor(type);
    node->flags = flags;
    node->targetMask = 31;
    node->owner = object;
    // The tail pointer addresses either the object's list head or some node's next field, so an
    // empty list needs no case of its own. The node came zeroed: its next ends the list, and
    // previous stays null when it is the first.
    MDF_Modifier** tail = &object->extended->modifiers;
    while (*tail)
    {
        node->previous = *tail;
        tail = &(*tail)->next;
    }
    *tail = node;
    return node;
}

namespace
{
OBJ_GameObject* Place(const MATH_Vector& position, std::uint32_t identity)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | identity);
    object->matrices[0].m[3][0] = position.x;
    object->matrices[0].m[3][1] = position.y;
    object->matrices[0].m[3][2] = position.z;
    return object;
}
} // namespace

OBJ_GameObject* PlaceSphere(const MATH_Vector& position, float radius, std::uint32_t identity)
{
    OBJ_GameObject* object = Place(position, identity);
    object->volume->min = {0.0f, 0.0f, 0.0f};
    object->volume->max = {radius, 0.0f, 0.0f};
    reinterpret_cast<std::uint32_t*>(object->volume)[5] = 0xFFFFFFFF; // word 5 marks a sphere
    return object;
}

OBJ_GameObject* PlaceBox(const MATH_Vector& position, const MATH_Vector& half, std::uint32_t identity)
{
    OBJ_GameObject* object = Place(position, identity);
    object->volume->min = {-half.x, -half.y, -half.z};
    object->volume->max = half;
    return object;
}

std::size_t TableSlotCount(const WOR_World* world)
{
    return world && world->allObjects.start ? static_cast<std::size_t>(static_cast<MEM_Pair*>(world->allObjects.end) -
                                                                       static_cast<MEM_Pair*>(world->allObjects.start))
                                            : 0;
}

OBJ_GameObject* ObjectInSlot(WOR_World* world, std::size_t index)
{
    // Also covers a null world: its count is 0, so any index returns here before the world is
    // read.
    if (index >= TableSlotCount(world))
    {
        return nullptr;
    }
    MEM_Pair* entry = static_cast<MEM_Pair*>(world->allObjects.start) + index;
    return ENG_IsFreeSlot(entry) ? nullptr : static_cast<OBJ_GameObject*>(entry->ptr);
}

JournalScope::JournalScope()
{
    // The journal writes straight into this scope's vector, so it is closed in the destructor,
    // before the vector itself goes.
    ENG_Journal_Open(&calls);
}

JournalScope::~JournalScope()
{
    ENG_Journal_Open(nullptr);
}

Calls JoinCalls(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}
