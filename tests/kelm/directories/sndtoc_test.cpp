/*
 * Checks the table of contents that tells whether a sound name is localised, common or unknown. A
 * name is hashed to a bucket key, and the stored table is a run of buckets, each with a count and
 * its entries. The test tools write the tables and compute the same keys, so library and tools are
 * checked against each other. A lookup needs the table to be both enabled and loaded, otherwise it
 * answers that the table is unusable.
 */
#include "Extern/Kelm/private/engine/common/src/directories/sndtoc.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tests/kelm/directories/snddirectory_fixture.h"
#include "tools/archive/patch.h"

#include <set>
#include <string>

namespace sndtoc_test
{
using SndTocTest = SndDirectoryFixture;

TEST_F(SndTocTest, KeysFollowTheBucketPermutation)
{
    struct Case
    {
        std::string name;
        std::int32_t key;
    };
    // The three spellings of "ab" share key 0 because case is folded before hashing. The empty
    // name has a valid key, while a null name gives -1 without a report.
    const Case cases[] = {{"", 1}, {"a", 98}, {"ab", 0}, {"AB", 0}, {"aB", 0}, {"b", 99}, {"ac", 61}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SND_fn_lGenerateSndTocKey(c.name.c_str()), c.key);
        EXPECT_EQ(tvm_tools::SoundTocKey(c.name), c.key);
    }
    EXPECT_EQ(SND_fn_lGenerateSndTocKey(nullptr), -1);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);

    // Each second character (capitals fold onto small letters) gives its own bucket when the table is a
    // permutation.
    std::set<std::int32_t> keys;
    std::size_t tried = 0;
    // Starts at 1 because a zero would end the string. The 127 codes less 26 capitals give 101
    // names, which must give 101 different keys.
    for (int c = 1; c < 128; ++c)
    {
        if (c < 'A' || c > 'Z')
        {
            keys.insert(SND_fn_lGenerateSndTocKey((std::string("q") + static_cast<char>(c)).c_str()));
            ++tried;
        }
    }
    EXPECT_EQ(keys.size(), tried);
}

TEST_F(SndTocTest, ABadCharacterOrALongNameIsReported)
{
    // Character 200 lies outside the 7-bit range that keys are made from.
    const std::string accented = std::string("caf") + static_cast<char>(200) + ".sb0";
    EXPECT_EQ(SND_fn_lGenerateSndTocKey(accented.c_str()), -1);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 12);
    EXPECT_EQ(SND_ErrorReport(0).text, "Filename " + accented + " contains an invalid character for SNDTOC.");

    SND_ClearErrorReports();
    // Only the first 36 characters count towards the key, so the "tail" changes nothing but is
    // reported as cut.
    const std::string longName = std::string(36, 'k') + "tail";
    EXPECT_EQ(SND_fn_lGenerateSndTocKey(longName.c_str()), SND_fn_lGenerateSndTocKey(longName.substr(0, 36).c_str()));
    ASSERT_GE(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).text, "Could not copy entirely source into destination string.");
    EXPECT_EQ(tvm_tools::SoundTocKey(longName), SND_fn_lGenerateSndTocKey(longName.c_str()));
}

TEST_F(SndTocTest, LookupsTellLocalisedCommonAndUnknownNames)
{
    EXPECT_EQ(SND_fn_lFindInSndToc("voice.sb0"), SND_kSndTocUnusable);
    // The name with an added "x" has the same first 36 characters and so the same key. It must
    // still be unknown, so a lookup cannot rely on the key alone.
    const std::string full(40, 'f');
    LoadToc({{"voice.sb0", true}, {"music.sb0", false}, {full, false}});
    struct Case
    {
        std::string name;
        std::int32_t found;
    };
    const Case cases[] = {
        {"voice.sb0", SND_kSndTocLocalised}, {"VOICE.SB0", SND_kSndTocLocalised}, {"music.sb0", SND_kSndTocCommon},
        {full, SND_kSndTocCommon},           {full + "x", SND_kSndTocUnknown},    {"other.sb0", SND_kSndTocUnknown},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SND_fn_lFindInSndToc(c.name.c_str()), c.found);
    }
    SND_fn_vFreeSndToc();
    EXPECT_EQ(SND_fn_lFindInSndToc("voice.sb0"), SND_kSndTocUnusable);
    // After this the table is no longer enabled: loading still succeeds, but lookups stay
    // unusable.
    SND_fn_vDesInitSndToc();
    LoadToc({{"voice.sb0", true}});
    EXPECT_EQ(SND_fn_lFindInSndToc("voice.sb0"), SND_kSndTocUnusable);
}

TEST_F(SndTocTest, AStoredTableThatRunsPastItsBytesIsRefused)
{
    const std::vector<std::uint8_t> good = tvm_tools::WriteSoundToc({{"voice.sb0", true}, {"a", false}});
    // Keeps the last bucket empty, so that the final four bytes of the table are its count of
    // zero. Patching that count to 1 then promises an entry beyond the end.
    ASSERT_NE(tvm_tools::SoundTocKey("voice.sb0"), 255);
    const std::uint64_t lastCount = good.size() - 4;
    struct Case
    {
        const char* what;
        std::vector<tvm_tools::Patch> patches;
        std::uint64_t keep;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"cut in a count", {}, 10},
        {"cut in an entry", {}, good.size() - 5},
        {"last count past the end", {tvm_tools::U32Patch(lastCount, 1)}, tvm_tools::kKeepAll},
        {"count whose bytes wrap in 32 bits", {tvm_tools::U32Patch(0, 0x05D1745Eu)}, tvm_tools::kKeepAll},
        {"largest count", {tvm_tools::U32Patch(0, 0xFFFFFFFFu)}, tvm_tools::kKeepAll},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A good table is loaded first to show that a refused one also drops what was there
        // before.
        LoadToc({{"music.sb0", false}});
        std::vector<std::uint8_t> bytes = good;
        tvm_tools::Damage(bytes, c.patches, c.keep);
        EXPECT_FALSE(SND_LoadSndToc(bytes.data(), bytes.size()));
        EXPECT_FALSE(SND_IsSndTocLoaded());
        EXPECT_EQ(SND_fn_lFindInSndToc("music.sb0"), SND_kSndTocUnusable);
    }
    std::vector<std::uint8_t> longer = good;
    // Bytes after the last bucket are ignored, so only a table that is too short is refused.
    longer.push_back(0);
    EXPECT_TRUE(SND_LoadSndToc(longer.data(), longer.size()));
    EXPECT_EQ(SND_fn_lFindInSndToc("voice.sb0"), SND_kSndTocLocalised);
}

} // namespace sndtoc_test
