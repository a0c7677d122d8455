/*
 * Drives the menu object model through the fixture: loading packages, looking up names, sharing
 * fonts, building layers and actions in the factory, and moving area time forward. Most tests load
 * a package, add areas or layers to it, then check the resulting state. Two shared records show
 * side effects: the journal lists what test objects were told in order, and TestFont::live counts
 * font objects still alive. The last tests leave the fixture aside and check whole-file reading,
 * first on a temporary folder and then through a fake file system.
 */
#include "menu/areainstcontent.h"
#include "menu/imagecontent.h"
#include "menu/menuarea.h"
#include "menu/menudrawcontext.h"
#include "menu/menuelementfactory.h"
#include "menu/menufile.h"
#include "menu/menufont.h"
#include "menu/menumaterial.h"
#include "menu/menupackage.h"
#include "menu/placeholdercontent.h"
#include "menu/textcontent.h"
#include "tests/support/menu_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace menupackage_test
{
class MenuPackageTest : public MenuFixture
{
};

TEST_F(MenuPackageTest, LoadingRegistersOnlyPackagesThatOpen)
{
    // Tried before anything else is loaded, so the empty package list proves that the failed load
    // registered nothing.
    EXPECT_EQ(LoadPackage("missing"), nullptr);
    EXPECT_TRUE(System().Packages().empty());
    MenuPackage* package = LoadPackage("Common",
                                       [](MenuPackage& p)
                                       {
                                           p.pageWidth = 800;
                                           p.pageHeight = 600;
                                       });
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(System().FindPackage("Common"), package);
    // Package names are matched with case. Area and material names are not, as the later lookups
    // of "mainarea" and "ONE" show.
    EXPECT_EQ(System().FindPackage("common"), nullptr);
    // The size set in the loading callback reaches the shared draw context as part of the load;
    // the test never copies it there.
    EXPECT_EQ(MENU_GetDrawContext()->pageWidth, 800);
    EXPECT_EQ(MENU_GetDrawContext()->pageHeight, 600);
}

TEST_F(MenuPackageTest, LookupsAndFonts)
{
    MenuPackage* package = LoadPackage("P");
    // A package that sets no page size of its own keeps 640 by 480.
    EXPECT_EQ(package->pageWidth, 640);
    EXPECT_EQ(package->pageHeight, 480);
    EXPECT_TRUE(package->Areas().empty());
    MenuArea* area = AddArea(*package, MENU_AREA_AREA, "MainArea");
    EXPECT_EQ(package->GetAreaByName("mainarea"), area);

    MenuFontManager& fonts = *MENU_GetFontManager();
    MenuFont* loaded = fonts.GetFont("Title", MENU_FONT_PIXMAP, package);
    package->AddFont(loaded);
    MenuFont* sub = fonts.CreateFont(MENU_FONT_VECTOR);
    sub->SetName("Replacement");
    package->AddFontSubstitution("Title", sub);
    // A second substitution for the same name is accepted, but the first one registered keeps
    // winning.
    MenuFont* second = fonts.CreateFont(MENU_FONT_VECTOR);
    package->AddFontSubstitution("Title", second);
    // The substitution comes before the real font: "Title" was also added as a loaded font, yet
    // the lookup answers with the replacement. It is found under the name it replaces, not under
    // its own name "Replacement".
    EXPECT_EQ(package->FindFont("Title"), sub);
    EXPECT_EQ(package->FindFont("title"), nullptr);
    MenuFont* body = fonts.GetFont("Body", MENU_FONT_PIXMAP, package);
    package->AddFont(body);
    EXPECT_EQ(package->FindFont("Body"), body);
    // Font lookup in a package is case-sensitive, unlike the font manager, which treats "Menu" and
    // "MENU" as one font.
    EXPECT_EQ(package->FindFont("BODY"), nullptr);
}

TEST_F(MenuPackageTest, DefaultMaterialTellsEveryMaterial)
{
    MenuPackage* package = LoadPackage("P");
    for (const char* name : {"One", "Two"})
    {
        std::unique_ptr<MenuMaterial> material = MENU_GetElementFactory()->CreateMaterial();
        material->SetName(name);
        package->AddMaterial(std::move(material));
    }
    MenuMaterial* one = package->FindMaterial("ONE");
    ASSERT_NE(one, nullptr);
    package->SetDefaultMaterial(one);
    package->SetDefaultMaterial(nullptr);
    // Each change is told to both materials in the order they were added, with the old and the new
    // default. The material that becomes the default hears of it too, and clearing with null takes
    // the same route, so two calls give four lines.
    EXPECT_EQ(journal.lines, std::vector<std::string>({"One default none -> One", "Two default none -> One",
                                                       "One default One -> none", "Two default One -> none"}));
    EXPECT_EQ(package->FindMaterial("Three"), nullptr);
}

TEST_F(MenuPackageTest, MaterialRatios)
{
    TestMaterial material(&journal);
    material.width = 256;
    material.height = 128;
    // A region in texels with the ratios expected from it. Start is the first edge divided by the
    // size, and extent is the distance between the edges divided by the size.
    struct Case
    {
        int16_t x0, y0, x1, y1;
        float u, v, du, dv;
    };
    // In the second case u is 128 / 256 = 0.5 and du is (256 - 128) / 256 = 0.5, while v is 64 /
    // 128 and dv is (128 - 64) / 128.
    const Case cases[] = {{0, 0, 64, 32, 0.0f, 0.0f, 0.25f, 0.25f}, {128, 64, 256, 128, 0.5f, 0.5f, 0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        material.x0 = c.x0;
        material.y0 = c.y0;
        material.x1 = c.x1;
        material.y1 = c.y1;
        EXPECT_FLOAT_EQ(material.GetUStart(), c.u);
        EXPECT_FLOAT_EQ(material.GetVStart(), c.v);
        EXPECT_FLOAT_EQ(material.GetUExtent(), c.du);
        EXPECT_FLOAT_EQ(material.GetVExtent(), c.dv);
    }
    // A zero width must give 0 for the U values instead of a division by zero. The V extent stays
    // at 0.5 because the height and the last case's edges are still set.
    material.width = 0;
    EXPECT_FLOAT_EQ(material.GetUStart(), 0.0f);
    EXPECT_FLOAT_EQ(material.GetUExtent(), 0.0f);
    EXPECT_FLOAT_EQ(material.GetVExtent(), 0.5f);
}

TEST_F(MenuPackageTest, FontManagerSharesFontsByName)
{
    MenuFontManager& fonts = *MENU_GetFontManager();
    MenuPackage* first = LoadPackage("First");
    MenuPackage* second = LoadPackage("Second");
    MenuFont* a = fonts.GetFont("Menu", MENU_FONT_PIXMAP, first);
    // Another package asking in another case gets the same object, and each GetFont call adds one
    // reference. Each call therefore needs its own ReleaseFont.
    MenuFont* b = fonts.GetFont("MENU", MENU_FONT_PIXMAP, second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(fonts.RefCount(a), 2u);
    fonts.ReleaseFont(a);
    EXPECT_EQ(fonts.RefCount(a), 1u);
    EXPECT_EQ(TestFont::live, 1);
    // The second release drops the last reference, which destroys the font and removes its entry.
    // The pointers a and b must not be used after this.
    fonts.ReleaseFont(a);
    EXPECT_EQ(TestFont::live, 0);
    EXPECT_EQ(fonts.FontCount(), 0u);
    // A font that fails to load leaves neither an entry nor a live object behind.
    EXPECT_EQ(fonts.GetFont("missing", MENU_FONT_PIXMAP, first), nullptr);
    EXPECT_EQ(fonts.FontCount(), 0u);
    EXPECT_EQ(TestFont::live, 0);
    TestFont stranger(&journal, MENU_FONT_PIXMAP);
    // The manager must ignore a font it does not hold. This one lives on the stack, so deleting it
    // would be an error; the live count of 1 is the stranger itself.
    fonts.ReleaseFont(&stranger);
    EXPECT_EQ(TestFont::live, 1);

    stranger.SetName(std::string(100, 'n'));
    // Names are cut at 64 characters: 100 go in and the first 64 remain.
    EXPECT_EQ(std::string(stranger.Name()), std::string(64, 'n'));
}

TEST_F(MenuPackageTest, PackageReleasesItsFontsWhenDestroyed)
{
    MenuPackage* package = LoadPackage("P");
    MenuFontManager& fonts = *MENU_GetFontManager();
    package->AddFont(fonts.GetFont("Menu", MENU_FONT_PIXMAP, package));
    package->AddFontSubstitution("Old", fonts.CreateFont(MENU_FONT_EXTERNAL));
    EXPECT_EQ(TestFont::live, 2);
    // Destroying the package gives back its references on both the added font and the substitute.
    // Nothing else holds them here, so both objects die, and the package pointer is dead as well.
    System().UnloadPackage(package);
    EXPECT_EQ(TestFont::live, 0);
    EXPECT_EQ(fonts.FontCount(), 0u);
}

TEST_F(MenuPackageTest, FactoryTable)
{
    const MenuElementFactory& factory = *MENU_GetElementFactory();
    // One row per kind: whether a layer is made, whether it is a control and a toggle, the kind
    // its content reports, and the exact type of its frame state. A null state means the factory
    // makes none.
    struct Case
    {
        int32_t kind;
        bool layer;
        bool control;
        bool toggle;
        int32_t contentKind;
        const std::type_info* state;
    };
    // MENU_KIND_MOVIE is a named kind that still gets neither layer nor state. The last two rows,
    // 11 and -1, lie just outside the table's range and must give null instead of reading past it.
    const Case cases[] = {
        {MENU_KIND_AREAINST, true, false, false, 0, &typeid(FrameState)},
        {MENU_KIND_BUTTONINST, true, true, false, 1, &typeid(FrameState)},
        {MENU_KIND_CHECKBOXINST, true, true, true, 2, &typeid(FrameState)},
        {MENU_KIND_RADIOBUTTONINST, true, true, true, 3, &typeid(FrameState)},
        {MENU_KIND_IMAGE, true, false, false, 4, &typeid(ImageFrameState)},
        {MENU_KIND_MOVIE, false, false, false, -1, nullptr},
        {MENU_KIND_TEXT, true, false, false, 6, &typeid(TextFrameState)},
        {MENU_KIND_EDITBOX, true, true, false, 7, &typeid(FrameState)},
        {MENU_KIND_LIST, true, true, false, 8, &typeid(FrameState)},
        {MENU_KIND_PLACEHOLDER, true, false, false, 9, &typeid(BoxFrameState)},
        {MENU_KIND_SLIDER, true, true, false, 10, &typeid(FrameState)},
        {11, false, false, false, -1, nullptr},
        {-1, false, false, false, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<MenuLayer> layer = factory.CreateLayer(c.kind);
        // This has to be an assertion: the checks below dereference the layer whenever the row
        // promises one.
        ASSERT_EQ(layer != nullptr, c.layer) << c.kind;
        std::unique_ptr<FrameState> state = factory.CreateFrameState(c.kind);
        EXPECT_EQ(state != nullptr, c.state != nullptr) << c.kind;
        if (!layer)
            continue;
        EXPECT_EQ(layer->AsControl() != nullptr, c.control) << c.kind;
        EXPECT_EQ(dynamic_cast<MenuToggleLayer*>(layer.get()) != nullptr, c.toggle) << c.kind;
        EXPECT_EQ(layer->Content().GetKind(), c.contentKind);
        // typeid gives the dynamic type only for an object, not for a pointer to it, so both
        // states are bound to references first. The state inside the content and the one made
        // separately must have the same type, because keyframe states are cast to it by kind.
        const FrameState& live = layer->Content().State();
        const FrameState& made = *state;
        EXPECT_EQ(typeid(live), *c.state) << c.kind;
        EXPECT_EQ(typeid(made), *c.state) << c.kind;
        EXPECT_EQ(MenuLayer::IsFocusable(*layer), c.control) << c.kind;
        EXPECT_EQ(MenuLayer::IsRadioButton(*layer), c.kind == MENU_KIND_RADIOBUTTONINST);
    }
    EXPECT_EQ(factory.CreateEventHandler(MENU_HANDLER_CLIENTDEFINED), nullptr);
    MenuEventHandler* handler = factory.CreateEventHandler(MENU_HANDLER_ACTIONEVENTHANDLER);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetKind(), MENU_HANDLER_ACTIONEVENTHANDLER);
    EXPECT_EQ(handler->RefCount(), 0u);
    handler->Release();
    // The journal below fixes what each number means: 0 GotoFrame, 1 Stop, 2 Continue, 3 PushPage,
    // 4 PopPage. Other tests pass these numbers directly, and 5 is the first one refused.
    for (int32_t kind : {0, 1, 2, 3, 4})
    {
        std::unique_ptr<MenuAction> action = factory.CreateAction(kind);
        ASSERT_NE(action, nullptr);
        action->Execute();
    }
    EXPECT_EQ(factory.CreateAction(5), nullptr);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"action GotoFrame", "action Stop", "action Continue",
                                                       "action PushPage", "action PopPage"}));
    EXPECT_EQ(factory.CreateArea(5), nullptr);
    EXPECT_EQ(factory.CreateArea(MENU_AREA_CURSOR)->GetKind(), MENU_AREA_CURSOR);
}

