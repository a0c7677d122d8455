// The Silhouette in the running world: set up as a spawner would, it joins the fight at its first behaviour
// frame, makes its weapons, loses them and its duplicate while the frames go on, is taken out of the fight
// and destroyed after its death wait.
#include "tests/scripts/enemies/silhouette/silhouette_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjlifecycle.h"

#include <gtest/gtest.h>

using namespace silhouette_fixture;

namespace
{

TEST_F(SilhouetteTest, ASceneFromTheSetUpToTheDestructionWithObjectsRemovedMidRun)
{
    List(object);
    Start();
    fn_Setup_Actor_AlliedType(RefOf(managerObject), me, 1);
    fn_Setup_Actor_Flags(RefOf(managerObject), me, 0x91);
    const ObjRef location = RefOf(Plain());
    fn_Setup_Actor_Location(RefOf(managerObject), me, location);
    Set(Block(), S::mo_WeaponTemplate, RefOf(Plain()));
    Frame();
    AI_Instance* s = Block();
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeFighting) << "joined at its first behaviour frame";
    EXPECT_TRUE(InCombat());

    // Its two weapons, made in its hand channels.
    for (const std::int32_t slot : {0, 1})
    {
        AI_Message make{};
        make.id = 2;
        make.i1 = 286;
        make.i2 = slot;
        AI_Msg_Send(object, &make);
    }
    Frames(2);
    const ObjRef weapon0 = GetAt(s, S::mao_Attachment, 0);
    const ObjRef weapon1 = GetAt(s, S::mao_Attachment, 1);
    EXPECT_NE(weapon0, kNoObject);
    EXPECT_NE(weapon1, kNoObject);

    // A weapon, the duplicate and the location removed while the frames go on.
    OBJ_GameObject* duplicate = Plain();
    Set(s, S::mo_Duplicate, RefOf(duplicate));
    for (const ObjRef gone : {weapon0, RefOf(duplicate), location})
    {
        fn_Reference_RemoveFromActor(RefOf(managerObject), me, gone);
        AI_Obj_Destroy(ObjectOf(gone));
        Frames(3);
    }
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 0), kNoObject);
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 1), weapon1);
    EXPECT_EQ(Get(s, S::mo_Duplicate), kNoObject);
    EXPECT_EQ(Get(s, S::mo_Location), kNoObject);

    // Out of the fight: offline, its weapons dropped, destroyed once the death wait has run out.
    AI_Message out{};
    out.id = 111;
    AI_Msg_Send(object, &out);
    Frame();
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeOffline);
    EXPECT_EQ(Get(s, S::mi_State), S::kStateDead);
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 1), kNoObject);
    EXPECT_FALSE(InCombat());
    int frames = 0;
    while (frames < 200 && !AI_Obj_WasDestroyed(object))
    {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_TRUE(AI_Obj_WasDestroyed(object));
    EXPECT_NEAR(frames, 106, 2) << "10.6 s after the death wait started";
}

} // namespace
