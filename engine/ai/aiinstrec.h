// Per-instance records: a small record per key that scripts attach to their instance, kept across world
// changes and stored in the saved-game block's two tables (4000 short slots of 12 bytes, 100 extended
// slots of 36). A stored slot has the record's layout with the key in place of the link.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct AI_Instance;

inline constexpr std::uint8_t AI_kRecExtended = 0x80;
inline constexpr std::uint8_t AI_kRecShortSet = 0x40;
inline constexpr std::uint8_t AI_kRecValueSet = 0x20;
inline constexpr std::uint8_t AI_kRecVector2Set = 0x10;
inline constexpr std::uint8_t AI_kRecVector1Set = 0x08;
inline constexpr std::uint8_t AI_kRecByteSet = 0x04;
inline constexpr std::uint8_t AI_kRecCommitted = 0x02;
inline constexpr std::uint8_t AI_kRecKept = 0x01;

// 12 bytes in the short form (up to value), 36 in the extended form.
struct AI_InstRecord
{
    std::uint32_t link; // the stored slot (32-bit address), 0 when the table was full
    std::uint8_t flags;
    std::uint8_t byteValue;
    std::uint16_t shortValue;
    std::int32_t value;
    MATH_Vector vec1;
    MATH_Vector vec2;
};
static_assert(sizeof(AI_InstRecord) == 36);

// 1 when a live record or a stored slot had the key; 0 otherwise (with create, a new record, linked
// to a fresh slot while its table has room).
int AI_InstRec_Lookup(std::uint32_t key, AI_InstRecord** out, bool create, bool extended);
// Marks the record committed and copies it over its stored slot; returns the slot (null when unlinked).
void* AI_InstRec_CommitRecord(AI_InstRecord* record);
// Uncommitted records are cleared, committed ones reloaded from their slots (world re-initialisation).
void AI_InstRec_RevertAll();
void AI_InstRec_CommitAll();
// Frees every record and detaches every instance that held one; with clearCounts the tables empty too.
void AI_InstRec_Reset(bool clearCounts);
void AI_InstRec_ClearAll();
// After a saved game was loaded: the table sizes from the block when they are whole and in range, and
// every stored slot's form made that of its table.
void AI_InstRec_ResetFromSave();
// The live counts of the two stored tables.
std::uint32_t AI_InstRec_ShortCount();
std::uint32_t AI_InstRec_ExtendedCount();

// The instance holds the record (its record field); the record knows its holders so a reset can detach
// them all.
void AI_InstRec_Hold(AI_Instance* instance, AI_InstRecord* record);
void AI_InstRec_Detach(AI_Instance* instance);

// Field accessors; the setters raise their flag. Vectors and words live only in extended records: on a
// short record the setters do nothing, word reads give 0 and vector reads leave the destination alone.
void AI_Rec_SetByte(AI_InstRecord* record, std::int32_t value);
void AI_Rec_SetShort(AI_InstRecord* record, std::int32_t value);
void AI_Rec_SetValue(AI_InstRecord* record, std::int32_t value);
void AI_Rec_SetVector(AI_InstRecord* record, int which, const MATH_Vector& value);
void AI_Rec_GetVector(const AI_InstRecord* record, int which, MATH_Vector* out);
// Word 0-5: the record's words 3-8; outside, or on a short record: no effect, 0.
void AI_Rec_SetWord(AI_InstRecord* record, int index, std::uint32_t word);
std::uint32_t AI_Rec_GetWord(const AI_InstRecord* record, int index);

// Packs the universe's saved variables (flag 0x10) from byte 32, never past byte 131, then writes the
// tables' byte sizes. Address-holding values are written as zeros.
void AI_SaveUniverseVariables();
// The reverse walk after a load; address-holding values are left as they are.
void AI_LoadUniverseVariables();
