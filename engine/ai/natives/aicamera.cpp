/*
 * Supplies scripts with camera helpers: a sphere swept against nearby meshes, collision rays,
 * poses and values read from event tracks, input-device factors and debug text. For the sweep,
 * AI_Cam_ParseCollisionObjects must first fill CAM_Table from an object's neighbours;
 * AI_Cam_SweepSphere then steps along the move and asks TableTouches at each position, which
 * narrows from object volume to cell to face. The rays don't use that table and go through CastRay
 * to the current world. The natives take their arguments off the stack last one first, and
 * AI_CameraRows ties them to their numbers.
 */
#include "engine/ai/natives/aicamera.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitext.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/collision/colset.h"
#include "engine/collision/intersect.h"
#include "engine/collision/raycast.h"
#include "engine/collision/reports.h"
#include "engine/collision/volume.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/shellhooks.h"
#include "engine/world/transformkeys.h"
#include "engine/world/world.h"
#include "platform/addr32.h"
#include "platform/dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Holds plain pointers to objects and elements, so a sweep relies on those of the last parse still
// existing. Until the first parse it is empty and a sweep meets nothing.
CAM_CollisionTable CAM_Table;

namespace
{
constexpr std::uint8_t kSkippedElementFlags = 0x10 | 0x02;
// A step of 1.5 radius is shorter than the sphere's diameter, so neighbouring positions overlap:
// radius 2 steps by 3 while the sphere spans 4. A factor above 2 would leave gaps between them.
constexpr float kStepFactor = 1.5f;
// Compared with the squared length, so normals shorter than about 0.316 are refused.
constexpr float kMinNormalSquared = 0.1f;
// A pair-list entry whose low two bits are 01 is treated as no object and must not be
// dereferenced.
constexpr std::uint32_t kFreeLinkMask = 0x3;
constexpr std::uintptr_t kFreeLink = 0x1;
constexpr const char* kNoRoom = "[Warning] Assertion failed: '(uc_TmpNumberOfCobToBeParsed < CAM_COB_MAX) && "
                                "(uc_NumberOfObjToBeParsed < CAM_OBJ_MAX)'\n";
// The natives that hand a value to the viewport, and the vector-literal native passed over on the way.
constexpr std::uint32_t kViewportNatives[] = {12505, 12518, 12524};
constexpr std::uint32_t kVectorLiteral = 6000;
constexpr std::uint32_t kOperatorNode = 2;
constexpr std::uint32_t kNativeNode = 3;
// Both the size of the formatters' buffers and the limit given to snprintf, so longer text is cut
// to 255 characters and a terminator.
constexpr int kTextRoom = 256;

bool Usable(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_COLLISION_MAP) && (object->secondFlags & OBJ_SF_ACTIVE) &&
           !(object->secondFlags & OBJ_SF_REMOVED);
}

bool Taken(const COL_CollisionSet* set, int i)
{
    // The null test comes before the flags are read. The kind must be a mesh because TouchesMesh
    // casts the shape to COL_Mesh without asking again.
    const COL_Element* element = set->elements[i];
    return element && (set->activeMask >> (i % 32) & 1) && !(element->flags & kSkippedElementFlags) &&
           element->kind == COL_KIND_MESH && element->shape;
}

