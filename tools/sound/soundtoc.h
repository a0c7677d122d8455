// Writes the project's table of contents in its stored form: 256 bucket records in bucket order, each a
// count n and n entries of 44 bytes (name in 40 bytes, localised flag). An entry goes to the bucket of
// its name's key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tvm_tools
{

struct SoundTocEntry
{
    std::string name; // at most 40 bytes; 40 leave no terminator
    bool localised = false;
};

// The bucket key of a name: lower-cased, cut to 36 characters; -1 for a character above 127.
std::int32_t SoundTocKey(const std::string& name);
std::vector<std::uint8_t> WriteSoundToc(const std::vector<SoundTocEntry>& entries);

} // namespace tvm_tools