TEST_F(MenuPackageTest, ActionHandlerRunsEveryActionAndAnswersFalse)
{
    MenuPackage* package = LoadPackage("P");
    MenuPage* page = AddPage(*package, "Page");
    MenuControlLayer* layer = AddControl(*page, MENU_KIND_BUTTONINST, "B");
    auto* actions = static_cast<MenuActionEventHandler*>(
        MENU_GetElementFactory()->CreateEventHandler(MENU_HANDLER_ACTIONEVENTHANDLER));
    actions->Actions(MenuEvent::Activate).push_back(MENU_GetElementFactory()->CreateAction(3));
    actions->Actions(MenuEvent::Activate).push_back(MENU_GetElementFactory()->CreateAction(4));
    // The client handler is set up before the action handler is attached, yet the journal shows
    // the actions first. Both are reached, and Activate still answers false.
    Handler(*layer, "Client");
    layer->AddEventHandler(actions);
    EXPECT_FALSE(layer->Activate());
    EXPECT_EQ(journal.lines, std::vector<std::string>({"action PushPage", "action PopPage", "Client Activate"}));
}

TEST_F(MenuPackageTest, AreaInstancesAndPlaceholders)
{
    MenuPackage* package = LoadPackage("P");
    MenuArea* holder = AddArea(*package, MENU_AREA_AREA, "Holder");
    MenuArea* shown = AddArea(*package, MENU_AREA_AREA, "Shown");
    MenuLayer* frames = AddLayer(*shown, MENU_KIND_AREAINST, "Frames");
    frames->Keyframes()[0]->state->x = 0;
    Keyframe* at20 = AddKeyframe(*frames, 20);
    at20->state->x = 20;
    at20->actions.push_back(MENU_GetElementFactory()->CreateAction(1));
    MenuLayer* inst = AddLayer(*holder, MENU_KIND_AREAINST, "Inst");
    auto& content = static_cast<AreaInstContent&>(inst->Content());
    // Filled with nonzero values so that the 0 read back proves GetBounds wrote to the box even
    // though no area is linked yet.
    MenuBox box{1, 2, 3, 4};
    content.GetBounds(box);
    EXPECT_EQ(box.right, 0);
    content.link.area = shown;

    content.timing = MENU_TIMING_SYNCHRONIZED;
    // A synchronized instance hands its own time to the linked area. Two seconds land on frame 20,
    // so the layer there takes x from the second keyframe, and that keyframe's Stop action runs
    // once.
    holder->SetTime(2.0f, true);
    EXPECT_FLOAT_EQ(shown->time, 2.0f);
    EXPECT_EQ(frames->Content().State().x, 20);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"action Stop"}));

    content.timing = MENU_TIMING_INDEPENDENT;
    shown->SetTime(0.0f, false);
    // An independent instance runs the linked area on its own clock, but only while playing: this
    // update leaves the time at 0, and the same step after SetPlaying moves it to 0.5.
    holder->Update(0.5f);
    EXPECT_FLOAT_EQ(shown->time, 0.0f);
    holder->SetPlaying(true);
    holder->Update(0.5f);
    EXPECT_FLOAT_EQ(shown->time, 0.5f);

    // With no timing the linked area is left alone, so its time stays at 0.5 although the holder
    // is still updated.
    content.timing = MENU_TIMING_NONE;
    holder->Update(0.5f);
    EXPECT_FLOAT_EQ(shown->time, 0.5f);

    MenuLayer* place = AddLayer(*holder, MENU_KIND_PLACEHOLDER, "Place");
    MenuBox placeBox;
    place->Content().GetBounds(placeBox);
    EXPECT_EQ(placeBox.right, 20);
    EXPECT_EQ(placeBox.top, 20);
    // The right edge goes from the default 20 at frame 0 to 40 at frame 10. Time 0.5 is frame 5,
    // halfway, which gives 30.
    Keyframe* moved = AddKeyframe(*place, 10, 1);
    static_cast<BoxFrameState&>(*moved->state).box = {0, 40, 20, 0};
    holder->SetTime(0.5f, false);
    place->Content().GetBounds(placeBox);
    EXPECT_EQ(placeBox.right, 30);
    // Cleared so that the check sees only what this Draw call adds; a placeholder has bounds but
    // draws no image.
    journal.images.clear();
    place->Draw();
    EXPECT_TRUE(journal.images.empty());
}

