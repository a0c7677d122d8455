/*
 * Builds engine objects by hand so that collision tests can run without loading data. The Make
 * functions allocate zeroed elements, FillCollisionSet puts them in an object's set and counts the
 * use, and the Add functions push the finished object onto the world's tables. A CollisionWorld
 * must exist first, because its constructor makes the world and sets WOR_CurrentWorld. COL_Context
 * is global as well, so a test that calls the collision functions directly resets it through
 * StartTestContext.
 */
#include "tests/engine/collision/collision_world.h"

#include "tests/support/collision_fixture.h"

#include "engine/base/matrix.h"
#include "engine/base/memlist.h"
#include "engine/collision/intersect.h"
#include "engine/collision/lineevents.h"
#include "engine/collision/reports.h"
#include "engine/display/geometry.h"
#include "engine/display/visual.h"
#include "engine/world/broadphase.h"
#include "engine/world/objparts.h"
#include "engine/world/worldtables.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Zero filling leaves unset pointers null and unset counts and flags 0, and the builders below
// rely on this for the fields they do not write. No constructor runs, so T has to be a type for
// which all-zero bytes are a valid start.
template <typename T> T* Zeroed(std::size_t count = 1)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(T) * count);
    std::memset(block, 0, sizeof(T) * count);
    return static_cast<T*>(block);
}

// Wraps the shape twice: element->shape points to a COL_Primitive, which holds the material id and
// the pointer to the shape itself. The use count stays 0 until FillCollisionSet places the element
// in a set.
COL_Element* Primitive(std::uint8_t kind, void* shape, std::uint32_t materialId)
{
    auto* element = Zeroed<COL_Element>();
    element->kind = kind;
    auto* primitive = Zeroed<COL_Primitive>();
    primitive->shape = shape;
    primitive->materialId = materialId;
    element->shape = primitive;
    return element;
}
} // namespace

// The world is initialised before it becomes current. WOR_CurrentWorld is one global, so two of
// these must not be alive at the same time.
CollisionWorld::CollisionWorld() : world(WOR_World_New())
{
    WOR_World_Init(world, 64, true);
    WOR_CurrentWorld = world;
}

// The world is still the current one while it is destroyed. Afterwards the global is set to null,
// not to a value it held earlier.
CollisionWorld::~CollisionWorld()
{
    WOR_World_Destroy(world);
    WOR_CurrentWorld = nullptr;
}

// The count is stored in eight bits, so at most 255 elements fit. One slot more than needed is
// allocated, so an empty list still gets a non-null array.
void FillCollisionSet(OBJ_GameObject* object, const std::vector<COL_Element*>& elements)
{
    OBJ_CreateCollisionMap(object);
    COL_CollisionSet* set = object->extended->collision->map;
    set->count = static_cast<std::uint8_t>(elements.size());
    set->elements = Zeroed<COL_Element*>(elements.size() + 1);
    for (std::size_t i = 0; i < elements.size(); ++i)
    {
        set->elements[i] = elements[i];
        // Each set takes its own use: an element placed in two sets ends with a count of 2.
        ++elements[i]->useCount;
    }
}

OBJ_GameObject* CollisionWorld::AddMover(const MATH_Vector& position, float radius, std::uint32_t extraIdentity,
                                         const std::vector<COL_Element*>& elements)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x200 | extraIdentity);
    object->matrices[0] = Placement(position);
    // 0x20 makes the object collide actively. 0x80 marks it as already in the broad phase, so a
    // pass does not insert it; a test that wants the insertion clears this bit.
    object->secondFlags |= 0x40000 | 0x1 | 0x20 | 0x80;
    object->volume->min = {-radius, -radius, -radius};
    object->volume->max = {radius, radius, radius};
    // COL_ExtendBoxesAlongMotion starts from the loaded box on each call, so both copies must
    // agree or the extended box would be wrong.
    object->volume->loadedMin = object->volume->min;
    object->volume->loadedMax = object->volume->max;
    AddOwnSphereZone(object, radius);
    OBJ_CreatePairList(object);
    // Without 0x100 in the identity the elements argument is ignored.
    if (extraIdentity & 0x100)
    {
        FillCollisionSet(object, elements);
    }
    WOR_Table_Push(&world->allObjects, object);
    WOR_Table_Push(&world->active, object);
    WOR_Table_Push(&world->zoneSetA, object);
    return object;
}

// The context and the world each keep a report count, and both go back to 0 here so that they
// agree when a test begins.
void StartTestContext(WOR_World* world)
{
    COL_Context.world = world;
    COL_Context.reportCount = 0;
    world->reportCount = 0;
    COL_Context.notedCount = 0;
    COL_Context.firstReport = 0;
    COL_Context.useFirstReport = 0;
    COL_Context.lastIteration = 0;
    COL_Context.droppedContacts = 0;
    COL_Context.collisionSet = nullptr;
    COL_Context.element = nullptr;
    COL_Context.faceRecord = nullptr;
}

void Link(OBJ_GameObject* a, OBJ_GameObject* b)
{
    COL_PairList_Add(a, b);
}

OBJ_GameObject* CollisionWorld::Add(const std::vector<COL_Element*>& elements, const MATH_Matrix& matrix, float extent,
                                    std::uint32_t extraIdentity)
{
    return AddCollisionObject(world, elements, matrix, extent, extraIdentity);
}

