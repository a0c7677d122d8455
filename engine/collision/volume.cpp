/*
 * Builds, converts and reads the bounding volume of an object, which is a box, a sphere or a
 * cylinder sharing the same fields. COL_ComputeBoundingVolume is the dispatcher: it converts a
 * filled volume of another kind, or else picks a source such as a light, animation channels,
 * display geometry or a collision mesh. The builders start from a first point and grow over the
 * rest. Objects flagged OBJ_ID_LARGE_VOLUME also carry a second box in the object's own axes, from
 * which the ordinary volume can be derived. The kind is stored inside the volume itself, so
 * writing max.z can change how the other fields are read.
 */
#include "engine/collision/volume.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/display/geometry.h"
#include "engine/display/light.h"
#include "engine/display/visual.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// As floats both words are NaN patterns, so the max.z of a box with ordinary coordinates can't be
// mistaken for one of them.
constexpr std::uint32_t kSphereWord = 0xFFFFFFFF;
constexpr std::uint32_t kCylinderWord = 0xFFFFFFFE;
constexpr std::uint32_t kSecondFrozen = 0x2000000;
constexpr std::uint32_t kUnitVolume = 0x80;

MATH_Vector Scaled(const MATH_Vector& p, const MATH_Vector* scale)
{
    return scale ? MATH_Vector{p.x * scale->x, p.y * scale->y, p.z * scale->z} : p;
}

// A sphere or cylinder keeps its centre in min and its radius in max.x, a cylinder its half height
// in max.y. That leaves max.z free for the kind.
void SetKindWord(OBJ_BoundingVolume* v, std::uint32_t word)
{
    v->max.z = std::bit_cast<float>(word);
}

void Grow(MATH_Vector box[2], const MATH_Vector& p)
{
    box[0] = {std::fmin(box[0].x, p.x), std::fmin(box[0].y, p.y), std::fmin(box[0].z, p.z)};
    box[1] = {std::fmax(box[1].x, p.x), std::fmax(box[1].y, p.y), std::fmax(box[1].z, p.z)};
}

// Flat axes get some thickness below.
void Widen(MATH_Vector box[2])
{
    // Only an axis whose two ends are exactly equal is changed, and only its lower end moves: 5 to
    // 5 becomes 4.99 to 5.
    for (int axis = 0; axis < 3; ++axis)
    {
        if (COL_Component(box[0], axis) == COL_Component(box[1], axis))
        {
            COL_SetComponent(box[0], axis, COL_Component(box[0], axis) - 0.01f);
        }
    }
}

// Writes the loaded pair as well, because COL_ConvertVolume measures a box by loadedMin and
// loadedMax. Writing max.z also ends any earlier sphere or cylinder kind.
void SetBox(OBJ_BoundingVolume* v, const MATH_Vector& min, const MATH_Vector& max)
{
    v->min = v->loadedMin = min;
    v->max = v->loadedMax = max;
}

// Any nonzero onlyIfEmpty keeps a filled volume; zero computes it anew each time.
bool Recompute(const OBJ_GameObject* object, int onlyIfEmpty)
{
    return onlyIfEmpty == 0 || COL_IsVolumeEmpty(object);
}

// Null stands for no scale, which Scaled passes through unchanged. Otherwise the result points
// into the caller's storage, which must live as long as the pointer is used.
const MATH_Vector* ObjectScale(const OBJ_GameObject* object, MATH_Vector& storage)
{
    if (!(object->matrices[0].flags & MATH_MF_SCALE))
    {
        return nullptr;
    }
    MATH_MatrixGetScale(&storage, &object->matrices[0]);
    return &storage;
}

