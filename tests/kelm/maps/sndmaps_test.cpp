/*
 * Tests how sound maps are loaded from Maps files, tied to events and resources and taken down
 * again. There are two slots, one for the fixed map and one for the current map, each with a
 * common and a localised half. Maps builds the model, Save and Start write it into a project, and
 * the tests then load maps by name and switch submaps, which bring the tone's data. The fixed map
 * must be loaded before the current one and unloaded after it, and the checks look straight into
 * the slots between the steps.
 */
#include "Extern/Kelm/private/engine/common/src/maps/sndmapscheme.h"

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/maps/sndmap.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "tests/kelm/banks/sndbank_fixture.h"
#include "tools/archive/patch.h"
#include "tools/sound/soundbank.h"
#include "tools/sound/sounddescriptor.h"
#include "tools/sound/soundmaps.h"

#include <string>
#include <vector>

namespace sndmaps_test
{
using tvm_tools::SoundMap;

// Binary ids name a resource by place: the top bit picks the fixed map's slot, the next bit the
// localised half, and the low bits the index among that half's instances. So 0x80000000 is the
// fixed map's first common instance and 0x40000001 the current map's second localised one.
constexpr std::uint32_t kFixedSlot = 0x80000000u;
constexpr std::uint32_t kLocalisedHalf = 0x40000000u;
// Read as a signed number this is -2, a binding without a resource, which the submap load must
// skip.
constexpr std::uint32_t kNone = 0xFFFFFFFEu;

// Looks through the reports since the last clear for the exact text, because a failed call may
// leave several and the wanted one need not be last.
bool Reported(const std::string& text)
{
    for (std::size_t i = 0; i < SND_ErrorReportCount(); ++i)
    {
        if (SND_ErrorReport(i).text == text)
        {
            return true;
        }
    }
    return false;
}

// A silence needs no sub-block, so it counts as loaded with the map itself, while a tone waits for
// its submap.
std::vector<std::uint8_t> Silence(std::uint32_t id)
{
    return tvm_tools::WriteSoundDescriptor(id, 8, 0, 0, {{24, 0x10000}});
}

class SndMapsTest : public SndBankFixture
{
protected:
    // The fixed map "Fix" (a silence) and the current map "level1": a tone bound by submaps 7 and 8 and a
    // silence; submap 9 asks for sub-block 0 but holds only a kind-1 one. The half's binary ids carry its
    // bit (kLocalisedHalf for a localised Maps file).
    static std::vector<SoundMap> Maps(std::uint32_t moreExtra = 0, std::uint32_t firstEvent = 0x600,
                                      std::uint32_t half = 0)
    {
        SoundMap fix;
        fix.name = "Fix";
        fix.fixed = 1;
        fix.id = 1;
        fix.events = {tvm_tools::WriteSoundEvent(0x500, 1, {{8, kFixedSlot | half}})};
        fix.descriptors = {Silence(0x00020000)};
        fix.submaps = {{-1, {}, {}}};
        SoundMap level;
        level.name = "level1";
        level.id = 2;
        level.events = {tvm_tools::WriteSoundEvent(firstEvent, 1, {{8, half}}),
                        tvm_tools::WriteSoundEvent(firstEvent + 1, 1, {{8, half | 1}})};
        level.descriptors = {ToneDescriptor(0x00010000, 400), Silence(0x00010001)};
        // A larger moreExtra only makes the block longer, so that two languages can have blocks of
        // different size.
        level.extra.assign(8 + moreExtra, 0);
        const std::vector<std::uint8_t> tone = Tone(400);
        // The first submap, with id -1 and no data, is the submap fix. In submap 8 a kind-2
        // sub-block stands before the tone, so simply taking the first one would give the wrong
        // data.
        level.submaps = {{-1, {}, {}},
                         {7, {{half, 0}, {kNone, 0}}, {{0, tone, 0}}},
                         {8, {{half, 0}}, {{2, {1, 2, 3}, 0}, {0, tone, 0}}},
                         {9, {{half, 0}}, {{1, tone, 0}}}};
        return {fix, level};
    }
    void Save(const std::vector<std::uint8_t>& common, bool localised = false,
              const std::vector<SndArchiveFile>& others = {})
    {
        tvm_tools::SoundProject project;
        project.loadType = "MAP ";
        project.localised = localised ? 1 : 0;
        project.toc = {{"maps.sm0", false}, {"maps.lm0", true}};
        std::vector<SndArchiveFile> files = others;
        files.push_back({"maps.sm0", std::string(common.begin(), common.end())});
        SaveProject(tvm_tools::WriteSoundProject(project), files);
    }
    void Start(const std::vector<std::uint8_t>& common)
    {
        Save(common);
        // An ASSERT that fails here returns from Start only, and the calling test goes on to its
        // next line.
        ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
        SND_ClearErrorReports();
    }
    static SndMapHalf& Current() { return SND_GetMapSlot(false).halves[0]; }
};

TEST_F(SndMapsTest, MapsLoadAndTheirSubmapsChange)
{
    Start(tvm_tools::WriteSoundMaps(Maps()));
    ASSERT_EQ(SND_fn_bLoadMapByNameSnd("fix"), 1);
    ASSERT_EQ(SND_fn_bLoadMapByNameSnd("level1"), 1);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
    const SndEvent* fixEvent = SND_fn_hGetSoundEventHandleFromEditorId(0x500);
    ASSERT_NE(fixEvent, nullptr);
    EXPECT_EQ(fixEvent->Resource(), &SND_GetMapSlot(true).halves[0].instances[0]);
    const SndEvent* tone = SND_fn_hGetSoundEventHandleFromEditorId(0x600);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->Resource(), &Current().instances[0]);
    EXPECT_EQ(Current().instances[0].loaded, 0u); // its data comes with a submap
    EXPECT_EQ(Current().instances[1].loaded, 1u);
    EXPECT_EQ(SND_fn_pstGetResFromEdIdSnd(0x00010001), &Current().instances[1]);

