// Menu packages built in code through the element factory, with test providers that journal what the
// framework asks of them: fonts record their strings, images their draws, actions their runs, and handlers,
// listeners and hooks their calls.
#pragma once

#include "menu/framestate.h"
#include "menu/imagecontent.h"
#include "menu/menucontrollayer.h"
#include "menu/menueventhandler.h"
#include "menu/menufile.h"
#include "menu/menufont.h"
#include "menu/menulayer.h"
#include "menu/menumaterial.h"
#include "menu/menupage.h"
#include "menu/menusystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class MenuArea;
class MenuPackage;

struct MenuImageDraw
{
    MenuBox box;
    uint32_t colour = 0;
    uint32_t corners[4] = {};
    float rotation = 0.0f;
    MenuMaterial* material = nullptr;
    int positionDepth = 0;
    int colourDepth = 0;
};

// Everything the test providers and journal objects record, in order.
struct MenuJournal
{
    std::vector<std::string> lines;
    std::vector<MenuImageDraw> images;
    std::vector<MenuTextRun> texts;

    void Add(const std::string& line) { lines.push_back(line); }
    void Clear()
    {
        lines.clear();
        images.clear();
        texts.clear();
    }
};

// A font with a fixed advance for every character (the blank may have its own).
class TestFont : public MenuFont
{
public:
    TestFont(MenuJournal* journal, int32_t kind) : m_journal(journal), m_kind(kind) { ++live; }
    ~TestFont() override { --live; }
    // An External font reads its SIZE and OFFSETY, as the game's fonts do.
    void Accept(MenuElementVisitor& visitor) override;
    bool Load(const std::string& directory, const std::string& fontName, MenuPackage* package) override;
    void DrawString(const MenuTextRun& run) override;
    float GetCharAdvance(char16_t character) override;
    float GetStringWidth(const MenuWideString& text) override;
    bool IsScalable() const override { return scalable; }
    int32_t GetKind() const override { return m_kind; }

    float advance = 10.0f;
    float blankAdvance = 10.0f;
    bool scalable = false;
    static int live;

private:
    MenuJournal* m_journal;
    int32_t m_kind;
};

// Records each draw: the box made absolute, the colour on the stack, the corners, the material.
class TestImageContent : public ImageContent
{
public:
    explicit TestImageContent(MenuJournal* journal) : m_journal(journal) { ++live; }
    ~TestImageContent() override { --live; }
    void Draw() override;
    static int live;

private:
    MenuJournal* m_journal;
};

class TestMaterial : public MenuMaterial
{
public:
    explicit TestMaterial(MenuJournal* journal) : m_journal(journal) { ++live; }
    ~TestMaterial() override { --live; }
    void GetSize(int32_t& w, int32_t& h) override
    {
        w = width;
        h = height;
    }
    void OnDefaultChanged(MenuMaterial* newDefault, MenuMaterial* oldDefault) override;

    int32_t width = 0;
    int32_t height = 0;
    static int live;

private:
    MenuJournal* m_journal;
};

// An action of one of the five kinds: it visits as its kind and, except PopPage, keeps its target.
class TestAction : public MenuAction
{
public:
    TestAction(MenuJournal* journal, int32_t kind);
    ~TestAction() override { --live; }
    void Accept(MenuElementVisitor& visitor) override;
    void Execute() override
    {
        m_journal->Add("action " + m_label);
        if (onExecute)
            onExecute();
    }
    MenuActionTarget* Target() override { return m_kind == MENU_ACTION_POPPAGE ? nullptr : &m_target; }
    std::function<void()> onExecute;
    static int live;

private:
    MenuJournal* m_journal;
    int32_t m_kind;
    std::string m_label;
    MenuActionTarget m_target;
};

// Journals "<name> <Event>" for each call and answers true for the events listed.
class JournalHandler : public MenuEventHandler
{
public:
    JournalHandler(MenuJournal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) { ++live; }
    ~JournalHandler() override { --live; }
    int32_t GetKind() const override { return MENU_HANDLER_CLIENTDEFINED; }
    bool SetFocus(MenuControlLayer& l) override { return Note(l, "SetFocus"); }
    bool KillFocus(MenuControlLayer& l) override { return Note(l, "KillFocus"); }
    bool Activate(MenuControlLayer& l) override { return Note(l, "Activate"); }
    bool Escape(MenuControlLayer& l) override { return Note(l, "Escape"); }
    bool KeyDown(MenuControlLayer& l, const MenuKeyEvent& e) override { return Note(l, "KeyDown", Data(e)); }
    bool KeyUp(MenuControlLayer& l, const MenuKeyEvent& e) override { return Note(l, "KeyUp", Data(e)); }
    bool MouseDown(MenuControlLayer& l, const MenuButtonEvent& e) override
    {
        return Note(l, "MouseDown", Data(e.button, e.x, e.y));
    }
    bool MouseUp(MenuControlLayer& l, const MenuButtonEvent& e) override
    {
        return Note(l, "MouseUp", Data(e.button, e.x, e.y));
    }
    bool MouseDblClick(MenuControlLayer& l, const MenuButtonEvent& e) override
    {
        return Note(l, "MouseDblClick", Data(e.button, e.x, e.y));
    }
    bool MouseMove(MenuControlLayer& l, const MenuMoveEvent& e) override
    {
        return Note(l, "MouseMove", Data(e.buttons, e.x, e.y));
    }
    bool MouseEnter(MenuControlLayer& l) override { return Note(l, "MouseEnter"); }
    bool MouseLeave(MenuControlLayer& l) override { return Note(l, "MouseLeave"); }

