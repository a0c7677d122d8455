// The camera natives: the parse of the neighbours' meshes into the table and its limits, the sweep's
// steps, touches and refusals, the input-device factors, the debug texts and the track queries' none
// values.
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/base/matrixrotation.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/broadphase.h"
#include "engine/world/eventtracks.h"
#include "engine/world/objparts.h"
#include "engine/world/transformkeys.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "platform/dialog.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace aicamera_test
{
constexpr const char* kNoRoom = "[Warning] Assertion failed: '(uc_TmpNumberOfCobToBeParsed < CAM_COB_MAX) && "
                                "(uc_NumberOfObjToBeParsed < CAM_OBJ_MAX)'\n";

// A wall facing -y at y = wallY: a quad from x = -5 to 5 and z = -5 to 5 of two faces.
COL_Element* Wall(float wallY)
{
    return MakeMeshElement({{-5, wallY, -5}, {5, wallY, -5}, {5, wallY, 5}, {-5, wallY, 5}}, {{{0, 2, 1}, {0, 3, 2}}});
}

class AiCameraTest : public AiTest
{
protected:
    void TearDown() override
    {
        // The table and the shell hooks are globals that outlive a test. The table keeps pointers
        // to elements of the scene, so it is emptied before the scene goes.
        CAM_Table = {};
        AI_SetShellHooks({});
        AiTest::TearDown();
    }
    OBJ_GameObject* Probe() { return m_scene.AddMover({0, 0, 0}, 1.0f); }
    // Link makes the object a neighbour of the probe, and the parse takes its objects from there.
    OBJ_GameObject* Neighbour(OBJ_GameObject* probe, const std::vector<COL_Element*>& elements)
    {
        OBJ_GameObject* object = m_scene.Add(elements, Placement({0, 0, 0}));
        Link(probe, object);
        return object;
    }
    static int Count(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        {
            ++n;
        }
        return n;
    }
    CollisionWorld m_scene;
};

// Of 45 neighbours with one element each, 40 fill the table and the other five each log the
// warning. The result is then 0 and not the number kept.
TEST_F(AiCameraTest, TheParseKeepsFortyObjectsAndWarnsForTheRest)
{
    OBJ_GameObject* probe = Probe();
    for (int i = 0; i < 45; ++i)
    {
        Neighbour(probe, {Wall(static_cast<float>(i))});
    }
    EXPECT_EQ(AI_Cam_ParseCollisionObjects(probe), 0);
    EXPECT_EQ(AI_Cam_GetParsedObjectCount(), 40);
    EXPECT_EQ(AI_Cam_GetParsedElementCount(), 40);
    EXPECT_EQ(Count(PLAT_CapturedDebugOutput(), kNoRoom), 5);
}

// The first object gives eight of its nine walls. In the mixed one the mask 0x0F switches off
// element 4, and flags or kind rule out 0 to 2, so just element 3 remains: 8 + 1 = 9. The return
// value 3 matches the linked neighbours, the inactive one included, while two objects are stored.
TEST_F(AiCameraTest, TheParseTakesEnabledMeshElementsZeroToSeven)
{
    OBJ_GameObject* probe = Probe();
    std::vector<COL_Element*> nine;
    for (int i = 0; i < 9; ++i)
    {
        nine.push_back(Wall(1.0f));
    }
    Neighbour(probe, nine);
    // Flags 0x10 and 0x02 and other kinds are left out; so is an element whose enable bit is clear.
    COL_Element* flagged = Wall(1.0f);
    flagged->flags |= 0x10;
    COL_Element* rayOption = Wall(1.0f);
    rayOption->flags |= 0x02;
    OBJ_GameObject* mixed =
        Neighbour(probe, {flagged, rayOption, MakeSphereElement({0, 0, 0}, 1.0f), Wall(2.0f), Wall(3.0f)});
    COL_GetCollisionSet(mixed)->activeMask = 0x0F;
    // A neighbour that is not active is skipped.
    OBJ_GameObject* asleep = Neighbour(probe, {Wall(4.0f)});
    asleep->secondFlags &= ~0x1u;
    EXPECT_EQ(AI_Cam_ParseCollisionObjects(probe), 3);
    EXPECT_EQ(AI_Cam_GetParsedObjectCount(), 2);
    EXPECT_EQ(CAM_Table.objects[0].elementCount, 8);
    EXPECT_EQ(CAM_Table.objects[1].elementCount, 1);
    EXPECT_EQ(CAM_Table.objects[1].elements[0], COL_GetCollisionSet(mixed)->elements[3]);
    EXPECT_EQ(AI_Cam_GetParsedElementCount(), 9);
    // Without a neighbour list the table is emptied.
    OBJ_GameObject* bare = OBJ_GameObject_Create(0);
    EXPECT_EQ(AI_Cam_ParseCollisionObjects(bare), 0);
    EXPECT_EQ(AI_Cam_GetParsedObjectCount(), 0);
    OBJ_GameObject_Remove(bare, 0);
}

// Positions are tested at 1.5 r, 3 r, ... and the end; the first that touches gives the one before it.
TEST_F(AiCameraTest, TheSweepStepsAndStopsBeforeTheFirstTouch)
{
    struct Case
    {
        float wallY;
        float radius;
        float moveY;
        int touched;
        float expectedY;
    };
    // With radius 1 and a move of 10 the positions are 1.5, 3, 4.5, 6, 7.5, 9 and 10. For the wall
    // at 10.95, 9 is 1.95 away and free, but 10 is 0.95 away and touches. With the wall at 0.8 the
    // start already overlaps it and is still the result, since there is no earlier position.
    const Case cases[] = {
        {9.8f, 1.0f, 10.0f, 1, 7.5f},   // 9.0 touches the wall at 9.8: 7.5 was the last free one
        {10.95f, 1.0f, 10.0f, 1, 9.0f}, // only the end at 10.0 touches
        {12.5f, 1.0f, 10.0f, 0, 10.0f}, // nothing touched: the end
        {0.8f, 1.0f, 10.0f, 1, 0.0f},   // the first step touches: the start
        {3.0f, 0.4f, 5.0f, 1, 2.4f},    // steps of 0.6: 2.4 is the last one free of a wall at 3
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.wallY));
        // Each case has its own scene, so no wall of an earlier one is met. The parse must come
        // before the sweep, which works on the table that it fills.
        CollisionWorld scene;
        OBJ_GameObject* probe = scene.AddMover({0, 0, 0}, 1.0f);
        OBJ_GameObject* wall = scene.Add({Wall(c.wallY)}, Placement({0, 0, 0}));
        Link(probe, wall);
        ASSERT_EQ(AI_Cam_ParseCollisionObjects(probe), 1);
        const MATH_Vector start{0, 0, 0};
        const MATH_Vector move{0, c.moveY, 0};
        MATH_Vector out{-1, -1, -1};
        const std::int32_t touched = AI_Cam_SweepSphere(&start, c.radius, &move, &out);
        EXPECT_EQ(touched, c.touched);
        EXPECT_FLOAT_EQ(out.y, c.expectedY);
        EXPECT_EQ(out.x, 0.0f);
    }
}