MATH_Vector Translation(const MATH_Matrix& m)
{
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// The bounding pre-test of the sweep: the point relative to the object against its volume grown by r.
bool NearVolume(const OBJ_GameObject* object, const MATH_Vector& point, float r)
{
    const OBJ_BoundingVolume* v = object->volume;
    // Without a volume, or with one of another kind, nothing can be ruled out, so the answer is
    // true and the faces decide.
    if (!v)
    {
        return true;
    }
    // Only the translation is taken off here, which is cheaper than the matrix inversion that
    // TableTouches does for the objects that pass.
    const MATH_Vector t = Translation(object->matrices[0]);
    const MATH_Vector local{point.x - t.x, point.y - t.y, point.z - t.z};
    switch (COL_GetVolumeKind(v))
    {
    case COL_VOLUME_BOX:
        return COL_PointInBox(&local, r, &v->min, &v->max) != 0;
    case COL_VOLUME_KIND_SPHERE:
        // For a sphere the volume's min holds the centre and max.x the radius.
        return COL_SpheresOverlap(&local, r, &v->min, v->max.x) != 0;
    default:
        return true;
    }
}

bool TouchesFace(const COL_Mesh* mesh, std::uint32_t group, std::uint32_t base, std::uint32_t face,
                 const MATH_Vector& local, float r)
{
    // The normals of all groups lie in one array, and base is where this group's begin. Face
    // numbers may come from a cell list and vertex numbers from the mesh data, so both are
    // checked; a face that points outside counts as not touched.
    const COL_FaceGroup& g = mesh->groups[group];
    if (face >= g.count || base + face >= mesh->normalCount)
    {
        return false;
    }
    const COL_Face& f = g.faces[face];
    if (f.v[0] >= mesh->vertexCount || f.v[1] >= mesh->vertexCount || f.v[2] >= mesh->vertexCount)
    {
        return false;
    }
    return AI_Cam_SphereTouchesTriangle(&local, r, &mesh->vertices[f.v[0]], &mesh->vertices[f.v[1]],
                                        &mesh->vertices[f.v[2]], &mesh->normals[base + face]) != 0;
}

// Every face of the mesh, or only those listed under the cells whose boxes hold the point grown by r.
bool TouchesMesh(const COL_Element* element, const MATH_Vector& local, float r)
{
    const auto* mesh = static_cast<const COL_Mesh*>(element->shape);
    // The cells are used only if the element's flag is set and the mesh has a list; otherwise
    // every face is tried.
    const COL_CellList* cells = (element->flags & COL_EF_CELLS) ? mesh->cells : nullptr;
    if (!cells)
    {
        std::uint32_t base = 0;
        for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
        {
            for (std::uint32_t f = 0; f < mesh->groups[g].count; ++f)
            {
                if (TouchesFace(mesh, g, base, f, local, r))
                {
                    return true;
                }
            }
            // Moves on to the next group's normals: after groups of 10 and 6 faces the third
            // starts at normal 16.
            base += mesh->groups[g].count;
        }
        return false;
    }
    for (std::int32_t c = 0; c < cells->count; ++c)
    {
        const COL_Cell& cell = cells->cells[c];
        if (!COL_PointInBox(&local, r, &cell.min, &cell.max))
        {
            continue;
        }
        for (std::int32_t e = 0; e < cell.entryCount; ++e)
        {
            const COL_CellEntry& entry = cell.entries[e];
            if (entry.group >= mesh->groupCount)
            {
                continue;
            }
            // Cell entries may name groups in any order, so the base is looked up here and not
            // summed as in the full walk.
            const std::uint32_t base = COL_NormalBase(mesh, entry.group);
            for (std::uint16_t i = 0; i < entry.count; ++i)
            {
                if (TouchesFace(mesh, entry.group, base, entry.faces[i], local, r))
                {
                    return true;
                }
            }
        }
    }
    return false;
}

bool TableTouches(const MATH_Vector& point, float r)
{
    for (int o = 0; o < CAM_Table.objectCount; ++o)
    {
        const CAM_ParsedObject& parsed = CAM_Table.objects[o];
        // The matrices must be tested first, because NearVolume reads the first one as soon as the
        // object has a volume.
        if (!parsed.object->matrices || !NearVolume(parsed.object, point, r))
        {
            continue;
        }
        MATH_Matrix inverse;
        // Bringing the point into the object's space once lets all its elements be tested against
        // untransformed vertices. The radius is passed on unchanged.
        MATH_MatrixInvert(&inverse, &parsed.object->matrices[0]);
        MATH_Vector local;
        MATH_TransformPointNoScale(&local, &inverse, &point);
        for (int e = 0; e < parsed.elementCount; ++e)
        {
            if (TouchesMesh(parsed.elements[e], local, r))
            {
                return true;
            }
        }
    }
    return false;
}

int GamePadActive()
{
    return ENG_CallShell(AI_GetShellHooks().gamePadActive);
}

OBJ_GameObject* CastRay(OBJ_GameObject* caster, const MATH_Vector* start, const MATH_Vector* ray, std::int32_t include,
                        std::int32_t exclude, std::int32_t selector, OBJ_GameObject* skipped, float minWidth,
                        float minHeight)
{
    const float length = std::sqrt(ray->x * ray->x + ray->y * ray->y + ray->z * ray->z);
    // The current world, as for every other ray: a merged caster's own world is the file it came from, whose
    // tables run nothing, and the hit is read back from the current world.
    WOR_World* world = WOR_CurrentWorld;
    // Written as a negation so that a length that is not a number is refused too. Length 0 would
    // divide by zero below, and very large components square to infinity.
    if (!world || !(length > 0.0f) || !std::isfinite(length))
    {
        return nullptr;
    }
    // The world's ray wants a unit direction and a distance: a ray of (3, 0, 4) becomes (0.6, 0,
    // 0.8) and 5.
    const MATH_Vector direction{ray->x / length, ray->y / length, ray->z / length};
    int flag = 0;
    return COL_RayCastWorld(world, caster, start, &direction, length, selector, static_cast<std::uint32_t>(include),
                            static_cast<std::uint32_t>(exclude), &flag, 1, 1, 1, 0, 1, skipped, minWidth, minHeight);
}

// The last event of the track, and the kind of its events.
const EVE_Event* LastEvent(const EVE_Track& track, std::uint16_t kind)
{
    for (int i = track.eventCount; i-- > 0;)
    {
        if ((track.events[i].flags & EVE_EF_KIND) == kind)
        {
            return &track.events[i];
        }
    }
    return nullptr;
}

const EVE_TrackList* TracksOf(const OBJ_GameObject* object)
{
    // Each link is checked once here, so callers that get a list may index its tracks without
    // further null tests.
    const EVE_TrackSet* set = object && object->extended ? object->extended->eventTracks : nullptr;
    return set && set->list && set->list->tracks ? set->list : nullptr;
}

// The node's kind id, from the control position it was linked to.
std::uint32_t KindOf(const AI_Node& node)
{
    // A position outside the table gives a value that equals neither kind compared below, so such
    // a node is passed over.
    return node.kind < AI_kControlCount ? AI_kControlIds[node.kind] : 0xFFFFFFFF;
}

std::uint32_t NativeOf(const AI_Node& node)
{
    // The field is read as an unsigned 16-bit position in the native table. A position outside it
    // gives 0, which is neither the vector literal nor a viewport native, so the walk stops there.
    const auto position = static_cast<std::uint16_t>(node.field);
    return position < AI_kFunctionNativeCount ? AI_NativeTable[position].key : 0;
}

// The viewport value one AI-call event gives: false when the walk leaves the track first.
bool ViewportValueOf(const EVE_Event& event, float* value)
{
    const auto* payload = ADDR32_ToPtrAs<const std::uint8_t>(event.data);
    if (!payload)
    {
        return false;
    }
    // The payload starts with a four-byte size, followed by the nodes. The size is copied out and
    // not read through a cast pointer, which would assume its alignment and type.
    std::uint32_t bytes;
    std::memcpy(&bytes, payload, sizeof bytes);
    const auto* nodes = reinterpret_cast<const AI_Node*>(payload + 4);
    // The division drops a partial node at the end. The walk stops at the first end node, or here
    // if there is none.
    const std::uint32_t room = bytes / sizeof(AI_Node);
    std::uint32_t end = 0;
    while (end < room && nodes[end].kind != AI_kPosEnd)
    {
        ++end;
    }
    // Signed and wider than the node index, so that -1 can mean that no operator node has been
    // seen. Each later operator replaces the earlier one.
    std::int64_t remembered = -1;
    for (std::uint32_t i = 0; i < end; ++i)
    {
        const std::uint32_t kind = KindOf(nodes[i]);
        if (kind == kOperatorNode)
        {
            remembered = i;
            continue;
        }
        if (kind != kNativeNode)
        {
            continue;
        }
        const std::uint32_t native = NativeOf(nodes[i]);
        if (native == kVectorLiteral)
        {
            continue;
        }
        // The first native that is not a vector literal decides: if it is not one of the viewport
        // natives the event gives no value, even if one follows.
        if (std::find(std::begin(kViewportNatives), std::end(kViewportNatives), native) == std::end(kViewportNatives))
        {
            return false;
        }
        // Two after the last operator node, else the function's second node; never at or past the end.
        const std::int64_t at = remembered >= 0 ? remembered + 2 : 1;
        // With the last operator at node 3 the value is in node 5, which needs an end of at least
        // 6.
        if (at >= end)
        {
            return false;
        }
        // Copies the operand's bits as a float; an integer stored there would not be converted.
        std::memcpy(value, &nodes[at].operand, sizeof *value);
        return true;
    }
    return false;
}

void WriteFormatted(char* buffer, const char* format, const char* label, auto... values)
{
    // A null label must be replaced, since giving one to %s is undefined. The values have to be
    // passed as the types the format names, hence the callers' casts.
    std::snprintf(buffer, kTextRoom, format, label ? label : "", values...);
}

AI_Word PushText(AI_Node* node, const char* text)
{
    // What goes on the stack is the 32-bit address, not the characters, so the text must outlive
    // the native; that is why the formatters' buffers are static.
    const std::uint32_t word = ADDR32_FromPtr(text);
    AI_Stack_PushTyped(&word, AI_kTypeString);
    return AI_Next(node);
}

AI_Word ParseCollisionObjects(AI_Node* node)
{
    AI_Stack_PushInt(AI_Cam_ParseCollisionObjects(AI_Stack_TakeObject()));
    return AI_Next(node);
}

template <std::int32_t (*Get)()> AI_Word PushIntOf(AI_Node* node)
{
    // The getter is a template argument, so each instance is a plain native function that fits a
    // row of the table.
    AI_Stack_PushInt(Get());
    return AI_Next(node);
}

template <float (*Get)()> AI_Word PushFloatOf(AI_Node* node)
{
    AI_Stack_PushFloat(Get());
    return AI_Next(node);
}

AI_Word SweepSphere(AI_Node* node)
{
    std::uint8_t slot[AI_kLargestValue];
    // The output variable is on top of the stack. Taking it gives its present value in slot and a
    // tag with its address and type.
    const AI_Tag variable = AI_Stack_Take(slot);
    MATH_Vector out;
    // Starts out with the variable's own value, so a sweep that is refused and leaves out alone
    // writes the same value back.
    std::memcpy(&out, slot, sizeof out);
    const MATH_Vector move = AI_Stack_TakeVector();
    const float radius = AI_Stack_TakeFloat();
    const MATH_Vector start = AI_Stack_TakeVector();
    AI_Stack_PushInt(AI_Cam_SweepSphere(&start, radius, &move, &out));
    // Never more bytes than the variable's type holds.
    std::memcpy(variable.address, &out, std::min<std::size_t>(sizeof out, AI_TypeSize(variable.type)));
    return AI_Next(node);
}

// 18022, and 18023 with its two minimums after the skipped object.
template <bool kLimited> AI_Word RayCast(AI_Node* node)
{
    OBJ_GameObject* caster = AI_TakeTarget();
    // Only 18023 has the two minimums on the stack. They must be taken here, height first, or
    // every argument below would be read from the wrong place.
    const float minHeight = kLimited ? AI_Stack_TakeFloat() : 0.0f;
    const float minWidth = kLimited ? AI_Stack_TakeFloat() : 0.0f;
    OBJ_GameObject* skipped = AI_Stack_TakeObject();
    const std::int32_t selector = AI_Stack_TakeInt();
    const std::int32_t exclude = AI_Stack_TakeInt();
    const std::int32_t include = AI_Stack_TakeInt();
    const MATH_Vector ray = AI_Stack_TakeVector();
    const MATH_Vector start = AI_Stack_TakeVector();
    AI_Stack_PushObject(CastRay(caster, &start, &ray, include, exclude, selector, skipped, minWidth, minHeight));
    return AI_Next(node);
}

AI_Word PlaceAtTrackEnd(AI_Node* node)
{
    AI_Cam_PlaceAtTrackEnd(AI_TakeTarget());
    return AI_Next(node);
}

AI_Word GetTrackViewportValue(AI_Node* node)
{
    AI_Stack_PushFloat(AI_Cam_GetTrackViewportValue(AI_TakeTarget()));
    return AI_Next(node);
}

AI_Word FormatFloat(AI_Node* node)
{
    // Each formatter has its own buffer, so a float text and an int text can be held together, but
    // a second call of the same formatter overwrites the text of the first.
    static char buffer[kTextRoom];
    // The value lies above its label on the stack, so it is taken before AI_Txt_TakeString runs.
    const float value = AI_Stack_TakeFloat();
    WriteFormatted(buffer, "%s %0.3f", AI_Txt_TakeString(), static_cast<double>(value));
    return PushText(node, buffer);
}

AI_Word FormatInt(AI_Node* node)
{
    static char buffer[kTextRoom];
    const std::int32_t value = AI_Stack_TakeInt();
    WriteFormatted(buffer, "%s %d", AI_Txt_TakeString(), static_cast<int>(value));
    return PushText(node, buffer);
}

AI_Word FormatVector(AI_Node* node)
{
    static char buffer[kTextRoom];
    const MATH_Vector value = AI_Stack_TakeVector();
    WriteFormatted(buffer, "%s (%0.3f %0.3f %0.3f)", AI_Txt_TakeString(), static_cast<double>(value.x),
                   static_cast<double>(value.y), static_cast<double>(value.z));
    return PushText(node, buffer);
}

AI_Word DropArguments(AI_Node* node)
{
    // Does nothing but take the five arguments off, which keeps the stack level for the nodes that
    // follow.
    AI_Stack_Drop(5);
    return AI_Next(node);
}
} // namespace

