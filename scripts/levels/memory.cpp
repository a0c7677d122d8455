// The storage objects' procedures.
#include "engine/ai/natives/airecord.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/objects.h"
#include "scripts/objects/protocol.h"

namespace scripts::levels
{
namespace
{
// The record of the owner key becomes the current instance's: found, or attached in extended form when
// create is set. False when there is no record to work on.
bool OpenRecord(std::int32_t owner, bool create)
{
    // Tested before the lookup, so an object without an owner neither finds nor attaches a record.
    if (owner == objects::kNone)
    {
        return false;
    }
    if (AI_InstRec_Find(owner))
    {
        return true;
    }
    if (create)
    {
        AI_InstRec_AttachExtended(owner);
    }
    // Here the lookup has failed: true means a record was just attached, false that a reader found
    // none and left it so.
    return create;
}

std::int32_t OwnerOf(ObjRef storage)
{
    // Preset to none, so OpenRecord refuses unless a real key is filled in.
    std::int32_t owner = objects::kNone;
    objects::fni_GetFirstInt(storage, &owner);
    return owner;
}
} // namespace

void fn_Memory_SetValue(ObjRef storage, std::int32_t kind, std::int32_t value)
{
    // The record calls below name no object and work on the current instance, so the storage's
    // frame has to be open before OpenRecord and stay open until the value is written.
    const std::int32_t owner = OwnerOf(storage);
    Procedure frame(storage);
    if (!OpenRecord(owner, true))
    {
        return;
    }
    if (kind == -1)
    {
        AI_InstRec_SetValue(value);
    }
    else if (kind >= 0)
    {
        // Kind 3 writes word 3; kind -2 passes both tests and writes nothing.
        AI_InstRec_SetWord(kind, value);
    }
}

void fn_Memory_SetVector(ObjRef storage, std::int32_t kind, const MATH_Vector& vector)
{
    const std::int32_t owner = OwnerOf(storage);
    Procedure frame(storage);
    if (!OpenRecord(owner, true))
    {
        return;
    }
    if (kind == 0)
    {
        AI_InstRec_SetVector(vector);
    }
    else if (kind == 1)
    {
        AI_InstRec_SetSecondVector(vector);
    }
}

void fn_Memory_GetValue(ObjRef storage, std::int32_t* out, std::int32_t kind)
{
    const std::int32_t owner = OwnerOf(storage);
    Procedure frame(storage);
    *out = 0;
    // The kind is tested first, so a kind below -1 does not even look for a record. The result is
    // zeroed before this line, which makes 0 the answer on the early return.
    if (kind < -1 || !OpenRecord(owner, false))
    {
        return;
    }
    *out = kind == -1 ? AI_InstRec_GetValue() : AI_InstRec_GetWord(kind);
}

void fn_Memory_GetVector(ObjRef storage, MATH_Vector* out, std::int32_t kind)
{
    const std::int32_t owner = OwnerOf(storage);
    Procedure frame(storage);
    *out = {};
    if ((kind != 0 && kind != 1) || !OpenRecord(owner, false))
    {
        return;
    }
    // The guard above let only 0 and 1 through, so the else branch is kind 1.
    if (kind == 0)
    {
        AI_InstRec_GetVector(out);
    }
    else
    {
        AI_InstRec_GetSecondVector(out);
    }
}

} // namespace scripts::levels
