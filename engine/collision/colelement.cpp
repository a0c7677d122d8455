/*
 * Builds collision elements in memory and appends them to an object's set. COL_AddElement makes
 * room in the set, creates a zeroed element and hands it to the sphere or the mesh builder. A mesh
 * is copied out of a display geometry, scaled and given face normals, and only then are its faces
 * linked to their neighbours, because that step compares the finished vertex indices. Faces are
 * numbered through all groups in order, and normals and adjacency words both use that numbering.
 */
#include "engine/collision/colelement.h"

#include "engine/base/d3dxmath.h"
#include "engine/base/matrix.h"
#include "engine/collision/colvec.h"
#include "engine/collision/intersect.h"
#include "engine/display/geometry.h"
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
    // With two corners shared, the one left out names the edge. For f = (4, 7, 9) and g = (9, 4,
    // 2) the corner 7 is left out, so the edge is V2-V0 and the result 1.
    if (!shared[0])
    {
        return 2; // V1-V2
    }
    return shared[1] ? 0 : 1; // V0-V1, else V2-V0
}
// The zero fill is relied on: mesh fields that are not set here stay null, and the normal of a
// face without area stays zero. An empty array still gets a block of one byte.
template <typename T> T* ZeroedArray(std::uint64_t count)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(count ? sizeof(T) * count : 1);
    std::memset(block, 0, count ? sizeof(T) * count : 1);
    return static_cast<T*>(block);
}

// A geometry the mesh can name: 16-bit face counts and vertex indices inside the vertex array (a geometry
// built in code is not clamped as a loaded one is).
bool MeshFits(const DISP_Geometry& geometry)
{
    if (geometry.vertexCount == 0 || !geometry.positions || geometry.elementCount == 0 || !geometry.elements)
    {
        return false;
    }
    for (std::uint32_t e = 0; e < geometry.elementCount; ++e)
    {
        const DISP_Element& element = geometry.elements[e];
        // A count of 0xFFFF itself still passes, being the largest a 16-bit group count can hold.
        if (element.faceCount > COL_NO_NEIGHBOUR || (element.faceCount && !element.faces))
        {
            return false;
        }
        for (std::uint32_t f = 0; f < element.faceCount; ++f)
        {
            for (std::uint16_t v : element.faces[f].vertices)
            {
                if (v >= geometry.vertexCount)
                {
                    return false;
                }
            }
        }
    }
    return true;
}
} // namespace

// The element's shape pointer is overwritten without being freed, so the element must not have a
// shape yet. The geometry is checked before anything is changed: a refused one leaves the element
// as it was.
void COL_MakeMeshFromGeometry(COL_Element* element, const DISP_Geometry* geometry, const OBJ_GameObject* object)
{
    if (!geometry)
    {
        const DISP_GraphicObject* graphic = object ? OBJ_GetGraphicObject(object) : nullptr;
        // The type is compared before the cast below, because a graphic object may be of another
        // type than a geometry.
        if (!graphic || graphic->type != &DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY])
        {
            return;
        }
        geometry = reinterpret_cast<const DISP_Geometry*>(graphic);
    }
    if (!MeshFits(*geometry))
    {
        return;
    }
    element->kind = COL_KIND_MESH;
    auto* mesh = ZeroedArray<COL_Mesh>(1);
    element->shape = mesh;
    mesh->vertexCount = geometry->vertexCount;
    mesh->vertices = ZeroedArray<MATH_Vector>(mesh->vertexCount);
    MATH_Vector scale{1, 1, 1};
    if (object && (object->matrices[0].flags & MATH_MF_SCALE))
    {
        MATH_MatrixGetScale(&scale, &object->matrices[0]);
    }
    for (std::uint32_t i = 0; i < mesh->vertexCount; ++i)
    {
        const MATH_Vector& p = geometry->positions[i];
        mesh->vertices[i] = {p.x * scale.x, p.y * scale.y, p.z * scale.z};
    }
    mesh->groupCount = geometry->elementCount;
    mesh->groups = ZeroedArray<COL_FaceGroup>(mesh->groupCount);
    std::uint64_t faceTotal = 0;
    for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
    {
        const DISP_Element& source = geometry->elements[g];
        COL_FaceGroup& group = mesh->groups[g];
        group.count = static_cast<std::uint16_t>(source.faceCount);
        group.materialId = source.materialNumber;
        group.faces = source.faceCount ? ZeroedArray<COL_Face>(source.faceCount) : nullptr;
        for (std::uint32_t f = 0; f < source.faceCount; ++f)
        {
            // Only the vertex indices are filled in. The adjacency words are still 0, which would
            // name face 0, until COL_BuildFaceAdjacency has run.
            std::memcpy(group.faces[f].v, source.faces[f].vertices, sizeof group.faces[f].v);
        }
        faceTotal += source.faceCount;
    }
    mesh->normalCount = static_cast<std::uint32_t>(faceTotal);
    mesh->normals = ZeroedArray<MATH_Vector>(faceTotal);
    // n runs on across the groups: with groups of 10 and 4 faces, face 2 of group 1 has normal 12,
    // the index that COL_NormalBase plus the face gives.
    std::uint32_t n = 0;
    for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
    {
        const COL_FaceGroup& group = mesh->groups[g];
        for (std::uint16_t f = 0; f < group.count; ++f, ++n)
        {
            const MATH_Vector* v = mesh->vertices;
            const std::uint16_t* corner = group.faces[f].v;
            // Taken from the scaled vertices, so the normals also fit a mesh scaled unevenly.
            const MATH_Vector cross =
                COL_Cross(COL_Sub(v[corner[1]], v[corner[0]]), COL_Sub(v[corner[2]], v[corner[0]]));
            if (cross.x != 0.0f || cross.y != 0.0f || cross.z != 0.0f)
            {
                D3DXVec3Normalize(&mesh->normals[n], &cross);
            }
        }
    }
}

// The element must already have a COL_Primitive as its shape; only the sphere inside it is
// replaced. A template of another kind, or without a shape, counts as no template, and the
// element's flags then stay as they are.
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
    // Freed only after the model has been read, so an element can serve as its own template.
    MEM_Free(primitive->shape);
    primitive->shape = sphere;
    element->kind = COL_KIND_SPHERE;
}

// For a mesh, source is a display geometry, or null to use the object's own; for a sphere it is a
// template element or null. A kind other than these two still adds an element, left all zero.
int COL_AddElement(OBJ_GameObject* object, int kind, const void* source, const MATH_Vector* centre)
{
    // Must come first, since the next line reads the set through the object's extended data.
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
    else if (kind == COL_KIND_MESH)
    {
        COL_MakeMeshFromGeometry(element, static_cast<const DISP_Geometry*>(source), object);
        COL_BuildFaceAdjacency(element);
    }
    // The new element counts as part of the set only once it is built. Its use count of 1 stands
    // for this set, and COL_ReleaseElement gives it back.
    ++set->count;
    ++element->useCount;
    return 1;
}

// Compares each face with all the others until its three edges are filled, so the cost grows with
// the square of the face count.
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
                    // Skipping the face itself still advances global, so the numbering of the
                    // faces after it stays right.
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
