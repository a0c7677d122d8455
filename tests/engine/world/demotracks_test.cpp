// The demo's circling prop played by the world pass over five seconds, with the object dump on: every
// dumped position is the interpolation at the dumped cursor, computed here from the same description,
// and the cursor advances by the dumped game time and wraps from the last event to the first.
#include "engine/ai/aiglobals.h"
#include "engine/ai/airegistry.h"
#include "engine/base/engclock.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/speedmode.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objectdump.h"
#include "engine/world/textblocks.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldload.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demodata.h"
#include "tools/demo/demotracks.h"
#include "tools/demo/startworld.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace tvm_tools;

namespace
{
struct DumpLine
{
    long long frame = 0;
    long long milliseconds = 0;
    std::string key;
    float x = 0, y = 0, z = 0;
    int event = -1;
    float time = 0;
};

std::vector<DumpLine> ReadDump(const std::filesystem::path& path, const std::string& key)
{
    std::ifstream file(path);
    std::vector<DumpLine> lines;
    std::string text;
    while (std::getline(file, text))
    {
        std::istringstream in(text);
        DumpLine line;
        std::string name;
        in >> line.frame >> line.milliseconds >> line.key >> name >> line.x >> line.y >> line.z >>
            line.event >> line.time;
        if (line.key == key)
        {
            lines.push_back(line);
        }
    }
    return lines;
}

// The position track of the description at event i, time t: linear toward the next key, looping.
Vec3 Expected(const EveListDesc& desc, int i, float t)
{
    const EveTrackDesc& track = desc.tracks[0];
    const Vec3 p = track.events[i].key.vectors[0];
    const Vec3 q = track.events[(i + 1) % track.events.size()].key.vectors[0];
    const float d = track.events[i].duration / 60.0f;
    const float s = t >= d ? 1.0f : t / d;
    return {p.x + (q.x - p.x) * s, p.y + (q.y - p.y) * s, p.z + (q.z - p.z) * s};
}

class DemoTracksTest : public DemoTest
{
};
} // namespace

TEST_F(DemoTracksTest, ThePropCirclesAndTheDumpFollowsIt)
{
    ASSERT_EQ(LoadMainWorld(&WOR_World::eventTracks, OBJ_ID_EVENT_TRACKS), 1u);
    const std::filesystem::path dump = Play(320);
    char key[16];
    std::snprintf(key, sizeof key, "%08x", kDemoProp);
    const std::vector<DumpLine> lines = ReadDump(dump, key);
    ASSERT_EQ(lines.size(), 320u);
    EXPECT_GE(lines.back().milliseconds, 5000);

    const EveListDesc desc = DemoPropTracks();
    float previous = 0.0f; // track time at the last line
    bool wrapped = false;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const DumpLine& line = lines[i];
        SCOPED_TRACE("frame " + std::to_string(line.frame));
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
