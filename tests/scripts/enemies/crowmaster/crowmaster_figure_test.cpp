// The CrowMaster's visible parts: the figure shown and hidden, the robe smoke at the pelvis, the cloth on
// the skirt and the skirt on the robe, and the skirt let go.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"

#include <gtest/gtest.h>

namespace crowmaster_figure_test
{
using namespace crowmaster_fixture;

// Gives the CrowMaster plain objects as its parts, calls the functions that show, attach or
// release them, and reads the result from the objects themselves: flag bits, positions and
// fathers. The parts are written into the block after the set-up, because the test skeleton has no
// channels to supply them. Most checks come in pairs, one call that must act and one that must
// leave everything as it was.
constexpr std::uint32_t kUpdateOff = 0x200000;
// Two bits, 0x40000 and 0x10000. The checks compare against the whole mask, so hidden means both
// set and shown means both clear.
constexpr std::int32_t kSmokeHidden = 0x50000;

class CrowMasterFigureTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        CrowMasterTest::SetUp();
        Init();
    }
    // The bit that AI_Obj_SetUpdateDisabled sets, which the cloth test relies on when it disables
    // its pieces first.
    static bool UpdateOff(const OBJ_GameObject* o) { return (o->secondFlags & kUpdateOff) != 0; }
    static MATH_Vector At(OBJ_GameObject* o)
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(o, &at);
        return at;
    }
};

TEST_F(CrowMasterFigureTest, TheRobeSmokeShowsAtThePelvisOnlyWhenPelvisSmokeAndTrailExist)
{
    OBJ_GameObject* pelvis = Plain();
    AI_Obj_SetPosition(pelvis, {3.0f, 4.0f, 1.5f});
    OBJ_GameObject* smoke = ParticleGenerator();
    OBJ_GameObject* trail = ParticleGenerator();
    Set(Block(), C::mo_Bone_Pelvis, RefOf(pelvis));
    Set(Block(), C::mo_FX_RobeSmoke, RefOf(smoke));
    Set(Block(), C::mo_FX_RobeSmokeTrail, RefOf(trail));
    AI_PartGen_ChangeFlags(smoke, kSmokeHidden, 0);
    AI_PartGen_ChangeFlags(trail, kSmokeHidden, 0);
    C::fn_RobeSmoke_Toggle(me, 1);
    for (OBJ_GameObject* o : {smoke, trail})
    {
        EXPECT_FLOAT_EQ(At(o).x, 3.0f);
        EXPECT_FLOAT_EQ(At(o).z, 1.5f);
        EXPECT_EQ(AI_PartGen_GetFlags(o) & kSmokeHidden, 0);
    }
    // The pelvis moves away before the smoke is hidden, so a call that also placed the smoke would
    // give x = 9 instead of 3.
    AI_Obj_SetPosition(pelvis, {9.0f, 9.0f, 9.0f});
    C::fn_RobeSmoke_Toggle(me, 2);
    for (OBJ_GameObject* o : {smoke, trail})
    {
        EXPECT_EQ(AI_PartGen_GetFlags(o) & kSmokeHidden, kSmokeHidden) << "any value but 1 hides";
        EXPECT_FLOAT_EQ(At(o).x, 3.0f) << "hiding moves nothing";
    }
    // The smoke is hidden and still at x = 3 while the pelvis is at 9, so both showing and moving
    // it would be noticed.
    Set(Block(), C::mo_FX_RobeSmokeTrail, kNoObject);
    C::fn_RobeSmoke_Toggle(me, 1);
    EXPECT_EQ(AI_PartGen_GetFlags(smoke) & kSmokeHidden, kSmokeHidden) << "without the trail nothing at all";
    EXPECT_FLOAT_EQ(At(smoke).x, 3.0f);
}

TEST_F(CrowMasterFigureTest, TheFigureItsClothAndItsWeaponAreShownAndHiddenTogether)
{
    OBJ_GameObject* weapon = Plain();
    OBJ_GameObject* cloth = Plain();
    SetAt(Block(), C::mao_Attachment, 0, RefOf(weapon));
    SetAt(Block(), C::mao_Cloth, 0, RefOf(cloth));
    C::fn_Visible_Set(me, 0);
    EXPECT_TRUE(UpdateOff(object));
    EXPECT_TRUE(UpdateOff(weapon));
    C::fn_Visible_Set(me, 1);
    EXPECT_FALSE(UpdateOff(object));
    EXPECT_FALSE(UpdateOff(weapon));
    // An empty attachment slot must not keep the figure itself from being hidden.
    SetAt(Block(), C::mao_Attachment, 0, kNoObject);
    C::fn_Visible_Set(me, 0);
    EXPECT_TRUE(UpdateOff(object)) << "no weapon: the figure alone";
}

TEST_F(CrowMasterFigureTest, TheClothFollowsTheSkirtWhichHangsOnTheRobeAndIsLetGoOnlyByItself)
{
    OBJ_GameObject* skirt = Plain();
    OBJ_GameObject* robe = Plain();
    OBJ_GameObject* first = Plain();
    OBJ_GameObject* last = Plain();
    // Both pieces start with their update off, so that the attachment switching it on again can be
    // seen.
    AI_Obj_SetUpdateDisabled(first, 1);
    AI_Obj_SetUpdateDisabled(last, 1);
    SetAt(Block(), C::mao_Cloth, 0, RefOf(first));
    // Index 11 is filled as well as 0, so a loop over the cloth that ended early would leave this
    // piece off.
    SetAt(Block(), C::mao_Cloth, 11, RefOf(last));
    Set(Block(), C::mo_Channel_Robe, RefOf(robe));
    C::fn_Cloth_Attach(me);
    EXPECT_TRUE(UpdateOff(first)) << "no skirt: the cloth stays as it is";
    EXPECT_EQ(AI_Obj_GetFatherOrNull(skirt), nullptr);

    Set(Block(), C::mo_Clothing_Skirt, RefOf(skirt));
    Set(Block(), C::mo_Cloth_Root, RefOf(Plain()));
    C::fn_Cloth_Attach(me);
    EXPECT_FALSE(UpdateOff(first));
    EXPECT_FALSE(UpdateOff(last));
    EXPECT_EQ(AI_Obj_GetFatherOrNull(skirt), robe);

    // The release compares its argument with the stored skirt. Only a match detaches the skirt
    // from the robe, and it clears the cloth root along with it.
    C::fn_Clothing_Release(me, RefOf(Plain()));
    C::fn_Clothing_Release(me, kNoObject);
    EXPECT_EQ(Get(Block(), C::mo_Clothing_Skirt), RefOf(skirt)) << "another object or none: kept";
    C::fn_Clothing_Release(me, RefOf(skirt));
    EXPECT_EQ(Get(Block(), C::mo_Clothing_Skirt), kNoObject);
    EXPECT_EQ(Get(Block(), C::mo_Cloth_Root), kNoObject);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(skirt), nullptr);
}

} // namespace crowmaster_figure_test
