#include "tests/engine/world/modifierdump.h"

#include "scripts/demo/demofxcube_model.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demodata.h"
#include "tools/demo/demoeffects.h"
#include "tools/demo/demomodifiers.h"
#include "tools/demo/demostrands.h"
#include "tools/demo/demotracks.h"
#include "tools/demo/demowater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace tvm_tools;

namespace
{
// The number of values the dump gives after a modifier of the type whose values start at the field (after
// a strand's key); a rope's second value is its segment count, three values each; the pendulum set and the
// chain first give a count of triples, the effect sequence a count of flag words.
std::size_t ValuesOf(std::uint32_t type, const std::vector<std::string>& fields, std::size_t at)
{
    switch (type)
    {
    case 25:
    case 45:
        return 9;
    case 27:
        return 5;
    case 15:
    case 24:
    case 1:
    case 32:
        return 1;
    case 18:
        return 4;
    case 20:
        return at + 1 < fields.size() ? 2 + 3 * std::stoul(fields[at + 1]) : 0;
    case 21:
    case 28:
        return 2;
    case 22:
    case 19:
    case 26:
    case 42:
    case 9:
    case 44:
        return 3;
    case 34:
    case 14:
        return at < fields.size() ? 1 + 3 * std::stoul(fields[at]) : 0;
    case 40:
        return 5;
    case 46:
    case 23:
        return 1;
    case 47:
        return at < fields.size() ? 1 + std::stoul(fields[at]) : 0;
    default:
        return 0;
    }
}

std::string Hex(std::uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", key);
    return text;
}

// The distance between two of the three points of an IK record's values.
float Distance(const std::vector<float>& v, int from, int to)
{
    const float d[3] = {v[3 * to] - v[3 * from], v[3 * to + 1] - v[3 * from + 1], v[3 * to + 2] - v[3 * from + 2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}
// The jittered ping-pong wave, written here from its definition: the integer hash in wrapping 32-bit
// arithmetic, knots moved by up to half the jitter, the bias, the smoothstep and the amplitude cut.
float HashNoise01(std::int32_t n)
{
    auto u = static_cast<std::uint32_t>(n);
    u ^= u << 13;
    const std::uint32_t h = (u * (u * u * 15731u + 789221u)) - 771171059u;
    return static_cast<float>(h & 0x7FFFFFFFu) / 2147483648.0f;
}

float JitterWave(float x, float bias, float jitter, float amplitudeJitter)
{
    const float f = std::floor(x);
    const auto k = static_cast<std::int32_t>(f);
    const float frac = x - f;
    const auto knot = [&](std::int32_t j) { return jitter * (HashNoise01(17 * j) - 0.5f); };
    std::int32_t cell = k;
    float l = frac;
    if (jitter != 0.0f)
    {
        const float r = knot(k);
        const float t = knot(k + 1) + 1.0f;
        float start = r, end = t, position = frac;
        if (frac < r)
        {
            cell = k - 1;
            start = knot(k - 1);
            end = r + 1.0f;
            position = frac + 1.0f;
        }
        else if (frac > t)
        {
            cell = k + 1;
            start = t - 1.0f;
            end = knot(k + 2) + 1.0f;
            position = frac - 1.0f;
        }
        l = (position - start) / (end - start);
    }
    if (cell & 1)
    {
        l = 1.0f - l;
    }
    if (bias < 0.0f)
    {
        l = (bias + 1.0f) * l / (bias * l + 1.0f);
    }
    else if (bias > 0.0f)
    {
        l = l / (bias * l + 1.0f - bias);
    }
    const float s = l * l * (3.0f - 2.0f * l);
    if (amplitudeJitter == 0.0f)
    {
        return s;
    }
    const std::int32_t even = (cell & 1) ? cell + 1 : cell;
    const std::int32_t odd = (cell & 1) ? cell : cell + 1;
    const float low = amplitudeJitter * HashNoise01(97 * even) * 0.5f;
    const float highCut = amplitudeJitter * HashNoise01(97 * odd) * 0.5f;
    return low + s * (1.0f - low - highCut);
}

// Where a point lies against a box in the axes of a matrix turned about Z (its X-axis row and
// translation): 1 inside, 0 outside, -1 within 1e-3 of a face (the dumped figures cannot tell).
int SideOfBox(const MusicZoneShapeDesc& box, const ModifierDumpLine& line, const std::array<float, 3>& point)
{
    const float d[3] = {point[0] - line.translation[0], point[1] - line.translation[1], point[2] - line.translation[2]};
    const float* x = line.xAxis;
    const float local[3] = {d[0] * x[0] + d[1] * x[1], d[1] * x[0] - d[0] * x[1], d[2]};
    int side = 1;
    for (int i = 0; i < 3; ++i)
    {
        const float inside = std::min(local[i] - box.second[i], box.first[i] - local[i]);
        if (std::fabs(inside) < 1e-3f)
        {
            return -1;
        }
        side = inside < 0.0f ? 0 : side;
    }
    return side;
}
} // namespace

std::vector<std::string> DumpFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end = line.find('\t'); start < line.size(); end = line.find('\t', start))
    {
        end = std::min(end, line.size());
        fields.emplace_back(line, start, end - start);
        start = end + 1;
    }
    return fields;
}