std::int32_t AI_Cam_ParseCollisionObjects(OBJ_GameObject* object)
{
    // Cleared before anything can return, so an object without neighbours leaves an empty table
    // and not the previous one.
    CAM_Table = {};
    const OBJ_CollisionRecord* collision = object && object->extended ? object->extended->collision : nullptr;
    const OBJ_PairList* pairs = collision ? collision->pairs : nullptr;
    if (!pairs || !pairs->items)
    {
        return 0;
    }
    // Counts every entry of the pair list, including those skipped below, so it can be above the
    // number of parsed objects.
    std::int32_t status = static_cast<std::int32_t>(pairs->count);
    for (std::uint32_t p = 0; p < pairs->count; ++p)
    {
        OBJ_GameObject* neighbour = pairs->items[p];
        // The link test must come first, because Usable reads the object's flags.
        if ((reinterpret_cast<std::uintptr_t>(neighbour) & kFreeLinkMask) == kFreeLink || !Usable(neighbour))
        {
            continue;
        }
        const COL_CollisionSet* set = COL_GetCollisionSet(neighbour);
        if (!set || !set->elements)
        {
            continue;
        }
        // The index is held at the last slot so that the reference stays valid when the table is
        // full. Nothing is written through it then, as the room test below refuses each element.
        CAM_ParsedObject& slot = CAM_Table.objects[std::min(static_cast<int>(CAM_Table.objectCount), CAM_OBJ_MAX - 1)];
        std::uint8_t taken = 0;
        for (int i = 0; i < set->count; ++i)
        {
            if (!Taken(set, i))
            {
                continue;
            }
            // The loop goes on after a refusal, so elements already stored are kept although the
            // status becomes 0.
            if (taken >= CAM_COB_MAX || CAM_Table.objectCount >= CAM_OBJ_MAX)
            {
                OutputDebugStringA(kNoRoom);
                status = 0;
                continue;
            }
            slot.elements[taken++] = set->elements[i];
        }
        // A neighbour with no element taken uses up no slot; the next one gets the same slot.
        if (taken > 0)
        {
            slot.object = neighbour;
            slot.elementCount = taken;
            ++CAM_Table.objectCount;
        }
        // The sum is formed as an int and capped before it is narrowed: 250 + 20 gives 255, where
        // a plain byte would wrap to 14. The table can hold 40 * 20 = 800 elements, so the cap can
        // be reached.
        CAM_Table.elementCount = static_cast<std::uint8_t>(std::min(CAM_Table.elementCount + taken, 255));
    }
    return status;
}