// The mesh elements of the object's collision set that have vertices.
template <class Visit> void ForEachMeshVertex(const OBJ_GameObject* object, Visit visit)
{
    // Every link down to the elements may be null; the visitor is then not called, and callers
    // must cope with having seen no vertex.
    const OBJ_CollisionRecord* record = object->extended ? object->extended->collision : nullptr;
    const COL_CollisionSet* set = record ? record->map : nullptr;
    for (std::uint8_t i = 0; set && set->elements && i < set->count; ++i)
    {
        const COL_Element* element = set->elements[i];
        if (!element || element->kind != COL_KIND_MESH || !element->shape)
        {
            continue;
        }
        const auto* mesh = static_cast<const COL_Mesh*>(element->shape);
        for (std::uint32_t v = 0; v < mesh->vertexCount; ++v)
        {
            visit(mesh->vertices[v]);
        }
    }
}

void VolumeFromCollisionMesh(OBJ_GameObject* object, int kind)
{
    MATH_Vector storage;
    const MATH_Vector* scale = ObjectScale(object, storage);
    OBJ_BoundingVolume* v = object->volume;
    // The large box takes precedence over the kind while growing; a sphere is then derived from
    // the finished box instead of from the vertices.
    const bool extended = object->identityFlags & OBJ_ID_LARGE_VOLUME;
    bool first = true;
    MATH_Vector box[2];
    ForEachMeshVertex(object,
                      [&](const MATH_Vector& p)
                      {
                          if (extended)
                          {
                              first ? COL_ExtBoxFromPoint(v, &p, scale) : COL_GrowExtBox(v, &p, nullptr);
                          }
                          else if (kind == COL_VOLUME_KIND_SPHERE)
                          {
                              first ? COL_SphereFromPoint(v, &p, 0.0f, scale) : COL_GrowSphere(v, &p, scale);
                          }
                          else if (kind == COL_VOLUME_BOX)
                          {
                              first ? COL_BoxFromPoint(box, &object->matrices[0], &p)
                                    : COL_GrowBox(box, &object->matrices[0], &p, true);
                          }
                          first = false;
                      });
    // No vertex: the volume stays as it was.
    if (first)
    {
        return;
    }
    if (extended)
    {
        Widen(v->large);
        if (kind == COL_VOLUME_KIND_SPHERE)
        {
            COL_SphereFromExtBox(object);
        }
        return;
    }
    if (kind == COL_VOLUME_BOX)
    {
        Widen(box);
        SetBox(v, box[0], box[1]);
    }
}

// The object's own light stands for it: a point light by the sphere of its reach, other shapes by a point.
void VolumeFromLight(OBJ_GameObject* object, const DISP_Light* light)
{
    const std::uint32_t kind = light->flags & DISP_LIGHT_KIND_MASK;
    // Light kinds above this one leave the volume untouched. A radius of 0 still counts as empty
    // for COL_IsVolumeEmpty, so such a volume is written again on a call with onlyIfEmpty set.
    if (kind <= DISP_LIGHT_FOG_VOLUME)
    {
        COL_SphereFromPoint(object->volume, &MATH_ZeroVector, kind == DISP_LIGHT_POINT ? light->farRadius : 0.0f,
                            nullptr);
    }
}

void UnitVolume(OBJ_GameObject* object, int kind)
{
    OBJ_BoundingVolume* v = object->volume;
    if (object->identityFlags & OBJ_ID_LARGE_VOLUME)
    {
        v->large[0] = {-1, -1, -1};
        v->large[1] = {1, 1, 1};
    }
    else if (kind == COL_VOLUME_KIND_SPHERE || kind == COL_VOLUME_KIND_CYLINDER)
    {
        COL_SphereFromPoint(v, &MATH_ZeroVector, 1.0f, nullptr);
    }
    else
    {
        SetBox(v, {-1, -1, -1}, {1, 1, 1});
    }
}

void HalfUnitVolume(OBJ_GameObject* object, int kind)
{
    OBJ_BoundingVolume* v = object->volume;
    if (kind == COL_VOLUME_KIND_SPHERE)
    {
        COL_SphereFromPoint(v, &MATH_ZeroVector, 0.5f, nullptr);
    }
    else
    {
        SetBox(v, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    }
    if (object->identityFlags & OBJ_ID_LARGE_VOLUME)
    {
        v->large[0] = {-0.5f, -0.5f, -0.5f};
        v->large[1] = {0.5f, 0.5f, 0.5f};
    }
}
} // namespace

