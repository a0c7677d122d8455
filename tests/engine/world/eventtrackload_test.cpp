/*
 * Writes event track lists from small descriptions, loads them back and checks either the decoded
 * contents or that a damaged list is refused. Key forms pair written keys with a check that works
 * out the expected value on its own, and one test runs them across track layouts. Most loads
 * happen twice, with the speed flag off and on, and the outcomes must agree. An item is opened
 * first and then loaded, a track is selected before its keys are read, and references are resolved
 * before they are followed. A shared undamaged list is the base for the damage, truncation and
 * release tests.
 */
#include "engine/ai/aiinterp.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/transformkeys.h"
#include "platform/addr32.h"
#include "tests/engine/world/track_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tools/ai/aiassembler.h"
#include "tools/ai/aiwriter.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

using namespace tvm_tools;

namespace eventtrackload_test
{
// Divides by the length without a zero check, so four zeros would give NaN components; the callers
// below pass at least one non-zero value.
EveQuat Normalised(float x, float y, float z, float w)
{
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    return {x / n, y / n, z / n, w / n};
}

// The quaternion a key decodes to, as the test computes it from the format's formulas.
using Expected = std::function<void(const EVE_Event* event, int index)>;

// One way to store a key, with the means to judge it. The check is given the event's index, which
// is also the index into `keys`, so the order of the keys and of the numbers inside the check must
// stay the same.
struct KeyForm
{
    const char* name;
    std::vector<EveKeyDesc> keys;
    Expected check;
};

// Compares component by component, so q and -q count as different even though they describe the
// same rotation. The tolerance is only for float rounding: callers must put any loss from packing
// into `q` beforehand.
void ExpectQuat(const EVE_Event* event, const EveQuat& q)
{
    MATH_Quaternion got;
    EVE_GetKeyQuaternion(&got, event);
    EXPECT_NEAR(got.x, q.x, 1e-6f);
    EXPECT_NEAR(got.y, q.y, 1e-6f);
    EXPECT_NEAR(got.z, q.z, 1e-6f);
    EXPECT_NEAR(got.w, q.w, 1e-6f);
}

// ASSERT_NE leaves only this helper when the pointer is null. That prevents the dereference below,
// but the calling test carries on with its next check.
void ExpectPosition(const EVE_Event* event, float x, float y, float z)
{
    const MATH_Vector* p = EVE_GetKeyPosition(event);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->x, x);
    EXPECT_FLOAT_EQ(p->y, y);
    EXPECT_FLOAT_EQ(p->z, z);
}

// Builds a key from its format word and three 16-bit values, with no packing or range check on the
// way. How the values are read, as three words or as one word and two bytes, depends on the format
// bits.
EveKeyDesc Raw(std::uint16_t format, std::int16_t a, std::int16_t b, std::int16_t c)
{
    EveKeyDesc key;
    key.format = format;
    key.raw = {a, b, c};
    return key;
}

