// Saved-game files written from the format: "SAV4", place, progress, play seconds, eight 16-bit time
// fields, the data check, the data size, then the data. Knobs set any header field; the caller flips or cuts
// the returned bytes.
#pragma once

#include <cstdint>
#include <string>

struct SaveFileFields
{
    std::string magic = "SAV4";
    std::int32_t place = -1;
    std::int32_t progress = 0;
    std::uint32_t playSeconds = 0;
    // Year, month, day of the week, day, hour, minute, second, millisecond.
    std::uint16_t time[8] = {};
    // Overrides; when unset, the data's check and size.
    std::int64_t check = -1;
    std::int64_t size = -1;
};

std::string SaveFileBytes(const SaveFileFields& fields, const std::string& data);
// Data bytes of the given size that differ from one seed to another.
std::string PatternedSaveData(std::size_t size, std::uint32_t seed);
