#include "engine/collision/colelement.h"

#include "engine/collision/intersect.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
// Which edge word the shared pair of vertices fills: -1 unless exactly two are shared.
int SharedEdge(const COL_Face& f, const COL_Face& g)
{
    bool shared[3];
    int count = 0;
    for (int i = 0; i < 3; ++i)
    {
        shared[i] = f.v[i] == g.v[0] || f.v[i] == g.v[1] || f.v[i] == g.v[2];
        count += shared[i];
    }
    if (count != 2)
    {
        return -1;
    }
    if (!shared[0])
    {
        return 2; // V1-V2
    }
    return shared[1] ? 0 : 1; // V0-V1, else V2-V0
}
} // namespace

void COL_MakeSphereElement(COL_Element* element, const COL_Element* templateElement, const MATH_Vector* centre)
{
    auto* primitive = static_cast<COL_Primitive*>(element->shape);
    auto* sphere = static_cast<COL_Sphere*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_Sphere)));
    const COL_Sphere* model = nullptr;
    if (templateElement && templateElement->kind == COL_KIND_SPHERE && templateElement->shape)
    {
        model = static_cast<const COL_Sphere*>(static_cast<const COL_Primitive*>(templateElement->shape)->shape);
    }
    if (model)
    {
        sphere->radius = model->radius;
        sphere->centre = centre ? *centre : model->centre;
        element->flags = templateElement->flags;
    }
    else
    {
        sphere->radius = 1.0f;
        sphere->centre = centre ? *centre : MATH_ZeroVector;
    }
    MEM_Free(primitive->shape);
    primitive->shape = sphere;
    element->kind = COL_KIND_SPHERE;
}

int COL_AddElement(OBJ_GameObject* object, int kind, const void* source, const MATH_Vector* centre)
{
    OBJ_CreateCollisionMap(object);
    COL_CollisionSet* set = object->extended->collision->map;
    if (set->count >= COL_MAX_ELEMENTS)
    {
        return 0;
    }
    set->elements = static_cast<COL_Element**>(
        MEM_GetDefaultAllocator()->ReallocOrThrow(set->elements, sizeof(COL_Element*) * (set->count + 1u)));
    auto* element = static_cast<COL_Element*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_Element)));
    std::memset(element, 0, sizeof *element);
    set->elements[set->count] = element;
    if (kind == COL_KIND_SPHERE)
    {
        auto* primitive = static_cast<COL_Primitive*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_Primitive)));
        std::memset(primitive, 0, sizeof *primitive);
        element->shape = primitive;
        COL_MakeSphereElement(element, static_cast<const COL_Element*>(source), centre);
    }
    // A mesh comes from the display geometry, which the display layer does not offer yet: the element
    // stays without a shape, as it does for a geometry without vertices.
    ++set->count;
    ++element->useCount;
    return 1;
}

void COL_BuildFaceAdjacency(COL_Element* element)
{
    if (!element || element->kind != COL_KIND_MESH || !element->shape)
    {
        return;
    }
    auto* mesh = static_cast<COL_Mesh*>(element->shape);
    for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
    {
        COL_FaceGroup& group = mesh->groups[g];
        for (std::uint16_t f = 0; f < group.count; ++f)
        {
            COL_Face& face = group.faces[f];
            face.adjacency[0] = face.adjacency[1] = face.adjacency[2] = COL_NO_NEIGHBOUR;
            std::uint32_t global = 0;
            bool found[3] = {false, false, false};
            for (std::uint32_t h = 0; h < mesh->groupCount && !(found[0] && found[1] && found[2]); ++h)
            {
                const COL_FaceGroup& other = mesh->groups[h];
                for (std::uint16_t k = 0; k < other.count && !(found[0] && found[1] && found[2]); ++k, ++global)
                {
                    if (h == g && k == f)
                    {
                        continue;
                    }
                    const int edge = SharedEdge(face, other.faces[k]);
                    // A face past the 16-bit range cannot be named in an adjacency word.
                    if (edge >= 0 && global < COL_NO_NEIGHBOUR)
                    {
                        face.adjacency[edge] = static_cast<std::uint16_t>(global);
                        found[edge] = true;
                    }
                }
            }
        }
    }
}