// Each form holds exactly three keys, because the layout test asserts three events per track. The
// checks are stored and run after this function has returned, so they capture what they need by
// value and repeat raw numbers instead of referring to locals.
std::vector<KeyForm> KeyForms()
{
    std::vector<KeyForm> forms;
    forms.push_back({"positions",
                     {PositionKey(1, 2, 3), PositionKey(-4, 5, 6.5f), PositionKey(0, 0, 1)},
                     [](const EVE_Event* e, int i)
                     {
                         // Must match the PositionKey arguments above, entry for entry.
                         const float v[3][3] = {{1, 2, 3}, {-4, 5, 6.5f}, {0, 0, 1}};
                         ExpectPosition(e, v[i][0], v[i][1], v[i][2]);
                     }});
    {
        std::vector<EveKeyDesc> keys;
        for (int i = 0; i < 3; ++i)
        {
            EveKeyDesc key;
            key.format = 0x0004;
            // The translation differs per key, so a key read from the wrong place shows up: key 2
            // moves by (2, 4, 0.5), and the check looks for 2 and 4 in row 3 of the matrix.
            key.matrix = Translation(float(i), 2.0f * i, 0.5f);
            keys.push_back(key);
        }
        forms.push_back({"matrices", keys,
                         [](const EVE_Event* e, int i)
                         {
                             const MATH_Matrix* m = EVE_GetKeyMatrix(e);
                             ASSERT_NE(m, nullptr);
                             EXPECT_EQ(m->m[3][0], float(i));
                             EXPECT_EQ(m->m[3][1], 2.0f * i);
                             EXPECT_EQ(m->m[0][0], 1.0f);
                             EXPECT_EQ(m->flags, 2u);
                         }});
    }
    {
        // The largest component is w, then x, then z, and it is negative in the last two, so the
        // packing is tried with different components dominating and with both signs.
        const EveQuat q[3] = {Normalised(0.1f, 0.2f, 0.3f, 0.9f), Normalised(-0.7f, 0.1f, 0.1f, 0.2f),
                              Normalised(0, 0, -1, 0.1f)};
        // The rotation goes through the 32-bit packing once when it is stored, so the expected
        // value takes the same round trip instead of being compared with the exact q.
        forms.push_back({"float rotations",
                         {RotationKey(q[0]), RotationKey(q[1]), RotationKey(q[2])},
                         [q](const EVE_Event* e, int i)
                         { ExpectQuat(e, EveUnpackQuaternion(EvePackQuaternion(q[i]))); }});
    }
    // Two conversions are expected here: the three 16-bit values become a quaternion, which is
    // then packed to 32 bits and unpacked again. Leaving out the second step would miss its
    // rounding.
    forms.push_back({"three values",
                     {Raw(0x0090, 1000, -2000, 3000), Raw(0x0090, -30000, 100, 5), Raw(0x0090, 0, 0, 0)},
                     [](const EVE_Event* e, int i)
                     {
                         const std::array<std::int16_t, 3> v[3] = {{1000, -2000, 3000}, {-30000, 100, 5}, {0, 0, 0}};
                         ExpectQuat(e, EveUnpackQuaternion(EvePackQuaternion(EveUnpackQuaternion16(v[i]))));
                     }});
    // The delta bit names the axis that gets the full 16-bit step; the other two axes get a signed
    // byte each. Combined with 0x0010 this gives the formats 0x0110, 0x0210 and 0x0410.
    for (std::uint16_t delta : {0x0100, 0x0200, 0x0400})
    {
        const std::uint16_t format = 0x0010 | delta;
        forms.push_back({delta == 0x0100   ? "delta x"
                         : delta == 0x0200 ? "delta y"
                                           : "delta z",
                         {Raw(format, 1200, 30, -40), Raw(format, -500, -7, 90), Raw(format, 20000, 1, 1)},
                         [delta](const EVE_Event* e, int i)
                         {
                             const std::int16_t raw[3][3] = {{1200, 30, -40}, {-500, -7, 90}, {20000, 1, 1}};
                             std::array<std::int16_t, 3> previous{};
                             std::uint32_t word = 0;
                             // A delta key means nothing by itself, so the sum is rebuilt from key
                             // 0, which starts from zero, up to the key being checked.
                             for (int k = 0; k <= i; ++k)
                             {
                                 const auto s = raw[k][0];
                                 const auto b0 = static_cast<std::int8_t>(raw[k][1]);
                                 const auto b1 = static_cast<std::int8_t>(raw[k][2]);
                                 std::array<std::int16_t, 3> v = previous;
                                 // Index of the axis that takes the 16-bit step.
                                 const int sAt = delta == 0x0100 ? 0 : delta == 0x0200 ? 1 : 2;
                                 int b = 0;
                                 for (int c = 0; c < 3; ++c)
                                 {
                                     // The byte steps go to the remaining axes in order, b0 first
                                     // and then b1. For "delta y", key 0 with raw values 1200, 30,
                                     // -40 gives v = (30, 1200, -40).
                                     v[c] = std::int16_t(v[c] + (c == sAt ? s : (b++ == 0 ? b0 : b1)));
                                 }
                                 word = EvePackQuaternion(EveUnpackQuaternion16(v));
                                 // The next key adds to the values read back from the packed word,
                                 // not to the exact sum. Rounding therefore carries from key to
                                 // key, and using `v` here could drift away from the loaded
                                 // result.
                                 previous = EvePackQuaternion16(EveUnpackQuaternion(word));
                             }
                             ExpectQuat(e, EveUnpackQuaternion(word));
                         }});
    }
    // Positions in units of 1/1024. 0x0800 and 0x1000 hold three 16-bit values; the other three
    // bits hold one 16-bit value and two signed bytes, and the bit tells which axis has the wide
    // value.
    for (std::uint16_t packed : {0x0800, 0x1000, 0x2000, 0x4000, 0x8000})
    {
        const std::uint16_t format = 0x0001 | packed;
        forms.push_back({"packed position",
                         {Raw(format, 1024, 512, -100), Raw(format, -2048, -1, 127), Raw(format, 7, -128, 3)},
                         [packed](const EVE_Event* e, int i)
                         {
                             // The 512 separates the two readings: as a 16-bit value it is 0.5,
                             // but as a byte only its low eight bits count and it becomes 0. With
                             // 0x4000, key 0 is therefore (0, 1, -100/1024).
                             const std::int16_t raw[3][3] = {{1024, 512, -100}, {-2048, -1, 127}, {7, -128, 3}};
                             float v[3];
                             if (packed == 0x0800 || packed == 0x1000)
                             {
                                 for (int c = 0; c < 3; ++c)
                                 {
                                     v[c] = raw[i][c] / 1024.0f;
                                 }
                             }
                             else
                             {
                                 const float s = raw[i][0] / 1024.0f;
                                 const float b0 = static_cast<std::int8_t>(raw[i][1]) / 1024.0f;
                                 const float b1 = static_cast<std::int8_t>(raw[i][2]) / 1024.0f;
                                 if (packed == 0x2000)
                                 {
                                     v[0] = s, v[1] = b0, v[2] = b1;
                                 }
                                 else if (packed == 0x4000)
                                 {
                                     v[0] = b0, v[1] = s, v[2] = b1;
                                 }
                                 else
                                 {
                                     v[0] = b0, v[1] = b1, v[2] = s;
                                 }
                             }
                             ExpectPosition(e, v[0], v[1], v[2]);
                         }});
    }
    {
        std::vector<EveKeyDesc> keys;
        for (int i = 0; i < 3; ++i)
        {
            EveKeyDesc key = PositionKey(float(i), 0, 0);
            key.format |= 0x0008;
            // Each pair is a start time and the rate that applies from there on. The middle rate
            // differs per key, so a warp table taken from a neighbouring key gives a wrong time.
            key.warp = {{0.0f, 2.0f}, {0.5f, 1.0f + i}, {1.0f, 0.25f}};
            keys.push_back(key);
        }
        forms.push_back({"warped positions", keys,
                         [](const EVE_Event* e, int i)
                         {
                             ExpectPosition(e, float(i), 0, 0);
                             // 0.5 s at rate 2, then 0.25 s at rate 1 + i.
                             EXPECT_FLOAT_EQ(EVE_WarpTime(e, 0.75f), 1.0f + 0.25f * (1.0f + i));
                             // The last rate goes on past the last point: 0.5 s at rate 2, 0.5 s
                             // at rate 1 + i, then 1 s at rate 0.25. For key 1 that is 1 + 1 +
                             // 0.25 = 2.25.
                             EXPECT_FLOAT_EQ(EVE_WarpTime(e, 2.0f), 1.0f + 0.5f * (1.0f + i) + 0.25f);
                         }});
    }
    return forms;
}

