/*
 * Turns the tab-split lines of the object dump into typed records and compares such records.
 * Fields are read by position up to the fixed part's end; the optional groups after it are found
 * by marker words or, for a camera, by option ids. A line of another kind gives an empty optional,
 * so a caller can offer each line to both parsers. Numbers go through the std::sto functions,
 * which throw on a field that is not a number.
 */
#include "tests/pc/main/object_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

std::string KeyText(std::uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", key);
    return text;
}

std::vector<std::string> KeyTexts(const std::vector<std::uint32_t>& keys)
{
    std::vector<std::string> names;
    for (const std::uint32_t key : keys)
    {
        names.push_back(KeyText(key));
    }
    return names;
}

std::optional<DumpedObject> DumpedObjectOf(const std::vector<std::string>& f, const std::vector<std::string>& names)
{
    // The size check comes first, since the key in field 2 and the ten other fixed fields are read
    // unchecked below.
    if (f.size() < 11 || std::find(names.begin(), names.end(), f[2]) == names.end())
    {
        return std::nullopt;
    }
    DumpedObject object;
    object.frame = std::stoll(f[0]);
    object.milliseconds = std::stoll(f[1]);
    object.key = f[2];
    object.name = f[3];
    object.x = std::stof(f[4]);
    object.y = std::stof(f[5]);
    object.z = std::stof(f[6]);
    object.ax = std::stof(f[7]);
    object.ay = std::stof(f[8]);
    object.az = std::stof(f[9]);
    object.flags = static_cast<std::uint32_t>(std::stoul(f[10], nullptr, 16));
    // Then, each when present: the track cursor, "a" and the animation, "m" and the modifiers, "t" and the
    // text (the split drops an empty last field), "v" and the bounding volume, "s" and the axis scales.
    std::size_t at = 11;
    // The track cursor has no marker of its own: two fields here are taken for it only when the
    // first is none of the group markers.
    if (f.size() >= at + 2 && f[at] != "a" && f[at] != "m" && f[at] != "t" && f[at] != "v" && f[at] != "s")
    {
        object.event = std::stoi(f[at]);
        object.time = std::stof(f[at + 1]);
        at += 2;
    }
    if (f.size() >= at + 4 && f[at] == "a")
    {
        object.action = std::stoi(f[at + 1]);
        object.item = std::stoi(f[at + 2]);
        object.repeat = std::stoi(f[at + 3]);
        object.played = f.size() >= at + 5 ? std::stof(f[at + 4]) : 0.0f;
        // The twelve channel values are read only when all are there: without a cursor the group
        // starts at field 11, so the line needs 28 fields.
        for (std::size_t c = 0; c < 3 && f.size() >= at + 17; ++c)
        {
            object.channel2[c] = std::stof(f[at + 5 + c]);
            object.channel3[c] = std::stof(f[at + 8 + c]);
            object.channel5[c] = std::stof(f[at + 11 + c]);
            object.channel6[c] = std::stof(f[at + 14 + c]);
        }
    }
    for (std::size_t t = at; t < f.size(); ++t)
    {
        if (f[t] == "t")
        {
            object.hasText = true;
            object.text = t + 1 < f.size() ? f[t + 1] : "";
        }
    }
    // The scales come last, so a text reading "s" is not taken for them.
    if (f.size() >= at + 4 && f[f.size() - 4] == "s")
    {
        object.hasScale = true;
        for (std::size_t c = 0; c < 3; ++c)
        {
            object.scale[c] = std::stof(f[f.size() - 3 + c]);
        }
    }
    // The volume comes right before the scales.
    const std::size_t volumeEnd = object.hasScale ? f.size() - 4 : f.size();
    // The volume is found from the back: in a line of 40 fields with scales, volumeEnd is 36, "v"
    // is field 29 and the six words are fields 30 to 35.
    if (volumeEnd >= at + 7 && f[volumeEnd - 7] == "v")
    {
        object.hasVolume = true;
        for (std::size_t c = 0; c < 6; ++c)
        {
            object.volume[c] = std::stof(f[volumeEnd - 6 + c]);
        }
    }
    return object;
}

bool ABlowsAnswerBegins(const DumpedObject& before, const DumpedObject& now)
{
    if (!IsBlowReaction(now.action))
    {
        return false;
    }
    if (now.action == before.action)
    {
        // An animation time that went back means the reaction started over; an equal or later time
        // is the same one going on.
        return now.played < before.played;
    }
    constexpr int kFlights[] = {449, 451, 453, 455, 484, 487};
    // Each flight's landing is the next action number, so 449 followed by 450 is one answer going
    // on, while 450 after any other action begins a new one.
    const bool landing = now.action == before.action + 1 &&
                         std::find(std::begin(kFlights), std::end(kFlights), before.action) != std::end(kFlights);
    return !landing;
}

std::optional<DumpedCamera> DumpedCameraOf(const std::vector<std::string>& f)
{
    // Each option's parameter count, as the dump writes them.
    static const std::map<int, int> kParameters = {{8, 1}, {21, 8}, {22, 0}, {25, 3}, {26, 4}, {27, 6}, {29, 3}};
    if (f.size() < 6 || f[2] != "camera")
    {
        return std::nullopt;
    }
    DumpedCamera camera;
    camera.frame = std::stoll(f[0]);
    camera.milliseconds = std::stoll(f[1]);
    for (int i = 0; i < 3; ++i)
    {
        camera.at[i] = std::stof(f[3 + i]);
    }
    for (std::size_t at = 6; at + 1 < f.size();)
    {
        const int id = std::stoi(f[at]);
        auto& [on, values] = camera.options[id];
        on = f[at + 1] == "1";
        at += 2;
        const auto count = kParameters.find(id);
        // An id missing from the table takes no parameters, and a line that ends early leaves
        // fewer values than the table says. The fields "8 1 0.5" give option 8, on, with the one
        // value 0.5.
        for (int p = 0; count != kParameters.end() && p < count->second && at < f.size(); ++p)
        {
            values.push_back(std::stof(f[at++]));
        }
    }
    return camera;
}

float FlatDistance(const DumpedObject& a, const DumpedObject& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
