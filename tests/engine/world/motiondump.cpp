#include "tests/engine/world/motiondump.h"

#include "tools/demo/demoactor.h"
#include "tools/demo/demomotion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

using namespace tvm_tools;

namespace
{
// The fixed frame of the running game: 16666 microseconds.
constexpr double kFrameSeconds = 16666e-6;

std::string Hex(std::uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", key);
    return text;
}

// The lines of the object whose single record is of the type; a test failure when the object is missing.
std::vector<const ModifierDumpLine*> LinesOf(const ModifierDump& objects, std::uint32_t key, std::uint32_t type)
{
    std::vector<const ModifierDumpLine*> lines;
    const auto found = objects.find(Hex(key));
    EXPECT_NE(found, objects.end()) << Hex(key);
    if (found == objects.end())
    {
        return lines;
    }
    for (const ModifierDumpLine& line : found->second)
    {
        EXPECT_EQ(line.modifiers.size(), 1u) << Hex(key);
        if (line.modifiers.size() == 1 && line.modifiers[0].type == type)
        {
            lines.push_back(&line);
        }
    }
    return lines;
}

float Length(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}

// Where an animated object's last dumped channel lies from the object's origin, in world axes.
std::array<float, 3> ChannelOffset(const ModifierDumpLine& line)
{
    return {line.channels[1][0] - line.translation[0], line.channels[1][1] - line.translation[1],
            line.channels[1][2] - line.translation[2]};
}

double Wrapped(double angle)
{
    const double turn = 2.0 * std::numbers::pi;
    return angle - turn * std::floor(angle / turn + 0.5);
}
} // namespace

void CheckDemoLantern(const ModifierDump& objects)
{
    const auto lines = LinesOf(objects, kDemoLantern, 22);
    ASSERT_GT(lines.size(), 200u);
    const std::vector<float>& first = lines.front()->modifiers[0].values;
    const float length = Length(first[0], first[1], first[2]);
    EXPECT_NEAR(length, kDemoLanternRod, 1e-3f);
    std::vector<double> crossings; // upward zero crossings of the rod's x, in seconds
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::vector<float>& v = lines[i]->modifiers[0].values;
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(Length(v[0], v[1], v[2]), length, 1e-4f) << "frame " << lines[i]->frame;
        if (i == 0 || lines[i]->frame != lines[i - 1]->frame + 1)
        {
            continue;
        }
        const float before = lines[i - 1]->modifiers[0].values[0];
        if (before < 0.0f && v[0] >= 0.0f)
        {
            const double t =
                static_cast<double>(lines[i - 1]->frame) * kFrameSeconds + kFrameSeconds * (-before) / (v[0] - before);
            crossings.push_back(t);
        }
    }
    ASSERT_GE(crossings.size(), 3u);
    const double expected = 2.0 * std::numbers::pi * std::sqrt(kDemoLanternRod / 10.0);
    for (std::size_t i = 1; i < crossings.size(); ++i)
    {
        EXPECT_NEAR(crossings[i] - crossings[i - 1], expected, 0.02 * expected) << "crossing " << i;
    }
}

void CheckDemoChain(const ModifierDump& objects)
{
    const auto lines = LinesOf(objects, kDemoChain, 14);
    ASSERT_FALSE(lines.empty());
    std::size_t listed = 0;
    float headX[2] = {0.0f, 0.0f};
    for (const ModifierDumpLine* line : lines)
    {
        const std::vector<float>& v = line->modifiers[0].values;
        ASSERT_FALSE(v.empty());
        if (v[0] == 0.0f)
        {
            continue;
        }
        ASSERT_EQ(v[0], 5.0f);
        ASSERT_EQ(v.size(), 16u);
        headX[listed ? 1 : 0] = v[1];
        ++listed;
        for (int link = 1; link < 5; ++link)
        {
            const float* a = &v[1 + 3 * (link - 1)];
            const float* b = &v[1 + 3 * link];
            EXPECT_NEAR(Length(b[0] - a[0], b[1] - a[1], b[2] - a[2]), kDemoChainGap, 1e-4f)
                << "frame " << line->frame << ", link " << link;
        }
    }
    EXPECT_GT(listed, lines.size() / 2);
    EXPECT_GT(std::fabs(headX[1] - headX[0]), 0.5f) << "the head walks with the actor";
}

