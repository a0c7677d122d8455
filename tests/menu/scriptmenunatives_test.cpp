// The script menus driven only through the interface natives of the AI's native-call table: a grid page
// with two items and their text elements, a navigate action on a stick condition, opened, navigated and
// closed; indices that name nothing reach no element.
#include "menu/scriptmenunatives.h"

#include "engine/ai/aistack.h"
#include "engine/world/shellhooks.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenupage.h"
#include "menu/scriptmenutext.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/script_menu_fixture.h"

#include "Extern/Base/common/src/base/clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace
{
float g_stickY = 0.0f;

class ScriptMenuNatives : public AiTest
{
protected:
    void SetUp() override
    {
        AI_InstallNatives(AI_NativeKind::Function, ScriptMenu_NativeRows, ScriptMenu_NativeRowCount);
        AiTest::SetUp();
        cvn::Clock::GetInstance();
        m_clock = std::make_unique<FakeClockScope>();
        m_saved = ENG_GetShellHooks();
        ENG_ShellHooks hooks = m_saved;
        hooks.stickVector = [](int, int, float* v)
        {
            v[0] = 0.0f;
            v[1] = g_stickY;
            v[2] = 0.0f;
        };
        ENG_SetShellHooks(hooks);
        ScriptMenuMgr::Create();
        Frame();
    }

    void TearDown() override
    {
        ScriptMenuMgr::Destroy();
        ScriptMenu_FreeAppendedText();
        ENG_SetShellHooks(m_saved);
        m_clock.reset();
        g_stickY = 0.0f;
        AiTest::TearDown();
    }

    // Pushes the arguments in order for the owner as target, runs the native and gives the int it pushed
    // (0x7FFFFFFF when it pushed nothing).
    int Call(std::uint32_t id, const std::vector<Arg>& args) { return CallOn(&m_owner.object, id, args); }

    bool Frame()
    {
        m_clock->Advance(16 * cvn::Clock::GetInstance()->ticksPerMillisecond);
        return ScriptMenuMgr::Update();
    }

    ScriptMenuOwner m_owner;
    std::unique_ptr<FakeClockScope> m_clock;
    ENG_ShellHooks m_saved{};
};

TEST_F(ScriptMenuNatives, AGridPageBuiltOpenedNavigatedAndClosedThroughTheNatives)
{
    const MATH_Vector position{0.1f, 0.2f, 0.0f};
    const MATH_Vector size{10.0f, 12.0f, 0.0f};
    const int grid = Call(16220, {"grid", 2, 1}); // rows 2, one column
    const int first = Call(16103, {"first"});
    const int second = Call(16103, {"second"});
    EXPECT_EQ(second, first + 1);
    const int firstText = Call(16105, {"first text"});
    const int secondText = Call(16105, {"second text"});
    Call(16160, {firstText, "Resume", 0, -1, 0, int(0xFF000000), int(0xFFFFFFFF), position, size});
    Call(16160, {secondText, "Quit", 1, -1, 0, int(0xFF000000), int(0xFFFFFFFF), position, size});
    EXPECT_EQ(TextOf(m_owner.visual, 0), "Resume");
    // A size of 12 view heights, in pixels of the 480-pixel view.
    EXPECT_EQ(m_owner.visual->letters[m_owner.visual->strings[1].firstLetter].height, 12 * 480);
    Call(16142, {first, firstText});
    Call(16142, {second, secondText});
    Call(16222, {grid, first, 0, 0, 0});
    Call(16222, {grid, second, 1, 0, 1}); // the default, on the grid's opening row
    const int stick = Call(16152, {0, 0, 1});
    const int navigate = Call(16224, {"navigate"});
    Call(16150, {navigate, stick});
    Call(16134, {grid, navigate});

    Call(16130, {grid, 1, 0});
    Frame();
    ScriptMenuPage* page = ScriptMenuMgr::Page(grid);
    ASSERT_EQ(page->State(), ScriptMenuPage::kOpen);
    EXPECT_EQ(Call(16169, {grid}), second);
    EXPECT_TRUE(ScriptMenuMgr::Text(secondText)->Focused());

    g_stickY = -1.0f; // down: row 1 wraps to row 0
    EXPECT_TRUE(Frame());
    EXPECT_EQ(Call(16169, {grid}), first);
    EXPECT_TRUE(ScriptMenuMgr::Text(firstText)->Focused());
    EXPECT_FALSE(ScriptMenuMgr::Text(secondText)->Focused());
    g_stickY = 0.0f;

    Call(16131, {-1, 0}); // the top page
    Frame();
    EXPECT_EQ(page->State(), ScriptMenuPage::kClosed);
    EXPECT_FALSE(Frame());
    Call(16100, {});
    EXPECT_EQ(ScriptMenuMgr::Page(grid), nullptr);
}

TEST_F(ScriptMenuNatives, IndicesThatNameNothingReachNoElement)
{
    const int page = Call(16102, {"page"});
    const int list = Call(16221, {"list"});
    const int item = Call(16103, {"item"});
    for (int bad : {-7, 99, 1 << 30})
    {
        SCOPED_TRACE(bad);
        Call(16132, {bad, item, 0, 1});
        Call(16132, {page, bad, 0, 1});
        Call(16134, {bad, bad});
        Call(16135, {page, bad, 0});
        Call(16140, {bad, bad});
        Call(16142, {item, bad});
        Call(16222, {list, item, 0, 0, 0}); // not a grid
        Call(16222, {bad, item, 0, 0, 0});
        Call(16160, {bad, "text", 0, -1, 0, 0, 0, MATH_Vector{}, MATH_Vector{}});
        Call(16164, {bad, 0, "text"});
        Call(16182, {bad, page});
        Call(16130, {bad, 1, 0});
        EXPECT_EQ(Call(16169, {bad}), 0);
        EXPECT_EQ(Call(16214, {bad}), 0);
        EXPECT_EQ(Call(16214, {page}), 0); // not a list page
    }
    EXPECT_TRUE(ScriptMenuMgr::Page(page)->Items().empty());
    EXPECT_EQ(ScriptMenuMgr::StackCount(), 0);
    EXPECT_EQ(ScriptMenuMgr::Item(item)->NormalElement(), nullptr);
}

TEST_F(ScriptMenuNatives, ListTextsAreAppendedInsertedCountedAndReadBack)
{
    const int list = Call(16221, {"list"});
    Call(16218, {"Save"});
    Call(16218, {" 3"});
    Call(16223, {list, ""}); // the appended text
    Call(16223, {list, "Load"});
    Call(16218, {"Next"});
    Call(16223, {list, ""});
    EXPECT_EQ(Call(16214, {list}), 3);
    Call(16231, {list});
    const char* current = static_cast<const char*>(ADDR32_ToPtr(*static_cast<std::uint32_t*>(AI_Stack_TopSlot())));
    EXPECT_STREQ(current, "Save 3");
    Call(16215, {list, "Save 3"});
    EXPECT_EQ(Call(16214, {list}), 2);
    Call(16230, {list});
    EXPECT_EQ(Call(16214, {list}), 0);
    // An append that would not fit the 256 bytes with its terminator is dropped whole.
    // Static: a string value holds a 32-bit address.
    static char long255[256];
    std::memset(long255, 'x', 255);
    Call(16218, {long255});
    Call(16218, {"y"});
    Call(16223, {list, ""});
    Call(16231, {list});
    EXPECT_EQ(std::string(static_cast<const char*>(ADDR32_ToPtr(*static_cast<std::uint32_t*>(AI_Stack_TopSlot())))), long255);
}
} // namespace