// Puts the keys into a single track with durations 10, 30, 50 and so on, all small enough for the
// layout that stores durations as bytes when there are three keys. The layout bits are added to
// base flags of 0x0003, which are what the loaded track should still show.
EveListDesc ListOf(const std::vector<EveKeyDesc>& keys, std::uint16_t layout)
{
    EveTrackDesc track;
    track.flags = static_cast<std::uint16_t>(0x0003 | layout);
    std::uint16_t duration = 10;
    for (const EveKeyDesc& key : keys)
    {
        track.events.push_back(KeyEvent(duration, key, 0x0080 | 0x2000));
        duration = static_cast<std::uint16_t>(duration + 20);
    }
    EveListDesc list;
    list.tracks = {track};
    return list;
}

// The form is recognised by its name, so renaming "warped positions" in KeyForms without changing
// it here would send that form through the compact layouts.
bool LayoutFits(const KeyForm& form, std::uint16_t layout)
{
    // Compact tracks hold keys of one size, which a warp table's size word does not share in every
    // form; every form here keeps one format.
    return !((layout & kEveCompact) && std::string(form.name) == "warped positions");
}

// Loads each fitting pair of key form and layout and expects the same durations, flags and key
// values whatever the layout, since the layout is a matter of storage only.
TEST_F(TrackTest, EveryKeyFormEveryLayoutBothForms)
{
    const std::uint16_t layouts[] = {0,
                                     kEveNoTarget,
                                     kEveByteDurations,
                                     kEveSharedFlags | kEveNoTarget,
                                     kEveSharedFormat,
                                     kEveCompact,
                                     kEveCompact | kEveSharedFormat | kEveByteDurations | kEveNoTarget};
    for (const KeyForm& form : KeyForms())
    {
        for (std::uint16_t layout : layouts)
        {
            if (!LayoutFits(form, layout))
            {
                continue;
            }
            for (bool speed : {false, true})
            {
                SCOPED_TRACE(std::string(form.name) + " layout " + std::to_string(layout) +
                             (speed ? " speed" : " direct"));
                ASSERT_TRUE(OpenList(ListOf(form.keys, layout)));
                // Starts as false so that the expectation below passes only if the load reports
                // success.
                bool loaded = false;
                EXPECT_TRUE(LoadsWithoutLeak(speed, &loaded));
                EXPECT_TRUE(loaded);
                // The leak check above has done its own load; this second load of the same opened
                // item gives the list that is examined.
                EVE_TrackList* list = LoadOpened(speed);
                ASSERT_NE(list, nullptr);
                ASSERT_EQ(list->trackCount, 1);
                const EVE_Track& track = list->tracks[0];
                // The layout bits must be gone after loading: they describe how the item was
                // written, and code that uses the track sees only 0x0003.
                EXPECT_EQ(track.flags, 0x0003);
                ASSERT_EQ(track.eventCount, 3);
                // The key getters receive just an event, so the track that the event belongs to
                // has to be selected before the checks run.
                Select(list, 0);
                for (int i = 0; i < 3; ++i)
                {
                    const EVE_Event& event = track.events[i];
                    EXPECT_EQ(event.duration, 10 + 20 * i);
                    EXPECT_EQ(event.flags, 0x2080);
                    form.check(&event, i);
                }
                Release(list);
            }
        }
    }
}

