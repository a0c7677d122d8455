// The script menus driven only through the interface natives of the AI's native-call table: a grid page
// with two items and their text elements, a navigate action on a stick condition, opened, navigated and
// closed; indices that name nothing reach no element.
#include "menu/scriptmenunatives.h"
#include "tests/support/clock_measure.h"

#include "engine/ai/aistack.h"
#include "engine/world/shellhooks.h"
#include "menu/scriptmenuaction.h"
#include "menu/scriptmenugui.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenupage.h"
#include "menu/scriptmenutext.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/script_menu_fixture.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"

#include "Extern/Base/common/src/base/clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace scriptmenunatives_test
{
// The stick hook installed in SetUp captures nothing, so the deflection it reports has to live
// outside the fixture. TearDown sets it back to zero, or the next test would start with the stick
// held.
float g_stickY = 0.0f;

// Each test begins with a newly created manager over a fake clock. Natives run with m_owner as
// their target, so the elements they create belong to it and their text can be read back from its
// visual.
class ScriptMenuNatives : public AiTest
{
protected:
    void SetUp() override
    {
        AI_InstallNatives(AI_NativeKind::Function, ScriptMenu_NativeRows, ScriptMenu_NativeRowCount);
        AiTest::SetUp();
        // Comes before the fake clock scope takes over. Frame() scales its step by the clock's
        // ticksPerMillisecond.
        MeasureClockExactly();
        m_clock = std::make_unique<FakeClockScope>();
        m_saved = ENG_GetShellHooks();
        // Changing a copy of the current hooks replaces the stick alone and leaves every other
        // hook as it was.
        ENG_ShellHooks hooks = m_saved;
        // Both int arguments are ignored, so whichever stick is asked about gives the same vector,
        // with only its second component ever away from zero.
        hooks.stickVector = [](int, int, float* v)
        {
            v[0] = 0.0f;
            v[1] = g_stickY;
            v[2] = 0.0f;
        };
        ENG_SetShellHooks(hooks);
        ScriptMenuMgr::Create();
        // One update over the empty manager, so the first Frame() in a test body is never the
        // manager's first.
        Frame();
    }

    // The manager goes first, while the hooks and the fake clock it was updated with are still in
    // place. Text appended through 16218 but not yet handed to a list outlives the manager and is
    // freed separately.
    void TearDown() override
    {
        ScriptMenuMgr::Destroy();
        AI_Gui_FreeAppendedText();
        ENG_SetShellHooks(m_saved);
        m_clock.reset();
        g_stickY = 0.0f;
        AiTest::TearDown();
    }

    // Pushes the arguments in order for the owner as target, runs the native and gives the int it pushed
    // (0x7FFFFFFF when it pushed nothing).
    int Call(std::uint32_t id, const std::vector<Arg>& args) { return CallOn(&m_owner.object, id, args); }

    // Advances the fake clock by 16 ms and runs one manager update. The result is true while a
    // page is still running and false once the last one has closed, which the tests use to detect
    // the end of a close.
    bool Frame()
    {
        m_clock->Advance(16 * cvn::Clock::GetInstance()->ticksPerMillisecond);
        return ScriptMenuMgr::Update();
    }

    ScriptMenuOwner m_owner;
    std::unique_ptr<FakeClockScope> m_clock;
    ENG_ShellHooks m_saved{};
};

// The second item sits on row 1, where the two-row grid opens, so it has the focus first. Pushing
// the stick down then has to wrap to row 0 and reach the first item.
TEST_F(ScriptMenuNatives, AGridPageBuiltOpenedNavigatedAndClosedThroughTheNatives)
{
    const MATH_Vector position{0.1f, 0.2f, 0.0f};
    const MATH_Vector size{10.0f, 12.0f, 0.0f};
    const int grid = Call(16220, {"grid", 2, 1}); // rows 2, one column
    const int first = Call(16103, {"first"});
    const int second = Call(16103, {"second"});
    // Creation natives return table indices, handed out in sequence within a kind.
    EXPECT_EQ(second, first + 1);
    const int firstText = Call(16105, {"first text"});
    const int secondText = Call(16105, {"second text"});
    Call(16160, {firstText, "Resume", 0, -1, 0, int(0xFF000000), int(0xFFFFFFFF), position, size});
    // The third argument picks the string slot of the owner's visual. Both elements draw through
    // that one visual, so "Quit" goes to slot 1 and leaves "Resume" in slot 0.
    Call(16160, {secondText, "Quit", 1, -1, 0, int(0xFF000000), int(0xFFFFFFFF), position, size});
    EXPECT_EQ(TextOf(m_owner.visual, 0), "Resume");
    // A size of 12 view heights, in pixels of the 480-pixel view.
    EXPECT_EQ(m_owner.visual->letters[m_owner.visual->strings[1].firstLetter].height, 12 * 480);
    // An item shows nothing by itself: 16142 gives it the text element that will carry its focus.
    Call(16142, {first, firstText});
    Call(16142, {second, secondText});
    // After the grid and the item come the default flag, the column and the row, in the same order
    // as SetCell takes them. With one column the two cells are (0, 0) and (0, 1).
    Call(16222, {grid, first, 0, 0, 0});
    Call(16222, {grid, second, 1, 0, 1}); // the default, on the grid's opening row
    const int stick = Call(16152, {0, 0, 1});
    const int navigate = Call(16224, {"navigate"});
    // The wiring goes from the inside out: 16150 puts the stick condition on the navigate action,
    // then 16134 puts the action on the grid. Without either link the stick would move nothing.
    Call(16150, {navigate, stick});
    Call(16134, {grid, navigate});

    ScriptMenuPage* page = ScriptMenuMgr::Page(grid);
    page->Open(1, 0, nullptr);
    // One frame is enough because the page has no open transitions to wait for.
    Frame();
    ASSERT_EQ(page->State(), ScriptMenuPage::kOpen);
    // 16169 gives the focused item as the index 16103 returned for it, so it can be compared
    // directly with first and second.
    EXPECT_EQ(Call(16169, {grid}), second);
    EXPECT_TRUE(ScriptMenuMgr::Text(secondText)->Focused());

    g_stickY = -1.0f; // down: row 1 wraps to row 0
    EXPECT_TRUE(Frame());
    EXPECT_EQ(Call(16169, {grid}), first);
    EXPECT_TRUE(ScriptMenuMgr::Text(firstText)->Focused());
    EXPECT_FALSE(ScriptMenuMgr::Text(secondText)->Focused());
    // Back to the centre, so the frames that close the page see no further stick move.
    g_stickY = 0.0f;

    AI_Gui_ClosePage(-1, 0); // the top page
    Frame();
    EXPECT_EQ(page->State(), ScriptMenuPage::kClosed);
    // The page finished closing in the frame before. The stack is empty now, so the update reports
    // nothing running.
    EXPECT_FALSE(Frame());
    // Removes the elements of the target owner. The grid's index gives null from here on, so the
    // page pointer taken earlier must not be used again.
    Call(16100, {});
    EXPECT_EQ(ScriptMenuMgr::Page(grid), nullptr);
}

// The item's shown element: its last string moves to the vector's first two words, its depth kept.
TEST_F(ScriptMenuNatives, TheEntryPositionMovesTheLastStringOfTheItemsShownElement)
{
    const MATH_Vector position{0.1f, 0.2f, 0.3f};
    const MATH_Vector size{10.0f, 12.0f, 0.0f};
    const int item = Call(16103, {"item"});
    const int text = Call(16105, {"text"});
    Call(16160, {text, "Resume", 0, -1, 0, int(0xFF000000), int(0xFFFFFFFF), position, size});
    // Both strings go to the same element, in slots 0 and 1, which gives it a first and a last
    // string to tell apart.
    Call(16160, {text, "Quit", 1, -1, 0, int(0xFF000000), int(0xFFFFFFFF), position, size});
    Call(16142, {item, text});
    // The 9.0 must not arrive anywhere: the moved string keeps the 0.3 it was created with.
    Call(16165, {item, MATH_Vector{0.5f, 0.75f, 9.0f}});
    const MATH_Vector& moved = m_owner.visual->strings[1].position;
    EXPECT_FLOAT_EQ(moved.x, 0.5f);
    EXPECT_FLOAT_EQ(moved.y, 0.75f);
    EXPECT_FLOAT_EQ(moved.z, 0.3f);
    EXPECT_FLOAT_EQ(m_owner.visual->strings[0].position.x, 0.1f) << "only the last string moves";
    Call(16165, {item + 1, MATH_Vector{0.0f, 0.0f, 0.0f}}); // no such item: nothing moves
    EXPECT_FLOAT_EQ(m_owner.visual->strings[1].position.x, 0.5f);
}

TEST_F(ScriptMenuNatives, IndicesThatNameNothingReachNoElement)
{
    const int page = Call(16102, {"page"});
    const int list = Call(16221, {"list"});
    const int item = Call(16103, {"item"});
    // One index is negative, one lies past the entries made here, and one is so large that
    // multiplying it by four wraps to 0 in 32 bits, which would pass for the first entry.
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
        // Queries answer 0 for a bad index, not -1. For 16169 that is also the index of the first
        // item, so its result alone does not tell a bad page from a focused item 0.
        EXPECT_EQ(Call(16130, {bad}), 0);
        EXPECT_EQ(Call(16131, {bad, 1, 0}), 0);
        EXPECT_EQ(Call(16169, {bad}), 0);
        EXPECT_EQ(Call(16214, {bad}), 0);
        EXPECT_EQ(Call(16214, {page}), 0); // not a list page
        EXPECT_EQ(AI_Gui_AddItemToPage(bad, item, 0, 1), nullptr);
        EXPECT_EQ(AI_Gui_AddActionCondition(bad, bad), 0);
        EXPECT_EQ(AI_Gui_AddDisplayId(bad, 3), 0);
    }
    // List 1 takes the item among the extra items.
    EXPECT_EQ(AI_Gui_AddItemToPage(page, item, 1, 0), ScriptMenuMgr::Item(item));
    // One entry after three rounds of the loop: the calls there that named the real page with a
    // bad item left nothing behind.
    EXPECT_EQ(ScriptMenuMgr::Page(page)->ExtraItems().size(), 1u);
    EXPECT_TRUE(ScriptMenuMgr::Page(page)->Items().empty());
    EXPECT_EQ(ScriptMenuMgr::StackCount(), 0);
    // 16142 was called on the real item with bad element indices only, so it still has no element.
    EXPECT_EQ(ScriptMenuMgr::Item(item)->NormalElement(), nullptr);
}