TEST_F(MenuPackageTest, ImageWithoutMaterialKeepsNull)
{
    MenuPackage* package = LoadPackage("P");
    MenuArea* area = AddArea(*package, MENU_AREA_AREA, "A");
    MenuLayer* image = AddImage(*area, "Image", {0, 1, 0, 1});
    auto& content = static_cast<ImageContent&>(image->Content());
    content.material = package->FindMaterial("Nothing");
    EXPECT_EQ(content.material, nullptr);
    EXPECT_EQ(content.GetKind(), 4);
    EXPECT_EQ(content.blendingMode, 0);
}

TEST(MenuFileTest, WholeFileReads)
{
    TempDir dir;
    dir.Write("Menu.xml", "<PACKAGE/>");
    dir.Write("Empty.xml", "");
    const std::string folder = dir.Path().string();
    std::vector<char> contents;
    // Backslash and upper case differ from the path on disk, and the read must still find
    // Menu.xml.
    const std::string windowsPath = folder + "\\MENU.XML";
    ASSERT_TRUE(MENU_ReadWholeFile(windowsPath, contents));
    EXPECT_EQ(std::string(contents.data()), "<PACKAGE/>");
    // The ten characters of the text plus a closing zero, which lets the caller use the buffer as
    // a C string. An empty file therefore gives one zero byte, not an empty buffer.
    EXPECT_EQ(contents.size(), 11u);
    ASSERT_TRUE(MENU_ReadWholeFile(folder + "/Empty.xml", contents));
    EXPECT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0], '\0');
    EXPECT_FALSE(MENU_ReadWholeFile(folder + "/Missing.xml", contents));
    // A failed read also clears the buffer, which still held the byte from the read before.
    EXPECT_TRUE(contents.empty());
}

