/*
 * Script handlers pop their operands from the AI stack, call the matching exported function, push
 * a result if there is one, and return the next node. Most of the exported functions reach their
 * data through AI_CallInstance and reset the target as they do so, which means one target
 * selection serves one call. Lookup puts a record on the instance, and the getters and setters
 * then work on that record. The title index is separate state that belongs to no instance.
 */
#include "engine/ai/natives/airecord.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"

#include <cstring>

namespace
{
// One value for the whole program, 1 until a script sets it. No range is enforced here.
std::int32_t g_titleTextIndex = 1;

// The target instance's record; the target goes back to the current pair.
AI_InstRecord* Record()
{
    // Read before AI_ResetTarget, because the reset changes which instance AI_CallInstance names.
    // In the other order a script that had selected another instance would get the current pair's
    // record.
    AI_InstRecord* record = AI_CallInstance ? AI_CallInstance->record : nullptr;
    AI_ResetTarget();
    return record;
}

// Shared by find and both attach forms, which differ only in the two switches. Without a target
// instance it returns 0 before any lookup, so nothing is created.
int Lookup(std::int32_t key, bool create, bool extended)
{
    // Kept in a local because the hold below still needs this instance after the target has been
    // reset.
    AI_Instance* instance = AI_CallInstance;
    AI_ResetTarget();
    if (!instance)
    {
        return 0;
    }
    AI_InstRecord* record = nullptr;
    const int found = AI_InstRec_Lookup(static_cast<std::uint32_t>(key), &record, create, extended);
    // Runs whether or not the key was found, so a failed lookup also replaces the record the
    // instance held before.
    AI_InstRec_Hold(instance, record);
    return found;
}

// Index 0 is the first vector and 1 the second. Record() resets the target even when it returns
// null, so the selection is used up either way.
void SetVectorOf(int which, const MATH_Vector& value)
{
    if (AI_InstRecord* record = Record())
    {
        AI_Rec_SetVector(record, which, value);
    }
}

// The output is zeroed first, so callers may pass an uninitialised vector and still read a defined
// value when there is no record.
void GetVectorOf(int which, MATH_Vector* out)
{
    *out = {0.0f, 0.0f, 0.0f};
    if (const AI_InstRecord* record = Record())
    {
        AI_Rec_GetVector(record, which, out);
    }
}

AI_Word Next(AI_Node* node)
{
    return AI_Next(node);
}

// The value is worked out before this body runs, so a handler that pops its operand inside the
// call has taken it off the stack before the result goes on.
AI_Word PushInt(AI_Node* node, std::int32_t value)
{
    AI_Stack_PushInt(value);
    return AI_Next(node);
}

AI_Word SetVector(AI_Node* node)
{
    AI_InstRec_SetVector(AI_Stack_TakeVector());
    return Next(node);
}

AI_Word SetSecondVector(AI_Node* node)
{
    AI_InstRec_SetSecondVector(AI_Stack_TakeVector());
    return Next(node);
}

AI_Word SetValue(AI_Node* node)
{
    AI_InstRec_SetValue(AI_Stack_TakeInt());
    return Next(node);
}

AI_Word GetVector(AI_Node* node)
{
    MATH_Vector v;
    AI_InstRec_GetVector(&v);
    AI_Stack_PushVector(v);
    return Next(node);
}

AI_Word GetSecondVector(AI_Node* node)
{
    MATH_Vector v;
    AI_InstRec_GetSecondVector(&v);
    AI_Stack_PushVector(v);
    return Next(node);
}

AI_Word GetValue(AI_Node* node)
{
    return PushInt(node, AI_InstRec_GetValue());
}

AI_Word TestFlags(AI_Node* node)
{
    return PushInt(node, AI_InstRec_TestFlags(AI_Stack_TakeInt()));
}

// The lookup's result is dropped, and nothing is pushed. A script that needs to know whether a key
// exists has to use the find native.
AI_Word Attach(AI_Node* node)
{
    AI_InstRec_Attach(AI_Stack_TakeInt());
    return Next(node);
}

AI_Word ResetAll(AI_Node* node)
{
    // The reset of the records does not depend on the target, but the target is still put back so
    // that a selection made for this call cannot leak into the next native.
    AI_ResetTarget();
    AI_InstRec_Reset(true);
    return Next(node);
}

AI_Word Find(AI_Node* node)
{
    return PushInt(node, AI_InstRec_Find(AI_Stack_TakeInt()));
}

AI_Word CommitAll(AI_Node* node)
{
    AI_ResetTarget();
    AI_InstRec_CommitAllRecords();
    return Next(node);
}

AI_Word SetWord(AI_Node* node)
{
    // The value lies above the index on the stack. Taking it in its own statement fixes the pop
    // order, which C++ does not guarantee between two arguments of one call.
    const std::int32_t value = AI_Stack_TakeInt();
    AI_InstRec_SetWord(AI_Stack_TakeInt(), value);
    return Next(node);
}

AI_Word GetWord(AI_Node* node)
{
    return PushInt(node, AI_InstRec_GetWord(AI_Stack_TakeInt()));
}

// Stores the float's bit pattern without a numeric conversion: 1.0 goes into the word as
// 0x3F800000, not as 1. Read it back with the float getter, since the integer getter returns the
// raw bits.
AI_Word SetWordFloat(AI_Node* node)
{
    const float value = AI_Stack_TakeFloat();
    std::int32_t bits;
    std::memcpy(&bits, &value, 4);
    AI_InstRec_SetWord(AI_Stack_TakeInt(), bits);
    return Next(node);
}

AI_Word GetWordFloat(AI_Node* node)
{
    // Without a record the word reads as 0, whose bits are also 0.0, so the script gets 0.0.
    const std::int32_t bits = AI_InstRec_GetWord(AI_Stack_TakeInt());
    float value;
    std::memcpy(&value, &bits, 4);
    AI_Stack_PushFloat(value);
    return Next(node);
}

AI_Word ClearAll(AI_Node* node)
{
    AI_ResetTarget();
    AI_InstRec_ClearAll();
    return Next(node);
}

AI_Word CommitTarget(AI_Node* node)
{
    // Saved before the reset, which would otherwise make the commit apply to the current pair's
    // object.
    OBJ_GameObject* object = AI_CallObject;
    AI_ResetTarget();
    AI_InstRec_Commit(object);
    return Next(node);
}

AI_Word SetTitleTextIndex(AI_Node* node)
{
    AI_Gui_SetTitleTextIndex(AI_Stack_TakeInt());
    AI_ResetTarget();
    return Next(node);
}

AI_Word GetTitleTextIndex(AI_Node* node)
{
    AI_ResetTarget();
    return PushInt(node, AI_Gui_GetTitleTextIndex());
}

AI_Word GetByte(AI_Node* node)
{
    return PushInt(node, AI_InstRec_GetByte());
}

AI_Word GetShort(AI_Node* node)
{
    return PushInt(node, AI_InstRec_GetShort());
}

AI_Word SetByte(AI_Node* node)
{
    AI_InstRec_SetByte(AI_Stack_TakeInt());
    return Next(node);
}

AI_Word SetShort(AI_Node* node)
{
    AI_InstRec_SetShort(AI_Stack_TakeInt());
    return Next(node);
}

AI_Word AttachExtended(AI_Node* node)
{
    AI_InstRec_AttachExtended(AI_Stack_TakeInt());
    return Next(node);
}
} // namespace