// 16218 gathers text in a buffer until 16223 hands it to a list. The two appends "Save" and " 3"
// therefore make one string, and with "Load" and "Next" the list counts three.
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
    // Call() gives the pushed word as an int, but 16231 pushes a string, which the stack holds as
    // a 32-bit address. The test reads the top slot itself and turns the address back into a
    // pointer.
    const char* current = static_cast<const char*>(ADDR32_ToPtr(*static_cast<std::uint32_t*>(AI_Stack_TopSlot())));
    EXPECT_STREQ(current, "Save 3");
    // Removal goes by the text and not by an index.
    Call(16215, {list, "Save 3"});
    EXPECT_EQ(Call(16214, {list}), 2);
    Call(16230, {list});
    EXPECT_EQ(Call(16214, {list}), 0);
    // An append that would not fit the 256 bytes with its terminator is dropped whole.
    // Static: a string value holds a 32-bit address.
    static char long255[256];
    // Static storage starts zeroed, so the last byte is already the terminator of these 255
    // characters.
    std::memset(long255, 'x', 255);
    Call(16218, {long255});
    // The buffer already holds 255 characters and the terminator, 256 bytes in all. One more
    // character would need 257, so the text read back has no "y".
    Call(16218, {"y"});
    Call(16223, {list, ""});
    Call(16231, {list});
    EXPECT_EQ(std::string(static_cast<const char*>(ADDR32_ToPtr(*static_cast<std::uint32_t*>(AI_Stack_TopSlot())))),
              long255);
}