ModifierDump ReadModifierDump(const std::filesystem::path& path)
{
    std::ifstream file(path);
    ModifierDump objects;
    std::string text;
    while (std::getline(file, text))
    {
        const std::vector<std::string> fields = DumpFields(text);
        ModifierDumpLine line;
        std::size_t at = 11;
        while (at < fields.size() && fields[at] != "m")
        {
            // "a", then the action id, item, repeat counter and elapsed time come before the channels.
            if (fields[at] == "a" && at + 10 < fields.size())
            {
                line.animated = true;
                for (int c = 0; c < 2; ++c)
                {
                    for (int i = 0; i < 3; ++i)
                    {
                        line.channels[c][i] = std::stof(fields[at + 5 + 3 * c + i]);
                    }
                }
            }
            ++at;
        }
        if (at + 1 >= fields.size())
        {
            continue;
        }
        line.frame = std::stoll(fields[0]);
        line.milliseconds = std::stoll(fields[1]);
        for (int i = 0; i < 3; ++i)
        {
            line.translation[i] = std::stof(fields[4 + i]);
            line.xAxis[i] = std::stof(fields[7 + i]);
        }
        const int count = std::stoi(fields[at + 1]);
        at += 2;
        for (int i = 0; i < count && at + 1 < fields.size(); ++i)
        {
            DumpedModifier m;
            m.type = static_cast<std::uint32_t>(std::stoul(fields[at]));
            m.flags = static_cast<std::uint32_t>(std::stoul(fields[at + 1], nullptr, 16));
            at += 2;
            if (m.type == 18 && at < fields.size())
            {
                m.key = fields[at++];
            }
            const std::size_t values = ValuesOf(m.type, fields, at);
            for (std::size_t v = 0; v < values && at < fields.size(); ++v, ++at)
            {
                // Flag words are hex: a music zone's, and a sequence list's after its count.
                const bool hex = m.type == 15 || (m.type == 47 && v > 0);
                m.values.push_back(hex ? static_cast<float>(std::stoul(fields[at], nullptr, 16))
                                       : std::stof(fields[at]));
            }
            line.modifiers.push_back(m);
        }
        objects[fields[2]].push_back(line);
    }
    return objects;
}

std::map<long long, std::array<float, 3>> ReadListenerDump(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::map<long long, std::array<float, 3>> positions;
    std::string text;
    while (std::getline(file, text))
    {
        std::istringstream in(text);
        long long frame = 0, milliseconds = 0;
        std::string name;
        std::array<float, 3> at{};
        if (in >> frame >> milliseconds >> name >> at[0] >> at[1] >> at[2] && name == "listener")
        {
            positions[frame] = at;
        }
    }
    return positions;
}