// A file that promises more than it delivers, or a size the reader cannot hold.
class LyingFile : public MenuFile
{
public:
    explicit LyingFile(int64_t size) : m_size(size) {}
    bool Open(const std::string&) override { return true; }
    void Close() override {}
    // Delivers nothing whatever the size promised, so a positive size always ends in a short read.
    std::size_t Read(void*, std::size_t) override { return 0; }
    int64_t GetSize() override { return m_size; }

private:
    int64_t m_size;
};

class LyingFileSystem : public MenuFileSystem
{
public:
    explicit LyingFileSystem(int64_t size) : m_size(size) {}
    std::unique_ptr<MenuFile> CreateFile() override { return std::make_unique<LyingFile>(m_size); }

private:
    int64_t m_size;
};

TEST(MenuFileTest, SizesAndShortReadsAreRefused)
{
    // A negative size, a size of 10 with no bytes behind it, and 2147483648, which is one more
    // than a signed 32-bit integer can hold.
    for (int64_t size : {int64_t{-1}, int64_t{10}, int64_t{0x80000000}})
    {
        MENU_SetFileSystem(new LyingFileSystem(size));
        std::vector<char> contents;
        EXPECT_FALSE(MENU_ReadWholeFile("any", contents)) << size;
    }
    // The file system is global, so the fake is taken out again before other tests read files.
    MENU_SetFileSystem(nullptr);
}

} // namespace menupackage_test