std::int32_t AI_Cam_GetParsedObjectCount()
{
    return CAM_Table.objectCount;
}

std::int32_t AI_Cam_GetParsedElementCount()
{
    return CAM_Table.elementCount;
}

int AI_Cam_SphereTouchesTriangle(const MATH_Vector* centre, float radius, const MATH_Vector* v0, const MATH_Vector* v1,
                                 const MATH_Vector* v2, const MATH_Vector* normal)
{
    // The plane test first: it turns most faces away, and the normal's length only matters for the rest.
    const float distance =
        (centre->x - v0->x) * normal->x + (centre->y - v0->y) * normal->y + (centre->z - v0->z) * normal->z;
    // Both sides of the plane count. With radius 2, normal (0, 1, 0) and a first vertex at height
    // 0, a centre at height 3 is turned away and one at -1 goes on.
    if (distance < -radius || distance > radius)
    {
        return 0;
    }
    // A normal near zero makes the distance near zero for any centre, so such a face passes the
    // plane test and has to be refused here.
    if (normal->x * normal->x + normal->y * normal->y + normal->z * normal->z < kMinNormalSquared)
    {
        return 0;
    }
    return COL_SphereOverlapsTriangle(centre, radius, v0, v1, v2);
}

std::int32_t AI_Cam_SweepSphere(const MATH_Vector* start, float radius, const MATH_Vector* move, MATH_Vector* out)
{
    const float length = std::sqrt(move->x * move->x + move->y * move->y + move->z * move->z);
    // A radius of 0 (or not a number) gives a step of 0, and a sweep that never ends.
    if (!(length > 0.0f) || !std::isfinite(length) || !(radius > 0.0f) || !std::isfinite(radius))
    {
        return 0;
    }
    const MATH_Vector d{move->x / length, move->y / length, move->z / length};
    const float step = kStepFactor * radius;
    // The start itself is not tested; it is handed back when the first step already touches.
    MATH_Vector previous = *start;
    // The positions are counted in steps, not summed: a sum stops growing once it is large next to the step.
    for (std::uint64_t k = 1;; ++k)
    {
        // The cap makes the last test fall exactly on the end. Length 10 with radius 2 steps by 3
        // and tests 3, 6, 9 and 10; a touch at 9 answers with the position at 6.
        const float t = std::min(static_cast<float>(static_cast<double>(k) * step), length);
        const MATH_Vector p{start->x + d.x * t, start->y + d.y * t, start->z + d.z * t};
        if (TableTouches(p, radius))
        {
            *out = previous;
            return 1;
        }
        if (t >= length)
        {
            *out = p;
            return 0;
        }
        previous = p;
    }
}

