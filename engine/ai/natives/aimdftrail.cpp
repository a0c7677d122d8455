/*
 * Changes the trail modifiers of an object and of the objects in its skeleton's bone table.
 * EachTrailOf picks the trails of one object by key, EachTrail repeats that over the bones, and
 * the three setters are small functions run on each trail found. Sharing a material and reading
 * its key look only at the object's own trails, through AI_Mdf_FindType9 with key 0. Changes are
 * made in place and nothing is remembered between calls.
 */
#include "engine/ai/natives/aimdftrail.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/trailmdf.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"

namespace
{
constexpr std::uint32_t kActiveFlags = MDF_TRAIL_CENTRED | MDF_TRAIL_ACROSS;

MDF_TrailData* DataOf(const MDF_Modifier* m)
{
    return static_cast<MDF_TrailData*>(m->data);
}

template <typename F> void EachTrailOf(OBJ_GameObject* object, std::int32_t key, F&& each)
{
    if (!object || !(object->identityFlags & OBJ_ID_EXTENDED_DATA) || !object->extended)
    {
        return;
    }
    for (MDF_Modifier* m = object->extended->modifiers; m; m = m->next)
    {
        // The order matters: data is a MDF_TrailData only for this type, and DataOf may be read
        // only once data is known not to be null.
        if (m->type->id == MDF_TYPE_TRAIL && m->data && (key == -1 || DataOf(m)->trailKey == key))
        {
            each(m);
        }
    }
}

// The object's trails of the key, then those of its skeleton's bone objects.
template <typename F> void EachTrail(OBJ_GameObject* object, std::int32_t key, F&& each)
{
    EachTrailOf(object, key, each);
    if (!object || !(object->identityFlags & OBJ_ID_ANIMATED) || !object->base || !object->base->animation)
    {
        return;
    }
    const LST_TableRef* skeleton = object->base->animation->skeleton;
    const LST_ObjectTable* bones = skeleton ? skeleton->table : nullptr;
    for (std::uint32_t i = 0; bones && i < bones->count; ++i)
    {
        // Empty slots are passed over, and so is the object itself if the table lists it, since
        // its trails had their turn above.
        if (bones->objects[i] && bones->objects[i] != object)
        {
            EachTrailOf(bones->objects[i], key, each);
        }
    }
}

} // namespace

MDF_TrailData* AI_Mdf_FindType9(OBJ_GameObject* object, std::int32_t key)
{
    // The key as it stands: -1 names a trail of that key here, not any trail.
    MDF_TrailData* found = nullptr;
    EachTrailOf(object, key,
                [&found, key](MDF_Modifier* m)
                {
                    // The walk cannot be stopped early, so the test on found keeps the first
                    // match. The key is compared again because EachTrailOf lets all trails through
                    // for -1: with trail keys 5 and -1, asking for -1 gives the second.
                    if (!found && DataOf(m)->trailKey == key)
                    {
                        found = DataOf(m);
                    }
                });
    return found;
}

void AI_Mdf_EnableType9(OBJ_GameObject* object, std::int32_t key, std::int32_t enable)
{
    // The argument runs opposite to that of AI_Mdf_Switch: here non-zero clears the disabled flag.
    EachTrail(object, key,
              [enable](MDF_Modifier* m)
              { m->flags = enable ? m->flags & ~MDF_FLAG_DISABLED : m->flags | MDF_FLAG_DISABLED; });
}

void AI_Mdf_SetType9Active(OBJ_GameObject* object, std::int32_t key, std::int32_t on)
{
    EachTrail(object, key,
              [on](MDF_Modifier* m)
              {
                  MDF_TrailData* data = DataOf(m);
                  // Both bits move together and the others stay: 0x01 becomes 0x31 when on, and
                  // 0x01 again when off.
                  data->flags = on ? data->flags | kActiveFlags : data->flags & ~kActiveFlags;
              });
}

void AI_Mdf_SetType9EntryValue(OBJ_GameObject* object, std::int32_t key, std::int32_t bone, float length)
{
    EachTrail(object, key,
              [bone, length](MDF_Modifier* m)
              {
                  MDF_TrailData* data = DataOf(m);
                  for (std::uint32_t i = 0; i < data->boneCount; ++i)
                  {
                      // The loop goes on after a match, so several entries with the same bone
                      // index all take the length.
                      if (bone == -1 || data->bones[i].boneIndex == static_cast<std::uint32_t>(bone))
                      {
                          data->bones[i].segmentLength = length;
                      }
                  }
              });
}

void AI_Mdf_ShareType9Resource(OBJ_GameObject* object, OBJ_GameObject* other)
{
    MDF_TrailData* own = AI_Mdf_FindType9(object, 0);
    const MDF_TrailData* theirs = AI_Mdf_FindType9(other, 0);
    // If either trail or the other's material is missing, the object's trail keeps the material it
    // has.
    if (own && theirs && theirs->material)
    {
        MDF_Trail_ShareMaterial(own, theirs->material);
    }
}

std::int32_t AI_Mdf_GetType9MaterialKey(OBJ_GameObject* object)
{
    const MDF_TrailData* trail = AI_Mdf_FindType9(object, 0);
    // A trail whose key is 0 gives the same answer as no trail at all.
    return trail ? static_cast<std::int32_t>(trail->materialKey) : 0;
}

const AI_NativeRow AI_MdfTrailRows[] = {
    {15700, AI_Obj_Native<AI_Mdf_EnableType9>},         {15867, AI_Obj_Native<AI_Mdf_SetType9Active>},
    {15701, AI_Obj_Native<AI_Mdf_SetType9EntryValue>},  {15866, AI_Obj_Native<AI_Mdf_ShareType9Resource>},
    {15738, AI_Obj_Native<AI_Mdf_GetType9MaterialKey>},
};
const std::size_t AI_MdfTrailRowCount = sizeof AI_MdfTrailRows / sizeof AI_MdfTrailRows[0];