// Looks at the raw data word of an event, which can take three shapes: the address of a key, a
// word describing a key in a compact track, or the packed rotation itself when the compact track
// also shares its format.
TEST_F(TrackTest, StoragesFollowTheLayout)
{
    const EveQuat q = Normalised(0.3f, 0.1f, 0.2f, 0.9f);
    struct Row
    {
        std::uint16_t layout;
        std::uint16_t override;  // the track's key-format override
        std::uint32_t firstData; // the first event's data word, or 0 for an address
    };
    // The compact row expects 0x11 | 0x40100000 = 0x40100011. Its low bit is set, while the
    // address case requires that bit to be clear. In the last row the format moves to the track as
    // 0x4010, which leaves the whole word for the rotation.
    const Row rows[] = {
        {0, 0, 0},
        {kEveCompact, 0, 0x11 | (0x4010u << 16)},
        {kEveCompact | kEveSharedFormat, 0x4010, EvePackQuaternion(q)},
    };
    for (const Row& row : rows)
    {
        for (bool speed : {false, true})
        {
            EVE_TrackList* list = LoadList(ListOf({RotationKey(q), RotationKey(q)}, row.layout), speed);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->tracks[0].keyFormat, row.override);
            if (row.firstData)
            {
                EXPECT_EQ(list->tracks[0].events[0].data, row.firstData);
            }
            else
            {
                EXPECT_EQ(list->tracks[0].events[0].data & 1, 0u);
                // The first key's address is the start of the track's key buffer.
                EXPECT_EQ(list->tracks[0].keyBuffer, ADDR32_ToPtr(list->tracks[0].events[0].data));
            }
            Release(list);
        }
    }
}

