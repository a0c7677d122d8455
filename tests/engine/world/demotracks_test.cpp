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
#include "tests/engine/world/propdump.h"
#include "tools/demo/demodata.h"
#include "tools/demo/demotracks.h"
#include "tools/demo/startworld.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace tvm_tools;

namespace demotracks_test
{
class DemoTracksTest : public DemoTest
{
};

TEST_F(DemoTracksTest, ThePropCirclesAndTheDumpFollowsIt)
{
    // The prop, Spinner, the Gate, the Lamp and the Cinematic.
    ASSERT_EQ(LoadMainWorld(&WOR_World::eventTracks, OBJ_ID_EVENT_TRACKS), 5u);
    const std::vector<PropDumpLine> lines = ReadPropDump(Play(320));
    ASSERT_EQ(lines.size(), 320u);
    EXPECT_GE(lines.back().milliseconds, 5000);
    CheckPropDump(lines);
}

} // namespace demotracks_test