    EXPECT_EQ(SND_fn_lChangeSubMapSnd(7), 1);
    EXPECT_EQ(Current().instances[0].loaded, 1u); // the binding of -2 was skipped
    EXPECT_EQ(Current().submapId, 7);
    EXPECT_EQ(SND_fn_lChangeSubMapSnd(7), 1);
    EXPECT_EQ(SND_fn_lChangeSubMapSnd(8), 1);
    EXPECT_EQ(Current().submapId, 8);
    EXPECT_EQ(Current().subList.entries[0].data, nullptr); // kind 2, released after the load
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
    // An unknown id still costs the old submap: the change fails with no submap current and the
    // tone without its data.
    EXPECT_EQ(SND_fn_lChangeSubMapSnd(-2), 0);
    EXPECT_TRUE(Reported("ERROR: Cannot find SubMap."));
    EXPECT_EQ(Current().submapId, SND_kNoMap);
    EXPECT_EQ(Current().instances[0].loaded, 0u);

    // The current map's own name again: nothing to do.
    SND_ClearErrorReports();
    // The address is kept to show that loading the same map again leaves its block in place.
    const std::uint8_t* block = Current().block;
    EXPECT_EQ(SND_fn_bLoadMapByNameSnd("LEVEL1"), 1);
    EXPECT_EQ(Current().block, block);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
    // The fixed map may go by itself only after the current one; unloading the project takes both
    // down.
    EXPECT_EQ(SND_fn_bUnLoadFixedMap(0), 0);
    EXPECT_TRUE(Reported("ERROR: Cannot unload Map Fix, Current Map must be unloaded first."));
    EXPECT_EQ(SND_fn_bUnLoadProjectSnd(), 1);
}

TEST_F(SndMapsTest, TheFixedMapComesBeforeTheCurrentMap)
{
    Start(tvm_tools::WriteSoundMaps(Maps()));
    ASSERT_EQ(SND_fn_bLoadMapByNameSnd("level1"), 1);
    // In this order the fixed map is refused and its slot stays empty, so the current map has to
    // be unloaded before the fixed one is tried again.
    EXPECT_EQ(SND_fn_bLoadMapByNameSnd("Fix"), 0);
    EXPECT_TRUE(Reported("ERROR: Cannot load Map Fix, another Map is already loaded."));
    EXPECT_EQ(SND_GetMapSlot(true).loaded, 0);
    ASSERT_EQ(SND_fn_bUnLoadCurrentMap(), 1);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x600), nullptr);
    ASSERT_EQ(SND_fn_bLoadMapByNameSnd("Fix"), 1);
    ASSERT_EQ(SND_fn_bLoadMapByNameSnd("level1"), 1);
    EXPECT_EQ(SND_fn_lChangeSubMapSnd(7), 1);
    EXPECT_EQ(SND_fn_bUnLoadProjectSnd(), 1);
}

