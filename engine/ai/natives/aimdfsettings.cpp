/*
 * Lets scripts set and read fields of several modifier kinds: the object reference, emitters, and
 * the entries of a link modifier, and also leaves the music zones of a world. Most natives find
 * the modifier on the object by type and then write a field or call an MDF function. Object
 * reference fields are addressed by word number, which AI_Mdf_Type11Field turns into a pointer to
 * a named member. Emitter setters reach all emitters of the object, while the getters read only
 * the first.
 */
#include "engine/ai/natives/aimdfsettings.h"

#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierentries.h"
#include "engine/modifiers/musiczone.h"
#include "engine/modifiers/particlemdf.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

namespace
{
// Groups start at word 362 and take four words each: the id, then x, y and z.
constexpr int kGroupBase = 362;
constexpr int kGroupWords = 4;
constexpr int kReferenceCount = 5;

MDF_Type11Data* Type11(const OBJ_GameObject* object)
{
    const MDF_Modifier* m = MDF_FindModifier(object, MDF_TYPE_OBJECT_REFERENCE, 1, 0);
    return m ? static_cast<MDF_Type11Data*>(m->data) : nullptr;
}

template <int Word> void SetType11Float(OBJ_GameObject* object, float value)
{
    if (float* field = AI_Mdf_Type11Field(Type11(object), Word))
    {
        *field = value;
    }
}

// Offset 1 to 3: the group's x, y and z.
template <int Offset> void SetType11GroupFloat(OBJ_GameObject* object, std::int32_t group, float value)
{
    // The group must be tested before the word is computed, since a bad one can land on an
    // unrelated field: group -4 with Offset 1 gives 362 + 1 - 16 = 347, which is fieldC.
    if (group < 0 || group >= MDF_TYPE11_GROUPS)
    {
        return;
    }
    if (float* field = AI_Mdf_Type11Field(Type11(object), kGroupBase + Offset + kGroupWords * group))
    {
        *field = value;
    }
}

void SetType11GroupId(OBJ_GameObject* object, std::int32_t group, std::int32_t value)
{
    if (std::int32_t* id = AI_Mdf_Type11GroupId(Type11(object), group))
    {
        *id = value;
    }
}

template <void (*Set)(MDF_Modifier*, std::uintptr_t)> void SetEveryEmitter(OBJ_GameObject* object, std::int32_t value)
{
    // The last argument counts through the matches, and the first null ends the loop. Set must
    // therefore not add or remove emitters.
    for (int i = 0;; ++i)
    {
        MDF_Modifier* m = MDF_FindModifier(object, MDF_TYPE_EMITTER, 1, i);
        if (!m)
        {
            return;
        }
        // The cast to unsigned comes first so that widening to a pointer-sized value does not
        // extend the sign: -1 is passed as 0xFFFFFFFF.
        Set(m, static_cast<std::uint32_t>(value));
    }
}

template <std::uintptr_t (*Get)(const MDF_Modifier*)> std::int32_t GetFirstEmitter(OBJ_GameObject* object)
{
    const MDF_Modifier* m = MDF_FindModifier(object, MDF_TYPE_EMITTER, 1, 0);
    // Narrowing brings back the 32 bits that the setter stored. A result of 0 can mean a stored 0
    // or no emitter.
    return m ? static_cast<std::int32_t>(Get(m)) : 0;
}

// May give null; the item natives below hand it on without a test of their own.
MDF_Modifier* Link(const OBJ_GameObject* object)
{
    return MDF_FindModifier(object, MDF_TYPE_LINK, 1, 0);
}

void SetItemCount(OBJ_GameObject* object, std::int32_t count)
{
    MDF_SetEntryCount(Link(object), count);
}

// The entry's placement comes as a position and three axis vectors, passed on by address from this
// call's copies.
void SetItemMatrix(OBJ_GameObject* object, std::int32_t n, MATH_Vector position, MATH_Vector axis0, MATH_Vector axis1,
                   MATH_Vector axis2)
{
    MDF_SetEntryMatrix(Link(object), n, &position, &axis0, &axis1, &axis2);
}

void SetItemValue(OBJ_GameObject* object, std::int32_t n, std::int32_t value)
{
    MDF_SetEntryValue(Link(object), n, value);
}

std::int32_t GetItemValue(OBJ_GameObject* object, std::int32_t n)
{
    return static_cast<std::int32_t>(MDF_GetEntryValue(Link(object), n));
}

void SetItemObject(OBJ_GameObject* object, std::int32_t n, OBJ_GameObject* value)
{
    MDF_SetEntryObject(Link(object), n, value);
}

OBJ_GameObject* GetItemObject(OBJ_GameObject* object, std::int32_t n)
{
    return MDF_GetEntryObject(Link(object), n);
}

OBJ_GameObject* GetLinkReference(OBJ_GameObject* object, std::int32_t n)
{
    const MDF_Modifier* m = Link(object);
    const auto* data = m ? static_cast<const MDF_EntryData*>(m->data) : nullptr;
    // Only indexes 0 to 4 are accepted, which must match the size of the references array.
    return data && n >= 0 && n < kReferenceCount ? data->references[n] : nullptr;
}
} // namespace

