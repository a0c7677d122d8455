// The event-track natives: start, stop, pause, resume and reset an object's tracks, place them at a time or
// at their end, and read the time and length of track 0. An object without a track set, or a track number
// outside the set, changes nothing; the getters then answer as their comments say.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct EVE_TrackSet;

// The object's track set: identity flag 0x2000000 and an extended part holding one; else null.
EVE_TrackSet* AI_Eve_TrackSetOf(const OBJ_GameObject* object);

void AI_Eve_PlayAllTracks(OBJ_GameObject* object);
void AI_Eve_StopAllTracks(OBJ_GameObject* object);
void AI_Eve_PlayTrack(OBJ_GameObject* object, std::int32_t track);
void AI_Eve_ResetAllTracks(OBJ_GameObject* object);
// 1 when the track does not run, a missing track included.
std::int32_t AI_Eve_IsTrackStopped(OBJ_GameObject* object, std::int32_t track);
// 0 as soon as a track with events runs; else 1, also for a set without tracks.
std::int32_t AI_Eve_AreAllTracksStopped(OBJ_GameObject* object);
void AI_Eve_SetTrackToEnd(OBJ_GameObject* object, std::int32_t track);
// Track 0's length and time in seconds; 0 without a set, tracks or events.
float AI_Eve_GetLength(OBJ_GameObject* object);
float AI_Eve_GetTime(OBJ_GameObject* object);

extern const AI_NativeRow AI_EventTrackRows[];
extern const std::size_t AI_EventTrackRowCount;
