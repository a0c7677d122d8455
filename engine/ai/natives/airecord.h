// The record natives 16000-16023: the per-instance record of the target instance (attach, find, the
// byte, 16-bit and integer values, vectors and words, commit), and the navigation map's title choice.
// Each works on the target instance and then resets the target; without an attached record a native
// has no effect and reads 0 or the zero vector.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

void AI_InstRec_SetVector(const MATH_Vector& value);
void AI_InstRec_SetSecondVector(const MATH_Vector& value);
// The zero vector on a short record or without one.
void AI_InstRec_GetVector(MATH_Vector* out);
void AI_InstRec_GetSecondVector(MATH_Vector* out);
void AI_InstRec_SetValue(std::int32_t value);
std::int32_t AI_InstRec_GetValue();
void AI_InstRec_SetByte(std::int32_t value);
std::int32_t AI_InstRec_GetByte();
void AI_InstRec_SetShort(std::int32_t value);
std::int32_t AI_InstRec_GetShort();
void AI_InstRec_SetWord(int index, std::int32_t value);
std::int32_t AI_InstRec_GetWord(int index);
// 1 when the key has a record or a stored slot; the record (or null) becomes the target's.
int AI_InstRec_Find(std::int32_t key);
int AI_InstRec_Attach(std::int32_t key);
int AI_InstRec_AttachExtended(std::int32_t key);
int AI_InstRec_TestFlags(std::int32_t mask);
void AI_InstRec_Commit(OBJ_GameObject* object);
void AI_InstRec_CommitAllRecords();
void AI_Gui_SetTitleTextIndex(std::int32_t value);
std::int32_t AI_Gui_GetTitleTextIndex();

extern const AI_NativeRow AI_RecordRows[];
extern const std::size_t AI_RecordRowCount;
