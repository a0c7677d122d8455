// The cinematics, video, screen-text and navigation-map natives (16200-16201, 16500-16505, 16600-16601,
// 17550-17556, 19000-19004): videos by file or by category (the first showing of a listed cinematic
// cannot be skipped), the loading screen, the save and load messages, screen texts and their groups, and
// the navigation map with its videos.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/natives/aitext.h"

#include <cstddef>
#include <cstdint>

// Bit i stands for entry i of the listed cinematics; 0 at start and after a universe reset.
extern std::uint32_t AI_CineSeenMask;
void AI_Cine_ClearSeenMask();

std::int32_t AI_Video_PlayFile(const char* name, std::int32_t a, std::int32_t b);
std::int32_t AI_Video_PlayByType(std::int32_t category, std::int32_t number, std::int32_t skippable,
                                 std::int32_t value);
// The entry, -1 when the 20 entries are used; centred 1 puts the text at x -0.0033.
std::int32_t AI_Txt_AddScreenText(AI_TextRef text, std::int32_t style, float fourth, std::int32_t centred, float x,
                                  float y);
// Groups 0 to 29 that exist.
void AI_Txt_AddToTextGroup(std::int32_t entry, std::int32_t group);
void AI_Txt_ResetScreenTexts();
// The group's place, -1 when the 30 places are used.
std::int32_t AI_Txt_CreateTextGroup(float offset, std::int32_t a, std::int32_t b, float c, float d, std::int32_t flag,
                                    float e, float f);
void AI_Video_SetSkipMark(float mark);
// (kind & 63) when that lies in 1-53, else -1.
void AI_Cine_SetSaveKind(std::int32_t kind);
void AI_Cine_StartLoadingScreen();
void AI_Cine_SetInterstitial(std::int32_t kind, std::int32_t number);
std::int32_t AI_Cine_RequestSaveMessage(std::int32_t flag);
std::int32_t AI_Cine_RequestLoadMessage();
float AI_Time_GetSystemTime();
void AI_Map_Open();
void AI_Map_Close();
std::int32_t AI_Map_IsOpen();
// Map areas 1 to 13 name the videos "navmap%02d.bik"; any other area queues nothing.
void AI_Map_QueueVideo(std::int32_t area, std::int32_t flag);
// The video number of a map area; 0 outside 1-13.
std::int32_t AI_Map_VideoOfArea(std::int32_t area);

extern const AI_NativeRow AI_CinemaRows[];
extern const std::size_t AI_CinemaRowCount;
