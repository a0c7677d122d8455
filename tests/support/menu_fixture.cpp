/*
 * Builds menu packages in memory and records what the menu framework does with them. The fixture
 * installs a fresh set of framework globals before each test, with providers that hand out
 * journalling fonts, images, materials and actions, all writing to the fixture's one journal. A
 * package load asks the reader provider for a reader, which either runs the test's builder on the
 * package or parses a document kept in the in-memory file map. The helper methods then add areas,
 * layers, keyframes and handlers, passing ownership on and returning plain pointers for further
 * set-up. Teardown releases everything and uses the live counters to show that nothing was left
 * behind.
 */
#include "tests/support/menu_fixture.h"

#include "menu/buttoninstcontent.h"
#include "menu/menuarea.h"
#include "menu/menudrawcontext.h"
#include "menu/menuelementfactory.h"
#include "menu/menuinterpolation.h"
#include "menu/menupackage.h"
#include "menu/menupackagereader.h"
#include "menu/menushellhooks.h"
#include "menu/menuvisitor.h"
#include "menu/menuvocabulary.h"
#include "menu/textcontent.h"

#include <cstring>

int TestFont::live = 0;
int JournalHandler::live = 0;
int JournalListener::live = 0;
int JournalHook::live = 0;
int TestImageContent::live = 0;
int TestMaterial::live = 0;
int TestAction::live = 0;

namespace
{
class TestFontProvider : public MenuFontProvider
{
public:
    explicit TestFontProvider(MenuJournal* journal) : m_journal(journal) {}
    MenuFont* CreateFont(int32_t kind) override { return new TestFont(m_journal, kind); }

private:
    MenuJournal* m_journal;
};

class TestContentProvider : public MenuContentProvider
{
public:
    explicit TestContentProvider(MenuJournal* journal) : m_journal(journal) {}
    ImageContent* CreateImage() override { return new TestImageContent(m_journal); }
    MenuMaterial* CreateMaterial() override { return new TestMaterial(m_journal); }

private:
    MenuJournal* m_journal;
};

class TestActionProvider : public MenuActionProvider
{
public:
    explicit TestActionProvider(MenuJournal* journal) : m_journal(journal) {}

protected:
    MenuAction* CreateGotoFrame() override { return new TestAction(m_journal, MENU_ACTION_GOTOFRAME); }
    MenuAction* CreateContinue() override { return new TestAction(m_journal, MENU_ACTION_CONTINUE); }
    MenuAction* CreateStop() override { return new TestAction(m_journal, MENU_ACTION_STOP); }
    MenuAction* CreatePushPage() override { return new TestAction(m_journal, MENU_ACTION_PUSHPAGE); }
    MenuAction* CreatePopPage() override { return new TestAction(m_journal, MENU_ACTION_POPPAGE); }

private:
    MenuJournal* m_journal;
};

// Reads no document: the test's builder fills the package when the package accepts the reader.
class BuilderReader : public MenuPackageReader
{
public:
    BuilderReader(MenuPackage* package, std::function<void(MenuPackage&)> build)
        : MenuPackageReader(package, "Menu", {}), m_build(std::move(build))
    {
    }
    bool Open(const std::string& name) override { return name != "missing"; }
    void VisitPackage(MenuPackage& package) override
    {
        // An empty builder is allowed and leaves the package as it was, which is how LoadPackage
        // works without its second argument.
        if (m_build)
            m_build(package);
    }

private:
    std::function<void(MenuPackage&)> m_build;
};

// Chooses the reader for each package load. The fixture sets next or readDocuments just before a
// load and resets it straight after, so a setting lasts for one load call.
class BuilderReaderProvider : public MenuReaderProvider
{
public:
    MenuPackageReader* CreateReader(MenuPackage* package, const std::string& baseDirectory,
                                    const std::vector<MenuPackage*>& packages) override
    {
        if (readDocuments)
            return new MenuPackageReader(package, baseDirectory, packages);
        // The reader gets its own copy of next, so clearing or replacing next, as a LoadPackage
        // call made inside a builder does, cannot disturb a builder already running.
        return new BuilderReader(package, next);
    }
    std::function<void(MenuPackage&)> next;
    bool readDocuments = false;
};

// A read-only view of one string in the fixture's file map. It keeps a reference to the map and a
// pointer to the stored text, so the map must outlive it and the entry must not be erased while
// the file is open.
class MemoryFile : public MenuFile
{
public:
    explicit MemoryFile(const std::map<std::string, std::string>& files) : m_files(files) {}
    bool Open(const std::string& path) override
    {
        const auto it = m_files.find(path);
        m_text = it == m_files.end() ? nullptr : &it->second;
        m_at = 0;
        return m_text != nullptr;
    }
    void Close() override { m_text = nullptr; }
    std::size_t Read(void* buffer, std::size_t size) override
    {
        // A read is all or nothing: with 10 bytes of text and m_at at 8, asking for 4 finds only 2
        // left, returns 0 and leaves the position alone. m_at never passes the end, so the
        // unsigned subtraction cannot wrap.
        if (!m_text || m_text->size() - m_at < size)
            return 0;
        std::memcpy(buffer, m_text->data() + m_at, size);
        m_at += size;
        // The result counts blocks, not bytes: 1 means the whole size was copied.
        return 1;
    }
    int64_t GetSize() override { return m_text ? static_cast<int64_t>(m_text->size()) : -1; }

private:
    const std::map<std::string, std::string>& m_files;
    const std::string* m_text = nullptr;
    std::size_t m_at = 0;
};

// Borrowed pointer to the provider that the element factory owns. It is valid only between SetUp
// and TearDown, and lets the load helpers steer the provider after it has been handed over.
BuilderReaderProvider* g_readerProvider = nullptr;
} // namespace