// The stack effect of every interface native of the menu table, on a null target, a bare object and a real
// owner, each time over a manager whose first entry of every table is a real element.
enum class Kind
{
    Int,
    Float,
    // An argument passed as a string address. String, further down, is used for results.
    Text,
    Vector,
    Message,
    TextRef,
    String,
    // For results only: the native must leave nothing on the stack.
    None,
};

// Natives with the same stack effect share one row, so a row lists ids and not a single id.
struct TableRow
{
    std::vector<std::uint32_t> ids;
    // In push order, the first argument first.
    std::vector<Kind> args;
    Kind result;
    // True when the native ends with AI_CallObject set back to AI_CurObject; false when it must
    // leave AI_CallObject as it found it.
    bool takesTarget;
};

// Built on the first call and shared by the two tests below. A native added to
// ScriptMenu_NativeRows needs its id in one of these rows, or the comparison of the two id sets
// fails.
const std::vector<TableRow>& TableRows()
{
    using K = Kind;
    static const std::vector<TableRow> rows = {
        {{16100}, {}, K::None, true},
        {{16106}, {}, K::Int, false},
        {{16102, 16221, 16103, 16105, 16224}, {K::Text}, K::Int, true},
        {{16220, 16110, 16115}, {K::Text, K::Int, K::Int}, K::Int, true},
        {{16111, 16116}, {K::Text, K::Int}, K::Int, true},
        {{16112, 16113}, {K::Text, K::Int, K::Int, K::Int}, K::Int, true},
        {{16114}, {K::Text, K::Message}, K::Int, true},
        {{16120}, {K::Text, K::Int, K::Int, K::Int, K::Float, K::Float, K::Float}, K::Int, true},
        {{16151, 16166}, {K::Int, K::Int}, K::Int, true},
        {{16152}, {K::Int, K::Int, K::Int}, K::Int, true},
        {{16130}, {K::Int}, K::Int, false},
        {{16131}, {K::Int, K::Int, K::Int}, K::Int, false},
        {{16135, 16141, 16170}, {K::Int, K::Int, K::Int}, K::None, false},
        {{16134, 16180, 16140, 16142, 16143, 16181, 16149, 16150, 16162, 16182}, {K::Int, K::Int}, K::None, false},
        {{16132}, {K::Int, K::Int, K::Int, K::Int}, K::None, false},
        {{16222}, {K::Int, K::Int, K::Int, K::Int, K::Int}, K::None, false},
        {{16165}, {K::Int, K::Vector}, K::None, false},
        {{16160}, {K::Int, K::Text, K::Int, K::Int, K::Int, K::Int, K::Int, K::Vector, K::Vector}, K::None, true},
        {{16161}, {K::Int, K::TextRef, K::Int, K::Int, K::Int, K::Int, K::Int, K::Vector, K::Vector}, K::None, true},
        {{16164}, {K::Int, K::Int, K::Text}, K::None, false},
        {{16169, 16214, 16219, 16217}, {K::Int}, K::Int, false},
        {{16216, 16230}, {K::Int}, K::None, false},
        {{16231}, {K::Int}, K::String, false},
        {{16183}, {K::Text, K::Int, K::Int, K::Text, K::Text, K::Text}, K::Int, false},
        {{16218}, {K::Text}, K::None, false},
        {{16223, 16215}, {K::Int, K::Text}, K::None, false},
    };
    return rows;
}