OBJ_GameObject* AI_Col_RayCastVector(OBJ_GameObject* caster, const MATH_Vector* start, const MATH_Vector* ray,
                                     std::int32_t include, std::int32_t exclude, std::int32_t selector,
                                     OBJ_GameObject* skipped)
{
    return CastRay(caster, start, ray, include, exclude, selector, skipped, 0.0f, 0.0f);
}

OBJ_GameObject* AI_Col_RayCastVectorLimited(OBJ_GameObject* caster, const MATH_Vector* start, const MATH_Vector* ray,
                                            std::int32_t include, std::int32_t exclude, std::int32_t selector,
                                            OBJ_GameObject* skipped, float minWidth, float minHeight)
{
    return CastRay(caster, start, ray, include, exclude, selector, skipped, minWidth, minHeight);
}

void AI_Cam_PlaceAtTrackEnd(OBJ_GameObject* object)
{
    // A null object leaves this null and returns below, so the rest may use the object freely.
    // That return also comes before the context is saved, so each save has its restore.
    const MATH_Matrix* extra = object ? OBJ_GetReferenceMatrix(object) : nullptr;
    const EVE_TrackList* list = TracksOf(object);
    if (!extra || !list)
    {
        return;
    }
    EVE_Context saved;
    EVE_SaveContext(&saved);
    const EVE_Event* position = nullptr;
    const EVE_Event* rotation = nullptr;
    // Ends once both keys are known. Until then a later track replaces an earlier one of the same
    // sort: with position, position, rotation, the second position counts.
    for (std::uint16_t t = 0; t < list->trackCount && !(position && rotation); ++t)
    {
        const EVE_Event* last = LastEvent(list->tracks[t], EVE_KIND_KEY);
        const std::uint16_t format = last ? EVE_GetKeyFormat(last) : EVE_KF_NONE;
        if (format == EVE_KF_NONE)
        {
            continue;
        }
        // Tested first, so a format that has vectors as well as a rotation is used for the
        // position.
        if (format & EVE_KF_VECTORS)
        {
            position = last;
        }
        else if (format & (EVE_KF_MATRIX | EVE_KF_ROTATION))
        {
            rotation = last;
        }
    }
    // Whatever has no key keeps its identity part: with only a position key the object stands
    // unturned, and with no usable key it gets the plain identity matrix.
    MATH_Matrix m = MATH_IdentityMatrix;
    if (rotation)
    {
        MATH_Matrix turn = MATH_IdentityMatrix;
        const std::uint16_t format = EVE_GetKeyFormat(rotation);
        const MATH_Matrix* keyMatrix = (format & EVE_KF_MATRIX) ? EVE_GetKeyMatrix(rotation) : nullptr;
        // The quaternion also serves when the format promises a matrix but none is returned.
        if (keyMatrix)
        {
            turn = *keyMatrix;
        }
        else
        {
            MATH_Quaternion q;
            EVE_GetKeyQuaternion(&q, rotation);
            MATH_MatrixFromQuaternion(&turn, &q);
        }
        // Joins the key's turn with the 3x3 part of the reference matrix only; the translation is
        // set separately from the position key.
        MATH_MatrixMul3x3(&m, &turn, extra, false);
    }
    if (const MATH_Vector* key = position ? EVE_GetKeyPosition(position) : nullptr)
    {
        MATH_Vector p;
        // The key is relative to the reference matrix, so it is transformed by it before it
        // becomes the translation row.
        MATH_TransformPoint(&p, extra, key);
        m.m[3][0] = p.x;
        m.m[3][1] = p.y;
        m.m[3][2] = p.z;
        m.flags |= MATH_MF_TRANSLATION;
    }
    object->matrices[0] = m;
    EVE_RestoreContext(&saved);
}