// Follows a reference event and an AI call from the loaded state to the resolved one. Track 1
// refers to event 1 of track 0, so after resolving it must give the position (4, 5, 6).
TEST_F(TrackTest, ReferencesAndAICallsAreResolvedOnce)
{
    EveListDesc desc;
    EveTrackDesc keys;
    keys.flags = kEveNoTarget;
    keys.events = {KeyEvent(5, PositionKey(1, 2, 3)), KeyEvent(5, PositionKey(4, 5, 6))};
    EveTrackDesc refs;
    refs.flags = kEveNoTarget;
    EveEventDesc ref;
    ref.duration = 3;
    ref.flags = 0x0080 | 0x0020;
    ref.payload = EvePayload::Reference;
    ref.refTrack = 0;
    ref.refEvent = 1;
    EveEventDesc call;
    call.duration = 2;
    call.flags = 0x0040;
    call.payload = EvePayload::AI;
    AiAssembler assembler;
    assembler.Int(7);
    for (const AiNode& node : assembler.Finish().nodes)
    {
        // Writes a node as eight bytes, low byte first: four for the operand, two for the field,
        // then one each for flags and kind. Shifting the values out keeps the result independent
        // of the host's byte order and struct layout.
        const std::uint8_t bytes[8] = {std::uint8_t(node.operand),
                                       std::uint8_t(node.operand >> 8),
                                       std::uint8_t(node.operand >> 16),
                                       std::uint8_t(node.operand >> 24),
                                       std::uint8_t(node.field),
                                       std::uint8_t(std::uint16_t(node.field) >> 8),
                                       node.flags,
                                       node.kind};
        call.nodes.insert(call.nodes.end(), bytes, bytes + 8);
    }
    refs.events = {ref, call};
    desc.tracks = {keys, refs};
    for (bool speed : {false, true})
    {
        EVE_TrackList* list = LoadList(desc, speed);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->tracks[0].flags & EVE_TF_TO_RESOLVE, 0);
        // Only the track with references and calls is marked for resolving; the plain key track
        // above must not be.
        EXPECT_EQ(list->tracks[1].flags & EVE_TF_TO_RESOLVE, EVE_TF_TO_RESOLVE);
        // Until it is resolved, the word holds the event index in its high half and the track
        // index in its low half, so event 1 of track 0 is 0x00010000.
        EXPECT_EQ(list->tracks[1].events[0].data, 0x00010000u);
        const auto* payload = ADDR32_ToPtrAs<std::uint8_t>(list->tracks[1].events[1].data);
        // An AI payload starts with the size of its nodes in bytes, and the nodes follow four
        // bytes in.
        std::uint32_t bytes;
        std::memcpy(&bytes, payload, 4);
        EXPECT_EQ(bytes, call.nodes.size());
        EVE_ResolveListRefs(list);
        // Resolving copies the target event's data word, so both events now lead to the same key.
        EXPECT_EQ(list->tracks[1].events[0].data, list->tracks[0].events[1].data);
        EXPECT_EQ(list->flags & EVE_LF_RESOLVED, EVE_LF_RESOLVED);
        Select(list, 1);
        ExpectPosition(&list->tracks[1].events[0], 4, 5, 6);
        Release(list);
    }
}

// Three tracks that together offer something to damage for each row of the bad list test: a warped
// key and a plain one, two compact keys, then a reference and an AI call. The overrides address
// tracks and events by position ("t2.e1" is the AI call), so reordering anything here changes what
// those rows damage.
EveListDesc GoodList()
{
    EveListDesc desc;
    EveTrackDesc track;
    track.flags = 0x0002;
    track.targetKey = kNoKey;
    EveKeyDesc warped = PositionKey(1, 0, 0);
    warped.format |= 0x0008;
    warped.warp = {{0, 1}, {0.5f, 2}};
    track.events = {KeyEvent(5, warped), KeyEvent(5, PositionKey(2, 0, 0))};
    EveTrackDesc compact;
    compact.flags = kEveCompact | kEveNoTarget;
    compact.events = {KeyEvent(5, PositionKey(3, 0, 0)), KeyEvent(5, PositionKey(4, 0, 0))};
    EveTrackDesc refs;
    refs.flags = kEveNoTarget;
    EveEventDesc ref;
    ref.flags = 0x00A0;
    ref.payload = EvePayload::Reference;
    EveEventDesc call;
    call.flags = 0x0040;
    call.payload = EvePayload::AI;
    // Two eight-byte nodes: operand 7 with field 33 and kind 1, then the end node of kind 31.
    // Setting the node count to 1 cuts off exactly that end node.
    call.nodes = {7, 0, 0, 0, 33, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 31};
    refs.events = {ref, call};
    desc.tracks = {track, compact, refs};
    return desc;
}