std::unique_ptr<MenuFile> MemoryFileSystem::CreateFile()
{
    return std::make_unique<MemoryFile>(m_files);
}

TestAction::TestAction(MenuJournal* journal, int32_t kind)
    : m_journal(journal), m_kind(kind), m_label(MENU_GetEnumName(MENU_VOCAB_ACTION_KINDS, kind))
{
    ++live;
}

void TestAction::Accept(MenuElementVisitor& visitor)
{
    switch (m_kind)
    {
    case MENU_ACTION_GOTOFRAME:
        return visitor.VisitGotoFrameAction(*this);
    case MENU_ACTION_STOP:
        return visitor.VisitStopAction(*this);
    case MENU_ACTION_CONTINUE:
        return visitor.VisitContinueAction(*this);
    case MENU_ACTION_PUSHPAGE:
        return visitor.VisitPushPageAction(*this);
    // PopPage lands here, as would any kind not listed above.
    default:
        return visitor.VisitPopPageAction(*this);
    }
}

void TestFont::Accept(MenuElementVisitor& visitor)
{
    if (m_kind == MENU_FONT_EXTERNAL)
        visitor.VisitExternalFont(*this);
    else
        MenuFont::Accept(visitor);
}

// The name "missing" stands for a font that cannot be loaded; any other name succeeds with a
// native height of 10, without touching a file.
bool TestFont::Load(const std::string& directory, const std::string& fontName, MenuPackage*)
{
    if (fontName == "missing")
        return false;
    SetName(fontName);
    nativeHeight = 10;
    return true;
}

void TestFont::DrawString(const MenuTextRun& run)
{
    m_journal->texts.push_back(run);
}

float TestFont::GetCharAdvance(char16_t character)
{
    return character == u' ' ? blankAdvance : advance;
}

// Sums the advances with no kerning or rounding, so expected widths are easy to work out: "ab c"
// is 40 with the defaults, and 34 if blankAdvance is set to 4.
float TestFont::GetStringWidth(const MenuWideString& text)
{
    float width = 0.0f;
    for (char16_t c : text)
        width += GetCharAdvance(c);
    return width;
}

void TestImageContent::Draw()
{
    MenuDrawContext& context = *MENU_GetDrawContext();
    ImageFrameState absolute;
    // State() is relative to whatever encloses the image; the context turns it into absolute
    // values, and those are what the journal keeps.
    context.ComposeState(absolute, State());
    MenuImageDraw draw;
    draw.box = absolute.box;
    context.PushColour(absolute.colour);
    draw.colour = context.TopColourPacked();
    // The push was only needed to read the resulting packed colour. Popping before the depths are
    // read below keeps this image's own colour out of colourDepth, so a test sees the depth set up
    // by the enclosing elements.
    context.PopColour();
    for (int i = 0; i < 4; ++i)
        draw.corners[i] = absolute.corners[i];
    draw.rotation = absolute.rotation;
    draw.material = MaterialToDraw();
    draw.positionDepth = context.PositionDepth();
    draw.colourDepth = context.ColourDepth();
    m_journal->images.push_back(draw);
}

// With a material named "a" and a default going from nothing to "b", the line reads "a default
// none -> b".
void TestMaterial::OnDefaultChanged(MenuMaterial* newDefault, MenuMaterial* oldDefault)
{
    m_journal->Add(name + " default " + (oldDefault ? oldDefault->name : "none") + " -> " +
                   (newDefault ? newDefault->name : "none"));
}

