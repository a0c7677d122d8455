// The manager's three registers: the IO table, the gate list and the typed list, and the interaction
// search's result.
#include "engine/ai/natives/aiobjflags.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_Manager
{
namespace
{
// Bit 18 of an object's control flags. An object without it stays registered, but fn_GetIO won't
// hand it out and fn_SendToGPs passes it over.
constexpr std::int32_t kMainSwitch = 0x40000;

bool SwitchedOn(ObjRef object)
{
    return (AI_Obj_GetControlFlags(ObjectOf(object)) & kMainSwitch) != 0;
}

// The index of the object among the typed entries in use; -1 when absent.
std::int32_t TypedIndex(const AI_Instance* self, ObjRef object)
{
    const std::int32_t count = TypedCount(self);
    // The typed list is packed, so the scan can stop at the count; nothing beyond it is in use.
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (Designates(GetAt(self, mo_TypedIO, i), object))
        {
            return i;
        }
    }
    return -1;
}
} // namespace

// Enters the object under its id in the first free slot. An object already in the table keeps its
// first id, and when all 100 slots are taken the call leaves the table unchanged without a report.
void fn_RegisterIO(ObjRef manager, ObjRef object, std::int32_t id)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self || id == objects::kNone)
    {
        return;
    }
    // The whole table is searched for the object before a slot is chosen, because removals leave
    // holes: with slot 0 free and the object in slot 5, a single pass would enter it again at 0.
    for (std::uint32_t i = 0; i < kEntries; ++i)
    {
        if (Designates(GetAt(self, mo_IO, i), object))
        {
            return;
        }
    }
    for (std::uint32_t i = 0; i < kEntries; ++i)
    {
        if (GetAt(self, mo_IO, i) == kNoObject)
        {
            SetAt(self, mo_IO, i, object);
            SetAt(self, mi_IO_Id, i, id);
            return;
        }
    }
}

// Empties the slot in place and moves nothing, so this table has holes and its readers must scan
// all kEntries slots.
void fn_UnregisterIO(ObjRef manager, ObjRef object)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < kEntries; ++i)
    {
        if (Designates(GetAt(self, mo_IO, i), object))
        {
            SetAt(self, mo_IO, i, kNoObject);
            SetAt(self, mi_IO_Id, i, 0);
            return;
        }
    }
}

// Yields kNoObject when the id is unknown or its object is switched off. The first entry with the
// id decides: if that one is off, a later entry with the same id isn't tried.
void fn_GetIO(ObjRef manager, ObjRef* out, std::int32_t id)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    for (std::uint32_t i = 0; self && i < kEntries; ++i)
    {
        const ObjRef object = GetAt(self, mo_IO, i);
        // The empty-slot test can't be left to the id: fn_UnregisterIO resets the id to 0, so a
        // request for id 0 would otherwise match a hole.
        if (object == kNoObject || GetAt(self, mi_IO_Id, i) != id)
        {
            continue;
        }
        if (SwitchedOn(object))
        {
            *out = object;
        }
        else
        {
            Diag_Hook("Warning: IO_Manager has been requested for an object with main activation switch OFF",
                      {static_cast<float>(id)});
        }
        return;
    }
}

void fn_RegisterGP(ObjRef manager, ObjRef object)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // As in fn_RegisterIO, the duplicate check covers the whole list before a slot is filled,
    // since fn_UnregisterGP leaves holes too.
    for (std::uint32_t g = 0; g < kGPs; ++g)
    {
        if (Designates(GetAt(self, mo_GP, g), object))
        {
            return;
        }
    }
    for (std::uint32_t g = 0; g < kGPs; ++g)
    {
        if (GetAt(self, mo_GP, g) == kNoObject)
        {
            SetAt(self, mo_GP, g, object);
            Diag_Hook("QQQ GP now registered");
            return;
        }
    }
    // Reached only when other objects hold all twelve slots; this gate is then left out and
    // fn_SendToGPs won't reach it.
    Diag_Hook("QQQ If we get here, the GP is not registered");
    for (std::uint32_t g = 0; g < kGPs; ++g)
    {
        Diag_Hook("QQQ GP entry", {static_cast<float>(g)});
    }
}

void fn_UnregisterGP(ObjRef manager, ObjRef object)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    Diag_Hook("QQQ Try to UNregister GP");
    for (std::uint32_t g = 0; self && g < kGPs; ++g)
    {
        if (Designates(GetAt(self, mo_GP, g), object))
        {
            SetAt(self, mo_GP, g, kNoObject);
            Diag_Hook("QQQ GP now un registered");
            return;
        }
    }
}