void AI_InstRec_SetVector(const MATH_Vector& value)
{
    SetVectorOf(0, value);
}

void AI_InstRec_SetSecondVector(const MATH_Vector& value)
{
    SetVectorOf(1, value);
}

void AI_InstRec_GetVector(MATH_Vector* out)
{
    GetVectorOf(0, out);
}

void AI_InstRec_GetSecondVector(MATH_Vector* out)
{
    GetVectorOf(1, out);
}

void AI_InstRec_SetValue(std::int32_t value)
{
    if (AI_InstRecord* record = Record())
    {
        AI_Rec_SetValue(record, value);
    }
}

std::int32_t AI_InstRec_GetValue()
{
    const AI_InstRecord* record = Record();
    // A missing record and a stored 0 look the same to the caller.
    return record ? record->value : 0;
}

void AI_InstRec_SetByte(std::int32_t value)
{
    if (AI_InstRecord* record = Record())
    {
        AI_Rec_SetByte(record, value);
    }
}

std::int32_t AI_InstRec_GetByte()
{
    const AI_InstRecord* record = Record();
    return record ? record->byteValue : 0;
}

void AI_InstRec_SetShort(std::int32_t value)
{
    if (AI_InstRecord* record = Record())
    {
        AI_Rec_SetShort(record, value);
    }
}