// Gives the stack type expected for a pushed result. The kinds that end in -1 are not the result
// of any row except None, and the caller filters None out before asking.
int TypeOf(Kind kind)
{
    switch (kind)
    {
    case Kind::Int:
        return AI_kTypeInt;
    case Kind::Float:
        return AI_kTypeFloat;
    case Kind::String:
        return AI_kTypeString;
    default:
        return -1;
    }
}

void PushArgument(Kind kind)
{
    // Static because only its address is pushed: the native reads the text after this function has
    // returned.
    static const char text[] = "entry";
    switch (kind)
    {
    case Kind::Int:
        // Zero names the first entry of whichever table the native looks in, and the test makes
        // sure that entry exists.
        AI_Stack_PushInt(0);
        break;
    case Kind::Float:
        AI_Stack_PushFloat(0.5f);
        break;
    case Kind::Vector:
        AI_Stack_PushVector(MATH_Vector{0.25f, 0.5f, 0.0f});
        break;
    case Kind::Message:
    {
        const AI_Message message{};
        AI_Stack_PushTyped(&message, AI_kTypeMessage);
        break;
    }
    case Kind::TextRef:
    {
        const AI_TextRef ref{0xFFFFFFFFu, 0};
        AI_Stack_PushTyped(&ref, AI_kTypeTextRef);
        break;
    }
    // Text arguments end here. No row has String or None among its arguments.
    default:
    {
        const std::uint32_t word = ADDR32_FromPtr(text);
        AI_Stack_PushTyped(&word, AI_kTypeString);
        break;
    }
    }
}

