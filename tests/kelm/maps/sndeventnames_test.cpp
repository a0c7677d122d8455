/*
 * Tests the lookup from sound event names to editor ids, which grows as maps load their names from
 * a table file and shrinks as they unload. Load saves a project with a given table, opens it and
 * clears the reports, so that a test sees the messages of its own calls. The converter behind the
 * lookup is global state, which TearDown destroys before the base fixture cleans up.
 */
#include "Extern/Kelm/private/engine/common/src/maps/sndeventnames.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "tests/kelm/project/sndproject_fixture.h"
#include "tools/archive/patch.h"
#include "tools/sound/soundeventnames.h"

#include <string>

namespace sndeventnames_test
{
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr const char* kNotFound = "ERROR: Cannot find the following event in the *.et? table!";

class SndEventNamesTest : public SndProjectFixture
{
protected:
    void TearDown() override
    {
        SND_DestroyEventNameConverter();
        SndProjectFixture::TearDown();
    }

    // A project with event names and its table.
    void Load(const std::vector<std::uint8_t>& table, std::uint32_t eventNames = 1)
    {
        tvm_tools::SoundProject project;
        project.eventNames = eventNames;
        SaveProject(tvm_tools::WriteSoundProject(project), {{"gamesnd.et0", std::string(table.begin(), table.end())}});
        ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
        SND_ClearErrorReports();
    }

    // Needs at least one report, since with a count of 0 the index would wrap.
    static std::string LastReport() { return SND_ErrorReport(SND_ErrorReportCount() - 1).text; }
};

TEST(SndEventNameKeys, KeysAreZlibsCrcOfTheNameAsWritten)
{
    struct Case
    {
        const char* name;
        std::uint32_t key;
    };
    // The library and the table writer each compute the key, so both are held against fixed
    // values; 0xCBF43926 is the standard CRC-32 check value for 123456789.
    for (const Case& c : {Case{"", 0}, Case{"abc", 0x352441C2u}, Case{"123456789", 0xCBF43926u}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SND_EventNameKey(c.name), c.key);
        EXPECT_EQ(tvm_tools::SoundEventNameKey(c.name), c.key);
    }
    EXPECT_NE(SND_EventNameKey("Shot"), SND_EventNameKey("shot"));
}

TEST_F(SndEventNamesTest, MapsAddAndRemoveTheirEvents)
{
    // Map names match without regard to case, event names with it. The name bell stands in both
    // maps, and the town, loaded first, keeps 200 over the forest's 300.
    Load(tvm_tools::WriteSoundEventNames(
        {{"town", {{"door", 100}, {"bell", 200}}}, {"Forest", {{"bell", 300}, {"owl", 400}}}, {"empty", {}}}));
    EXPECT_EQ(SND_fn_bLoadMapEventNames("TOWN"), 1);
    EXPECT_EQ(SND_fn_bLoadMapEventNames("forest"), 1);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("door"), 100u);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("bell"), 200u);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("owl"), 400u);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("Owl"), kNone);
    EXPECT_EQ(LastReport(), kNotFound);

    EXPECT_EQ(SND_fn_bLoadMapEventNames("empty"), 1);
    EXPECT_EQ(SND_fn_bUnLoadMapEventNames("empty"), 1);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("door"), 100u);

    // Unloading goes by event name, not by the map that added it: the forest takes bell away
    // although its id came from the town. The town still unloads with 1, and the converter
    // vanishes with the last name.
    EXPECT_EQ(SND_fn_bUnLoadMapEventNames("forest"), 1);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("door"), 100u);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("bell"), kNone);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("owl"), kNone);
    EXPECT_EQ(SND_fn_bUnLoadMapEventNames("town"), 1);
    EXPECT_EQ(SND_GetEventNameConverter(), nullptr);
    SND_ClearErrorReports();
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("door"), kNone);
    EXPECT_EQ(LastReport(), kNotFound);
    EXPECT_EQ(SND_fn_bLoadMapEventNames("nowhere"), 0);
}