int COL_GetVolumeKind(const OBJ_BoundingVolume* volume)
{
    // The bits are compared, not the floats, since a NaN never compares equal to anything, itself
    // included.
    const std::uint32_t word = std::bit_cast<std::uint32_t>(volume->max.z);
    return word == kSphereWord     ? COL_VOLUME_KIND_SPHERE
           : word == kCylinderWord ? COL_VOLUME_KIND_CYLINDER
                                   : COL_VOLUME_BOX;
}

// A missing volume counts as empty, so a true result doesn't mean there is one to write to. For a
// sphere or cylinder only the radius counts, as max.z holds the kind word and is never zero there.
bool COL_IsVolumeEmpty(const OBJ_GameObject* object)
{
    const OBJ_BoundingVolume* v = object->volume;
    if (!v)
    {
        return true;
    }
    if (COL_GetVolumeKind(v) != COL_VOLUME_BOX)
    {
        return v->max.x == 0.0f;
    }
    return v->max.x == 0.0f && v->max.y == 0.0f && v->max.z == 0.0f;
}

// Works from the stored numbers alone, without going back to any vertices, so the new shape may be
// looser than a computed one. A box of half sizes 1, 2, 2 becomes a sphere of radius 3, and
// converting that back gives a box of half size 3 on each axis.
void COL_ConvertVolume(OBJ_BoundingVolume* v, int kind)
{
    const int current = COL_GetVolumeKind(v);
    if (kind == COL_VOLUME_KEEP || kind == current)
    {
        return;
    }
    if (current == COL_VOLUME_BOX)
    {
        const MATH_Vector centre = COL_Mul(COL_Add(v->loadedMin, v->loadedMax), 0.5f);
        v->max.x = COL_Length(COL_Sub(v->loadedMax, centre));
        v->min = centre;
        SetKindWord(v, kind == COL_VOLUME_KIND_SPHERE ? kSphereWord : kCylinderWord);
        return;
    }
    // Copied out first, because SetBox overwrites the fields that hold them.
    const MATH_Vector centre = v->min;
    const float radius = v->max.x;
    if (kind == COL_VOLUME_BOX)
    {
        // A cylinder stands along z with max.y as half its height; a sphere reaches its radius on
        // that axis too.
        const float half = current == COL_VOLUME_KIND_CYLINDER ? v->max.y : radius;
        SetBox(v, {centre.x - radius, centre.y - radius, centre.z - half},
               {centre.x + radius, centre.y + radius, centre.z + half});
        return;
    }
    if (kind == COL_VOLUME_KIND_SPHERE)
    {
        // The sphere must reach the rim of the cylinder's ends: radius 3 and half height 4 give 5.
        v->max.x = MATH_FastSqrt(radius * radius + v->max.y * v->max.y);
        SetKindWord(v, kSphereWord);
        return;
    }
    v->max.y = radius;
    SetKindWord(v, kCylinderWord);
}

// Starts a box of no size at one point. Both corners must be set this way before COL_GrowBox,
// which only compares against what is already there.
void COL_BoxFromPoint(MATH_Vector box[2], const MATH_Matrix* matrix, const MATH_Vector* point)
{
    MATH_Vector p;
    MATH_TransformVector(&p, matrix, point);
    box[0] = box[1] = p;
}

// With noScale the point is only rotated; otherwise the matrix's scale applies as well.
void COL_GrowBox(MATH_Vector box[2], const MATH_Matrix* matrix, const MATH_Vector* point, bool noScale)
{
    MATH_Vector p;
    (noScale ? MATH_RotateVector : MATH_TransformVector)(&p, matrix, point);
    Grow(box, p);
}