// A merged object keeps the world it was loaded from, whose tables run nothing: its rays go to the current
// world, where the hit is also read back.
TEST_F(AiCameraTest, ARayOfAMergedObjectMeetsTheCurrentWorld)
{
    WOR_World* own = WOR_World_New();
    WOR_World_Init(own, 64, true);
    OBJ_GameObject* caster = m_scene.AddMover({0, 0, 0}, 0.5f);
    OBJ_GameObject* wall = m_scene.Add({MakeBoxElement({-5, 5, -5}, {5, 6, 5})}, Placement({0, 0, 0}));
    caster->world = own;
    caster->passBits |= OBJ_STATE_MERGED;
    const MATH_Vector start{0, 0, 0};
    const MATH_Vector ray{0, 10, 0};
    // The ray runs from y = 0 to 10 and enters the box through its face at y = 5.
    EXPECT_EQ(AI_Col_RayCastVector(caster, &start, &ray, -1, 0, 0, nullptr), wall);
    MATH_Vector hit{};
    AI_Col_GetLastHitPoint(caster, &hit);
    EXPECT_FLOAT_EQ(hit.y, 5.0f);
    EXPECT_EQ(AI_Col_RayCastVectorLimited(caster, &start, &ray, -1, 0, 0, wall, 0.0f, 0.0f), nullptr)
        << "the skipped wall lets the ray through";
    // Puts the scene's world back before the other is destroyed, so the caster keeps no dangling
    // pointer.
    caster->world = m_scene.world;
    WOR_World_Destroy(own);
}