TEST_F(SndMapsTest, ASubmapWhoseSampleNeverLoadedStillUnloads)
{
    Start(tvm_tools::WriteSoundMaps(Maps()));
    ASSERT_EQ(SND_fn_bLoadMapByNameSnd("level1"), 1);
    // Submap 9 becomes current with an answer of 1 although its binding found no sub-block, so the
    // tone stays without data while the submap counts as loaded.
    EXPECT_EQ(SND_fn_lChangeSubMapSnd(9), 1);
    EXPECT_TRUE(Reported("ERROR: Cannot find SubBlock in SubMap list."));
    EXPECT_EQ(Current().instances[0].loaded, 0u);
    // The change has to unload submap 9 first, which fails on the tone that never loaded. The
    // submap id is cleared all the same, so the second call has nothing left to unload and
    // succeeds.
    EXPECT_EQ(SND_fn_lChangeSubMapSnd(8), 0);
    EXPECT_TRUE(Reported("ERROR: Can't unload resource 0 from 1 group which is not loaded."));
    EXPECT_EQ(Current().submapId, SND_kNoMap);
    EXPECT_EQ(SND_fn_lChangeSubMapSnd(8), 1);
    EXPECT_EQ(Current().instances[0].loaded, 1u);
}

TEST_F(SndMapsTest, ALocalisedMapsFileWithoutTheMapRefusesTheLoad)
{
    std::vector<SoundMap> localised = Maps(0, 0x600, kLocalisedHalf);
    // This takes level1 away, so only the common file has it. The common half must not stay behind
    // without its localised partner, hence the checks for no map id and no block; Fix stands in
    // both files and still loads.
    localised.pop_back();
    const std::vector<std::uint8_t> bytes = tvm_tools::WriteSoundMaps(localised);
    Save(tvm_tools::WriteSoundMaps(Maps()), true, {{"english/maps.lm0", std::string(bytes.begin(), bytes.end())}});
    SND_fn_vSetCurrentLanguage("english");
    ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
    EXPECT_EQ(SND_fn_bLoadMapByNameSnd("level1"), 0);
    EXPECT_TRUE(Reported("ERROR: Cannot load map, can't find map in localised Maps ZevUrur."));
    EXPECT_EQ(SND_GetMapSlot(false).loaded, 0);
    EXPECT_EQ(Current().mapId, SND_kNoMap);
    EXPECT_EQ(Current().block, nullptr);
    ASSERT_EQ(SND_fn_bLoadMapByNameSnd("Fix"), 1);
    EXPECT_NE(SND_GetMapSlot(true).halves[1].block, nullptr);
}