    std::set<std::string> answerTrue;
    // Events that are not journalled (moves are frequent).
    std::set<std::string> quiet{"MouseMove"};
    std::function<void(MenuControlLayer&, const std::string&)> onEvent;
    // Journals the events' data too: " code character" for keys, " button-or-mask x y" for the mouse.
    bool withData = false;
    static int live;

private:
    bool Note(MenuControlLayer& layer, const std::string& event, const std::string& data = {});
    std::string Data(const MenuKeyEvent& e) const { return Data(e.code, e.character); }
    std::string Data(int32_t a, int32_t b, int32_t c) const
    {
        return withData ? Data(a, b) + " " + std::to_string(c) : std::string();
    }
    std::string Data(int32_t a, int32_t b) const
    {
        return withData ? " " + std::to_string(a) + " " + std::to_string(b) : std::string();
    }

    MenuJournal* m_journal;
    std::string m_name;
};

class JournalListener : public MenuPageListener
{
public:
    JournalListener(MenuJournal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) { ++live; }
    ~JournalListener() override { --live; }
    bool Activated(MenuPage&) override { return Note("Activated"); }
    bool Deactivated(MenuPage&) override { return Note("Deactivated"); }
    bool OpenedAbove(MenuPage&, MenuPage* other) override { return Note("OpenedAbove " + Name(other)); }
    bool ClosedAbove(MenuPage&, MenuPage* other) override { return Note("ClosedAbove " + Name(other)); }
    bool Update(MenuPage&, float) override { return false; }

    bool answer = false;
    static int live;

private:
    static std::string Name(MenuPage* page);
    bool Note(const std::string& what)
    {
        m_journal->Add(m_name + " " + what);
        return answer;
    }

    MenuJournal* m_journal;
    std::string m_name;
};

class JournalHook : public MenuDrawHook
{
public:
    JournalHook(MenuJournal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) { ++live; }
    ~JournalHook() override { --live; }
    bool BeforeDraw(MenuLayer& layer) override
    {
        m_journal->Add(m_name + " before " + layer.name);
        return answer;
    }
    bool AfterDraw(MenuLayer& layer) override
    {
        m_journal->Add(m_name + " after " + layer.name);
        return answer;
    }

    bool answer = false;
    static int live;

private:
    MenuJournal* m_journal;
    std::string m_name;
};

// The test objects still alive, "kind count" for each kind with any; empty when none is.
std::string LiveMenuTestObjects();

// Files held in memory by their full path.
class MemoryFileSystem : public MenuFileSystem
{
public:
    explicit MemoryFileSystem(const std::map<std::string, std::string>& files) : m_files(files) {}
    std::unique_ptr<MenuFile> CreateFile() override;

private:
    const std::map<std::string, std::string>& m_files;
};

// Sets up the framework's singletons with the test providers and a menu system; tears all down after.
class MenuFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a package through a test reader that runs the builder on it.
    MenuPackage* LoadPackage(const std::string& name, const std::function<void(MenuPackage&)>& build = {});
    // Loads a layout document through the framework's own reader, from the in-memory file "Menu\\<name>".
    MenuPackage* LoadDocument(const std::string& name, const std::string& text);

    // An area of the kind with a frame rate (frames per second).
    MenuArea* AddArea(MenuPackage& package, int32_t kind, const std::string& name, int32_t fps = 10);
    MenuPage* AddPage(MenuPackage& package, const std::string& name);
    // A layer with one keyframe at frame 0 (so it is in force from the start).
    MenuLayer* AddLayer(MenuArea& area, int32_t kind, const std::string& name);
    Keyframe* AddKeyframe(MenuLayer& layer, int32_t frame, int32_t interpolation = 0);
    MenuLayer* AddImage(MenuArea& area, const std::string& name, MenuBox box);
    MenuLayer* AddText(MenuArea& area, const std::string& name, MenuBox box, TestFont* font);
    // A BUTTONINST layer at (x, y) linked to the area, with its state shown.
    MenuControlLayer* AddButton(MenuArea& page, const std::string& name, MenuArea* look, int16_t x = 0, int16_t y = 0);
    MenuControlLayer* AddControl(MenuArea& page, int32_t kind, const std::string& name);
    // A button area of one image layer covering {0, w, 0, h}.
    MenuArea* AddButtonLook(MenuPackage& package, const std::string& name, int16_t w = 100, int16_t h = 20);
    TestFont* MakeFont(const std::string& name, uint8_t nativeHeight = 10, bool scalable = false);
    JournalHandler* Handler(MenuControlLayer& layer, const std::string& name);
    // An action handler of the factory, added to the layer.
    static MenuActionEventHandler& AddActionHandler(MenuControlLayer& layer);
    // An action of the kind appended to the list; its target (NULL for PopPage) leads to the area of the
    // package.
    static MenuActionTarget* AppendAction(MenuActionList& list, int32_t kind, MenuPackage* package = nullptr,
                                          MenuArea* area = nullptr);
    // Links each pair in order (a.down = b, b.up = a).
    static void Chain(MenuControlLayer* a, MenuControlLayer* b, int32_t forward);

    MenuSystem& System() { return *m_system; }
    MenuPageStack& Stack() { return m_system->PageStack(); }

    MenuJournal journal;
    std::vector<std::unique_ptr<TestFont>> fonts;
    std::map<std::string, std::string> files;

private:
    MenuSystem* m_system = nullptr;
};