void fn_SendToGPs(ObjRef manager, const AI_Message& message)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    for (std::uint32_t g = 0; self && g < kGPs; ++g)
    {
        const ObjRef gp = GetAt(self, mo_GP, g);
        // A gate that is switched off misses the message; nothing here keeps it for later
        // delivery.
        if (gp != kNoObject && SwitchedOn(gp))
        {
            // Each gate gets its own copy: a send may fill in the copy's empty sender.
            AI_Message copy = message;
            AI_Msg_Send(ObjectOf(gp), &copy);
        }
    }
}

// Appends to the packed list. An object is listed once at most: adding it again, even under
// another type, changes nothing and the first type stays.
void fn_AddTypedIO(ObjRef manager, std::int32_t type, ObjRef object)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self || TypedIndex(self, object) >= 0)
    {
        return;
    }
    const std::int32_t count = TypedCount(self);
    if (count >= static_cast<std::int32_t>(kEntries))
    {
        Diag_Hook("AI Error: IO Object Type Out of Bound");
        return;
    }
    // The count doubles as the index of the first free slot: with three entries in use the new one
    // goes to index 3 and the count becomes 4.
    SetAt(self, mo_TypedIO, count, object);
    SetAt(self, mi_TypedIO_Type, count, type);
    Set(self, mi_TypedIO_Count, count + 1);
}

// Finds the entry by object alone and ignores the type argument. The last entry fills the gap, so
// the list order changes, and an n used with fn_GetTypedIO may name another object afterwards.
void fn_RemoveTypedIO(ObjRef manager, std::int32_t, ObjRef object)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t at = TypedIndex(self, object);
    if (at < 0)
    {
        Diag_Hook("AI Error: Object not found");
        return;
    }
    // With four entries and the object at index 1, last is 3: the count drops to 3, entry 3 is
    // copied over entry 1 and slot 3 is cleared.
    const std::int32_t last = TypedCount(self) - 1;
    Set(self, mi_TypedIO_Count, last);
    if (at != last)
    {
        SetAt(self, mo_TypedIO, at, GetAt(self, mo_TypedIO, last));
        SetAt(self, mi_TypedIO_Type, at, GetAt(self, mi_TypedIO_Type, last));
    }
    // Cleared only after the copy above, which still needs the last entry's values.
    SetAt(self, mo_TypedIO, last, kNoObject);
    SetAt(self, mi_TypedIO_Type, last, 0);
}

// Gives 0 for an object that isn't listed, the same value a cleared slot holds.
void fn_GetIOType(ObjRef manager, std::int32_t* out, ObjRef object)
{
    Procedure frame(manager, kModel);
    const std::int32_t at = TypedIndex(frame.instance(), object);
    *out = at < 0 ? 0 : GetAt(frame.instance(), mi_TypedIO_Type, at);
}

void fn_GetTypedIOCount(ObjRef manager, std::int32_t* out, std::int32_t type)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t count = TypedCount(self);
    *out = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        *out += GetAt(self, mi_TypedIO_Type, i) == type ? 1 : 0;
    }
}

// Here n counts from 0 among the entries of the type, in list order. With types 7, 4, 7, asking
// for type 7 and n = 1 returns the object at index 2. A negative n, or one past the last match,
// gives kNoObject.
void fn_GetTypedIO(ObjRef manager, ObjRef* out, std::int32_t type, std::int32_t n)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t count = TypedCount(self);
    *out = kNoObject;
    std::int32_t seen = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (GetAt(self, mi_TypedIO_Type, i) != type)
        {
            continue;
        }
        if (seen == n)
        {
            *out = GetAt(self, mo_TypedIO, i);
            return;
        }
        ++seen;
    }
}

void fn_GetInteractGrabPoint(ObjRef manager, MATH_Vector* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mv_Interact_GrabPoint);
}

void fn_GetInteractNormal(ObjRef manager, MATH_Vector* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mv_Interact_Normal);
}

// Hands out the width's raw bits through an integer handle at the same offset, without conversion:
// a width of 1.0 arrives as 0x3F800000, so the caller has to reinterpret the word as a float.
void fn_GetInteractWidth(ObjRef manager, std::uint32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), Var<std::uint32_t>{mf_Interact_Width.offset});
}

} // namespace scripts::IO_Manager