// A step is 1.5 times the radius, so a radius that is zero, negative or NaN would never bring the
// sweep to its end. Such a radius or a zero move returns 0, as a free path does, but leaves the
// output alone; the 7 still in place tells them apart.
TEST_F(AiCameraTest, TheSweepRefusesWhatWouldNeverEnd)
{
    OBJ_GameObject* probe = Probe();
    Neighbour(probe, {Wall(1.0e9f)});
    AI_Cam_ParseCollisionObjects(probe);
    const MATH_Vector start{0, 0, 0};
    const MATH_Vector move{0, 10, 0};
    const MATH_Vector still{0, 0, 0};
    for (float radius : {0.0f, -1.0f, std::nanf("")})
    {
        MATH_Vector out{7, 7, 7};
        EXPECT_EQ(AI_Cam_SweepSphere(&start, radius, &move, &out), 0) << radius;
        EXPECT_EQ(out.x, 7.0f);
    }
    MATH_Vector out{7, 7, 7};
    EXPECT_EQ(AI_Cam_SweepSphere(&start, 1.0f, &still, &out), 0);
    EXPECT_EQ(out.x, 7.0f);
    // A long move ends, counted in steps.
    const MATH_Vector far{0, 2.0e7f, 0};
    // At 1500 a step this move takes about 13333 steps.
    EXPECT_EQ(AI_Cam_SweepSphere(&start, 1.0e3f, &far, &out), 0);
    EXPECT_FLOAT_EQ(out.y, 2.0e7f);
}

// The centre is 0.5 or 1.5 from the triangle's plane, against a radius of 1. The third call
// repeats the touching position with a normal only 0.3 long, and the triangle is then skipped.
TEST_F(AiCameraTest, TheTriangleTestSkipsShortNormalsAndFarPlanes)
{
    const MATH_Vector v0{-1, 0, -1}, v1{1, 0, -1}, v2{0, 0, 1};
    const MATH_Vector normal{0, -1, 0}, shortNormal{0, -0.3f, 0};
    const MATH_Vector near{0, -0.5f, 0}, far{0, -1.5f, 0};
    EXPECT_EQ(AI_Cam_SphereTouchesTriangle(&near, 1.0f, &v0, &v1, &v2, &normal), 1);
    EXPECT_EQ(AI_Cam_SphereTouchesTriangle(&far, 1.0f, &v0, &v1, &v2, &normal), 0);
    EXPECT_EQ(AI_Cam_SphereTouchesTriangle(&near, 1.0f, &v0, &v1, &v2, &shortNormal), 0);
}

TEST_F(AiCameraTest, DeviceFactorsFollowTheActiveDevice)
{
    // Static, so the hook can read it without a capture and a case can switch the device after the
    // hooks are set.
    static int s_pad;
    AI_ShellHooks hooks{};
    hooks.gamePadActive = [] { return s_pad; };
    AI_SetShellHooks(hooks);
    struct Case
    {
        int pad;
        std::int32_t keyboard;
        float a, b;
    };
    for (const Case& c : {Case{1, 0, 1.0f, 1.0f}, Case{0, 1, 5.0f, 2.0f}})
    {
        s_pad = c.pad;
        EXPECT_EQ(AI_Inp_IsKeyboardMouseActive(), c.keyboard);
        EXPECT_EQ(AI_Inp_GetDeviceScaleA(), c.a);
        EXPECT_EQ(AI_Inp_GetDeviceScaleB(), c.b);
    }
}

// Labels live in the executable's static data, as string constants of scripts do.
const char kPos[] = "pos";
// Room for 300 letters and a terminator, which is there because static memory starts as zeros.
char g_longLabel[301];

void PushLabel(const char* label)
{
    if (!label)
    {
        // Stands for a text reference that finds no text; the label then prints as empty, which
        // gives " -12".
        const std::uint32_t unresolved[2] = {0xFFFFFFFF, 0};
        AI_Stack_PushTyped(unresolved, AI_kTypeTextRef);
        return;
    }
    // The stack holds 32-bit words, so the string goes on it as a converted address and not as a
    // native pointer.
    const std::uint32_t word = ADDR32_FromPtr(label);
    AI_Stack_PushTyped(&word, AI_kTypeString);
}

