#include "tools/sound/soundproject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace soundproject_test
{
// The bytes of the smallest project, written out by hand: a bank project without tables, its empty
// table of contents (256 zero counts) as the whole data block.
TEST(SoundProjectWriter, TheSmallestProjectHasItsHandWrittenBytes)
{
    const std::map<std::size_t, std::vector<std::uint8_t>> nonZero = {
        {0, {0x09, 0x00, 0x12, 0x00}},   // version 18.9
        {4, {0x20, 0x00, 0x00, 0x00}},   // name length 32
        {8, {'B', 'A', 'N', 'K'}},       // load type
        {56, {0xCC, 0x00, 0x00, 0x00}},  // data block at 204
        {60, {0x00, 0x04, 0x00, 0x00}},  // of 1024 bytes
        {108, {0x01, 0x00, 0x00, 0x00}}, // table of contents present, at 0
        {184, {0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    std::vector<std::uint8_t> expected(204 + 1024, 0);
    for (const auto& [offset, bytes] : nonZero)
    {
        std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    EXPECT_EQ(tvm_tools::WriteSoundProject({}), expected);
}

TEST(SoundProjectWriter, BankSetMembersFollowTheSets)
{
    tvm_tools::SoundProject project;
    project.bankSets = {{"a", {"x", "y"}}, {"b", {}}, {"c", {"z"}}};
    const std::vector<std::uint8_t> bytes = tvm_tools::WriteSoundProject(project);
    auto word = [&](std::size_t at)
    { return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
    ASSERT_EQ(word(100), 0u);
    ASSERT_EQ(word(104), 3u);
    const std::size_t data = 204;
    EXPECT_EQ(word(data + 40), 144u); // after the three sets
    EXPECT_EQ(word(data + 44), 2u);
    EXPECT_EQ(word(data + 48 + 40), 0u);   // no members, no list
    EXPECT_EQ(word(data + 96 + 40), 232u); // after a's two members
    EXPECT_EQ(bytes[data + 232], 'z');
    EXPECT_EQ(word(data + 36), 5u); // every set starts unloaded
    EXPECT_EQ(word(112), 276u);     // the table of contents after the members
}

TEST(SoundProjectWriter, TextsThatDoNotFitAreRefused)
{
    tvm_tools::SoundProject project;
    project.loadType = "TOOLONGTYPE";
    EXPECT_THROW(tvm_tools::WriteSoundProject(project), std::invalid_argument);
    project = {};
    project.bankSets = {{std::string(37, 's'), {}}};
    EXPECT_THROW(tvm_tools::WriteSoundProject(project), std::invalid_argument);
    project = {};
    project.toc = {{std::string(41, 't'), false}};
    EXPECT_THROW(tvm_tools::WriteSoundProject(project), std::invalid_argument);
}

} // namespace soundproject_test
