/*
 * Switches an object's modifiers on and off for scripts, and changes force source values and
 * modifier targets. The two disabling natives choose between SwitchOne, for a keyed modifier, and
 * SwitchAll, for a whole type; both may go on to a fallback object, and both end in AI_Mdf_Switch,
 * where the disabled bit is changed. The two force source natives meet in AI_Mdf_SetType27Param,
 * the integer one after a conversion to float. A non-zero "on" means disabled, not enabled.
 */
#include "engine/ai/natives/aimdfswitch.h"

#include "engine/ai/natives/aimdfsettings.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/modifiers/forcesourcemdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/musiczone.h"
#include "engine/modifiers/objectrefmdf.h"
#include "engine/world/animation.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"

namespace
{
constexpr int kFirstDisplayedChannel = 255;

// A script's type id as the lookup takes it: a negative one names no type.
std::uint32_t TypeId(std::int32_t type)
{
    return static_cast<std::uint32_t>(type);
}

// Where the search goes on for an animated object: a channel object of its channel owner.
OBJ_GameObject* Fallback(OBJ_GameObject* object, int channel)
{
    if (!object || !(object->identityFlags & OBJ_ID_ANIMATED))
    {
        return nullptr;
    }
    OBJ_GameObject* owner = ANI_GetChannelOwner(object);
    return owner ? ANI_GetChannelObject(owner, channel) : nullptr;
}

// The keyed modifier; without one, the first of the type on the object or, for an animated object, on
// its fallback object.
void SwitchOne(OBJ_GameObject* object, std::int32_t type, std::int32_t key, std::int32_t on, int channel)
{
    MDF_Modifier* m = MDF_FindModifier(object, TypeId(type), 0, key);
    if (!m)
    {
        // For an animated object the second search runs on the fallback object alone, so a
        // modifier of this type with another key on the object itself stays as it is.
        if (object && (object->identityFlags & OBJ_ID_ANIMATED))
        {
            object = Fallback(object, channel);
        }
        m = MDF_FindModifier(object, TypeId(type), 1, 0);
    }
    if (m)
    {
        AI_Mdf_Switch(m, on);
    }
}

// Every modifier of the type; once the object has no more, its fallback object's from the same count on.
void SwitchAll(OBJ_GameObject* object, std::int32_t type, std::int32_t on, int channel)
{
    OBJ_GameObject* fallback = Fallback(object, channel);
    OBJ_GameObject* at = object;
    for (int i = 0;; ++i)
    {
        MDF_Modifier* m = MDF_FindModifier(at, TypeId(type), 1, i);
        // The move to the fallback happens once and i is not reset. With two modifiers on the
        // object and three on the fallback, indexes 0 and 1 are the object's, and index 2 is the
        // fallback's third; its first two are left alone.
        if (!m && at == object && fallback)
        {
            at = fallback;
            m = MDF_FindModifier(at, TypeId(type), 1, i);
        }
        if (!m)
        {
            return;
        }
        AI_Mdf_Switch(m, on);
    }
}

void SetType27Value(OBJ_GameObject* object, std::int32_t type, std::int32_t key, std::int32_t selector,
                    std::int32_t value)
{
    AI_Mdf_SetType27Param(object, type, key, selector, static_cast<float>(value));
}

// The handlers need a modifier list on an object with an extended part.
template <auto Set, typename V>
void WithList(OBJ_GameObject* object, std::int32_t type, std::int32_t key, std::int32_t selector, V value)
{
    if (object && object->extended && object->extended->modifiers)
    {
        Set(object, type, key, selector, value);
    }
}
} // namespace

void AI_Mdf_Switch(MDF_Modifier* modifier, std::int32_t on)
{
    if (!on)
    {
        modifier->flags &= ~MDF_FLAG_DISABLED;
        return;
    }
    // Called whatever the modifier's type is, and also when the disabled bit is already set.
    MDF_MusicZone_Leave(modifier);
    modifier->flags |= MDF_FLAG_DISABLED;
}

void AI_Mdf_SetDisabled(OBJ_GameObject* object, std::int32_t type, std::int32_t key, std::int32_t on)
{
    if (type != -1 && key != -1)
    {
        SwitchOne(object, type, key, on, kFirstDisplayedChannel);
        return;
    }
    // With one of the two at -1, the other names the type: type 15 with key -1 and type -1 with
    // key 15 do the same. With both at -1 the id becomes 0xFFFFFFFF and names no type.
    SwitchAll(object, type == -1 ? key : type, on, kFirstDisplayedChannel);
}

void AI_Mdf_SetDisabledOnChannel(OBJ_GameObject* object, std::int32_t channel, std::int32_t type, std::int32_t key,
                                 std::int32_t on)
{
    // Only the key chooses the path here; unlike in AI_Mdf_SetDisabled, a type of -1 is not
    // replaced by the key.
    if (key != -1)
    {
        SwitchOne(object, type, key, on, channel);
        return;
    }
    SwitchAll(object, type, on, channel);
}

void AI_Mdf_SetType27Param(OBJ_GameObject* object, std::int32_t type, std::int32_t key, std::int32_t selector,
                           float value)
{
    const MDF_Modifier* m = MDF_FindModifier(object, TypeId(type), 0, key);
    // The type comes from the caller, so the search can find a modifier of another kind; the id
    // test keeps MDF_GetForceSource from being called on it.
    ForceSource* source = m && m->type->id == MDF_TYPE_FORCE_SOURCE ? MDF_GetForceSource(m) : nullptr;
    if (!source)
    {
        return;
    }
    switch (selector)
    {
    case 0:
        source->innerRadius = value;
        break;
    case 1:
        source->outerRadius = value;
        break;
    case 3:
        source->noise[2] = value;
        break;
    case 4:
        source->minStrength = value;
        break;
    case 5:
        source->maxStrength = value;
        break;
    // Selector 2 ends here too and, like other numbers without a case, changes nothing.
    default:
        break;
    }
}

void AI_Mdf_SetType11Object(OBJ_GameObject* object, OBJ_GameObject* value)
{
    if (!object || !object->extended)
    {
        return;
    }
    // The whole list is gone through with no type test at this point, and a null value is passed
    // on as well.
    for (MDF_Modifier* m = object->extended->modifiers; m; m = m->next)
    {
        MDF_SetModifierTarget(m, value);
    }
}

const AI_NativeRow AI_MdfSwitchRows[] = {
    {8173, AI_Obj_Native<AI_Mdf_SetDisabled>},
    {8174, AI_Obj_Native<AI_Mdf_SetDisabledOnChannel>},
    {8195, AI_Obj_Native<WithList<AI_Mdf_SetType27Param, float>>},
    {8196, AI_Obj_Native<WithList<SetType27Value, std::int32_t>>},
    {8482, AI_Obj_Native<AI_Mdf_SetType11Object>},
};
const std::size_t AI_MdfSwitchRowCount = sizeof AI_MdfSwitchRows / sizeof AI_MdfSwitchRows[0];