TEST_F(ScriptMenuNatives, TheTableHoldsEveryInterfaceNativeOfTheMenus)
{
    std::set<std::uint32_t> expected;
    for (const TableRow& row : TableRows())
    {
        expected.insert(row.ids.begin(), row.ids.end());
    }
    // Comparing whole sets catches a difference either way: a native without a row, and a row
    // whose native is not in the table.
    std::set<std::uint32_t> table;
    for (std::size_t i = 0; i < ScriptMenu_NativeRowCount; ++i)
    {
        table.insert(ScriptMenu_NativeRows[i].id);
    }
    EXPECT_EQ(table, expected);
}

TEST_F(ScriptMenuNatives, EachNativeTakesItsArgumentsAndPushesItsResult)
{
    ScriptMenuOwner actor;
    // Zeroed, with none of the parts that make up a ScriptMenuOwner, to run the natives on an
    // object that is not null but has no menu data set up.
    OBJ_GameObject bare{};
    struct Mode
    {
        const char* name;
        OBJ_GameObject* target;
    };
    for (const Mode& mode :
         {Mode{"no target", nullptr}, Mode{"a bare object", &bare}, Mode{"an owner", &m_owner.object}})
    {
        for (const TableRow& row : TableRows())
        {
            for (std::uint32_t id : row.ids)
            {
                SCOPED_TRACE(std::to_string(id) + " on " + mode.name);
                // The manager is rebuilt for each native, so pages opened or elements added by one
                // call cannot affect the next.
                ScriptMenuMgr::Destroy();
                ScriptMenuMgr::Create();
                // Index 0 of every table names a real element.
                OBJ_GameObject* owner = &m_owner.object;
                // Pages, items, text elements, action lists, transitions and conditions count
                // their indices separately, which is why six creations in a row can all give 0.
                ASSERT_EQ(ScriptMenuMgr::CreateListPage(owner), 0);
                ASSERT_EQ(ScriptMenuMgr::CreateItem(owner), 0);
                ASSERT_EQ(ScriptMenuMgr::CreateTextElement(owner), 0);
                ASSERT_EQ(ScriptMenuMgr::CreateActionList(owner, -1, -1), 0);
                ASSERT_EQ(ScriptMenuMgr::CreateAlphaFade(owner, 0, 0, 255, 0.1f, 0.0f, 0.2f), 0);
                ASSERT_EQ(ScriptMenuMgr::CreateButtonPressed(owner, 0, 0), 0);

                AI_ClearStacks();
                // A marker under the arguments. A native that pops one value too many takes it
                // away, and one that pops too few leaves the count too high.
                AI_Stack_PushInt(12345);
                for (Kind kind : row.args)
                {
                    PushArgument(kind);
                }
                // The current object and the call target differ in each mode, so the check after
                // the call can tell a target that was reset from one left alone.
                AI_CurObject = &actor.object;
                AI_CallObject = mode.target;
                CallNative(id);
                const bool pushes = row.result != Kind::None;
                // The marker plus a result makes two entries; the marker alone makes one.
                ASSERT_EQ(AI_StackCount, pushes ? 2u : 1u);
                std::int32_t marker;
                // The count alone would miss a native that popped the marker and pushed something
                // in its place, so the value is checked too.
                std::memcpy(&marker, AI_StackTags[0].address, 4);
                EXPECT_EQ(marker, 12345);
                if (pushes)
                {
                    EXPECT_EQ(AI_StackTags[1].type, TypeOf(row.result));
                }
                EXPECT_EQ(AI_CallObject, row.takesTarget ? &actor.object : mode.target);
                // Whatever the native built or opened runs its frames.
                Frame();
                Frame();
            }
        }
    }
    // Both pointers may still name locals of this test, so they are cleared before those go out of
    // scope.
    AI_CurObject = AI_CallObject = nullptr;
}