// The label is pushed first and the value last, so the value is on top when the native runs. Both
// must be replaced by a single string. With the label of 300 letters the text ends at 255
// characters, and nothing of the value is left.
TEST_F(AiCameraTest, DebugTextsAreBoundedAndTheValueComesFirst)
{
    std::memset(g_longLabel, 'a', 300);
    const auto run = [&](std::uint32_t id, const char* label, auto pushValue)
    {
        AI_ClearStacks();
        PushLabel(label);
        pushValue();
        CallNative(id);
        EXPECT_EQ(AI_StackCount, 1u);
        EXPECT_EQ(Top().type, AI_kTypeString);
        std::uint32_t word;
        std::memcpy(&word, AI_StackTags[AI_StackCount - 1].address, 4);
        return std::string(static_cast<const char*>(ADDR32_ToPtr(word)));
    };
    const auto vector = [] { AI_Stack_PushVector({1.0f, 2.5f, -3.0f}); };
    const auto real = [] { AI_Stack_PushFloat(0.25f); };
    const auto integer = [] { AI_Stack_PushInt(-12); };
    EXPECT_EQ(run(18042, kPos, vector), "pos (1.000 2.500 -3.000)");
    EXPECT_EQ(run(18040, kPos, real), "pos 0.250");
    EXPECT_EQ(run(18041, kPos, integer), "pos -12");
    EXPECT_EQ(run(18041, nullptr, integer), " -12");
    EXPECT_EQ(run(18042, g_longLabel, vector), std::string(255, 'a'));
}

// The last keys of a position track and of a rotation track, taken through the reference matrix.
TEST_F(AiCameraTest, PlacingAtTheTrackEnd)
{
    // Track 0 holds positions and track 1 rotations, with two keys each. The first position 5, 5,
    // 5 must be ignored; the last, 1, 2, 3, is moved by the reference matrix's 10 in x to 11, 2,
    // 3.
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_REFERENCE_MATRIX);
    MATH_Matrix* extra = OBJ_GetReferenceMatrix(object);
    ASSERT_NE(extra, nullptr);
    *extra = Placement({10, 0, 0});
    auto* list = static_cast<EVE_TrackList*>(OBJ_AllocZeroed(sizeof(EVE_TrackList)));
    list->trackCount = 2;
    list->tracks = static_cast<EVE_Track*>(OBJ_AllocZeroed(2 * sizeof(EVE_Track)));
    const std::uint16_t formats[2] = {EVE_KF_VECTORS, EVE_KF_ROTATION};
    for (int t = 0; t < 2; ++t)
    {
        EVE_Track& track = list->tracks[t];
        track.eventCount = 2;
        track.events = static_cast<EVE_Event*>(OBJ_AllocZeroed(2 * sizeof(EVE_Event)));
        track.events[0].duration = track.events[1].duration = 10;
        EVE_CreateKeyStorage(&track, track.events, EVE_KIND_KEY, formats[t]);
    }
    *EVE_GetKeyPosition(&list->tracks[0].events[0]) = {5, 5, 5};
    *EVE_GetKeyPosition(&list->tracks[0].events[1]) = {1, 2, 3};
    // Sine and cosine of 45 degrees, which makes the quaternion a turn of 90 degrees about z.
    const float half = 0.70710678f;
    const MATH_Quaternion turn{0.0f, 0.0f, half, half};
    EVE_SetKeyRotation(&list->tracks[1].events[1], &turn);
    EVE_TrackSet set{list, nullptr, 0};
    object->extended->eventTracks = &set;

    AI_Cam_PlaceAtTrackEnd(object);
    const MATH_Matrix& m = object->matrices[0];
    EXPECT_FLOAT_EQ(m.m[3][0], 11.0f);
    EXPECT_FLOAT_EQ(m.m[3][1], 2.0f);
    EXPECT_FLOAT_EQ(m.m[3][2], 3.0f);
    MATH_Matrix expected;
    MATH_MatrixFromQuaternion(&expected, &turn);
    // The reference matrix only shifts, so the rotation part must equal that of the key itself.
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(m.m[r][c], expected.m[r][c], 1e-5f) << r << c;
        }
    }

    // The track set is a local and its list is freed next, so it is detached before the object is
    // removed. The key buffers and events go first and the list last, since they are reached
    // through it.
    object->extended->eventTracks = nullptr;
    for (int t = 0; t < 2; ++t)
    {
        MEM_Free(list->tracks[t].keyBuffer);
        MEM_Free(list->tracks[t].events);
    }
    MEM_Free(list->tracks);
    MEM_Free(list);
    OBJ_GameObject_Remove(object, 0);
}

// Without tracks the object's matrix stays the same byte for byte, and the viewport query gives
// -1, as it does for a null object.
TEST_F(AiCameraTest, TrackQueriesWithoutTracks)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    const MATH_Matrix before = object->matrices[0];
    AI_Cam_PlaceAtTrackEnd(object);
    EXPECT_EQ(std::memcmp(&before, &object->matrices[0], sizeof before), 0);
    EXPECT_EQ(AI_Cam_GetTrackViewportValue(object), -1.0f);
    EXPECT_EQ(AI_Cam_GetTrackViewportValue(nullptr), -1.0f);
    OBJ_GameObject_Remove(object, 0);
}

} // namespace aicamera_test