TEST_F(SndEventNamesTest, TheTreeStaysSearchableThroughManyInsertionsAndRemovals)
{
    tvm_tools::SoundEventNameMap all{"all", {}};
    tvm_tools::SoundEventNameMap odd{"odd", {}};
    for (std::uint32_t i = 0; i < 600; ++i)
    {
        all.events.push_back({"event" + std::to_string(i), 1000 + i});
        if (i % 2 == 1)
        {
            // The odd names are listed from event599 down to event1, against the order of the
            // first map. Their id of 0 differs from the stored one, so removal has to go by name
            // alone.
            odd.events.insert(odd.events.begin(), {"event" + std::to_string(i), 0});
        }
    }
    Load(tvm_tools::WriteSoundEventNames({all, odd}));
    ASSERT_EQ(SND_fn_bLoadMapEventNames("all"), 1);
    // The map odd was never loaded; unloading it serves to take 300 of the 600 names out of the
    // tree.
    ASSERT_EQ(SND_fn_bUnLoadMapEventNames("odd"), 1);
    for (std::uint32_t i = 0; i < 600; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName(("event" + std::to_string(i)).c_str()),
                  i % 2 == 1 ? kNone : 1000 + i);
    }
    ASSERT_EQ(SND_fn_bUnLoadMapEventNames("all"), 1);
    EXPECT_EQ(SND_GetEventNameConverter(), nullptr);
}

TEST_F(SndEventNamesTest, AProjectWithoutEventNamesAnswersNothing)
{
    // With the project's flag at 0 the map load counts as a success but builds nothing, and the
    // lookup has a message of its own.
    Load(tvm_tools::WriteSoundEventNames({{"town", {{"door", 100}}}}), 0);
    EXPECT_EQ(SND_fn_bLoadMapEventNames("town"), 1);
    EXPECT_EQ(SND_GetEventNameConverter(), nullptr);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("door"), kNone);
    EXPECT_EQ(LastReport(), "ERROR: Check if you forget to enable the support of event name in binary !");
}

TEST_F(SndEventNamesTest, ADamagedTableFailsTheMap)
{
    const std::vector<std::uint8_t> good = tvm_tools::WriteSoundEventNames({{"town", {{"door", 100}, {"bell", 2}}}});
    // The first map's words: its name length at 8, its name, then the list's offset and count.
    const std::uint64_t listOffset = 8 + 2 + 4;
    using tvm_tools::U32Patch;
    struct Case
    {
        const char* what;
        std::vector<tvm_tools::Patch> patches;
        std::uint64_t keep;
    };
    // At eight bytes an event, 0x20000001 events need 0x100000008 bytes, which is just 8 in 32
    // bits and would pass a narrow check. The count of 3 is one more than the table holds.
    const Case cases[] = {
        {"directory past the file", {U32Patch(0, 0x7FFFFFFF)}, tvm_tools::kKeepAll},
        {"directory shorter than its head", {U32Patch(0, 4)}, tvm_tools::kKeepAll},
        {"name longer than a map name", {tvm_tools::Patch{8, {36, 0}}}, tvm_tools::kKeepAll},
        {"list past the file", {U32Patch(listOffset, 0xFFFFFF00)}, tvm_tools::kKeepAll},
        {"count past the file", {U32Patch(listOffset + 4, 3)}, tvm_tools::kKeepAll},
        {"count wrapping in 32 bits", {U32Patch(listOffset + 4, 0x20000001)}, tvm_tools::kKeepAll},
        {"cut in the directory", {}, 12},
        {"cut in the list", {}, good.size() - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        tvm_tools::Damage(bytes, c.patches, c.keep);
        // The project of the previous case must go before the next is loaded; the first round has
        // none, so the result is not checked.
        SND_fn_bUnLoadProjectSnd();
        Load(bytes);
        EXPECT_EQ(SND_fn_bLoadMapEventNames("town"), 0);
        EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("door"), kNone);
        SND_DestroyEventNameConverter();
    }
}

TEST_F(SndEventNamesTest, AMissingTableIsReported)
{
    tvm_tools::SoundProject project;
    project.eventNames = 1;
    SaveProject(tvm_tools::WriteSoundProject(project));
    ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
    SND_ClearErrorReports();
    EXPECT_EQ(SND_fn_bLoadMapEventNames("town"), 0);
    EXPECT_EQ(LastReport(), "Event table file name is invalid ! Cannot find the following file : gamesnd.ET0");
}

} // namespace sndeventnames_test
