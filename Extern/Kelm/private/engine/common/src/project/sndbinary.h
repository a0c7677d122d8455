// How the records of a bank or map name each other (binary ids) and how the game finds an event: binding
// a stored event record, and the lookups by editor id over the loaded banks.
#pragma once

#include <cstdint>

struct SndEvent;
struct SndResource;

extern "C"
{
// Load mode 0: the id indexes the arrays of the bank being loaded (null when none, for -1 and, with a
// report, past the array).
SndResource* SND_fn_pGetBinRes(std::uint32_t id);
SndEvent* SND_fn_pGetBinEvent(std::uint32_t id);
// Binds the record's references; a kind-11 case table must lie in the extra data block (extraSize bytes)
// or the event stays unbound. The result is the bound flag.
std::int32_t SND_fn_bInitBinEvent(SndEvent* event, const std::uint8_t* extra, std::uint32_t extraSize);
// The event record (the game's handle) with that editor id in the loaded banks; the earlier bank wins.
SndEvent* SND_fn_hGetSoundEventHandleFromEditorId(std::uint32_t editorId);
SndResource* SND_fn_pstGetResFromEdIdSnd(std::uint32_t editorId);
// -1 for a null handle.
std::uint32_t SND_fn_ulGetEditorIdFromHandle(const SndEvent* event);
}