// The scale applies to the point only; the radius is stored as given. Any earlier kind is
// replaced, so this also serves to start a sphere for COL_GrowSphere.
void COL_SphereFromPoint(OBJ_BoundingVolume* volume, const MATH_Vector* point, float radius, const MATH_Vector* scale)
{
    volume->min = Scaled(*point, scale);
    volume->max.x = radius;
    volume->max.y = 0.0f;
    SetKindWord(volume, kSphereWord);
}

void COL_GrowSphere(OBJ_BoundingVolume* volume, const MATH_Vector* point, const MATH_Vector* scale)
{
    const MATH_Vector p = Scaled(*point, scale);
    const MATH_Vector towards = COL_Sub(p, volume->min);
    const float d = COL_Length(towards);
    const float r = volume->max.x;
    if (d <= r)
    {
        return;
    }
    // The far side of the old sphere stays fixed while the near side moves out to the point. With
    // centre 0, radius 1 and a point at 3, the centre moves by a third of the way to 1 and the
    // radius becomes 2, covering -1 to 3. The division is sound because d is above r here, hence
    // above zero.
    volume->min = COL_Add(volume->min, COL_Mul(towards, (d - r) / 2.0f / d));
    volume->max.x = (r + d) / 2.0f;
}

void COL_ExtBoxFromPoint(OBJ_BoundingVolume* volume, const MATH_Vector* point, const MATH_Vector* scale)
{
    volume->large[0] = volume->large[1] = Scaled(*point, scale);
}

void COL_GrowExtBox(OBJ_BoundingVolume* volume, const MATH_Vector* point, const MATH_Vector* scale)
{
    Grow(volume->large, Scaled(*point, scale));
}

// Derives min and max from the large box, which itself stays as it is. COL_VolumeFromGeometry has
// already put the scale into the large box, so the corners are only rotated; scaling here would
// count it twice.
void COL_ExtBoxWorldBounds(OBJ_GameObject* object)
{
    OBJ_BoundingVolume* v = object->volume;
    // Starts inside out, so that the first corner sets both ends.
    MATH_Vector box[2] = {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    for (int i = 0; i < 8; ++i)
    {
        // The three low bits of i choose the end on x, y and z: 5 is binary 101, giving the upper
        // x, lower y and upper z.
        const MATH_Vector corner{(i & 1 ? v->large[1] : v->large[0]).x, (i & 2 ? v->large[1] : v->large[0]).y,
                                 (i & 4 ? v->large[1] : v->large[0]).z};
        MATH_Vector turned;
        MATH_RotateVector(&turned, &object->matrices[0], &corner);
        Grow(box, turned);
    }
    SetBox(v, box[0], box[1]);
}

void COL_SphereFromExtBox(OBJ_GameObject* object)
{
    OBJ_BoundingVolume* v = object->volume;
    const MATH_Vector centre = COL_Mul(COL_Add(v->large[0], v->large[1]), 0.5f);
    // Half the diagonal reaches every corner: a box of 2 by 4 by 4 has a diagonal of 6, so a
    // radius of 3.
    COL_SphereFromPoint(v, &centre, COL_Length(COL_Sub(v->large[1], v->large[0])) / 2.0f, nullptr);
}

void COL_UnionChildBox(OBJ_GameObject* object, const OBJ_GameObject* child)
{
    OBJ_BoundingVolume* v = object->volume;
    const OBJ_BoundingVolume* c = child->volume;
    if (!c || COL_GetVolumeKind(v) != COL_VOLUME_BOX || COL_GetVolumeKind(c) != COL_VOLUME_BOX)
    {
        return;
    }
    // Each box is relative to its own object's position, so the difference of the positions
    // carries the child's box over. With the child at x = 5, the object at 2 and a child box from
    // -1 to 1, the box grows to take in 2 to 4.
    const MATH_Vector offset = COL_Sub(COL_Translation(child->matrices[0]), COL_Translation(object->matrices[0]));
    MATH_Vector box[2] = {v->min, v->max};
    Grow(box, COL_Add(c->min, offset));
    Grow(box, COL_Add(c->max, offset));
    v->min = box[0];
    v->max = box[1];
}

void COL_VolumeFromChildren(OBJ_GameObject* object)
{
    // The zero box makes the volume a box, without which COL_UnionChildBox would do nothing. It
    // also means that the result always contains the object's own position, and that an object
    // with no usable child ends up with an empty volume.
    SetBox(object->volume, MATH_ZeroVector, MATH_ZeroVector);
    const ANI_AnimData* animation = ANI_Get(object);
    const ANI_ChannelList* channels = animation ? animation->channelList : nullptr;
    const std::uint32_t count = ANI_GetChannelCount(channels);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* child = ANI_GetChannel(channels, i);
        if (!child || !child->volume)
        {
            continue;
        }
        if (child->identityFlags & OBJ_ID_LARGE_VOLUME)
        {
            COL_ExtBoxWorldBounds(child);
        }
        OBJ_ComputeGlobalMatrix(child);
        COL_UnionChildBox(object, child);
    }
    // COL_UnionChildBox grows only min and max, so the loaded pair has to be brought level once
    // all children are in.
    object->volume->loadedMin = object->volume->min;
    object->volume->loadedMax = object->volume->max;
}

