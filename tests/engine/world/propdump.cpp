/*
 * Reads the demo prop's lines from an object dump and checks them against the track description
 * the demo was built from. Each line is parsed by PropDumpLineOf, collected in file order, and
 * then compared with the position Expected interpolates for the same event and time. The order has
 * to be kept, since the cursor check compares each line with the one before.
 */
#include "tests/engine/world/propdump.h"

#include "tools/demo/demotracks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace tvm_tools;

namespace
{
// The position track of the description at event i, time t: linear toward the next key, looping.
Vec3 Expected(const EveListDesc& desc, int i, float t)
{
    const EveTrackDesc& track = desc.tracks[0];
    const Vec3 p = track.events[i].key.vectors[0];
    const Vec3 q = track.events[(i + 1) % track.events.size()].key.vectors[0];
    // Durations count sixtieths of a second. At or past the end the fraction stays at 1, which
    // also keeps a zero duration out of the division.
    const float d = track.events[i].duration / 60.0f;
    const float s = t >= d ? 1.0f : t / d;
    return {p.x + (q.x - p.x) * s, p.y + (q.y - p.y) * s, p.z + (q.z - p.z) * s};
}
} // namespace

std::optional<PropDumpLine> PropDumpLineOf(const std::string& text)
{
    char key[16];
    std::snprintf(key, sizeof key, "%08x", kDemoProp);
    std::istringstream in(text);
    PropDumpLine line;
    std::string name, secondFlags;
    float axis[3];
    in >> line.frame >> line.milliseconds >> line.key >> name >> line.x >> line.y >> line.z >> axis[0] >> axis[1] >>
        axis[2] >> secondFlags >> line.event >> line.time;
    // An unreadable line leaves the key empty and gives nothing. One that ends right after the key
    // is still returned, with event -1, which CheckPropDump refuses.
    return line.key == key ? std::optional<PropDumpLine>(line) : std::nullopt;
}

std::vector<PropDumpLine> ReadPropDump(const std::filesystem::path& path)
{
    // A file that cannot be opened gives no lines, and CheckPropDump then fails because no wrap
    // was seen.
    std::ifstream file(path);
    std::vector<PropDumpLine> lines;
    for (std::string text; std::getline(file, text);)
    {
        if (const std::optional<PropDumpLine> line = PropDumpLineOf(text))
        {
            lines.push_back(*line);
        }
    }
    return lines;
}

void CheckPropDump(const std::vector<PropDumpLine>& lines)
{
    const EveListDesc desc = DemoPropTracks();
    float previous = 0.0f; // track time at the last line
    bool wrapped = false;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const PropDumpLine& line = lines[i];
        SCOPED_TRACE("frame " + std::to_string(line.frame));
        // These two stop the whole check, because the event indexes the track in Expected.
        ASSERT_GE(line.event, 0);
        ASSERT_LT(line.event, 4);
        const Vec3 at = Expected(desc, line.event, line.time);
        EXPECT_NEAR(line.x, at.x, 1e-3f);
        EXPECT_NEAR(line.y, at.y, 1e-3f);
        EXPECT_NEAR(line.z, at.z, 1e-3f);
        // The cursor advances by the dumped game time, modulo the 4-second loop.
        const float now = line.event * 1.0f + line.time;
        if (i > 0)
        {
            const float step = (line.milliseconds - lines[i - 1].milliseconds) / 1000.0f;
            float advanced = now - previous;
            // Going from 3.9 to 0.1 gives -3.8, and adding the loop's 4 seconds gives the true
            // advance of 0.2.
            if (advanced < 0.0f)
            {
                advanced += 4.0f;
                wrapped = wrapped || (lines[i - 1].event == 3 && line.event == 0);
            }
            EXPECT_NEAR(advanced, step, 2e-3f);
        }
        previous = now;
    }
    EXPECT_TRUE(wrapped);
}
