#include "tools/archive/eventtrackwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace tvm_tools;

namespace eventtrackwriter_test
{
// Two tracks: a headed track of two position keys with a target record, and a track without target
// whose AI call is reached again by a goto.
EveListDesc AnchorDesc()
{
    EveListDesc desc;
    EveTrackDesc keys;
    keys.flags = 0x0003;
    keys.targetKey = 0x0D000001;
    keys.name = "prop";
    EveEventDesc a;
    a.duration = 60;
    a.flags = 0x0080;
    a.payload = EvePayload::Key;
    a.key.format = 0x0001;
    a.key.vectors = {{1.0f, 2.0f, 0.0f}};
    EveEventDesc b = a;
    b.key.vectors = {{-1.0f, 0.5f, 0.0f}};
    keys.events = {a, b};

    EveTrackDesc calls;
    calls.flags = 0x8002;
    EveEventDesc call;
    call.duration = 1;
    call.flags = 0x2040;
    call.payload = EvePayload::AI;
    call.nodes = {5, 0, 0, 0, 0, 0, 0, 1, /* end */ 0, 0, 0, 0, 0, 0, 0, 31};
    EveEventDesc wait;
    wait.duration = 2;
    EveEventDesc back;
    back.flags = 0x2200;
    calls.events = {call, wait, back};
    desc.tracks = {keys, calls};
    return desc;
}

const std::vector<std::uint8_t> kAnchor = {
    0x02, 0x00, // two tracks
    0x00, 0x00, // list flags
    // Track 0: flags, bone, key buffer of two 16-byte keys, target key, name.
    0x03, 0x00, 0xFF, 0xFF, 0x20, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0D, 'p', 'r', 'o', 'p', 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0x02, 0x00, 0x00, 0x00,                                     // two events
    0x3C, 0x00, 0x80, 0x00, 0x10, 0x00, 0x01, 0x00,                         // 60 frames, key: size 16, format 1
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, // (1, 2, 0)
    0x3C, 0x00, 0x80, 0x00, 0x10, 0x00, 0x01, 0x00,                         //
    0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, // (-1, 0.5, 0)
    // Track 1: no target, loop; the override word; a buffer of one AI call (4 + 2 x 8 bytes).
    0x02, 0x80, 0xFF, 0xFF, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00,
    0x00,                                           // three events
    0x01, 0x00, 0x40, 0x20, 0x02, 0x00, 0x00, 0x00, // AI call tagged 2: two nodes
    0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x02, 0x00, 0x00,
    0x00,                   // two frames of nothing
    0x00, 0x00, 0x00, 0x22, // goto tag 2
};

TEST(EventTrackWriter, ReproducesTheAnchorByteForByte)
{
    const WrittenItem item = WriteEventTrackList(AnchorDesc(), Form::Direct);
    EXPECT_EQ(item.bytes, kAnchor);
    EXPECT_EQ(item.keys, std::vector<std::uint32_t>{0x0D000001});
    EXPECT_EQ(item.Field("t1.e0.nodes"), 96u);
}

TEST(EventTrackWriter, TheStreamedFormDropsNamesAndPacksRotations)
{
    EveListDesc desc = AnchorDesc();
    const std::size_t direct = WriteEventTrackList(desc, Form::Direct).bytes.size();
    EXPECT_EQ(WriteEventTrackList(desc, Form::Streamed).bytes.size(), direct - 16);

    EveTrackDesc turns;
    turns.flags = 0x8000 | kEveSharedFormat;
    EveEventDesc key;
    key.flags = 0x0080;
    key.payload = EvePayload::Key;
    key.key.format = 0x0010;
    key.key.rotation = {0, 0, 0.6f, 0.8f};
    turns.events = {key, key};
    desc.tracks = {turns};
    const WrittenItem d = WriteEventTrackList(desc, Form::Direct);
    const WrittenItem s = WriteEventTrackList(desc, Form::Streamed);
    // Direct: size 20 (the reader makes it 8), format 0x10, four floats; streamed: 8, 0x4010, the word.
    EXPECT_EQ(d.bytes[d.Field("t0.e0.size")], 20);
    EXPECT_EQ(s.bytes[s.Field("t0.e0.size")], 8);
    EXPECT_EQ(s.bytes[s.Field("t0.e0.format") + 1], 0x40);
    EXPECT_EQ(d.bytes.size() - s.bytes.size(), 2u * 12);
    EXPECT_EQ(EveKeyBufferSize(turns, Form::Direct), 16u);
    EXPECT_EQ(EveKeyBufferSize(turns, Form::Streamed), 16u);
}

TEST(EventTrackWriter, KnobsWriteAtTheFieldsWidthAndRefusalsThrow)
{
    const WrittenItem item = WriteEventTrackList(AnchorDesc(), Form::Direct, {{"t0.bone", 0xABCD}, {"count", 7}});
    std::vector<std::uint8_t> expected = kAnchor;
    expected[0] = 7;
    expected[6] = 0xCD;
    expected[7] = 0xAB;
    EXPECT_EQ(item.bytes, expected);

    EveListDesc bad = AnchorDesc();
    bad.tracks[0].events[0].key.format = 0x0011;
    EXPECT_THROW(WriteEventTrackList(bad, Form::Direct), std::invalid_argument);
    bad = AnchorDesc();
    bad.tracks[1].flags |= kEveCompact;
    EXPECT_THROW(WriteEventTrackList(bad, Form::Direct), std::invalid_argument);
}

TEST(EventTrackWriter, QuaternionPackingKeepsTheRotation)
{
    std::mt19937 random(7);
    std::normal_distribution<float> normal;
    for (int i = 0; i < 2000; ++i)
    {
        EveQuat q{normal(random), normal(random), normal(random), normal(random)};
        const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = {q.x / n, q.y / n, q.z / n, q.w / n};
        const EveQuat u = EveUnpackQuaternion(EvePackQuaternion(q));
        const float dot = std::fabs(q.x * u.x + q.y * u.y + q.z * u.z + q.w * u.w);
        EXPECT_LT(std::acos(std::min(1.0f, dot)), 0.005f);
    }
    const EveQuat one = EveUnpackQuaternion(0);
    EXPECT_EQ(one.x + one.y + one.z + one.w, 4.0f);
}

} // namespace eventtrackwriter_test