std::int32_t AI_InstRec_GetShort()
{
    const AI_InstRecord* record = Record();
    return record ? record->shortValue : 0;
}

void AI_InstRec_SetWord(int index, std::int32_t value)
{
    if (AI_InstRecord* record = Record())
    {
        AI_Rec_SetWord(record, index, static_cast<std::uint32_t>(value));
    }
}

std::int32_t AI_InstRec_GetWord(int index)
{
    const AI_InstRecord* record = Record();
    // The casts between signed and unsigned keep all 32 bits. The index is passed on unchecked
    // from here.
    return record ? static_cast<std::int32_t>(AI_Rec_GetWord(record, index)) : 0;
}

// Never asks for a record to be created, unlike the two attach functions below.
int AI_InstRec_Find(std::int32_t key)
{
    return Lookup(key, false, false);
}

int AI_InstRec_Attach(std::int32_t key)
{
    return Lookup(key, true, false);
}

int AI_InstRec_AttachExtended(std::int32_t key)
{
    return Lookup(key, true, true);
}

int AI_InstRec_TestFlags(std::int32_t mask)
{
    const AI_InstRecord* record = Record();
    // Only the low eight bits of the mask count: 0x101 tests bit 0 alone, and 0x100 always gives
    // 0. Any one matching bit is enough for 1.
    return record && (record->flags & (mask & 0xFF)) ? 1 : 0;
}

// Works on the object it is given and leaves the target alone; the native resets the target
// itself. A null object, an object without an instance and an instance without a record are all
// ignored.
void AI_InstRec_Commit(OBJ_GameObject* object)
{
    AI_Instance* instance = object ? AI_InstanceOfObject(object) : nullptr;
    if (instance && instance->record)
    {
        AI_InstRec_CommitRecord(instance->record);
    }
}

void AI_InstRec_CommitAllRecords()
{
    AI_InstRec_CommitAll();
}

void AI_Gui_SetTitleTextIndex(std::int32_t value)
{
    g_titleTextIndex = value;
}

std::int32_t AI_Gui_GetTitleTextIndex()
{
    return g_titleTextIndex;
}

// Binds script-visible numbers to handlers. Compiled scripts call by number, so an existing number
// must keep its handler and operand order.
const AI_NativeRow AI_RecordRows[] = {
    {16000, SetVector},         {16001, SetSecondVector},
    {16002, SetValue},          {16003, GetVector},
    {16004, GetSecondVector},   {16005, GetValue},
    {16006, TestFlags},         {16007, Attach},
    {16008, ResetAll},          {16009, Find},
    {16010, CommitAll},         {16011, SetWord},
    {16012, GetWord},           {16013, SetWordFloat},
    {16014, GetWordFloat},      {16015, ClearAll},
    {16016, CommitTarget},      {16017, SetTitleTextIndex},
    {16018, GetTitleTextIndex}, {16019, GetByte},
    {16020, GetShort},          {16021, SetByte},
    {16022, SetShort},          {16023, AttachExtended},
};
// Computed from the array, so a new row is counted without another edit.
const std::size_t AI_RecordRowCount = sizeof AI_RecordRows / sizeof AI_RecordRows[0];