void CheckDemoFan(const ModifierDump& objects)
{
    const auto lines = LinesOf(objects, kDemoFan, 45);
    ASSERT_GT(lines.size(), 100u);
    const double turn = 2.0 * std::numbers::pi;
    const double rate = turn / kDemoFanPeriod;
    // The ramp's time at the first line, from its value; then each frame adds 1/60 s.
    const ModifierDumpLine* start = nullptr;
    for (const ModifierDumpLine* line : lines)
    {
        const std::vector<float>& v = line->modifiers[0].values;
        ASSERT_EQ(v.size(), 9u);
        if (!start)
        {
            if (v[2] != 0.0f)
            {
                start = line;
            }
            continue;
        }
        const double elapsed = static_cast<double>(line->frame - start->frame) * kFrameSeconds;
        const double ramp = std::fmod(start->modifiers[0].values[2] + rate * elapsed, turn);
        EXPECT_NEAR(Wrapped(v[2] - ramp), 0.0, 1e-3) << "frame " << line->frame;
        const double shown = std::atan2(line->xAxis[1], line->xAxis[0]);
        EXPECT_NEAR(Wrapped(shown - v[2]), 0.0, 1e-3) << "frame " << line->frame;
    }
    ASSERT_NE(start, nullptr);
}

void CheckDemoBauble(const ModifierDump& objects)
{
    const auto lines = LinesOf(objects, kDemoBauble, 19);
    ASSERT_FALSE(lines.empty());
    // The actor's lines by frame: its last channel (id 3) is the second one dumped.
    const auto actor = objects.find(Hex(kDemoActor));
    ASSERT_NE(actor, objects.end());
    std::map<long long, const ModifierDumpLine*> actorAt;
    for (const ModifierDumpLine& line : actor->second)
    {
        EXPECT_TRUE(line.animated) << "frame " << line.frame;
        actorAt[line.frame] = &line;
    }
    ASSERT_FALSE(actorAt.empty());
    bool moved = false;
    bool turned = false;
    const std::vector<float>& first = lines.front()->modifiers[0].values;
    const std::array<float, 3> firstOffset = ChannelOffset(*actorAt.begin()->second);
    for (const ModifierDumpLine* line : lines)
    {
        const std::vector<float>& v = line->modifiers[0].values;
        ASSERT_EQ(v.size(), 3u);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_GE(v[a], kDemoBaubleBoxMin[a]) << "frame " << line->frame << ", axis " << a;
            EXPECT_LE(v[a], kDemoBaubleBoxMax[a]) << "frame " << line->frame << ", axis " << a;
            moved = moved || v[a] != first[a];
        }
        // Hung on the actor's last channel, the bauble lies as far from that channel's origin as its
        // father-relative translation is long.
        const auto found = actorAt.find(line->frame);
        ASSERT_NE(found, actorAt.end()) << "frame " << line->frame;
        const float* at = line->translation;
        const float* channel = found->second->channels[1];
        const float apart = Length(at[0] - channel[0], at[1] - channel[1], at[2] - channel[2]);
        EXPECT_NEAR(apart, Length(v[0], v[1], v[2]), 1e-3f) << "frame " << line->frame;
        // The channel rides the turning bones, not only the actor's walk.
        const std::array<float, 3> offset = ChannelOffset(*found->second);
        turned =
            turned || Length(offset[0] - firstOffset[0], offset[1] - firstOffset[1], offset[2] - firstOffset[2]) > 0.1f;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(turned);
}

void CheckDemoMotionRecords(const ModifierDump& objects)
{
    struct Record
    {
        std::uint32_t key, type;
        bool moves;
    };
    // The card faces the camera, which follows the walking actor: it turns with it. The flag's phase
    // moves only while its cloth is drawn. The chimes swing only with the camera within 8 or the main actor
    // within 3; the demo actor, the main actor, walks away from them and the camera stands farther, so they
    // hang at rest.
    const Record records[] = {{kDemoSign, 42, true},
                              {kDemoBreather, 26, true},
                              {kDemoChimes, 34, false},
                              {kDemoAntenna, 13, true},
                              {kDemoCard, 5, true},
                              {kDemoSignpost, 7, true},
                              {kDemoPositionMarker, 43, true},
                              {kDemoRotationMarker, 38, true},
                              {kDemoFlag, 1, true}};
    for (const Record& r : records)
    {
        SCOPED_TRACE(Hex(r.key));
        const auto lines = LinesOf(objects, r.key, r.type);
        ASSERT_FALSE(lines.empty());
        bool changed = false;
        for (const ModifierDumpLine* line : lines)
        {
            const std::vector<float>& v = line->modifiers[0].values;
            for (std::size_t i = 0; i < v.size(); ++i)
            {
                EXPECT_TRUE(std::isfinite(v[i])) << "frame " << line->frame;
                changed = changed || v[i] != lines.front()->modifiers[0].values[i];
            }
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_TRUE(std::isfinite(line->translation[a]) && std::isfinite(line->xAxis[a]));
                changed = changed || line->translation[a] != lines.front()->translation[a] ||
                          line->xAxis[a] != lines.front()->xAxis[a];
            }
        }
        EXPECT_EQ(changed, r.moves);
    }
}