// After a language change the localised halves come from the new language into the remembered blocks:
// a block of the same size is read into the same memory, one of another size cannot be.
TEST_F(SndMapsTest, ALanguageChangeReloadsTheLocalisedHalvesIntoTheirBlocks)
{
    // The languages have different event ids, starting at 0x700, 0x800 and 0x900, so a lookup
    // tells whose half is in the slot.
    const auto half = [](std::uint32_t moreExtra, std::uint32_t firstEvent)
    {
        const std::vector<std::uint8_t> bytes = tvm_tools::WriteSoundMaps(Maps(moreExtra, firstEvent, kLocalisedHalf));
        return std::string(bytes.begin(), bytes.end());
    };
    Save(tvm_tools::WriteSoundMaps(Maps()), true,
         {{"english/maps.lm0", half(0, 0x700)},
          {"french/maps.lm0", half(0, 0x800)},
          {"german/maps.lm0", half(4, 0x900)}});
    SND_fn_vSetCurrentLanguage("english");
    ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
    ASSERT_EQ(SND_fn_bLoadMapByNameSnd("level1"), 1);
    ASSERT_EQ(SND_fn_lChangeSubMapSnd(7), 1);
    const SndMapHalf& localised = SND_GetMapSlot(false).halves[1];
    // French has the same block size as English, so its data must land at this address.
    const std::uint8_t* block = localised.block;
    ASSERT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x700), nullptr);

    SND_fn_vSetCurrentLanguage("french");
    EXPECT_EQ(localised.block, block);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x700), nullptr);
    const SndEvent* french = SND_fn_hGetSoundEventHandleFromEditorId(0x800);
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(french->Resource(), &localised.instances[0]);
    // No submap call was made after the switch: submap 7 is still current, and the localised tone
    // has been loaded again for it.
    EXPECT_EQ(localised.instances[0].loaded, 1u);
    EXPECT_EQ(Current().submapId, 7);

    SND_ClearErrorReports();
    // Four more extra bytes change the size of the German block, so it cannot go into the
    // remembered memory. The map then no longer counts as loaded, and its new event cannot be
    // found.
    SND_fn_vSetCurrentLanguage("german");
    EXPECT_TRUE(Reported("ERROR: Cannot allocate sufficient memory to load map descriptor."));
    EXPECT_EQ(SND_GetMapSlot(false).loaded, 0);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x900), nullptr);
}

// Every damage fails that load with its message and frees what it made; nothing is read past an
// allocation or outside the file.
TEST_F(SndMapsTest, MalformedMapsFilesFail)
{
    const std::vector<SoundMap> maps = Maps();
    const std::vector<std::uint8_t> good = tvm_tools::WriteSoundMaps(maps);
    const tvm_tools::SoundMapsLayout layout = tvm_tools::SoundMapsLayoutOf(maps);
    // The second block belongs to level1. Its head holds the events' offset at 4 and their count
    // at 8, the descriptors' offset at 12 and the extra data's offset at 28.
    const std::size_t level = layout.blocks[1];
    // Submap 7's sub-block descriptor: after the four entries and 7's two bindings (fix has none).
    const std::size_t subBlock7 = layout.submapTables[1] + 4 * 20 + 2 * 8;
    struct Case
    {
        const char* what;
        std::vector<tvm_tools::Patch> patches;
        std::uint64_t keep;
        const char* message;
        // True where the damage sits in a sub-block descriptor, which does no harm until a submap
        // asks for its data.
        bool mapLoads;
    };
    const char* corrupted = "ERROR: Maps file is corrupted.";
    // The descriptor table starts at 12 with 52 bytes an entry, so level1's entry is at 64, with
    // its block's offset at 72 and the block's size at 76. The events' offset of 37 fits inside
    // the block but is not a multiple of 4.
    const Case cases[] = {
        {"version",
         {tvm_tools::U32Patch(0, 0x00120008)},
         tvm_tools::kKeepAll,
         "ERROR: Invalid Maps ZevUrur version number.",
         false},
        {"descriptor count of 4G", {tvm_tools::U32Patch(8, 0xFFFFFFFF)}, tvm_tools::kKeepAll, corrupted, false},
        {"descriptor table past the file", {tvm_tools::U32Patch(4, 0x7FFFFFF0)}, tvm_tools::kKeepAll, corrupted, false},
        {"block past the file", {tvm_tools::U32Patch(12 + 52 + 8, 0x7FFFFFF0)}, tvm_tools::kKeepAll, corrupted, false},
        {"block size past the file",
         {tvm_tools::U32Patch(12 + 52 + 12, 0x7FFFFFF0)},
         tvm_tools::kKeepAll,
         corrupted,
         false},
        {"event count past the block", {tvm_tools::U32Patch(level + 8, 1000)}, tvm_tools::kKeepAll, corrupted, false},
        {"events misaligned", {tvm_tools::U32Patch(level + 4, 37)}, tvm_tools::kKeepAll, corrupted, false},
        {"descriptors past the block",
         {tvm_tools::U32Patch(level + 12, 0xFFFFFF00)},
         tvm_tools::kKeepAll,
         corrupted,
         false},
        {"submap bindings past the block",
         {tvm_tools::U32Patch(layout.submapTables[1] + 20 + 4, 100000)},
         tvm_tools::kKeepAll,
         corrupted,
         false},
        {"extra data past the block", {tvm_tools::U32Patch(level + 28, 100000)}, tvm_tools::kKeepAll, corrupted, false},
        {"cut in the block", {}, level + 40, corrupted, false},
        {"bytes to read above the allocation",
         {tvm_tools::U32Patch(subBlock7 + 8, 100000)},
         tvm_tools::kKeepAll,
         corrupted,
         true},
        {"sub-block data past the file",
         {tvm_tools::U32Patch(subBlock7 + 12, 0x7FFFFF00)},
         tvm_tools::kKeepAll,
         corrupted,
         true},
        {"sub-block of an unknown kind",
         {tvm_tools::U32Patch(subBlock7, 9)},
         tvm_tools::kKeepAll,
         "ERROR: Cannot load submap, memory allocation failed.",
         true},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> bytes = good;
        tvm_tools::Damage(bytes, c.patches, c.keep);
        Start(bytes);
        EXPECT_EQ(SND_fn_bLoadMapByNameSnd("level1") == 1, c.mapLoads) << c.what;
        if (c.mapLoads)
        {
            EXPECT_EQ(SND_fn_lChangeSubMapSnd(7), 0) << c.what;
            EXPECT_EQ(Current().submapId, SND_kNoMap) << c.what;
        }
        else
        {
            // A refused map must leave neither its block nor its instances behind.
            EXPECT_EQ(Current().block, nullptr) << c.what;
            EXPECT_EQ(Current().instances, nullptr) << c.what;
        }
        EXPECT_TRUE(Reported(c.message)) << c.what;
        ASSERT_EQ(SND_fn_bUnLoadProjectSnd(), c.mapLoads ? 1 : 1) << c.what;
    }
}