// Unlike AddMover this leaves loadedMin and loadedMax alone and does not enter zoneSetA, so the
// object is there to be hit and is not moved by the pass as a zone owner.
OBJ_GameObject* AddCollisionObject(WOR_World* world, const std::vector<COL_Element*>& elements,
                                   const MATH_Matrix& matrix, float extent, std::uint32_t extraIdentity)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x100 | extraIdentity);
    object->matrices[0] = matrix;
    object->secondFlags |= 0x40000 | 0x1;
    object->volume->min = {-extent, -extent, -extent};
    object->volume->max = {extent, extent, extent};
    FillCollisionSet(object, elements);
    WOR_Table_Push(&world->allObjects, object);
    WOR_Table_Push(&world->active, object);
    return object;
}

// Vertices are not shared between faces: face f uses 3f, 3f+1 and 3f+2, so face 1 uses 3, 4 and 5.
// Indices have 16 bits, which limits the vertex count to 65536. With 7 vertices there would be 2
// faces and the last vertex would go unused.
OBJ_GameObject* CollisionWorld::AddVisual(const std::vector<MATH_Vector>& vertices, const MATH_Matrix& matrix)
{
    OBJ_GameObject* object = Add({}, matrix, 5.0f, 0x1000 | 0x4000);
    DISP_Geometry* geometry = DISP_Geometry_Create(static_cast<std::uint32_t>(vertices.size()), 0, 1, 0);
    std::copy(vertices.begin(), vertices.end(), geometry->positions);
    geometry->elements[0].faceCount = static_cast<std::uint32_t>(vertices.size() / 3);
    DISP_Geometry_AllocFaces(&geometry->elements[0]);
    for (std::uint32_t f = 0; f < geometry->elements[0].faceCount; ++f)
    {
        for (std::uint16_t k = 0; k < 3; ++k)
        {
            geometry->elements[0].faces[f].vertices[k] = static_cast<std::uint16_t>(3 * f + k);
        }
    }
    // The visual set on the next line is the one holder of the geometry.
    geometry->header.referenceCount = 1;
    object->base->visual->graphicObject = &geometry->header;
    MEM_List_Insert(&world->displayOrder, object);
    return object;
}

COL_Element* MakeBoxElement(const MATH_Vector& min, const MATH_Vector& max, std::uint32_t materialId)
{
    auto* box = Zeroed<COL_AxisBox>();
    *box = {min, max};
    return Primitive(COL_KIND_BOX, box, materialId);
}

COL_Element* MakeSphereElement(const MATH_Vector& centre, float radius, std::uint32_t materialId)
{
    auto* sphere = Zeroed<COL_Sphere>();
    *sphere = {centre, radius};
    return Primitive(COL_KIND_SPHERE, sphere, materialId);
}

COL_Element* MakeCylinderElement(const MATH_Vector& centre, float radius, float halfHeight)
{
    auto* cylinder = Zeroed<COL_Cylinder>();
    *cylinder = {centre, radius, halfHeight};
    return Primitive(COL_KIND_CYLINDER, cylinder, 0);
}

// ids[i] and records[i] belong together by index. Id 3 gets flags 0x300, so a test can tell from
// the flags which record was found. The pointer and COL_EF_HAS_TABLE are set together.
void AttachTable(COL_Element* element, const std::vector<std::uint32_t>& ids)
{
    auto* table = Zeroed<COL_MaterialTable>();
    table->count = static_cast<std::uint32_t>(ids.size());
    table->ids = Zeroed<std::uint32_t>(ids.size());
    table->records = Zeroed<COL_SurfaceMaterial>(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        table->ids[i] = ids[i];
        table->records[i].flags = ids[i] << 8;
    }
    element->table = table;
    element->flags |= COL_EF_HAS_TABLE;
}

// Rows are the object's axes and the translation sits in row 3. A quarter turn gives row0 = (0, 1,
// 0) and row1 = (-1, 0, 0). The matrix flags are worked out last, from the finished values.
MATH_Matrix Placement(const MATH_Vector& translation, float angleZ, float scale)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    const float c = std::cos(angleZ);
    const float s = std::sin(angleZ);
    const MATH_Vector row0{c, s, 0}, row1{-s, c, 0}, row2{0, 0, 1};
    const MATH_Vector scaleVector{scale, scale, scale};
    MATH_MatrixSet(&m, &row0, &row1, &row2, &translation, &scaleVector, 0);
    MATH_MatrixUpdateFlags(&m);
    return m;
}

// Writes a whole element, then starts the cursor at its line_count field, so the items go through
// the real COL_LoadLineEvents while the rest of the element is made by hand.
COL_Element* MakeLineItemElement(const std::vector<tvm_tools::LineEventDesc>& items)
{
    tvm_tools::ElementDesc desc;
    desc.kind = COL_KIND_NONE;
    desc.lineEvents = items;
    const tvm_tools::ColItem written = tvm_tools::WriteElement(desc, {});
    const std::uint32_t at = written.Offset("line_count");
    LOA_Cursor cursor =
        LOA_MakeCursor(written.bytes.data() + at, static_cast<std::uint32_t>(written.bytes.size() - at));
    auto* element = Zeroed<COL_Element>();
    element->kind = COL_KIND_NONE;
    COL_LoadLineEvents(&element->lineEvents, &cursor);
    return element;
}

// The vector order matters: start, end, then the reference vector.
tvm_tools::LineEventDesc LineItem(const MATH_Vector& a, const MATH_Vector& b, std::uint32_t type,
                                  const MATH_Vector& reference, std::uint32_t kind, std::uint32_t value)
{
    tvm_tools::LineEventDesc item;
    item.type = type;
    item.shape.kind = kind;
    item.shape.vectors = {tvm_tools::Vec3{a.x, a.y, a.z}, tvm_tools::Vec3{b.x, b.y, b.z},
                          tvm_tools::Vec3{reference.x, reference.y, reference.z}};
    item.shape.value = value;
    return item;
}
