// The voice-message modifier (type 35): a list of sound events filed with the engine's voice-message
// manager under an id, for the object, when loaded while sound is active; its destroy takes back what it
// filed.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t MDF_TYPE_VOICE_MESSAGES = 35;

struct MDF_VoiceMessagesData
{
    std::int32_t id;
    std::uint32_t count;
    // Sound event handles, or the editor ids as read when they were not resolved.
    std::uint32_t* array;
    // Set when this record filed its message: a template copy files nothing, so its destroy must not take
    // back the message its template filed under the same id.
    std::uint8_t filedHere;
};

void MDF_VoiceMessages_Register();
