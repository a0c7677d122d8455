// How the recorder writes into an entry's ring tracks; shared by its entry, recording and rewind code.
#pragma once

#include "engine/world/recorder.h"

#include <cstdint>

struct EVE_Track;
struct EVE_RunState;

// Durations of recorder tracks are 16-bit milliseconds: the elapsed microseconds in milliseconds, the
// elapsed time first capped at 65 000 000 µs when asked, the result kept within 0..65535.
std::uint16_t VCR_DurationOf(std::int64_t elapsed, bool capped);

// The entry's track of the aspect; false when it has none.
bool VCR_TrackOf(VCR_Entry* entry, std::uint32_t aspect, EVE_Track** track, EVE_RunState** state);

// Closes the track's last event with the elapsed time and appends an event of the given duration; null
// when the entry has no such track.
EVE_Event* VCR_Append(VCR_Entry* entry, std::uint32_t aspect, std::int64_t elapsed, bool capped,
                      std::uint16_t duration);

// The on-change records, each stamped at now.
void VCR_WriteActionRecord(VCR_Entry* entry, std::int64_t now);
void VCR_WriteLayerActionsRecord(VCR_Entry* entry, std::int64_t now);
void VCR_WriteFatherRecord(VCR_Entry* entry, std::int64_t now);
// The position and rotation keys of an object sample whose previous key lasted the given time; the new
// keys last the duration (1 ms while recording, 0 for the keys that close a recording at its end).
void VCR_WriteKeys(VCR_Entry* entry, std::int64_t elapsed, std::uint16_t duration);
// The records taken at each recorder-wide sample, the previous ones closed with the sample's length.
void VCR_WriteSampleRecords(VCR_Entry* entry, std::int64_t length, std::int64_t now);