bool JournalHandler::Note(MenuControlLayer& layer, const std::string& event, const std::string& data)
{
    // Being quiet only suppresses the journal line; the callback and the answer below still apply.
    // The lookup uses the bare event name, without the data.
    if (!quiet.count(event))
        m_journal->Add(m_name + " " + event + data);
    if (onEvent)
        onEvent(layer, event);
    // Looked up after onEvent has run, so a callback can change the answer to the very event it is
    // handling.
    return answerTrue.count(event) > 0;
}

std::string JournalListener::Name(MenuPage* page)
{
    return page ? page->name : "none";
}

void MenuFixture::SetUp()
{
    journal.Clear();
    MENU_ResetHighlightPulse();
    // No shell: no transition holds input back, the mouse was used last.
    MENU_SetShellHooks({});
    MENU_SetInterpolation(new MenuInterpolation());
    auto readers = std::make_unique<BuilderReaderProvider>();
    // The pointer has to be taken before the move below, which empties readers.
    g_readerProvider = readers.get();
    MENU_SetElementFactory(new MenuElementFactory(std::make_unique<TestContentProvider>(&journal), std::move(readers),
                                                  std::make_unique<TestActionProvider>(&journal)));
    MENU_SetFontManager(new MenuFontManager(std::make_unique<TestFontProvider>(&journal)));
    // The file system refers to the fixture's map rather than copying it, so documents added later
    // in a test can be opened.
    MENU_SetFileSystem(new MemoryFileSystem(files));
    m_system = new MenuSystem();
    MENU_SetSystem(m_system);
}

// The order matters: the system goes first, as its packages may hold text layers pointing at the
// fixture's fonts, and the fonts and providers follow. The leak check comes last, once every owner
// has let go. A test object still owned by a member of a derived fixture counts as alive here and
// fails the test.
void MenuFixture::TearDown()
{
    MENU_ReleaseSystem();
    m_system = nullptr;
    fonts.clear();
    MENU_SetFontManager(nullptr);
    MENU_SetFileSystem(nullptr);
    MENU_SetElementFactory(nullptr);
    g_readerProvider = nullptr;
    MENU_SetInterpolation(nullptr);
    MENU_SetShellHooks({});
    EXPECT_EQ(LiveMenuTestObjects(), "");
}

// Two fonts and one action left over give "fonts 2 actions 1", in the order of the table.
std::string LiveMenuTestObjects()
{
    const std::pair<const char*, int> counts[] = {
        {"handlers", JournalHandler::live}, {"listeners", JournalListener::live}, {"hooks", JournalHook::live},
        {"fonts", TestFont::live},          {"images", TestImageContent::live},   {"materials", TestMaterial::live},
        {"actions", TestAction::live},
    };
    std::string live;
    for (const auto& [kind, count] : counts)
    {
        if (count != 0)
        {
            live += (live.empty() ? "" : " ") + std::string(kind) + " " + std::to_string(count);
        }
    }
    return live;
}

MenuPackage* MenuFixture::LoadPackage(const std::string& name, const std::function<void(MenuPackage&)>& build)
{
    g_readerProvider->next = build;
    MenuPackage* package = m_system->LoadPackage("Menu", name);
    g_readerProvider->next = {};
    return package;
}

MenuArea* MenuFixture::AddArea(MenuPackage& package, int32_t kind, const std::string& name, int32_t fps)
{
    std::unique_ptr<MenuArea> area = MENU_GetElementFactory()->CreateArea(kind);
    area->name = name;
    // Whole milliseconds per frame, rounded down: 10 fps gives 100 and 30 fps gives 33. fps must
    // not be zero.
    area->frameDuration = 1000 / fps;
    MenuArea* result = area.get();
    package.AddArea(std::move(area));
    return result;
}

MenuPage* MenuFixture::AddPage(MenuPackage& package, const std::string& name)
{
    return static_cast<MenuPage*>(AddArea(package, MENU_AREA_PAGE, name));
}

// The keyframe is created for the kind of the layer's content, so both states have the same type
// when copied. It starts from the content's current state, not from the previous keyframe; change
// the returned keyframe to make it differ.
Keyframe* MenuFixture::AddKeyframe(MenuLayer& layer, int32_t frame, int32_t interpolation)
{
    std::unique_ptr<Keyframe> keyframe = MENU_GetElementFactory()->CreateKeyframe(layer.Content().GetKind());
    keyframe->frame = frame;
    keyframe->interpolation = interpolation;
    keyframe->state->CopyFrom(layer.Content().State());
    Keyframe* result = keyframe.get();
    layer.AddKeyframe(std::move(keyframe));
    return result;
}

MenuLayer* MenuFixture::AddLayer(MenuArea& area, int32_t kind, const std::string& name)
{
    std::unique_ptr<MenuLayer> layer = MENU_GetElementFactory()->CreateLayer(kind);
    layer->name = name;
    MenuLayer* result = layer.get();
    AddKeyframe(*result, 0);
    area.AddLayer(std::move(layer));
    return result;
}