// Damages one aspect of the good list per row and expects a refusal that leaves no allocation
// behind, with both ways of loading.
TEST_F(TrackTest, BadListsFailCleanly)
{
    struct Row
    {
        const char* name;
        Overrides overrides;
    };
    // Some values are picked to look valid after a narrowing or an overflow. The count 0x10002 has
    // 2, the true count, in its low 16 bits, and 0x20000000 nodes of eight bytes come to 2^32,
    // which is 0 in 32-bit arithmetic. References hold the event in the high half and the track in
    // the low half: 0x00020000 is event 2 of track 0, one past its last.
    const Row rows[] = {
        {"event count above 0xFFFF", {{"t0.count", 0x10002}}},
        {"key buffer smaller than its keys", {{"t0.buffer", 20}}},
        {"compact first key below 4 bytes", {{"t1.e0.size", 2}}},
        {"key size not a whole number of words", {{"t0.e1.size", 18}}},
        {"warp count 0", {{"t0.e0.warp", 0}}},
        {"warp table past its key", {{"t0.e0.warp", 5}}},
        // Within the key's size word, but longer than any key the reader gathers.
        {"warp table of a key sized past every key", {{"t0.e0.size", 0xFFFC}, {"t0.e0.warp", 64}}},
        {"AI node count past the item", {{"t2.e1.nodes", 0x20000000}}},
        {"AI nodes without an end node", {{"t2.e1.nodes", 1}}},
        {"reference to a track out of range", {{"t2.e0.ref", 3}}},
        {"reference to an event out of range", {{"t2.e0.ref", 0x00020000}}},
        {"reference to a reference", {{"t2.e0.ref", 0x00000002}}},
        {"reference to a compact key", {{"t2.e0.ref", 0x00010001}}},
        {"reference to an AI call", {{"t2.e0.ref", 0x00010002}}},
        {"vectors and a rotation in one key", {{"t0.e1.format", 0x0011}}},
        {"matrix and rotation in one key", {{"t0.e1.format", 0x0014}}},
        {"two control points in a 16-byte key", {{"t0.e1.format", 0x0003}}},
        {"packed position with control points", {{"t0.e1.format", 0x0802}}},
    };
    for (const Row& row : rows)
    {
        for (bool speed : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (speed ? " speed" : " direct"));
            ASSERT_TRUE(OpenList(GoodList(), row.overrides));
            // Starts as true, the opposite of the expected result, so a load that never reports
            // back fails the test.
            bool loaded = true;
            EXPECT_TRUE(LoadsWithoutLeak(speed, &loaded));
            EXPECT_FALSE(loaded);
        }
    }
    // Without this, an error in the base list itself would make each row above pass for the wrong
    // reason.
    for (bool speed : {false, true})
    {
        EVE_TrackList* list = LoadList(GoodList(), speed);
        ASSERT_NE(list, nullptr) << "the undamaged list loads";
        Release(list);
    }
}