TEST_F(ScriptMenuNatives, PagesOpenCloseAndReportTheTopState)
{
    // With no page on the stack there is no state to report, and 16106 gives -1.
    EXPECT_EQ(Call(16106, {}), -1);
    AI_Gui_ClosePage(-1, 0); // an empty stack: nothing
    EXPECT_EQ(ScriptMenuMgr::StackCount(), 0);

    const int first = Call(16102, {"first"});
    const int list = Call(16221, {"list"});
    // List pages and plain pages share one index table.
    EXPECT_EQ(list, first + 1);
    const int item = Call(16103, {"item"});
    const int text = Call(16105, {"text"});
    Call(16160, {text, "Play", 0, -1, 0, int(0xFF000000), int(0xFFFFFFFF), MATH_Vector{}, MATH_Vector{}});
    Call(16142, {item, text});
    Call(16132, {first, item, 0, 1});

    ScriptMenuMgr::Page(first)->Open(1, 0, nullptr);
    // Open() puts the page on the stack at once, but it stays opening until frames have run.
    EXPECT_EQ(Call(16106, {}), ScriptMenuPage::kOpening);
    while (ScriptMenuMgr::Page(first)->State() != ScriptMenuPage::kOpen)
    {
        ASSERT_TRUE(Frame());
    }
    EXPECT_EQ(Call(16106, {}), ScriptMenuPage::kOpen);

    // Show and hide leave the item's transitions out.
    Call(16181, {item, 0});
    // The focus read here is the text element's own flag. It goes off when the item is hidden and
    // comes back when it is shown, while the page stays open throughout.
    EXPECT_FALSE(ScriptMenuMgr::Text(text)->Focused());
    Call(16181, {item, 1});
    EXPECT_TRUE(ScriptMenuMgr::Text(text)->Focused());

    // Only an open page closes: the list page was never opened.
    AI_Gui_ClosePage(list, 0);
    EXPECT_EQ(ScriptMenuMgr::Page(list)->State(), ScriptMenuPage::kClosed);
    AI_Gui_ClosePage(-1, 0);
    EXPECT_EQ(Call(16106, {}), ScriptMenuPage::kClosing);
    // Stops at the first frame that reports nothing running. The cap of 200 frames, 3.2 seconds of
    // fake time, keeps a page that never finishes closing from hanging the test.
    for (int frame = 0; frame < 200 && Frame(); ++frame)
    {
    }
    EXPECT_EQ(Call(16106, {}), -1);
}

// 16130 asks whether a page is active (any state but closed); 16131 whether it is open, or suspended when
// its first flag is set.
TEST_F(ScriptMenuNatives, PageStateQueries)
{
    const int page = Call(16102, {"page"});
    ScriptMenuPage* p = ScriptMenuMgr::Page(page);
    struct Row
    {
        int state;
        int active;
        int open;
        int openOrSuspended;
    };
    for (const Row& row : {Row{ScriptMenuPage::kClosed, 0, 0, 0}, Row{ScriptMenuPage::kOpening, 1, 0, 0},
                           Row{ScriptMenuPage::kOpen, 1, 1, 1}, Row{ScriptMenuPage::kSuspended, 1, 0, 1},
                           Row{ScriptMenuPage::kClosing, 1, 0, 0}})
    {
        SCOPED_TRACE(row.state);
        // The state is set directly, without opening the page, so each state can be queried
        // without running transitions and the stack stays empty.
        p->SetState(row.state);
        EXPECT_EQ(Call(16130, {page}), row.active);
        EXPECT_EQ(Call(16131, {page, 0, 1}), row.open);
        EXPECT_EQ(Call(16131, {page, 1, 0}), row.openOrSuspended);
        EXPECT_EQ(ScriptMenuMgr::StackCount(), 0) << "a query opens nothing";
    }
    p->SetState(ScriptMenuPage::kClosed);
}