void CheckDemoModifierLists(const ModifierDump& objects)
{
    // Type and flag word of every record, in list order.
    const std::map<std::uint32_t, std::vector<std::array<std::uint32_t, 2>>> lists = {
        {kDemoActor, {{35, 0x01000000}}},
        {kDemoGust, {{27, 0x01000000}, {16, 0x04000000}}},
        {kDemoProp, {{15, 0x04000000}, {46, 0}, {44, 0x01000000}, {47, 0x01000000}, {41, 0x01000000}}},
        {kDemoLamp, {{32, 0x01000000}, {28, 0}}},
        {kDemoGlower, {{28, 0}}},
        {scripts::DemoFxCube::kObjectKey, {{30, 0}}},
    };
    for (const auto& [key, expected] : lists)
    {
        SCOPED_TRACE(Hex(key));
        const auto found = objects.find(Hex(key));
        ASSERT_NE(found, objects.end());
        for (const ModifierDumpLine& line : found->second)
        {
            ASSERT_EQ(line.modifiers.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
            {
                EXPECT_EQ(line.modifiers[i].type, expected[i][0]);
                EXPECT_EQ(line.modifiers[i].flags, expected[i][1]);
            }
        }
    }
}

void CheckDemoBoneReach(const ModifierDump& objects)
{
    // The channel copy of the last bone is made at run time: it is the bound one. Its trail follows the IK.
    const auto copies = objects.find("ffffffff");
    ASSERT_NE(copies, objects.end());
    const float reach = kDemoIkReach * 2.0f * kDemoBoneLength;
    int bound = 0;
    int clamped = 0;
    for (const ModifierDumpLine& line : copies->second)
    {
        if (line.modifiers.size() != 2 || line.modifiers[0].type != 25)
        {
            continue;
        }
        EXPECT_EQ(line.modifiers[1].type, 9u);
        EXPECT_EQ(line.modifiers[1].flags, 0x01000000u);
        SCOPED_TRACE(line.milliseconds);
        const std::vector<float>& v = line.modifiers[0].values;
        ASSERT_EQ(v.size(), 9u);
        ++bound;
        EXPECT_NEAR(Distance(v, 0, 1), kDemoBoneLength, 1e-3f);
        EXPECT_NEAR(Distance(v, 1, 2), kDemoBoneLength, 1e-3f);
        EXPECT_LE(Distance(v, 0, 2), reach + 1e-3f);
        clamped += std::fabs(Distance(v, 0, 2) - reach) < 1e-3f;
    }
    EXPECT_GT(bound, 0);
    EXPECT_GT(clamped, 0);
}

void CheckDemoGustWave(const ModifierDump& objects)
{
    const auto gust = objects.find(Hex(kDemoGust));
    ASSERT_NE(gust, objects.end());
    const ForceSourceBlock source = DemoGustSource();
    float lowest = source.maxStrength, highest = source.minStrength;
    for (std::size_t i = 0; i < gust->second.size(); ++i)
    {
        const ModifierDumpLine& line = gust->second[i];
        SCOPED_TRACE(line.milliseconds);
        ASSERT_FALSE(line.modifiers.empty());
        const std::vector<float>& v = line.modifiers[0].values;
        ASSERT_EQ(v.size(), 5u);
        const float time = v[0];
        // The display pass shows an object from the frame after its first measurement on: the first line
        // may come before the source's first update.
        if (i == 0 && time == 0.0f && v[1] == 0.0f)
        {
            continue;
        }
        EXPECT_NEAR(time * 1000.0f, static_cast<float>(line.milliseconds), 1.0f);
        const float wave =
            JitterWave(time * source.strengthFrequency, source.noise[0], source.noise[1], source.noise[2]);
        EXPECT_NEAR(v[1], source.minStrength + wave * (source.maxStrength - source.minStrength), 1e-5f);
        EXPECT_NEAR(std::sqrt(v[2] * v[2] + v[3] * v[3] + v[4] * v[4]), v[1], 1e-4f);
        EXPECT_NEAR(v[4], 0.0f, 1e-6f);
        lowest = std::min(lowest, v[1]);
        highest = std::max(highest, v[1]);
    }
    EXPECT_GE(lowest, source.minStrength);
    EXPECT_LE(highest, source.maxStrength);
    EXPECT_GT(highest - lowest, 0.1f) << "the strength varies";
}

void CheckDemoPropZone(const ModifierDump& objects, const std::map<long long, std::array<float, 3>>& listener)
{
    const auto prop = objects.find(Hex(kDemoProp));
    ASSERT_NE(prop, objects.end());
    const MusicZoneBlock zone = DemoPropZone();
    const auto inside = [](const ModifierDumpLine& line)
    {
        return !line.modifiers.empty() && line.modifiers[0].values.size() == 1 &&
               (static_cast<std::uint32_t>(line.modifiers[0].values[0]) & 0x1) != 0;
    };
    std::map<long long, std::array<float, 3>> actorAt;
    if (const auto actor = objects.find(Hex(kDemoActor)); actor != objects.end())
    {
        for (const ModifierDumpLine& line : actor->second)
        {
            actorAt[line.frame] = {line.translation[0], line.translation[1], line.translation[2]};
        }
    }
    int in = 0, out = 0, entered = 0, left = 0, checked = 0;
    for (std::size_t i = 0; i < prop->second.size(); ++i)
    {
        const ModifierDumpLine& line = prop->second[i];
        SCOPED_TRACE(testing::Message() << "frame " << line.frame << " at " << line.milliseconds << " ms");
        const bool now = inside(line);
        (now ? in : out) += 1;
        const auto heard = listener.find(line.frame - 1);
        if (i == 0 || prop->second[i - 1].frame != line.frame - 1 || heard == listener.end())
        {
            continue;
        }
        const ModifierDumpLine& before = prop->second[i - 1];
        const bool was = inside(before);
        const MusicZoneShapeDesc& box = was ? zone.exit : zone.zone;
        const auto stood = actorAt.find(line.frame - 1);
        const int heardSide = SideOfBox(box, before, heard->second);
        const int actorSide = stood == actorAt.end() ? 0 : SideOfBox(box, before, stood->second);
        if (heardSide != 1 && actorSide != 1 && (heardSide < 0 || actorSide < 0))
        {
            continue;
        }
        const int side = heardSide == 1 || actorSide == 1 ? 1 : 0;
        ++checked;
        // Inside, it stays while the listener or the actor is in the exit box; outside, it enters when either
        // is in the zone.
        EXPECT_EQ(now, side == 1) << (was ? "was inside" : "was outside");
        entered += !was && now;
        left += was && !now;
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(in, 0);
    EXPECT_GT(out, 0);
    EXPECT_GT(entered, 0);
    EXPECT_GT(left, 0);
}

namespace
{
// The rainy pond in every line: unbuilt and still until its first display, then its four patches in every
// line; none awake before the first drops and at least one awake in every line after them. The rain falls
// every 1/6 s of the pond's own clock, which steps by the frame's delta but by at most 1/30 s a frame (a
// slow run's frames step it less than the game time): the clock is followed from the dumped game times of
// consecutive frames. Within a step of the first drops either answer is right.
void CheckRainyPond(const ModifierDump& objects)
{
    constexpr double kRainPeriod = 1000.0 / 6.0, kMaxStep = 1000.0 / 30.0;
    // The dumped game times are whole milliseconds.
    constexpr double kSlack = kMaxStep + 2.0;
    const auto pond = objects.find(Hex(kDemoRainyPond));
    ASSERT_NE(pond, objects.end());
    double clock = -1.0; // before the pond is built
    const ModifierDumpLine* previous = nullptr;
    for (const ModifierDumpLine& line : pond->second)
    {
        SCOPED_TRACE(testing::Message() << "frame " << line.frame << " at " << line.milliseconds << " ms");
        ASSERT_EQ(line.modifiers.size(), 1u);
        ASSERT_EQ(line.modifiers[0].type, 21u);
        const std::vector<float>& v = line.modifiers[0].values;
        ASSERT_EQ(v.size(), 2u);
        if (previous)
        {
            ASSERT_EQ(line.frame, previous->frame + 1);
        }
        if (clock < 0.0 && v[0] == 0.0f)
        {
            EXPECT_EQ(v[1], 0.0f);
            previous = &line;
            continue;
        }
        clock = clock < 0.0 ? 0.0 : clock + std::min<double>(line.milliseconds - previous->milliseconds, kMaxStep);
        previous = &line;
        EXPECT_EQ(v[0], 4.0f);
        if (clock > kRainPeriod + kSlack)
        {
            EXPECT_GE(v[1], 1.0f) << "the pond's clock at " << clock << " ms";
        }
        else if (clock < kRainPeriod - kSlack)
        {
            EXPECT_EQ(v[1], 0.0f) << "the pond's clock at " << clock << " ms";
        }
    }
    EXPECT_GT(clock, kRainPeriod + kSlack) << "the rain never fell on the pond";
}
} // namespace

void CheckDemoSimulation(const ModifierDump& objects, bool ballRolls, long long heldFrom)
{
    const auto linesOf = [&objects](std::uint32_t key, std::uint32_t type)
    {
        std::vector<std::pair<long long, DumpedModifier>> lines;
        const auto found = objects.find(Hex(key));
        EXPECT_NE(found, objects.end()) << Hex(key);
        for (std::size_t i = 1; found != objects.end() && i < found->second.size(); ++i)
        {
            const ModifierDumpLine& line = found->second[i];
            EXPECT_EQ(line.modifiers.size(), 1u) << Hex(key);
            if (line.modifiers.size() == 1 && line.modifiers[0].type == type)
            {
                lines.emplace_back(line.milliseconds, line.modifiers[0]);
            }
        }
        EXPECT_FALSE(lines.empty()) << Hex(key);
        return lines;
    };

    const auto curtain = linesOf(kDemoCurtain, 18);
    const std::string ball = Hex(kDemoMainWorld + 0x203);
    int pushed = 0;
    for (const auto& [milliseconds, strand] : curtain)
    {
        EXPECT_TRUE(strand.key == "00000000" || strand.key == ball) << strand.key << " at " << milliseconds;
        pushed += strand.key == ball ? 1 : 0;
        ASSERT_EQ(strand.values.size(), 4u);
        EXPECT_EQ(strand.values[0], static_cast<float>(kDemoCurtainColumns * kDemoCurtainRows));
    }
    if (!curtain.empty())
    {
        // The free strand has no damping of its own: only its link relaxation takes energy out of a swing, and
        // takes more the longer the frames are. So the tip is followed as a swing that dies down, not as one
        // that has stopped by some time.
        const Vec3 rest = DemoCurtainPoint(kDemoCurtainColumns - 1, kDemoCurtainRows - 1);
        const auto away = [&rest](const DumpedModifier& strand)
        { return std::hypot(strand.values[1] - rest.x, strand.values[2] - rest.y, strand.values[3] - rest.z); };
        // The first line comes a few frames in: the tip has sagged under gravity by then, more when the first
        // frames were long.
        EXPECT_LT(away(curtain.front().second), 0.1f) << "the tip near rest";
        long long passed = -1;
        for (const auto& [milliseconds, strand] : curtain)
        {
            passed = strand.key == ball ? milliseconds : passed;
        }
        const long long end = curtain.back().first;
        float early = 0.0f, late = 0.0f;
        for (const auto& [milliseconds, strand] : curtain)
        {
            if (passed < 0 || (milliseconds > passed && milliseconds <= passed + 1000))
            {
                early = std::max(early, away(strand));
            }
            if (milliseconds > end - 1000)
            {
                late = std::max(late, away(strand));
            }
        }
        if (passed < 0)
        {
            EXPECT_LT(early, 0.05f) << "nothing moves the tip";
        }
        else
        {
            ASSERT_LT(passed + 2000, end) << "the run ends too soon after the ball";
            EXPECT_GT(early, 0.2f) << "the ball swings the tip";
            EXPECT_LT(late, 0.5f * early) << "the swing dies down";
        }
        EXPECT_EQ(curtain.back().second.key, "00000000") << "the ball has passed";
    }
    EXPECT_EQ(pushed > 0, ballRolls) << "lines where the ball pushed the curtain: " << pushed;

    float swing = 0.0f;
    for (const auto& [milliseconds, rope] : linesOf(kDemoRope, 20))
    {
        ASSERT_EQ(rope.values.size(), 2u + 3u * kDemoRopeSegments);
        EXPECT_EQ(rope.values[1], static_cast<float>(kDemoRopeSegments));
        if (milliseconds >= heldFrom)
        {
            continue;
        }
        // Segment 0 stays fixed at the root.
        swing = std::max(swing, rope.values[2 + 3 * (kDemoRopeSegments - 1)] - rope.values[2]);
        for (int i = 1; i < kDemoRopeSegments; ++i)
        {
            const float* a = &rope.values[2 + 3 * (i - 1)];
            const float* b = &rope.values[2 + 3 * i];
            EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]), kDemoRopeSegmentLength,
                        0.05f * kDemoRopeSegmentLength)
                << "segment " << i << " at " << milliseconds << " ms";
        }
    }
    EXPECT_GT(swing, 0.2f) << "Gust swings the free rope";

    const auto box = objects.find(Hex(kDemoFloatingBox));
    ASSERT_NE(box, objects.end());
    int floated = 0;
    for (const ModifierDumpLine& line : box->second)
    {
        if (line.milliseconds < 2000 || line.modifiers.size() != 1 || line.modifiers[0].values.size() != 1)
        {
            continue;
        }
        ++floated;
        // The first sample took the pool's height, near its rest level.
        EXPECT_NEAR(line.modifiers[0].values[0], kDemoWaterLevel, 0.03f) << line.milliseconds;
        EXPECT_NEAR(line.translation[2], line.modifiers[0].values[0] + kDemoFloatHeight, 0.05f) << line.milliseconds;
    }
    EXPECT_GT(floated, 0);

    CheckRainyPond(objects);
}
