/*
 * Checks how the rotations and positions of event-track keys are packed, decoded, laid out and
 * played onto objects. The plain tests call the EVE_ functions directly on chosen values and
 * bytes. The PlayTest ones describe a list, load it, give it to an owner and step that owner, then
 * mostly read the result from its first matrix, so the order load, owner, step, read has to be
 * kept. A duration of 60 lasts one second here, so the dt of a first step is also the fraction of
 * such an event.
 */
#include "engine/base/matrixrotation.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/transformkeys.h"
#include "tests/engine/world/track_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace tvm_tools;

namespace transformkeys_test
{
// The angle between two unit quaternions as 4D vectors, which is half the rotation angle between
// them. The absolute value makes q and -q equal, since they are the same rotation. Rounding can
// bring the dot product a little above 1, where acos gives NaN, so it is capped.
float Angle(const MATH_Quaternion& a, const MATH_Quaternion& b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return std::acos(std::min(1.0f, dot));
}

// A key of control points. The low bits of the format hold the number of points, so the size has
// to be read before the move empties the vector. Up to three points fit: 0x0004 already means a
// matrix.
EveKeyDesc Vectors(std::vector<Vec3> points)
{
    EveKeyDesc key;
    key.format = static_cast<std::uint16_t>(points.size());
    key.vectors = std::move(points);
    return key;
}

MATH_Vector Translation(const OBJ_GameObject* object)
{
    return {object->matrices[0].m[3][0], object->matrices[0].m[3][1], object->matrices[0].m[3][2]};
}

TEST(TransformKeys, PackingKeepsEveryUnitRotation)
{
    // The fixed seed gives the same 5000 rotations on each run. Four normal values scaled to unit
    // length spread evenly over all rotations, so each component gets its turn as the largest.
    std::mt19937 random(11);
    std::normal_distribution<float> normal;
    for (int i = 0; i < 5000; ++i)
    {
        MATH_Quaternion q{normal(random), normal(random), normal(random), normal(random)};
        const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = {q.x / n, q.y / n, q.z / n, q.w / n};
        std::uint32_t word;
        EVE_PackQuaternion(&word, &q);
        MATH_Quaternion u;
        EVE_UnpackQuaternion(word, &u);
        EXPECT_LT(Angle(q, u), 0.005f);
    }
    // A negative largest component comes back negated: the same rotation.
    const MATH_Quaternion negative{0.1f, -0.9f, 0.3f, 0.3f};
    std::uint32_t word;
    EVE_PackQuaternion(&word, &negative);
    MATH_Quaternion u;
    EVE_UnpackQuaternion(word, &u);
    EXPECT_GT(u.y, 0.0f);
    EXPECT_LT(u.x, 0.0f);
    // The zero word is no packed rotation: its components add up to 4, while those of a unit
    // quaternion reach 2 at most (all four at 0.5).
    EVE_UnpackQuaternion(0, &u);
    EXPECT_EQ(u.x + u.y + u.z + u.w, 4.0f);
}

TEST(TransformKeys, AKeptComponentAHairAboveTheRangeKeepsItsSign)
{
    // Two equal largest components, a length a hair above 1 as matrix conversions give: the kept one
    // would pack as code 1024, masked to 0, which unpacks as -0.7071.
    const MATH_Quaternion q{0.70710683f, 0.70710683f, 0.0f, 0.0f};
    std::uint32_t word;
    EVE_PackQuaternion(&word, &q);
    EXPECT_EQ((word >> 20) & 0x3FF, 1023u);
    MATH_Quaternion u;
    EVE_UnpackQuaternion(word, &u);
    EXPECT_GT(u.y, 0.7f);
    // Here the length is about 1.0696, and -0.71 lies just below the lower end of the range,
    // -0.7071. The packer has to scale first: -0.71 / 1.0696 is about -0.664, which fits. Angle
    // ignores the sign flip that the negative largest component causes.
    const MATH_Quaternion below{-0.8f, -0.71f, 0.0f, 0.0f};
    EVE_PackQuaternion(&word, &below);
    EVE_UnpackQuaternion(word, &u);
    EXPECT_LT(Angle(u, {-0.8f / 1.0696f, -0.71f / 1.0696f, 0, 0}), 0.01f);
}

TEST(TransformKeys, AKeyWithoutAUsableLengthPacksAsNoRotation)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const MATH_Quaternion identity{0.0f, 0.0f, 0.0f, 1.0f};
    std::uint32_t expected;
    // The expected word comes from the packer itself, so the test holds no assumption about how
    // the identity is encoded.
    EVE_PackQuaternion(&expected, &identity);
    // The first is what the fuzzer found: an undefined length, and a large component left unnormalised.
    for (const MATH_Quaternion& q : {MATH_Quaternion{nan, 1e25f, 0.0f, 1.0f}, MATH_Quaternion{0.0f, inf, 0.0f, 0.0f},
                                     MATH_Quaternion{1e30f, 1e30f, -1e30f, 1e30f}, MATH_Quaternion{0, 0, 0, 0},
                                     MATH_Quaternion{nan, nan, nan, nan}})
    {
        // The large finite values count as unusable too: 1e30 squared is 1e60, far past the
        // largest float of about 3.4e38, so the length overflows. The all-zero key has a length of
        // 0 to divide by.
        std::uint32_t word;
        EVE_PackQuaternion(&word, &q);
        EXPECT_EQ(word, expected) << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
}

TEST(TransformKeys, DecodersOfChosenBytes)
{
    struct Row
    {
        const char* name;
        void (*decode)(const std::uint8_t*, MATH_Quaternion*);
        std::vector<std::uint8_t> bytes;
        float x;
    };
    // The rows fix byte order and sign. The 24-bit form is high byte first with a sign bit and 23
    // bits of magnitude: 80 00 01 is minus one step, where two's complement would give about -1.
    // The 8-bit form is two's complement, 0x81 being -127. The 16-bit form is low byte first, 00
    // 80 being -32768.
    const Row rows[] = {
        {"24-bit smallest negative",
         EVE_DecodeQuaternion24,
         {0x80, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         -1.192093e-7f},
        {"24-bit largest",
         EVE_DecodeQuaternion24,
         {0x7F, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         8388607 * 1.192093e-7f},
        {"byte -127", EVE_DecodeQuaternion8, {0x81, 0, 0, 0}, -1.0f},
        {"16-bit -32768", EVE_DecodeQuaternion16, {0x00, 0x80, 0, 0, 0, 0, 0, 0}, -1.0f},
    };
    for (const Row& row : rows)
    {
        // Filled with 9 so that a component the decoder fails to write can't pass as the expected
        // 0.
        MATH_Quaternion q{9, 9, 9, 9};
        row.decode(row.bytes.data(), &q);
        EXPECT_FLOAT_EQ(q.x, row.x) << row.name;
        EXPECT_EQ(q.y, 0.0f) << row.name;
        EXPECT_EQ(q.w, 0.0f) << row.name;
    }
    // Only three components are stored, so w has to come from the unit length. With x and y both
    // at the largest code nothing is left for it, and the result must be 0 and not the NaN of a
    // negative square root.
    const std::int16_t outside[3] = {32767, 32767, 0};
    MATH_Quaternion q;
    EVE_UnpackQuaternion16(outside, &q);
    EXPECT_EQ(q.w, 0.0f);
}

TEST(TransformKeys, LayoutOfTheParts)
{
    // Three vectors of 12 bytes put the out value at 36. The warp table has the same offset: the
    // 16 bytes that 0x0040 adds to the size of a key don't move it. With a matrix both start at
    // 80.
    const EVE_KeyLayout vectors = EVE_GetKeyLayout(0x0003 | 0x0040 | 0x0008);
    EXPECT_EQ(vectors.vectors, 3u);
    EXPECT_EQ(vectors.outValue, 36u);
    EXPECT_EQ(vectors.warp, 36u);
    const EVE_KeyLayout matrix = EVE_GetKeyLayout(0x0004 | 0x0040 | 0x0008);
    EXPECT_EQ(matrix.matrix, 0u);
    EXPECT_EQ(matrix.outValue, 80u);
    EXPECT_EQ(matrix.warp, 80u);
    // A plain rotation takes 16 bytes, four floats. 0x4000 shrinks it to one packed word and
    // 0x2000 to 12 bytes, three for each component.
    EXPECT_EQ(EVE_GetKeyLayout(0x0010 | 0x0040).outValue, 16u);
    EXPECT_EQ(EVE_GetKeyLayout(0x0010 | 0x4000).rotationSize, 4u);
    EXPECT_EQ(EVE_GetKeyLayout(0x0010 | 0x2000).rotationSize, 12u);
    EXPECT_EQ(EVE_KeySizeOfFormat(0x4000), 8u);
    EXPECT_EQ(EVE_KeySizeOfFormat(0x0001 | 0x0040), 28u);
}

TEST_F(PlayTest, BezierPositions)
{
    struct Row
    {
        const char* name;
        EveKeyDesc key;
        float dt;
        MATH_Vector expected;
    };
    // The points of a key are Bezier control points, and the position of the next key, (8, 8, 8),
    // is the last one. One point gives a line, two a quadratic with weights 1 2 1 over 4, three a
    // cubic with weights 1 3 3 1 over 8. At the middle the cubic's x is (0 + 9 + 9 + 8) / 8 =
    // 3.25.
    const Vec3 p0{0, 0, 0}, p1{3, 0, 0}, p2{3, 6, 0};
    const Row rows[] = {
        {"linear midpoint", Vectors({p0}), 0.5f, {4, 4, 4}},
        {"quadratic start", Vectors({p0, p1}), 0.0f, {0, 0, 0}},
        {"quadratic midpoint", Vectors({p0, p1}), 0.5f, {(0 + 2 * 3 + 8) / 4.0f, 2, 2}},
        {"cubic midpoint", Vectors({p0, p1, p2}), 0.5f, {(0 + 9 + 9 + 8) / 8.0f, (18 + 8) / 8.0f, 1}},
        {"cubic at the end", Vectors({p0, p1, p2}), 1.0f, {8, 8, 8}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EVE_TrackList* list =
            LoadList(OneTrack(0x0001, {KeyEvent(60, row.key), KeyEvent(60, PositionKey(8, 8, 8))}), false);
        ASSERT_NE(list, nullptr);
        OBJ_GameObject* owner = Owner(list);
        Step(owner, row.dt);
        const MATH_Vector at = Translation(owner);
        EXPECT_NEAR(at.x, row.expected.x, 1e-5f);
        EXPECT_NEAR(at.y, row.expected.y, 1e-5f);
        EXPECT_NEAR(at.z, row.expected.z, 1e-5f);
    }
}

TEST_F(PlayTest, KeysNotAppliedOrNotInterpolated)
{
    {
        // The next event is a goto: nothing is applied.
        EVE_TrackList* list = LoadList(OneTrack(0x0001, {KeyEvent(6, PositionKey(1, 1, 1)), PushCall(6, 0, 0)}), false);
        OBJ_GameObject* owner = Owner(list);
        // A step of zero keeps the cursor in the first event, whose key would put x at 1 if it
        // were applied.
        Step(owner, 0.0f);
        EXPECT_EQ(Translation(owner).x, 0.0f);
    }
    {
        // 0x0800: no interpolation; the values jump when the cursor reaches the next key.
        EVE_TrackList* list = LoadList(
            OneTrack(0x0001, {KeyEvent(60, PositionKey(1, 0, 0), 0x0880), KeyEvent(60, PositionKey(5, 0, 0))}), false);
        OBJ_GameObject* owner = Owner(list);
        // Halfway, interpolation would give 3, so 1 shows that the key's own value holds. The
        // second step brings the cursor to 1.1 s, past the end of the first event at 1 s, and x
        // becomes 5.
        Step(owner, 0.5f);
        EXPECT_EQ(Translation(owner).x, 1.0f);
        Step(owner, 0.6f);
        EXPECT_EQ(Translation(owner).x, 5.0f);
    }
}

TEST_F(PlayTest, ANoInterpolationKeyPlacesTheZoneSetsPreviousMatrixToo)
{
    struct Row
    {
        const char* name;
        std::uint16_t flags;
        std::uint32_t identity;
        bool attached;
        MATH_Vector expected; // the previous matrix's translation after the step
    };
    const Row rows[] = {
        {"no interpolation", 0x0880, OBJ_ID_ZONE_SET_A, false, {1, 2, 3}},
        {"interpolated keys leave it to the collision pass", 0x0080, OBJ_ID_ZONE_SET_A, false, {0, 0, 0}},
        {"the other kind of zone set", 0x0880, OBJ_ID_ZONE_SET_B, false, {0, 0, 0}},
        // The key places the object relative to its father at (10, 0, 0).
        {"attached", 0x0880, OBJ_ID_ZONE_SET_A, true, {11, 2, 3}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EVE_TrackList* list = LoadList(
            OneTrack(0x0001, {KeyEvent(60, PositionKey(1, 2, 3), row.flags), KeyEvent(60, PositionKey(5, 2, 3))}),
            false);
        ASSERT_NE(list, nullptr);
        OBJ_GameObject* owner = Owner(list, OBJ_ID_BASE_DATA | row.identity | (row.attached ? OBJ_ID_ATTACHED : 0));
        OBJ_CreateZoneSet(owner);
        if (row.attached)
        {
            OBJ_GameObject* father = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
            m_objects.push_back(father);
            father->matrices[0].m[3][0] = 10.0f;
            // The link is set before the step, because the key is combined with the father's
            // matrix when it is applied: 10 + 1 gives x = 11. The father is in m_objects, so it is
            // removed with the owner.
            owner->base->hierarchy->father = father;
        }
        Step(owner, 0.25f);
        const MATH_Matrix* previous = COL_GetZoneSet(owner)->previous;
        EXPECT_EQ(previous->m[3][0], row.expected.x);
        EXPECT_EQ(previous->m[3][1], row.expected.y);
        EXPECT_EQ(previous->m[3][2], row.expected.z);
    }
}

TEST_F(PlayTest, MirroredReferencesAndRotations)
{
    const MATH_Quaternion q{0.1f, 0.2f, 0.3f, std::sqrt(1 - 0.14f)};
    EveListDesc desc;
    EveTrackDesc sources;
    sources.flags = kEveNoTarget;
    // This track holds the keys that the other two refer to: the position is event 0, which a
    // reference names by default, and the rotation is event 1.
    sources.events = {KeyEvent(60, PositionKey(2, 3, 4)), KeyEvent(60, RotationKey({q.x, q.y, q.z, q.w}))};
    EveEventDesc position;
    position.flags = 0x00A0;
    position.payload = EvePayload::Reference;
    EveEventDesc rotation = position;
    rotation.refEvent = 1;
    EveTrackDesc moves;
    moves.flags = 0x0001 | kEveNoTarget;
    moves.events = {position};
    EveTrackDesc turns = moves;
    turns.events = {rotation};
    desc.tracks = {sources, moves, turns};
    EVE_TrackList* list = LoadList(desc, false);
    ASSERT_NE(list, nullptr);
    OBJ_GameObject* owner = Owner(list);
    Step(owner, 0.0f);
    EXPECT_EQ(Translation(owner).x, -2.0f);
    EXPECT_EQ(Translation(owner).y, 3.0f);
    MATH_Matrix expected = MATH_IdentityMatrix;
    // Mirroring negates x. A reflection in the plane x = 0 keeps the turn about the x axis and
    // reverses those about y and z, so y and z of the quaternion change sign.
    const MATH_Quaternion mirrored{q.x, -q.y, -q.z, q.w};
    MATH_MatrixFromQuaternion(&expected, &mirrored);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(owner->matrices[0].m[r][c], expected.m[r][c], 3e-3f);
        }
    }
}

TEST_F(PlayTest, ReferenceTransformOnlyUnderTheCaptureRule)
{
    // The list never captures (0x0001), so the reference stays where the test put it.
    for (bool startsWithCapture : {true, false})
    {
        const std::uint16_t flags = startsWithCapture ? 0x0084 : 0x0080;
        EVE_TrackList* list =
            LoadList(OneTrack(0x0001, {KeyEvent(60, PositionKey(1, 2, 0), flags)}, EVE_LF_NO_CAPTURE), false);
        OBJ_GameObject* owner = Owner(list);
        MATH_Matrix reference = MATH_IdentityMatrix;
        reference.m[3][0] = 10.0f;
        // The matrix carries flags for what it holds, so a translation written by hand needs its
        // flag set by hand.
        reference.flags = MATH_MF_TRANSLATION;
        OBJ_SetReferenceMatrix(owner, &reference);
        Step(owner, 0.1f);
        // Bit 0x0004 makes the difference: with it the key is placed relative to the reference, 10
        // + 1 = 11, without it at its own x of 1.
        EXPECT_EQ(Translation(owner).x, startsWithCapture ? 11.0f : 1.0f);
    }
}

TEST_F(PlayTest, WarpTables)
{
    EveKeyDesc one = PositionKey(0, 0, 0);
    one.format |= 0x0008;
    one.warp = {{0, 3}};
    EVE_TrackList* list = LoadList(OneTrack(0x0001, {KeyEvent(60, one), KeyEvent(60, PositionKey(6, 0, 0))}), false);
    ASSERT_NE(list, nullptr);
    // EVE_WarpTime reads the key through the event-track context, so the track has to be selected
    // first. The single warp entry makes time run three times as fast: 0.2 becomes 0.6.
    Select(list, 0);
    EXPECT_FLOAT_EQ(EVE_WarpTime(&list->tracks[0].events[0], 0.2f), 0.6f);
    OBJ_GameObject* owner = Owner(list);
    // 0.1 s warps to 0.3 s of the second: 0.3 of the way to 6.
    Step(owner, 0.1f);
    EXPECT_NEAR(Translation(owner).x, 1.8f, 1e-5f);
}

} // namespace transformkeys_test
