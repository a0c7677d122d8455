/*
 * Turns the 32-bit reference words of AI data into addresses, and tests flags on the objects they
 * lead to. A key meets the special cases first (zero, actor references, sound events, the
 * universe) and only then the archive lookup followed by the loaded-item lookup. Linking takes the
 * same path and afterwards zeroes the answers that cannot be read as addresses. Actor references 1
 * and 2 survive linking, so they are exchanged for the objects in the global slots each time they
 * are used.
 */
#include "engine/ai/airesolve.h"

#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "engine/ai/aicustomdata.h"
#include "engine/ai/aiglobals.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/sound/soundglue.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objload.h"
#include "platform/addr32.h"

namespace
{
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

std::uint32_t ResolveSound(std::uint32_t key)
{
    if (!SNDG_IsSoundActive())
    {
        return key;
    }
    // Tested before the top bits, because 0xFFFFFFFF has 0xF there too and would pass for editor
    // id 0x0FFFFFFF.
    if (key == kNone)
    {
        return 0;
    }
    // Only a key with 0xF in its top four bits carries an editor id, in the low 28: 0xF0000123
    // gives 0x123. When no event handle exists for the id, the whole key comes back, top bits
    // included.
    if ((key >> 28) != 0xF)
    {
        return key;
    }
    const std::uint32_t editorId = key & 0x0FFFFFFFu;
    if (SNDG_EditorIdMode)
    {
        return editorId;
    }
    void* handle = SND_fn_hGetSoundEventHandleFromEditorId(editorId);
    return handle ? ADDR32_FromPtr(handle) : key;
}
} // namespace

std::uint32_t AI_ResolveKey(std::uint32_t typeId, std::uint32_t key)
{
    if (key == 0)
    {
        return 0;
    }
    if (typeId == 40 && (key == 1 || key == 2))
    {
        return key;
    }
    if (typeId == 47)
    {
        return ResolveSound(key);
    }
    // The universe's own key designates its instance, the game-state object that scripts read and write.
    if (typeId == 40 && ENG_UniverseInstance && BIG_GetHeader() && key == BIG_GetHeader()->universeKey)
    {
        return ADDR32_FromPtr(ENG_UniverseInstance);
    }
    const std::uint32_t position = BIG_GetFilePos(key);
    if (position == kNone)
    {
        return key;
    }
    // An object reference never takes the address of another kind of item.
    return typeId == 40 ? LOA_GetLoadedAddressOfKind(position, OBJ_LoadGameObject) : LOA_GetLoadedAddress(position);
}

std::uint32_t AI_ResolveLinkedRef(std::uint32_t typeId, std::uint32_t key)
{
    const std::uint32_t word = AI_ResolveKey(typeId, key);
    if (typeId == 47)
    {
        return word;
    }
    const bool actorSlot = typeId == 40 && (key == 1 || key == 2);
    // A word equal to its key means nothing was resolved, except for actor references: type 40
    // with key 2 stays 2, while type 42 with key 2, if the archive does not list it, becomes 0.
    return word == kNone || (word == key && !actorSlot) ? 0 : word;
}

bool AI_IsRefType(std::uint32_t typeId)
{
    return typeId == 39 || typeId == 40 || typeId == 42 || typeId == 43 || typeId == 47;
}

bool AI_IsKindOnlyNode(std::uint32_t kindId)
{
    switch (kindId)
    {
    case 16:
    case 17:
    case 18:
    case 24:
    case 27:
    case 28:
    case 29:
        return true;
    default:
        return false;
    }
}

void* AI_Res_GetByKey(std::uint32_t key)
{
    const std::uint32_t position = BIG_GetFilePos(key);
    if (key == 0 || position == kNone)
    {
        return nullptr;
    }
    const std::uint32_t address = LOA_GetLoadedAddress(position);
    return address == kNone ? nullptr : ADDR32_ToPtr(address);
}

namespace
{
// The flag set of a selector (0-5); false when the object lacks the record it needs.
bool FlagSet(const OBJ_GameObject* object, int selector, std::uint32_t* set)
{
    // Bit 0x2000 must be set before the extended pointer is read, and bit 0x40 as well before the
    // custom data is; otherwise selectors 2 to 4 fail even if the pointers hold something.
    const OBJ_ExtendedData* extended = object->identityFlags & 0x2000 ? object->extended : nullptr;
    const OBJ_CustomData* custom = extended && (object->identityFlags & 0x40) ? extended->customData : nullptr;
    switch (selector)
    {
    case 0:
        *set = object->identityFlags;
        return true;
    case 1:
        *set = object->stateBits;
        return true;
    case 2:
        *set = custom ? custom->initialFlags : 0;
        return custom != nullptr;
    case 3:
        *set = extended ? extended->extendedFlags : 0;
        return extended != nullptr;
    case 4:
        *set = custom ? custom->flags : 0;
        return custom != nullptr;
    case 5:
        *set = object->secondFlags;
        return true;
    default:
        return false;
    }
}
} // namespace

bool AI_Obj_MatchFlags(const OBJ_GameObject* object, std::uint32_t required, std::uint32_t excluded, int selector)
{
    const bool all = selector >= 10;
    const int base = all ? selector - 10 : selector;
    std::uint32_t set;
    // Selectors 6 to 9 are refused here as bases above 5, and 16 upwards likewise after 10 is
    // taken off. The order matters: FlagSet must not see a null object.
    if (!object || base < 0 || base > 5 || !FlagSet(object, base, &set))
    {
        return false;
    }
    // Without this case an empty set could never match, as 0 & 0xFFFFFFFF is 0. Bases 0 and 5 have
    // no such exemption.
    if (set == 0 && required == 0xFFFFFFFFu && base >= 1 && base <= 4)
    {
        return true;
    }
    if (set & excluded)
    {
        return false;
    }
    // With set 0x5 and required 0x6 the common bit is 0x4: enough for selectors 0-5, not for
    // 10-15. A required of 0 fails the first form and passes the second.
    return all ? (set & required) == required : (set & required) != 0;
}

OBJ_GameObject* AI_Ref_Resolve(std::uint32_t word)
{
    if (word == 1 || word == 2)
    {
        return AI_GlobalObjects[word - 1];
    }
    return ADDR32_ToPtrAs<OBJ_GameObject>(word);
}

AI_Instance* AI_Ref_GetInstance(std::uint32_t word)
{
    // Must come first: this word is the address of an AI_Instance, and reading it as a game object
    // below would take its fields from the wrong layout.
    if (ENG_UniverseInstance && word == ADDR32_FromPtr(ENG_UniverseInstance))
    {
        return ENG_UniverseInstance;
    }
    if (word == 0 || word == kNone)
    {
        return nullptr;
    }
    const OBJ_GameObject* object = AI_Ref_Resolve(word);
    return object && object->extended ? object->extended->ai : nullptr;
}