// The first owner gets two adjacent entries and the other owner the two after them. Removing the
// first owner's elements must leave the other's page at its index, and new pages then fill the
// lowest free entries first.
TEST_F(ScriptMenuNatives, AnOwnersRemovalFreesItsEntriesForTheNextCreation)
{
    ScriptMenuOwner other;
    const int first = Call(16102, {"a"});
    const int second = Call(16221, {"b"});
    EXPECT_EQ(second, first + 1);
    // Takes the entry at second + 1, which is why the next page is expected at second + 2.
    ScriptMenuMgr::CreateListPage(&other.object);
    const int kept = ScriptMenuMgr::CreatePage(&other.object);
    EXPECT_EQ(kept, second + 2);
    Call(16100, {});
    EXPECT_EQ(ScriptMenuMgr::Page(first), nullptr);
    EXPECT_EQ(ScriptMenuMgr::Page(second), nullptr);
    EXPECT_NE(ScriptMenuMgr::Page(kept), nullptr);
    // The freed entry held a plain page and now takes a list page: an entry is not tied to a kind
    // of page.
    EXPECT_EQ(Call(16221, {"c"}), first);
    EXPECT_EQ(Call(16102, {"d"}), second);
    // The other owner ends with this test body, before TearDown destroys the manager, so its
    // elements have to go now.
    ScriptMenuMgr::RemoveElements(&other.object);
}

TEST_F(ScriptMenuNatives, AnAppendThatJustFitsIsKept)
{
    const int list = Call(16221, {"list"});
    static char long254[255];
    // 254 characters, with the 255th byte left as the zero that static storage starts with.
    std::memset(long254, 'x', 254);
    Call(16218, {long254});
    Call(16218, {"y"}); // 255 bytes and the terminator: the whole buffer
    Call(16218, {"z"}); // no room left
    Call(16223, {list, ""});
    Call(16231, {list});
    const char* current = static_cast<const char*>(ADDR32_ToPtr(*static_cast<std::uint32_t*>(AI_Stack_TopSlot())));
    EXPECT_EQ(std::string(current), std::string(long254) + "y");
    // The buffer went to the page: the next append starts a new one.
    Call(16218, {"next"});
    Call(16223, {list, ""});
    // The long string and "next". The refused "z" is in neither.
    EXPECT_EQ(Call(16214, {list}), 2);
}

TEST_F(ScriptMenuNatives, ASoundActionPlaysItsEventOnItsOwnerWhileSoundIsActive)
{
    const std::uint8_t savedOn = SNDG_SoundOn;
    const std::uint8_t savedSilent = SNDG_SilentMode;
    SNDG_SoundOn = 1;
    SNDG_SilentMode = 0;
    // The native's target becomes the sound's owner, which the check of the played object relies
    // on.
    const int loud = Call(16115, {"sound", 0, int(0x1234)});
    // Made while sound is off: the action keeps no event.
    SNDG_SoundOn = 0;
    const int quiet = Call(16115, {"sound", 0, int(0x5678)});
    // Sound is on again before either action runs, so any difference between the two comes from
    // the moment they were created.
    SNDG_SoundOn = 1;
    // A probe for the current sound handle. Handles count up by one, so the two plays that follow
    // are looked up at before + 1 and before + 2.
    const std::int32_t before = SNDG_PlayEvent(nullptr, 2, 1, 0);
    ASSERT_GE(before, 0);

    std::uint32_t event = 0;
    const void* object = nullptr;
    int channel = -1;
    Frame();
    ScriptMenuMgr::Action(loud)->Execute(nullptr);
    ASSERT_TRUE(SNDG_FindPlayingSound(before + 1, &event, &object, &channel));
    EXPECT_EQ(event, 0x1234u);
    EXPECT_EQ(object, &m_owner.object);
    EXPECT_EQ(channel, 0);
    Frame();
    ScriptMenuMgr::Action(quiet)->Execute(nullptr);
    ASSERT_TRUE(SNDG_FindPlayingSound(before + 2, &event, &object, &channel));
    // The action made without an event still starts a play and uses up a handle, but with no event
    // behind it.
    EXPECT_EQ(event, 0xFFFFFFFFu);
    // Silenced, the action plays nothing.
    SNDG_SilentMode = 1;
    Frame();
    ScriptMenuMgr::Action(loud)->Execute(nullptr);
    SNDG_SilentMode = 0;
    // In silent mode not even a handle is taken, so nothing is found at before + 3.
    EXPECT_FALSE(SNDG_FindPlayingSound(before + 3, &event, &object, &channel));
    // The sounds still name m_owner's object, so they are stopped before the fixture goes away.
    SNDG_StopAllChannels();
    SNDG_SoundOn = savedOn;
    SNDG_SilentMode = savedSilent;
}

} // namespace scriptmenunatives_test
