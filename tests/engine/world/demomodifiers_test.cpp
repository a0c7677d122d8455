// The demo's core modifiers played by the update pass with the object dump on: each object lists its
// records in the demo's order with their flag words, and the actor's last bone keeps both bone lengths
// while its IK record holds the end within 0.95 of their sum from the root, clamping at least once.
#include "engine/world/gameobject.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demomodifiers.h"

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace tvm_tools;

namespace
{
struct ModifierField
{
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    std::vector<float> values; // what the type shows
};

struct ModifierLine
{
    long long milliseconds = 0;
    std::vector<ModifierField> modifiers;
};

// The number of values the dump gives after a modifier of the type.
std::size_t ValuesOf(std::uint32_t type)
{
    return type == 25 ? 9 : type == 27 ? 5 : type == 15 ? 1 : 0;
}

// The dump's modifier fields by object key, line by line.
std::map<std::string, std::vector<ModifierLine>> ReadModifiers(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::map<std::string, std::vector<ModifierLine>> objects;
    std::string text;
    while (std::getline(file, text))
    {
        std::vector<std::string> fields;
        std::istringstream in(text);
        for (std::string field; std::getline(in, field, '\t');)
        {
            fields.push_back(field);
        }
        std::size_t at = 11;
        while (at < fields.size() && fields[at] != "m")
        {
            ++at;
        }
        if (at + 1 >= fields.size())
        {
            continue;
        }
        ModifierLine line;
        line.milliseconds = std::stoll(fields[1]);
        const int count = std::stoi(fields[at + 1]);
        at += 2;
        for (int i = 0; i < count && at + 1 < fields.size(); ++i)
        {
            ModifierField m;
            m.type = static_cast<std::uint32_t>(std::stoul(fields[at]));
            m.flags = static_cast<std::uint32_t>(std::stoul(fields[at + 1], nullptr, 16));
            at += 2;
            for (std::size_t v = 0; v < ValuesOf(m.type) && at < fields.size(); ++v, ++at)
            {
                m.values.push_back(m.type == 15 ? static_cast<float>(std::stoul(fields[at], nullptr, 16))
                                                : std::stof(fields[at]));
            }
            line.modifiers.push_back(m);
        }
        objects[fields[2]].push_back(line);
    }
    return objects;
}

std::string Hex(std::uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", key);
    return text;
}

float Distance(const std::vector<float>& v, int from, int to)
{
    const float d[3] = {v[3 * to] - v[3 * from], v[3 * to + 1] - v[3 * from + 1], v[3 * to + 2] - v[3 * from + 2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

class DemoModifiersTest : public DemoTest
{
};
} // namespace

TEST_F(DemoModifiersTest, EachObjectListsItsRecordsAndTheLastBoneBendsWithinItsReach)
{
    ASSERT_EQ(LoadMainWorld(&WOR_World::animated, OBJ_ID_ANIMATED), 1u);
    const std::map<std::string, std::vector<ModifierLine>> objects = ReadModifiers(Play(540));

    // Type and flag word of every record, in list order.
    const std::map<std::uint32_t, std::vector<std::array<std::uint32_t, 2>>> lists = {
        {kDemoActor, {{35, 0x01000000}}},
        {kDemoGust, {{27, 0x01000000}, {15, 0x04000000}, {16, 0x04000000}}},
    };
    for (const auto& [key, expected] : lists)
    {
        SCOPED_TRACE(Hex(key));
        const auto found = objects.find(Hex(key));
        ASSERT_NE(found, objects.end());
        for (const ModifierLine& line : found->second)
        {
            ASSERT_EQ(line.modifiers.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
            {
                EXPECT_EQ(line.modifiers[i].type, expected[i][0]);
                EXPECT_EQ(line.modifiers[i].flags, expected[i][1]);
            }
        }
    }

    const std::vector<ModifierLine>* bone = nullptr;
    for (const auto& [key, lines] : objects)
    {
        if (!lines.empty() && lines[0].modifiers.size() == 1 && lines[0].modifiers[0].type == 25)
        {
            bone = &lines;
        }
    }
    ASSERT_NE(bone, nullptr);
    ASSERT_GT(bone->size(), 500u);
    const float reach = kDemoIkReach * 2.0f * kDemoBoneLength;
    int clamped = 0;
    for (const ModifierLine& line : *bone)
    {
        SCOPED_TRACE(line.milliseconds);
        const std::vector<float>& v = line.modifiers[0].values;
        ASSERT_EQ(v.size(), 9u);
        EXPECT_NEAR(Distance(v, 0, 1), kDemoBoneLength, 1e-3f);
        EXPECT_NEAR(Distance(v, 1, 2), kDemoBoneLength, 1e-3f);
        EXPECT_LE(Distance(v, 0, 2), reach + 1e-3f);
        clamped += std::fabs(Distance(v, 0, 2) - reach) < 1e-3f;
    }
    EXPECT_GT(clamped, 0);
}
