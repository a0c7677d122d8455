// The object dump's lines as the black-box rows read them (the dump's format: docs/environment.md, TVM_OBJECT_DUMP).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// An archive key as the dumps and traces write it.
std::string KeyText(std::uint32_t key);

// A line of the object dump for one of the watched objects: frame, game time in ms, key, position, the
// matrix's X-axis row, second flags and, for an object with event tracks, track 0's cursor (event -1
// without); for an animated object its action, item and repeat counter (-1 for another object) and the
// world translations of its channels 2, 3, 5 and 6; for an object with a text visual the characters of its
// string 0; for an animated object or one with a level-of-detail visual the six words of its bounding
// volume; for a matrix with axis scales the three scales.
struct DumpedObject
{
    long long frame = 0, milliseconds = 0;
    std::string key, name;
    float x = 0, y = 0, z = 0, ax = 0, ay = 0, az = 0;
    std::uint32_t flags = 0;
    int event = -1;
    float time = 0.0f;
    int action = -1, item = -1, repeat = -1;
    float played = 0.0f; // the time its first animation player is into the action's first track
    float channel2[3] = {}, channel3[3] = {}, channel5[3] = {}, channel6[3] = {};
    bool hasText = false;
    std::string text;
    bool hasVolume = false;
    float volume[6] = {};
    bool hasScale = false;
    float scale[3] = {};
};

// Whether the main actor's action is his answer to a blow that landed: a hurt reaction (419 to 426), a
// push-back's flight or landing (484 to 489, a swipe's), a knock-back's flight or landing (449 to 456) or a
// knock-down (457 to 459, a heavy blow's).
inline bool IsBlowReaction(int action)
{
    return (action >= 419 && action <= 426) || (action >= 484 && action <= 489) || (action >= 449 && action <= 459);
}

// Whether the main actor's answer to a new blow begins at `now`, his line after `before`: he shows a blow
// reaction that is not the one before going on (the same action, or the landing after a knock-back's or a
// push-back's flight), or the same reaction started over (its animation's time back), as a blow landing
// during it restarts it.
bool ABlowsAnswerBegins(const DumpedObject& before, const DumpedObject& now);

// The keys as the dump writes them.
std::vector<std::string> KeyTexts(const std::vector<std::uint32_t>& keys);

// The dump line's object (the line split at tabs) when it is one of the named ones.
std::optional<DumpedObject> DumpedObjectOf(const std::vector<std::string>& f, const std::vector<std::string>& names);

// The distance between two lines' positions across the floor (x and y).
float FlatDistance(const DumpedObject& a, const DumpedObject& b);

// A camera line of the dump: frame, game time in ms, the camera's position and, for each renderer option
// dumped, its state and parameters (by the option's id).
struct DumpedCamera
{
    long long frame = 0, milliseconds = 0;
    float at[3] = {};
    std::map<int, std::pair<bool, std::vector<float>>> options;
};

// The dump line (split at tabs) when it is a camera line.
std::optional<DumpedCamera> DumpedCameraOf(const std::vector<std::string>& f);
