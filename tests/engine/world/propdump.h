// The object dump's lines of the demo's circling prop, and their check: every dumped position is the
// interpolation at the dumped cursor, computed from the prop's own track description, and the cursor
// advances by the dumped game time and wraps from the last event to the first.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct PropDumpLine
{
    long long frame = 0;
    long long milliseconds = 0;
    std::string key;
    float x = 0, y = 0, z = 0;
    int event = -1;
    float time = 0;
};

// The line of the dump when it is the demo prop's.
std::optional<PropDumpLine> PropDumpLineOf(const std::string& text);
// The lines of the demo prop, in file order.
std::vector<PropDumpLine> ReadPropDump(const std::filesystem::path& path);
// Adds a test failure for every line that breaks the rules above, and one when the cursor never wrapped.
void CheckPropDump(const std::vector<PropDumpLine>& lines);