// An AI call's nodes reach the interpreter as a function's do, so they pass the same check before the list
// loads: ids no table registers, jumps out of the call and unended calls or bodies refuse the list, and so
// does a string constant, which a call cannot hold (it has no data block). Nodes after the first end node
// are never linked or run.
TEST_F(PlayTest, AICallsPassTheNodeCheck)
{
    struct Row
    {
        const char* name;
        std::function<void(AiAssembler&)> build;
        bool loads;
    };
    // Raw takes operand, field, flags and kind in that order. 0xFFFFFFFE is -2 as a signed number,
    // which makes the jump go backwards. The accepted rows come first and show that the check does
    // not simply refuse jumps, member access or natives as such.
    const Row rows[] = {
        {"numbers and a parameter move", [](AiAssembler& a) { a.Int(1).Int(2).Op("+").Op(2102); }, true},
        {"a jump inside the call", [](AiAssembler& a) { a.Jump(2300, "l").Int(1).Label("l").Int(2); }, true},
        {"member access and a native", [](AiAssembler& a) { a.Constant(40, 0).Op(2054).Native(6016); }, true},
        {"unregistered operator", [](AiAssembler& a) { a.Raw(0, 2999, 0, 2); }, false},
        {"jump far past the nodes", [](AiAssembler& a) { a.Raw(0x40000000, 2300, 0, 2); }, false},
        {"jump before the call", [](AiAssembler& a) { a.Int(1).Raw(0xFFFFFFFE, 2305, 0, 2); }, false},
        {"unregistered native", [](AiAssembler& a) { a.Native(5000); }, false},
        {"unregistered field native", [](AiAssembler& a) { a.Field(530); }, false},
        {"type id that is no type", [](AiAssembler& a) { a.Constant(35, 0); }, false},
        {"kind that is no control node", [](AiAssembler& a) { a.Raw(0, 0, 0, 9); }, false},
        {"string constant", [](AiAssembler& a) { a.String("text"); }, false},

        {"call without end of arguments", [](AiAssembler& a) { a.Call(1).Int(1); }, false},
        {"body without end", [](AiAssembler& a) { a.Body(1).Int(1); }, false},
    };
    for (const Row& row : rows)
    {
        AiAssembler nodes;
        row.build(nodes);
        for (bool speed : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (speed ? " speed" : " direct"));
            EVE_TrackList* list = LoadList(OneTrack(0x0001, {AiCall(6, 0, nodes)}), speed);
            // A refused list comes back as null, so the pointer alone tells the outcome.
            EXPECT_EQ(list != nullptr, row.loads);
            Release(list);
        }
    }
    // The call already has its end node, and the node appended behind it uses operator 2999, the
    // same one that gets a list refused in the table above. Here the list has to load.
    EveEventDesc trailing = AiCall(6, 0, AiAssembler().Int(3));
    const std::vector<std::uint8_t> garbage = AiNodeBytes({AiNode{0x40000000, 2999, 0, 2}});
    trailing.nodes.insert(trailing.nodes.end(), garbage.begin(), garbage.end());
    EVE_TrackList* list = LoadList(OneTrack(0x0001, {trailing}), false);
    ASSERT_NE(list, nullptr);
    EVE_ResolveListRefs(list);
    // The node array begins after the 4-byte size. Node 0 is the number 3, node 1 the end node and
    // node 2 the appended one.
    const auto* payload =
        reinterpret_cast<const AI_Node*>(ADDR32_ToPtrAs<std::uint8_t>(list->tracks[0].events[0].data) + 4);
    EXPECT_EQ(payload[1].kind, AI_kPosEnd);
    EXPECT_EQ(payload[2].field, 2999) << "the node after the end stays as it was read";
    Release(list);
}