float AI_Cam_GetTrackViewportValue(OBJ_GameObject* object)
{
    const EVE_TrackList* list = TracksOf(object);
    // Goes from the last track to the first, so the later track wins when several give a value. A
    // null list starts the count at 0 and falls through to -1.
    for (int t = list ? list->trackCount : 0; t-- > 0;)
    {
        const EVE_Track& track = list->tracks[t];
        float value;
        for (std::uint16_t i = 0; i < track.eventCount; ++i)
        {
            if ((track.events[i].flags & EVE_EF_KIND) == EVE_KIND_AI)
            {
                if (ViewportValueOf(track.events[i], &value))
                {
                    return value;
                }
                // Only the first AI event of a track is looked at; if it gives no value the search
                // moves on to the track before.
                break;
            }
        }
    }
    return -1.0f;
}

std::int32_t AI_Inp_IsKeyboardMouseActive()
{
    return GamePadActive() ? 0 : 1;
}

float AI_Inp_GetDeviceScaleA()
{
    // The pad is the reference with a factor of 1, and any other input gets 5; the hook is asked
    // anew on each call, so a change of device shows at once.
    return GamePadActive() ? 1.0f : 5.0f;
}

float AI_Inp_GetDeviceScaleB()
{
    return GamePadActive() ? 1.0f : 2.0f;
}

// Each row ties a script-visible number to its function, so a changed number would leave existing
// scripts calling something else. The getters and both ray forms appear as template instances.
const AI_NativeRow AI_CameraRows[] = {
    {18020, DropArguments},
    {18022, RayCast<false>},
    {18023, RayCast<true>},
    {18032, ParseCollisionObjects},
    {18033, SweepSphere},
    {18034, PushIntOf<AI_Cam_GetParsedObjectCount>},
    {18035, PushIntOf<AI_Cam_GetParsedElementCount>},
    {18040, FormatFloat},
    {18041, FormatInt},
    {18042, FormatVector},
    {18051, PlaceAtTrackEnd},
    {18052, PushIntOf<AI_Inp_IsKeyboardMouseActive>},
    {18053, GetTrackViewportValue},
    {18054, PushFloatOf<AI_Inp_GetDeviceScaleA>},
    {18055, PushFloatOf<AI_Inp_GetDeviceScaleB>},
};
const std::size_t AI_CameraRowCount = sizeof AI_CameraRows / sizeof AI_CameraRows[0];