void COL_VolumeFromGeometry(OBJ_GameObject* object, int kind)
{
    // Without vertices to measure, the volume keeps its old contents.
    const DISP_Geometry* geometry = DISP_GeometryOf(OBJ_GetGraphicObject(object));
    if (!geometry || geometry->vertexCount == 0 || !geometry->positions)
    {
        return;
    }
    MATH_Vector storage;
    const MATH_Vector* scale = ObjectScale(object, storage);
    OBJ_BoundingVolume* v = object->volume;
    const MATH_Vector* positions = geometry->positions;
    const std::uint32_t count = geometry->vertexCount;
    const bool extended = object->identityFlags & OBJ_ID_LARGE_VOLUME;
    const bool withMesh = object->identityFlags & OBJ_ID_COLLISION_MAP;
    if (extended)
    {
        COL_ExtBoxFromPoint(v, &positions[0], scale);
        for (std::uint32_t i = 1; i < count; ++i)
        {
            COL_GrowExtBox(v, &positions[i], scale);
        }
        if (withMesh)
        {
            // Mesh vertices join without the object's scale, unlike the display positions above;
            // the plain box below treats them the same way.
            ForEachMeshVertex(object, [&](const MATH_Vector& p) { COL_GrowExtBox(v, &p, nullptr); });
        }
        Widen(v->large);
    }
    if (kind == COL_VOLUME_KIND_SPHERE)
    {
        if (extended)
        {
            COL_SphereFromExtBox(object);
            return;
        }
        // The sphere starts with radius 0 and grows one vertex at a time, so its size depends on
        // the vertex order and it need not be the smallest one possible.
        COL_SphereFromPoint(v, &positions[0], 0.0f, scale);
        for (std::uint32_t i = 1; i < count; ++i)
        {
            COL_GrowSphere(v, &positions[i], scale);
        }
        return;
    }
    if (extended)
    {
        COL_ExtBoxWorldBounds(object);
        return;
    }
    const MATH_Matrix* matrix = &object->matrices[0];
    MATH_Vector box[2];
    COL_BoxFromPoint(box, matrix, &positions[0]);
    for (std::uint32_t i = 1; i < count; ++i)
    {
        COL_GrowBox(box, matrix, &positions[i], false);
    }
    if (withMesh)
    {
        ForEachMeshVertex(object, [&](const MATH_Vector& p) { COL_GrowBox(box, matrix, &p, true); });
    }
    Widen(box);
    SetBox(v, box[0], box[1]);
}