// The reference constants of an AI call follow the rule of linked function nodes: a key that names nothing
// loaded (or no object, for an object reference) becomes 0, the actor slots and sound events keep the
// resolver's answer. Member access on such a reference then targets nothing instead of following the key.
TEST_F(PlayTest, AICallReferencesNamingNothingAreZero)
{
    constexpr std::uint32_t kUnlisted = 0x0E00BEEF;
    constexpr std::uint32_t kTheList = 0xFFFFFFFF; // stands for the list's own address
    struct Case
    {
        const char* name;
        std::uint16_t type;
        std::uint32_t key;
        std::uint32_t expected;
    };
    // Being loaded is not enough for an object reference: the track list's own key becomes 0 under
    // type 40 but gives the list's address under type 43.
    const Case cases[] = {
        {"function unlisted", 39, kUnlisted, 0},
        {"object unlisted", 40, kUnlisted, 0},
        {"model unlisted", 42, kUnlisted, 0},
        {"item unlisted", 43, kUnlisted, 0},
        {"object naming the track list", 40, kTrackListKey, 0},
        {"item naming the track list", 43, kTrackListKey, kTheList},
        {"actor slot 1", 40, 1, 1},
        {"actor slot 2", 40, 2, 2},
        {"sound event", 47, 0xF0000012, 0xF0000012},
    };
    // All cases share one call, with one node per case in table order, so node i answers for case
    // i and the end node follows the last case.
    AiAssembler refs;
    for (const Case& c : cases)
    {
        refs.Ref(c.type, c.key);
    }
    for (bool speed : {false, true})
    {
        SCOPED_TRACE(speed ? "speed" : "direct");
        EVE_TrackList* list = LoadList(OneTrack(0x0001, {AiCall(6, 0, refs)}), speed);
        ASSERT_NE(list, nullptr);
        EVE_ResolveListRefs(list);
        const auto* nodes =
            reinterpret_cast<const AI_Node*>(ADDR32_ToPtrAs<std::uint8_t>(list->tracks[0].events[0].data) + 4);
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            SCOPED_TRACE(cases[i].name);
            // The list's address changes with each load, so the marker in the table is replaced by
            // the current address before comparing.
            const std::uint32_t expected = cases[i].expected == kTheList ? ADDR32_FromPtr(list) : cases[i].expected;
            EXPECT_EQ(nodes[i].operand, expected);
            EXPECT_EQ(nodes[i].kind, AI_kPosConstant);
        }
        EXPECT_EQ(nodes[std::size(cases)].kind, AI_kPosEnd);
        Release(list);
    }
    // Runs a member access on a reference that has become 0. Arriving at event 1 shows that the
    // first call did not stop the track from advancing.
    AiAssembler access;
    access.Ref(40, kUnlisted).Op(2054).Int(5);
    EVE_TrackList* list = LoadList(OneTrack(0x0001, {AiCall(6, 0, access), AiCall(60, 0, access)}), false);
    ASSERT_NE(list, nullptr);
    OBJ_GameObject* owner = Owner(list);
    EVE_ResolveListRefs(list);
    Step(owner, 0.15f);
    EXPECT_EQ(State(owner).eventIndex, 1);
}

// Cuts the list after each possible number of bytes from 1 to one short of the full size, so each
// read in the loader meets the end of the data at some point. A refusal must also free whatever
// was allocated up to the cut.
TEST_F(TrackTest, EveryPrefixOfAListIsRefused)
{
    for (Form form : {Form::Direct, Form::Streamed})
    {
        const std::vector<std::uint8_t> bytes = WriteEventTrackList(GoodList(), form).bytes;
        for (std::size_t keep = 1; keep < bytes.size(); ++keep)
        {
            const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + std::ptrdiff_t(keep));
            ASSERT_TRUE(OpenBytesItem(prefix));
            bool loaded = true;
            // The form written and the way of loading go together: streamed bytes are read with
            // the speed flag on, direct bytes with it off.
            EXPECT_TRUE(LoadsWithoutLeak(form == Form::Streamed, &loaded)) << keep;
            EXPECT_FALSE(loaded) << keep;
        }
    }
}

// The loader remembers the address of a loaded item by its file position. That entry must last as
// long as the list has users and disappear with the last one, or a later load could be handed
// freed memory.
TEST_F(TrackTest, ReleaseFreesAtZeroAndForgetsTheAddress)
{
    EVE_TrackList* list = LoadList(GoodList(), false);
    ASSERT_NE(list, nullptr);
    const std::uint32_t position = BIG_GetFilePos(kTrackListKey);
    EXPECT_EQ(LOA_GetLoadedAddress(position), ADDR32_FromPtr(list));
    // Set by hand to stand for two users, so the first release must leave the list in place and
    // only the second frees it.
    list->useCount = 2;
    EVE_ReleaseTrackList(list);
    EXPECT_EQ(LOA_GetLoadedAddress(position), ADDR32_FromPtr(list));
    EVE_ReleaseTrackList(list);
    // 0xFFFFFFFF means that nothing is loaded at this position. `list` is dangling from here on
    // and must not be read.
    EXPECT_EQ(LOA_GetLoadedAddress(position), 0xFFFFFFFFu);
    // Loading the same key again must build a complete new list, which the track count confirms.
    auto* again = static_cast<EVE_TrackList*>(Load(kTrackListKey, EVE_LoadTrackList, false));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->trackCount, 3);
    Release(again);
}

} // namespace eventtrackload_test