// A map file written by hand from the format: one fixed map without events, resources or submaps but
// its empty submap fix.
TEST_F(SndMapsTest, AHandWrittenMapsFileMatchesTheWriterAndLoads)
{
    // The offsets follow from the sizes: 12 for the header and 52 for the one entry put the block
    // at 64, and the block's head of 36 with one submap entry of 20 makes 56. With no events,
    // descriptors or extra data, their offsets simply point at where the next part begins or the
    // block ends.
    const std::vector<std::uint8_t> expected = {
        0x09, 0x00, 0x12, 0x00, 12, 0, 0, 0, 1,  0, 0,  0,                    // header: version, table at 12, one map
        1,    0,    0,    0,    5,  0, 0, 0, 64, 0, 0,  0, 56, 0, 0, 0,       // fixed, id 5, block at 64, 56 bytes
        'F',  'i',  'x',  0,    0,  0, 0, 0, 0,  0, 0,  0, 0,  0, 0, 0, 0, 0, // name, 36 bytes
        0,    0,    0,    0,    0,  0, 0, 0, 0,  0, 0,  0, 0,  0, 0, 0, 0, 0, 0, 0,
        0,    0,    36,   0,    0,  0, 0, 0, 0,  0, 36, 0, 0,  0, 0, 0, 0, 0, // block: -, events, descriptors
        36,   0,    0,    0,    1,  0, 0, 0, 56, 0, 0,  0, 0,  0, 0, 0,       // submap table at 36, one; no extra data
        0xFF, 0xFF, 0xFF, 0xFF, 20, 0, 0, 0, 0,  0, 0,  0, 20, 0, 0, 0, 0, 0, 0, 0, // submap fix, empty
    };
    SoundMap fix;
    fix.name = "Fix";
    fix.fixed = 1;
    fix.id = 5;
    fix.submaps = {{-1, {}, {}}};
    // The writer is held against bytes it did not make, so a mistake shared by writer and loader
    // would show.
    EXPECT_EQ(tvm_tools::WriteSoundMaps({fix}), expected);
    Start(expected);
    ASSERT_EQ(SND_fn_bLoadMapByNameSnd("Fix"), 1);
    EXPECT_EQ(SND_GetMapSlot(true).halves[0].mapId, 5);
    // The submap fix is loaded together with its map, even when it is empty.
    EXPECT_EQ(SND_GetMapSlot(true).halves[0].fixLoaded, 1);
}

} // namespace sndmaps_test