MenuLayer* MenuFixture::AddImage(MenuArea& area, const std::string& name, MenuBox box)
{
    MenuLayer* layer = AddLayer(area, MENU_KIND_IMAGE, name);
    static_cast<BoxFrameState&>(*layer->Keyframes()[0]->state).box = box;
    // The content gets the box as well as the keyframe, because AddKeyframe copies from the
    // content: later keyframes of this layer then start with the same box.
    static_cast<BoxFrameState&>(layer->Content().State()).box = box;
    return layer;
}

MenuLayer* MenuFixture::AddText(MenuArea& area, const std::string& name, MenuBox box, TestFont* font)
{
    MenuLayer* layer = AddLayer(area, MENU_KIND_TEXT, name);
    static_cast<BoxFrameState&>(*layer->Keyframes()[0]->state).box = box;
    static_cast<BoxFrameState&>(layer->Content().State()).box = box;
    // The text only points at the font; one from MakeFont stays owned by the fixture.
    static_cast<TextContent&>(layer->Content()).font = font;
    return layer;
}

MenuControlLayer* MenuFixture::AddControl(MenuArea& page, int32_t kind, const std::string& name)
{
    return AddLayer(page, kind, name)->AsControl();
}

MenuControlLayer* MenuFixture::AddButton(MenuArea& page, const std::string& name, MenuArea* look, int16_t x, int16_t y)
{
    MenuControlLayer* layer = AddControl(page, MENU_KIND_BUTTONINST, name);
    auto& content = static_cast<ButtonInstContent&>(layer->Content());
    content.link.area = look;
    layer->Keyframes()[0]->state->x = x;
    layer->Keyframes()[0]->state->y = y;
    content.State().x = x;
    content.State().y = y;
    // Called last, when both the link and the position are in place, since the content has to
    // react to the finished state.
    content.OnStateChanged(*layer);
    return layer;
}

MenuArea* MenuFixture::AddButtonLook(MenuPackage& package, const std::string& name, int16_t w, int16_t h)
{
    MenuArea* area = AddArea(package, MENU_AREA_BUTTON, name);
    AddImage(*area, name + "Image", {0, w, 0, h});
    return area;
}

// The fixture keeps the font, and the returned pointer stays good while more fonts are added, as
// the vector holds pointers. nativeHeight does not affect the advances, which stay at 10 until a
// test changes them.
TestFont* MenuFixture::MakeFont(const std::string& name, uint8_t nativeHeight, bool scalable)
{
    fonts.push_back(std::make_unique<TestFont>(&journal, MENU_FONT_PIXMAP));
    TestFont* font = fonts.back().get();
    font->SetName(name);
    font->nativeHeight = nativeHeight;
    font->scalable = scalable;
    return font;
}

JournalHandler* MenuFixture::Handler(MenuControlLayer& layer, const std::string& name)
{
    // Nothing here deletes the handler: it goes with the layer, and one left over would show up in
    // the teardown check.
    auto* handler = new JournalHandler(&journal, name);
    layer.AddEventHandler(handler);
    return handler;
}

MenuActionEventHandler& MenuFixture::AddActionHandler(MenuControlLayer& layer)
{
    MenuEventHandler* handler = MENU_GetElementFactory()->CreateEventHandler(MENU_HANDLER_ACTIONEVENTHANDLER);
    layer.AddEventHandler(handler);
    return static_cast<MenuActionEventHandler&>(*handler);
}

MenuActionTarget* MenuFixture::AppendAction(MenuActionList& list, int32_t kind, MenuPackage* package, MenuArea* area)
{
    list.push_back(MENU_GetElementFactory()->CreateAction(kind));
    MenuActionTarget* target = list.back()->Target();
    // PopPage has no target, so for that kind the package and area are ignored and the result is
    // null.
    if (target)
    {
        target->link.package = package;
        target->link.area = area;
    }
    return target;
}

void MenuFixture::Chain(MenuControlLayer* a, MenuControlLayer* b, int32_t forward)
{
    // Opposite directions are numbered in pairs that differ in the lowest bit, so flipping it
    // gives the way back: 2 becomes 3 and 3 becomes 2.
    const int32_t back = forward ^ 1;
    a->neighbours[forward] = b;
    b->neighbours[back] = a;
}

MenuPackage* MenuFixture::LoadDocument(const std::string& name, const std::string& text)
{
    // The key must equal the full path the reader opens, backslash included. Using a name again
    // replaces the earlier text.
    files["Menu\\" + name] = text;
    g_readerProvider->readDocuments = true;
    MenuPackage* package = m_system->LoadPackage("Menu", name);
    g_readerProvider->readDocuments = false;
    return package;
}
