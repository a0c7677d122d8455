/*
 * Checks object types, the single microphone, the base parameter block, roll-offs and volume
 * levels, using callbacks with fixed answers so that the expected vectors can be worked out by
 * hand. A test registers a type with the callbacks it needs, uses the returned id in the calls
 * under test, and compares the resulting block, level or last error report. No sample is loaded,
 * as the values are read straight from the library.
 */
#include "Extern/Kelm/private/engine/common/src/sound3d/sndobjecttype.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndmicrophone3d.h"
#include "tests/kelm/sndlibrary_fixture.h"

#include <string>

namespace sndobjecttype_test
{
class SndObjectTypeTest : public SoundLibraryFixture
{
protected:
    void SetUp() override
    {
        // The library must run before the type and microphone tables are reset. TearDown goes the
        // opposite way, with the base class last.
        Start();
        SND_ResetSoundObjectTypes();
        SND_ResetMicrophones3D();
    }
    void TearDown() override
    {
        SND_fn_vDestroyMicrophones3D();
        SND_FreeSoundObjectTypes();
        SoundLibraryFixture::TearDown();
    }
    static std::string LastReport()
    {
        // The check for zero is needed because the count is unsigned: subtracting 1 from 0 would
        // wrap round to a huge index.
        return SND_ErrorReportCount() != 0 ? SND_ErrorReport(SND_ErrorReportCount() - 1).text : "";
    }
};

void Set(float* v, float x, float y, float z)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// Objects are small numbers here; the callbacks answer from them.
void PositionOf(SndObject object, float* v)
{
    // Object 2 is therefore at (20, 0, 0), which lets a test tell objects apart by their x.
    Set(v, 10.0f * static_cast<float>(object), 0.0f, 0.0f);
}
void VelocityOf(SndObject, float* v)
{
    Set(v, 0.0f, 0.5f, 0.0f);
}
void TurnedFirst(SndObject, float* v)
{
    // Together with the second axis this is a quarter turn about z: an offset along the object's x
    // ends up along the world's y, and one along its y along the world's -x.
    Set(v, 0.0f, 1.0f, 0.0f);
}
void TurnedSecond(SndObject, float* v)
{
    Set(v, -1.0f, 0.0f, 0.0f);
}
void PartAt(SndObject, std::int32_t part, float* v)
{
    Set(v, 1.0f, 2.0f * static_cast<float>(part), 0.0f);
}
std::int32_t Unheard(SndObject, std::int32_t)
{
    return 0;
}
std::int32_t OutOfOrder(SndObject, float* rollOff)
{
    // The 5 lies below the saturation distance of 10 and so breaks the required order. The
    // function still returns 1, so the library takes the values as an answer and has to judge them
    // itself.
    Set(rollOff, 10.0f, -1.0f, 5.0f);
    rollOff[3] = 20.0f;
    return 1;
}

SndVector Vector(double x, double y, double z)
{
    return {LibraryReal(x), LibraryReal(y), LibraryReal(z)};
}

// Compares without a tolerance, which is enough here because the expected components are whole
// numbers or halves and convert exactly.
bool operator==(const SndVector& a, const SndVector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST_F(SndObjectTypeTest, ATypeWithOnlyAPositionGetsTheDefaults)
{
    SndObjectCallbacks callbacks{};
    callbacks.position = PositionOf;
    const std::int32_t type = SND_fn_lRegisterSoundObjectType(&callbacks, nullptr);
    EXPECT_EQ(type, 1);
    const SndObjectCallbacks* registered = SND_GetObjectCallbacks(type);
    ASSERT_NE(registered, nullptr);
    // Starting from 7 makes a default callback that writes nothing fail the checks. The missing
    // velocity reads as zero and the missing third axis points along z.
    float v[3] = {7, 7, 7};
    registered->velocity(3, v);
    EXPECT_EQ(v[0] + v[1] + v[2], 0.0f);
    registered->thirdAxis(3, v);
    EXPECT_EQ(v[2], 1.0f);
    float pitch = 0;
    float volume = 0;
    registered->extraParameters(3, nullptr, &pitch, nullptr, &volume);
    EXPECT_EQ(pitch, 1.0f);
    EXPECT_EQ(volume, 1.0f);
    EXPECT_EQ(registered->audibility(3, 1), 1);
    EXPECT_EQ(SND_GetObjectCallbacks(2), nullptr);
    EXPECT_EQ(SND_fn_hGetLastEventSoundObjectType(7), nullptr);

    // Ids start at 1, so 0 is refused, and so is 5, which was not registered. Both calls must
    // leave a report.
    SND_fn_vSetRetRollOffSoundObjectType(0, OutOfOrder);
    EXPECT_EQ(LastReport(), "SND_fn_vSetRetRollOffSoundObjectType has been called with invalid type id.");
    SND_ClearErrorReports();
    SND_fn_vSetRetRollOffSoundObjectType(5, OutOfOrder);
    EXPECT_EQ(SND_ErrorReportCount(), 1u);
}

TEST_F(SndObjectTypeTest, OneMicrophoneAtMostAndItsVectorsNeverZero)
{
    EXPECT_EQ(SND_fn_hCreateMicrophone3D(), 1);
    EXPECT_EQ(SND_fn_hCreateMicrophone3D(), -1);
    EXPECT_EQ(LastReport(), "Too many microphone");
    ASSERT_NE(SND_GetMicrophone3D(), nullptr);
    // The callbacks are polled by the synchronisation, not when they are set. Front and top answer
    // with zero vectors, which are replaced by the x and y axes so that the microphone keeps a
    // usable direction.
    SND_fn_vSetMicrophoneCallbacks3D([](float* v) { Set(v, 1.0f, 2.0f, 3.0f); }, nullptr,
                                     [](float* v) { Set(v, 0.0f, 0.0f, 0.0f); },
                                     [](float* v) { Set(v, 0.0f, 0.0f, 0.0f); });
    SND_SynchroMicrophones3D();
    const SndMicrophone* microphone = SND_GetMicrophone3D();
    EXPECT_TRUE(microphone->at.position == Vector(1, 2, 3));
    EXPECT_TRUE(microphone->front == Vector(1, 0, 0));
    EXPECT_TRUE(microphone->top == Vector(0, 1, 0));
    SND_fn_vDestroyMicrophones3D();
    EXPECT_EQ(SND_GetMicrophone3D(), nullptr);
    // Destroying the microphone frees its place, so creating one succeeds again with the same id.
    EXPECT_EQ(SND_fn_hCreateMicrophone3D(), 1);
}

TEST_F(SndObjectTypeTest, TheBaseParameterBlockFollowsTheObjectAndItsParts)
{
    SndObjectCallbacks callbacks{};
    callbacks.position = PositionOf;
    callbacks.velocity = VelocityOf;
    callbacks.firstAxis = TurnedFirst;
    callbacks.secondAxis = TurnedSecond;
    callbacks.audibility = Unheard;
    const std::int32_t framed = SND_fn_lRegisterSoundObjectType(&callbacks, nullptr);
    const std::int32_t direct = SND_fn_lRegisterSoundObjectType(&callbacks, nullptr);
    // The last field is the sole difference between the two types: 0 takes a part's position in
    // the object's frame and 1 takes it as a world position.
    const SndPartCallbacks parts{PartAt, nullptr, nullptr, 0};
    SND_fn_vSetPartCallbacksSoundObjectType(framed, &parts);
    const SndPartCallbacks directParts{PartAt, nullptr, nullptr, 1};
    SND_fn_vSetPartCallbacksSoundObjectType(direct, &directParts);
    ASSERT_EQ(SND_fn_hCreateMicrophone3D(), 1);

    struct Case
    {
        const char* what;
        std::int32_t part;
        SndObject object;
        std::int32_t type;
        bool doppler;
        std::uint32_t flags;
        SndVector position;
        SndVector velocity;
        std::int32_t heard;
    };
    // A part given in the world does not inherit the object's velocity, so its own is zero.
    // Without an object the microphone hears the sound although the audibility callback would
    // answer 0.
    const Case cases[] = {
        {"no object, no part", -1, SND_kNoObject, framed, true, SND_C_PAR_2D | SND_C_PAR_NO_DOPPLER, {}, {}, 1},
        {"object", -1, 2, framed, true, 0, Vector(20, 0, 0), Vector(0, 0.5, 0), 0},
        {"object without Doppler", -1, 2, framed, false, SND_C_PAR_NO_DOPPLER, Vector(20, 0, 0), Vector(0, 0.5, 0), 0},
        // Part (1, 2, 0) in the frame of axes (0,1,0), (-1,0,0), (0,0,1) at (10, 0, 0): (8, 1, 0); the part
        // does not move in the frame: the object's velocity.
        {"part in the object's frame", 1, 1, framed, true, 0, Vector(8, 1, 0), Vector(0, 0.5, 0), 0},
        {"part given in the world", 1, 1, direct, true, 0, Vector(1, 2, 0), Vector(0, 0, 0), 0},
    };
    for (const Case& c : cases)
    {
        SndPar par{};
        // The flags start with stale bits, so the computation must overwrite them and not just add
        // its own.
        par.flags = 0xFF;
        SND_ComputeBaseSndPar(c.part, c.object, c.type, c.doppler, &par);
        EXPECT_EQ(par.flags, c.flags) << c.what;
        EXPECT_TRUE(par.position == c.position) << c.what;
        EXPECT_TRUE(par.velocity == c.velocity) << c.what;
        EXPECT_EQ(par.pan, 64) << c.what;
        ASSERT_EQ(par.microphoneCount, 1) << c.what;
        EXPECT_EQ(par.microphones[0].enabled, c.heard) << c.what;
    }
}

TEST_F(SndObjectTypeTest, AnObjectsOwnRollOffIsReportedWhenBadButUsed)
{
    // A type without callbacks gets the default roll-off, and the flag for an own roll-off stays
    // clear.
    const std::int32_t type = SND_fn_lRegisterSoundObjectType(nullptr, nullptr);
    SndPar par{};
    SND_ObjectRollOff(4, type, &par);
    SndRollOff fallback{};
    SND_fn_vGetDefaultRollOff(&fallback);
    EXPECT_EQ(par.rollOff.DistSatur, fallback.DistSatur);
    EXPECT_EQ(par.flags & SND_C_PAR_OWN_ROLLOFF, 0u);

    SND_fn_vSetRetRollOffSoundObjectType(type, OutOfOrder);
    // Bad distances are reported but not rejected as a whole: the flag is set and the saturation
    // of 10 is kept, while the other three values become none.
    SND_ObjectRollOff(4, type, &par);
    EXPECT_EQ(LastReport(), "RollOff's distances must respect: Saturation Distance < TransitToLinear Distance < "
                            "Inaudible distance.");
    EXPECT_NE(par.flags & SND_C_PAR_OWN_ROLLOFF, 0u);
    EXPECT_EQ(par.rollOff.DistSatur, LibraryReal(10));
    EXPECT_EQ(par.rollOff.BackGround, SND_C_ROLLOFF_NONE);
    EXPECT_EQ(par.rollOff.TransitLinear, SND_C_ROLLOFF_NONE); // 5 is not beyond the saturation
    EXPECT_EQ(par.rollOff.DistInaudible, SND_C_ROLLOFF_NONE);
}

TEST_F(SndObjectTypeTest, LevelsOfTypesObjectsAndVolumeObjects)
{
    SndVolumeObject* volume = SND_fn_hCreateVolumeObject3D();
    const std::int32_t type = SND_fn_lRegisterSoundObjectType(nullptr, volume);
    EXPECT_EQ(SND_fn_fGetVolumeObject3D(volume), 0.0f);
    SND_fn_vSetVolumeObject3D(volume, -3.0f);
    EXPECT_EQ(SND_fn_fGetVolumeObject3D(volume), -3.0f);
    // A null volume object reads as level 0.
    EXPECT_EQ(SND_fn_fGetVolumeObject3D(nullptr), 0.0f);

    SND_fn_vSetTypeVolume3D(type, -12.0f);
    EXPECT_EQ(SND_fn_fGetTypeVolume3D(type), -12.0f);
    SND_fn_vSetObjectVolume3D(5, type, -6.0f);
    EXPECT_EQ(SND_fn_fGetObjectVolume3D(5, type), -6.0f);
    // The level belongs to one object of the type, so object 6 is still at 0 after object 5 was
    // set to -6.
    EXPECT_EQ(SND_fn_fGetObjectVolume3D(6, type), 0.0f);
    SND_fn_vSetObjectVolume3D(5, type, 0.0f); // removes the fader
    EXPECT_EQ(SND_fn_fGetObjectVolume3D(5, type), 0.0f);
    // No type 99 is registered, so setting a level there has no effect and it reads back as 0.
    SND_fn_vSetObjectVolume3D(5, 99, -6.0f);
    EXPECT_EQ(SND_fn_fGetObjectVolume3D(5, 99), 0.0f);
}

} // namespace sndobjecttype_test
