// The room scripts' switch requests: a sector is switched on and off directly and is never sent the switch
// messages; any other object is sent 110 or 111 from the asking script, an object without AI included (the
// message layer drops it); no object does nothing.
#include "engine/ai/aimessages.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector_model.h"
#include "scripts/levels/sector_vars.h"
#include "scripts/player/levelscript.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace levelscript_test
{
class LevelScriptTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Sector::kModel});
    }
};

TEST_F(LevelScriptTest, ASectorIsSwitchedDirectlyAndAnyOtherObjectGetsTheMessage)
{
    OBJ_GameObject* script = Plain();
    OBJ_GameObject* sector = QuietActor(Sector::kModel);
    OBJ_GameObject* receiver = Receiver();
    OBJ_GameObject* inert = Plain();
    const struct
    {
        const char* what;
        void (*request)(ObjRef, ObjRef);
        std::int32_t on;
        std::int32_t id;
    } cases[] = {
        {"activate", LevelScript::fn_ActivateObject, 1, 110},
        {"deactivate", LevelScript::fn_DeactivateObject, 0, 111},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::size_t before = Received().size();
        c.request(RefOf(script), RefOf(sector));
        EXPECT_EQ(Get(AI_InstanceOfObject(sector), Sector::mi_OnFlag), c.on);
        EXPECT_EQ(AI_Msg_GetCount(sector), 0u) << "a sector is never sent the message";
        c.request(RefOf(script), RefOf(receiver));
        Frame();
        ASSERT_EQ(Received().size(), before + 1);
        EXPECT_EQ(Received().back().receiver, receiver);
        EXPECT_EQ(Received().back().message.id, c.id);
        c.request(RefOf(script), RefOf(inert));
        EXPECT_EQ(AI_Msg_GetCount(inert), 0u) << "sent, and dropped by the message layer";
        c.request(RefOf(script), kNoObject);
        EXPECT_EQ(Received().size(), before + 1);
    }
    EXPECT_TRUE(m_diagnostics.empty());
}

} // namespace levelscript_test