float* AI_Mdf_Type11Field(MDF_Type11Data* data, int word)
{
    if (!data)
    {
        return nullptr;
    }
    // The single fields are matched first; other words go on to the group calculation. Word
    // numbers do not follow member order: 348 is fieldA and 346 is fieldB.
    switch (word)
    {
    case 346:
        return &data->fieldB;
    case 347:
        return &data->fieldC;
    case 348:
        return &data->fieldA;
    case 350:
        return &data->fieldD;
    case 379:
        return &data->fieldE;
    default:
        break;
    }
    const int offset = word - kGroupBase;
    // Rejecting a negative offset here also keeps the division and remainder below from working on
    // negative numbers.
    if (offset < 0 || offset >= kGroupWords * MDF_TYPE11_GROUPS)
    {
        return nullptr;
    }
    MDF_Type11Group& group = data->groups[offset / kGroupWords];
    // Word 372 gives offset 10, so group 2 with remainder 2, which is y, provided that group
    // exists.
    switch (offset % kGroupWords)
    {
    case 1:
        return &group.x;
    case 2:
        return &group.y;
    case 3:
        return &group.z;
    // Remainder 0 is the group's id, an integer that cannot be given out as a float pointer;
    // AI_Mdf_Type11GroupId reaches it.
    default:
        return nullptr;
    }
}

std::int32_t* AI_Mdf_Type11GroupId(MDF_Type11Data* data, std::int32_t group)
{
    return data && group >= 0 && group < MDF_TYPE11_GROUPS ? &data->groups[group].id : nullptr;
}

void AI_Mdf_StopType15InWorld(std::int32_t worldIndex)
{
    WOR_World* world = WOR_LoadedWorldAt(worldIndex);
    if (!world)
    {
        return;
    }
    // Covers the objects in the world's active table only.
    WOR_Table_ForEach(&world->active,
                      [](OBJ_GameObject* object)
                      {
                          // The flag and the pointer are both tested before the modifier list is
                          // read.
                          if (!(object->identityFlags & OBJ_ID_EXTENDED_DATA) || !object->extended)
                          {
                              return;
                          }
                          // Each modifier is handed over with no type test here. m->next is read
                          // after the call, so the call must leave m alive and linked.
                          for (MDF_Modifier* m = object->extended->modifiers; m; m = m->next)
                          {
                              MDF_MusicZone_Leave(m);
                          }
                      });
}

void AI_Mdf_SetType30Word4(OBJ_GameObject* object, std::int32_t value)
{
    SetEveryEmitter<MDF_SetDataWord4>(object, value);
}

void AI_Mdf_SetType30Word3(OBJ_GameObject* object, std::int32_t value)
{
    SetEveryEmitter<MDF_SetDataWord3>(object, value);
}

// The ids for a group's x, y and z run downwards: 15725, 15724, 15723. AI_Mdf_StopType15InWorld
// takes a world index instead of an object and is the one row wrapped by AI_Col_FreeNative.
const AI_NativeRow AI_MdfSettingsRows[] = {
    {15721, AI_Obj_Native<SetType11Float<348>>},
    {15726, AI_Obj_Native<SetType11Float<346>>},
    {15727, AI_Obj_Native<SetType11Float<347>>},
    {15728, AI_Obj_Native<SetType11Float<350>>},
    {15729, AI_Obj_Native<SetType11Float<379>>},
    {15722, AI_Obj_Native<SetType11GroupId>},
    {15725, AI_Obj_Native<SetType11GroupFloat<1>>},
    {15724, AI_Obj_Native<SetType11GroupFloat<2>>},
    {15723, AI_Obj_Native<SetType11GroupFloat<3>>},
    {15842, AI_Col_FreeNative<AI_Mdf_StopType15InWorld>},
    {15797, AI_Obj_Native<AI_Mdf_SetType30Word4>},
    {15798, AI_Obj_Native<AI_Mdf_SetType30Word3>},
    {15799, AI_Obj_Native<GetFirstEmitter<MDF_GetDataWord4>>},
    {15865, AI_Obj_Native<GetFirstEmitter<MDF_GetDataWord3>>},
    {15746, AI_Obj_Native<SetItemCount>},
    {15747, AI_Obj_Native<SetItemMatrix>},
    {15748, AI_Obj_Native<SetItemValue>},
    {15758, AI_Obj_Native<GetItemValue>},
    {15749, AI_Obj_Native<SetItemObject>},
    {15759, AI_Obj_Native<GetItemObject>},
    {15760, AI_Obj_Native<GetLinkReference>},
};
const std::size_t AI_MdfSettingsRowCount = sizeof AI_MdfSettingsRows / sizeof AI_MdfSettingsRows[0];