// Returns 0 when there is no volume or when the frozen flag stops the work, otherwise 1, even if
// no source was found and nothing was written. The sources are tried in a fixed order: light,
// animation, then visual or collision mesh.
int COL_ComputeBoundingVolume(OBJ_GameObject* object, int onlyIfEmpty, int kind)
{
    if (!object || !object->volume)
    {
        return 0;
    }
    const int current = COL_GetVolumeKind(object->volume);
    if (kind == COL_VOLUME_KEEP)
    {
        kind = current;
    }
    else if (!COL_IsVolumeEmpty(object) && current != kind)
    {
        // A filled volume of another kind is only converted, even when onlyIfEmpty is 0. This
        // comes before the frozen test, so a frozen volume can still change its kind.
        COL_ConvertVolume(object->volume, kind);
        return 1;
    }
    // Compared with exactly 1: a frozen object may still have an empty volume filled, but never a
    // filled one computed anew.
    if (onlyIfEmpty != 1 && (object->secondFlags & kSecondFrozen))
    {
        return 0;
    }
    if (const DISP_Light* light = DISP_ObjectLight(object))
    {
        if (Recompute(object, onlyIfEmpty))
        {
            VolumeFromLight(object, light);
        }
        return 1;
    }
    if (object->identityFlags & OBJ_ID_ANIMATED)
    {
        if (Recompute(object, onlyIfEmpty))
        {
            COL_VolumeFromChildren(object);
        }
        return 1;
    }
    const OBJ_Visual* visual = (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
    // A visual with no graphic object yet has no geometry to measure, so the collision mesh, if
    // there is one, stands in. Returning here also skips the unit volume below.
    if (visual && !visual->graphicObject)
    {
        if ((object->identityFlags & OBJ_ID_COLLISION_MAP) && Recompute(object, onlyIfEmpty))
        {
            VolumeFromCollisionMesh(object, kind);
        }
        return 1;
    }
    if (visual)
    {
        const std::uint32_t type = DISP_GraphicObjectTypeIndex(visual->graphicObject);
        if (type == DISP_TYPE_MARKER && Recompute(object, onlyIfEmpty))
        {
            HalfUnitVolume(object, kind);
        }
        else if ((type == DISP_TYPE_GEOMETRY || type == DISP_TYPE_LEVEL_OF_DETAIL) && Recompute(object, onlyIfEmpty))
        {
            // A selector gives the volume of its first child; an empty first slot gives nothing.
            COL_VolumeFromGeometry(object, kind);
        }
    }
    else if ((object->identityFlags & OBJ_ID_COLLISION_MAP) && Recompute(object, onlyIfEmpty))
    {
        VolumeFromCollisionMesh(object, kind);
    }
    // Comes last on purpose of order: with onlyIfEmpty 0 it replaces what was computed above,
    // otherwise it fills in only when the volume is still empty.
    if ((object->identityFlags & kUnitVolume) && Recompute(object, onlyIfEmpty))
    {
        UnitVolume(object, kind);
    }
    return 1;
}

// A sphere's or cylinder's centre is in the object's own axes and needs the rotation, but not the
// scale, which was applied when it was built. A box is already turned, so only the position is
// added: -1 to 3 on x with the object at 10 gives 11. The volume must not be null.
void COL_GetBoundingCentre(const OBJ_GameObject* object, MATH_Vector* out)
{
    const OBJ_BoundingVolume* v = object->volume;
    const MATH_Matrix& m = object->matrices[0];
    if (COL_GetVolumeKind(v) != COL_VOLUME_BOX)
    {
        MATH_TransformPointNoScale(out, &m, &v->min);
        return;
    }
    *out = {(v->min.x + v->max.x) / 2.0f + m.m[3][0], (v->min.y + v->max.y) / 2.0f + m.m[3][1],
            (v->min.z + v->max.z) / 2.0f + m.m[3][2]};
}

void COL_CopyBoundingVolume(const OBJ_GameObject* source, OBJ_GameObject* copy)
{
    // The size follows the source's flag alone, so both volumes must exist and the copy's must
    // have room for a large one whenever the source is flagged so.
    std::memcpy(copy->volume, source->volume,
                source->identityFlags & OBJ_ID_LARGE_VOLUME ? OBJ_LARGE_VOLUME_SIZE : OBJ_SMALL_VOLUME_SIZE);
}
