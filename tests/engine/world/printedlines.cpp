/*
 * Extracts what one world printed from mixed output, and supplies the fixed sequence to compare it
 * with.
 */
#include "tests/engine/world/printedlines.h"

#include "tools/demo/demostrands.h"

#include <cstdio>
#include <regex>

std::vector<std::string> PrintedUnder(const std::string& output, int world)
{
    std::vector<std::string> values;
    // The comma right after the index keeps world 1 from matching world 12.
    const std::regex line("AI 8005: world " + std::to_string(world) + ", ([a-z]+ [-0-9.]+)");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    {
        values.push_back((*it)[1].str());
    }
    return values;
}

const std::vector<std::string>& StagehandPrints()
{
    static const std::vector<std::string> prints = []
    {
        char length[32];
        // Formatted from the rope's constants, so the expected length follows when they change.
        std::snprintf(length, sizeof length, "float %g",
                      static_cast<double>(tvm_tools::kDemoRopeSegmentLength * tvm_tools::kDemoRopeSegments));
        return std::vector<std::string>{"int 1", "float 1", length, "int 0", "int 1", "int 0", "int 0"};
    }();
    return prints;
}
