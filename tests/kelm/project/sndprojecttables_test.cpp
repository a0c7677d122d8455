/*
 * Checks the lookup tables that a project fills: reverbs, occlusion materials, sound textures and
 * channels. The tables are written in their file form, handed to the loaders with an entry count,
 * and read back by id. The settings are initialised around each test, and a later load of a table
 * replaces the earlier one.
 */
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"

#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "tools/sound/soundproject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sndprojecttables_test
{
class SndProjectTablesTest : public testing::Test
{
protected:
    void SetUp() override { SND_fn_bInitProjectSettings(); }
    void TearDown() override { SND_fn_vDesInitProjectSettings(); }
};

TEST_F(SndProjectTablesTest, LookupsFindTheFirstEntryOfAnId)
{
    tvm_tools::SoundProject project;
    // Id 7 appears twice with different bytes, so the lookup shows which entry wins: the first,
    // filled with 0x11. Its full 232 bytes let the check reach the last property, at index 231.
    project.reverbs = {{7, std::vector<std::uint8_t>(232, 0x11)}, {9, {0x22}}, {7, {0x33}}};
    project.occlusions = {{3, -1200, 0.5f, 0.25f, 0.75f}};
    project.textures = {{4, 0x1400AA, 2.0f, 0.5f}};
    project.channels = {{"music", 12}, {"ambience", 13}};
    const tvm_tools::SoundProjectTables tables = tvm_tools::WriteSoundProjectTables(project);
    SND_fn_vLoadReverbTable(tables.reverbs.data(), 3);
    SND_fn_vLoadOcclusionTable(tables.occlusions.data(), 1);
    SND_fn_vLoadSoundTextureTable(tables.textures.data(), 1);
    SND_fn_vLoadMttChannelTable(tables.channels.data(), 2);

    const SndReverbEffect* reverb = SND_fn_pstGetReverbEffect(7);
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(reverb->properties[0], 0x11);
    EXPECT_EQ(reverb->properties[231], 0x11);
    EXPECT_EQ(SND_fn_pstGetReverbEffect(8), nullptr);

    const SndOcclusionMaterial* material = SND_fn_pstGetOcclusionMaterial(3);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->occlusion, -1200);
    EXPECT_EQ(material->lowFrequencyRatio, 0.5f);
    EXPECT_EQ(material->roomRatio, 0.25f);
    EXPECT_EQ(material->directRatio, 0.75f);

    const SndSoundTexture* texture = SND_fn_pstGetSoundTexture(4);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->editorId, 0x1400AAu);
    // The loaded texture starts with no resource bound to it.
    EXPECT_EQ(texture->resource, nullptr);
    EXPECT_EQ(texture->rate, 2.0f);
    EXPECT_EQ(texture->damping, 0.5f);
    EXPECT_EQ(SND_fn_pstGetSoundTextureList()->count, 1u);

    // Channels are found by their number, not by their name, and each of the two has a state of
    // its own that starts with a count of 0.
    SndMttChannelState* music = SND_fn_pstGetMttChannelState(12);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->count, 0u);
    EXPECT_NE(SND_fn_pstGetMttChannelState(13), music);
    EXPECT_EQ(SND_fn_pstGetMttChannelState(14), nullptr);
}

TEST_F(SndProjectTablesTest, EmptyOrMissingSourcesLeaveNoTable)
{
    tvm_tools::SoundProject project;
    project.channels = {{"music", 12}};
    const tvm_tools::SoundProjectTables tables = tvm_tools::WriteSoundProjectTables(project);
    SND_fn_vLoadMttChannelTable(tables.channels.data(), 1);
    ASSERT_NE(SND_fn_pstGetMttChannelState(12), nullptr);
    // A count of 0 is not ignored: it drops the table loaded before, so channel 12 is gone
    // although the source still holds it.
    SND_fn_vLoadMttChannelTable(tables.channels.data(), 0);
    EXPECT_EQ(SND_fn_pstGetMttChannelState(12), nullptr);
    SND_fn_vLoadMttChannelTable(nullptr, 4);
    // Id 0 is asked for because four entries allocated and left zeroed would match it; null shows
    // that no table was made.
    EXPECT_EQ(SND_fn_pstGetMttChannelState(0), nullptr);
    SND_fn_vLoadSoundTextureTable(nullptr, 2);
    // The list must not keep the count of 2 without an array, since a walk over it would then read
    // through null.
    EXPECT_EQ(SND_fn_pstGetSoundTextureList()->textures, nullptr);
    EXPECT_EQ(SND_fn_pstGetSoundTextureList()->count, 0u);
}

TEST_F(SndProjectTablesTest, NamesAndGroupsAnswerTheirFixedValues)
{
    char name[8] = "x";
    // No table is loaded here. These calls answer constants, and the name looked up makes no
    // difference to the values expected; an unknown texture name gives -2, while the calls that
    // fill a name buffer return 0.
    EXPECT_EQ(SND_fn_lGetSoundTextureId("wood"), -2);
    EXPECT_EQ(SND_fn_lGetSoundTextureName(1, name, sizeof name), 0);
    EXPECT_EQ(SND_fn_bGetSoundEventNameFromEditorId(1, name, sizeof name), 0);
    EXPECT_EQ(SND_fn_ulGetNumberOfSoundEventGroup(), 0u);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromSectionName("intro"), nullptr);
    EXPECT_EQ(SND_fn_lGetSoundTextureCount(), 0);
    EXPECT_EQ(SND_fn_bIsScriptModeUsed(), 0);
}

} // namespace sndprojecttables_test
