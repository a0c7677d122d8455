/*
 * Checks how package documents turn into menu objects. Small string helpers nest into a complete
 * XML document, which the fixture's LoadDocument loads under a file name; two tests use
 * MenuPackageReader directly on entries of the fixture's files map. The tests then walk from
 * package to area to layer to content and compare values, links and defaults. Load order matters,
 * since a link can reach only its own package and those loaded earlier. Rejected documents must
 * leave neither a registered package nor live objects. The last tests send the output of the menu
 * writer and the fuzzing seeds through the same loading path.
 */
#include "fuzz/targets/menu_document_target.h"
#include "menu/areainstcontent.h"
#include "menu/buttoninstcontent.h"
#include "menu/editboxcontent.h"
#include "menu/listcontent.h"
#include "menu/menuarea.h"
#include "menu/menupackage.h"
#include "menu/menupackagereader.h"
#include "menu/menuvalues.h"
#include "menu/slidercontent.h"
#include "menu/textcontent.h"
#include "tests/support/menu_fixture.h"
#include "tools/menu/menuwriter.h"

#include <string>

namespace menupackagereader_test
{
// The body goes in as it is, without escaping, so calls can be nested. Plain text passed here must
// not contain markup characters.
std::string Tag(const std::string& name, const std::string& body)
{
    return "<" + name + ">" + body + "</" + name + ">";
}

// A package document: the header keywords, the given materials, fonts and areas.
std::string Package(const std::string& name, const std::string& areas, const std::string& extra = {},
                    const std::string& version = "5.0", const std::string& fonts = {})
{
    // The order is fixed: name, version, extra header keywords, materials, fonts, then areas. Text
    // layers therefore come after the fonts they name. The single material "Button" is in every
    // document built here, and its region has four different numbers so that mixed-up edges show.
    return Tag("PACKAGE",
               Tag("NAME", name) + Tag("VERSION", version) + extra +
                   Tag("MATERIALS", Tag("M", Tag("NAME", "Button") +
                                                 Tag("STAGE", Tag("FILE", "b.tga") + Tag("REGION", "1 2 3 4")))) +
                   fonts + Tag("CHILDREN", areas));
}

std::string Area(const std::string& kind, const std::string& name, const std::string& layers,
                 const std::string& after = {}, const std::string& rate = "10")
{
    // The last argument goes after the layers, which is where the button tests place their STATES
    // and TIMINGS blocks. The rate is a string so that a test can also pass 0 or a word.
    return Tag(kind,
               Tag("NAME", name) + Tag("FRAMERATE", rate) + Tag("CURRENTFRAME", "0") + Tag("CHILDREN", layers) + after);
}

std::string Link(const std::string& tag, const std::string& package, const std::string& area)
{
    return Tag(tag, Tag("PACKAGE", package) + Tag("AREA", area));
}

// The order is left, right, top, bottom, so Box(1, 2, 3, 4) has its top at 3.
std::string Box(int l, int r, int t, int b)
{
    return Tag("LEFT", std::to_string(l)) + Tag("RIGHT", std::to_string(r)) + Tag("TOP", std::to_string(t)) +
           Tag("BOTTOM", std::to_string(b));
}

std::string Keyframe(int idx, const std::string& state)
{
    return Tag("K", Tag("IDX", std::to_string(idx)) + Tag("INTERPOLATION", "Linear") + state);
}

std::string Layer(const std::string& kind, const std::string& name, const std::string& keyframes,
                  const std::string& content = {}, const std::string& control = {})
{
    // Content keywords come before control keywords such as neighbours and event handlers, in the
    // order used throughout these documents.
    return Tag(kind, Tag("NAME", name) + Tag("KEYFRAMES", keyframes) + content + control);
}

std::string Neighbours(const std::string& body)
{
    return Tag("NEIGHBORS", body);
}

class PackageReaderTest : public MenuFixture
{
};

TEST(MenuValues, NumbersAreReadAsTheCLibraryReadsThem)
{
    // Leading blanks are skipped and reading stops at the first character that is not a digit.
    // Text without a number gives 0, so a bad value can't be told from a real zero by the result
    // alone.
    EXPECT_EQ(-12, MENU_ParseInteger("  -12abc"));
    EXPECT_EQ(0, MENU_ParseInteger("x"));
    // The first component goes into the lowest byte, and each one is cut to eight bits: 300 - 256
    // = 44, which is 0x2C. A missing fourth component leaves the top byte 0; with 255 given it
    // becomes 0xFF.
    EXPECT_EQ(0x00FF002Cu, MENU_ParseColour("300 0 255"));
    EXPECT_EQ(0xFF00002Cu, MENU_ParseColour("300 0 0 255"));
    int32_t pair[2] = {0, 0};
    EXPECT_EQ(2, MENU_ParseIntegers("70000 -3", pair, 2));
    // The parser reports two numbers read. The cast to 16 bits here gives 70000 - 65536 = 4464.
    EXPECT_EQ(4464, static_cast<int16_t>(pair[0]));
    EXPECT_FLOAT_EQ(2.5f, MENU_ParseReal(" 2.5xyz"));
    EXPECT_FLOAT_EQ(0.0f, MENU_ParseReal("a"));
    // A number too large for 32 bits stops at the largest signed value instead of wrapping.
    EXPECT_EQ(2147483647, MENU_ParseInteger("99999999999999999999999"));
}

TEST_F(PackageReaderTest, HeaderDefaultsAndMaterials)
{
    MenuPackage* package = LoadDocument("P.ZKM", Package("Named", ""));
    ASSERT_NE(nullptr, package);
    // The package takes its name from the document, not from the file name it was loaded under.
    EXPECT_EQ("Named", package->name);
    EXPECT_EQ(640, package->pageWidth);
    EXPECT_EQ(480, package->pageHeight);
    ASSERT_EQ(1u, package->Materials().size());
    const MenuMaterial& material = *package->Materials()[0];
    EXPECT_EQ("Button", material.name);
    // REGION "1 2 3 4" is read as x0, y0, x1, y1, that is, one corner and then the other, unlike
    // the left, right, top, bottom order of boxes.
    EXPECT_EQ(1, material.x0);
    EXPECT_EQ(3, material.x1);
    EXPECT_EQ(2, material.y0);
    EXPECT_EQ(4, material.y1);
    MenuPackage* sized = LoadDocument("S.ZKM", Package("Sized", "", Tag("PAGESIZE", "800 600")));
    ASSERT_NE(nullptr, sized);
    EXPECT_EQ(800, sized->pageWidth);
    EXPECT_EQ(600, sized->pageHeight);
}

TEST_F(PackageReaderTest, OpenJoinsTheBaseDirectoryOnceAndAnEmptyFileFails)
{
    files["Menu\\Lead.ZKM"] = Package("Lead", "");
    MenuPackageReader reader(nullptr, "Menu", {});
    // With or without a leading backslash, the name must lead to the same entry, "Menu\Lead.ZKM",
    // with the base directory and a single separator in front. Open needs no package, and the same
    // reader can open again.
    EXPECT_TRUE(reader.Open("\\Lead.ZKM"));
    EXPECT_TRUE(reader.Open("Lead.ZKM"));
    EXPECT_FALSE(reader.Open("Absent.ZKM"));
    files["Menu\\Empty.ZKM"] = "";
    // The entry exists this time, but an empty document fails just as a missing one does.
    EXPECT_FALSE(reader.Open("Empty.ZKM"));
}

TEST_F(PackageReaderTest, ButtonStatesAndTimingsOrder)
{
    const std::string states = Area("BUTTON", "Look", "", Tag("STATES", Tag("PRESSED", "12")));
    const std::string timings = Area("BUTTON", "Late", "", Tag("TIMINGS", Tag("OVER", "44") + Tag("ENABLED", "5")));
    const std::string check = Area("CHECKBOX", "Box", "", Tag("TIMINGS", Tag("CHKOVER", "99")));
    MenuPackage* package = LoadDocument("P.ZKM", Package("P", states + timings + check));
    ASSERT_NE(nullptr, package);
    auto* look = static_cast<MenuButtonArea*>(package->GetAreaByName("look"));
    // States left out keep their default of ten frames times their index, so only the second entry
    // changes, from 10 to 12.
    EXPECT_EQ((std::vector<int32_t>{0, 12, 20, 30, 40}), look->stateFrames);
    auto* late = static_cast<MenuButtonArea*>(package->GetAreaByName("Late"));
    // The order of keywords inside TIMINGS counts. OVER is written before ENABLED here, and only
    // the 5 for ENABLED arrives; the 44 appears nowhere.
    EXPECT_EQ((std::vector<int32_t>{5, 10, 20, 30, 40}), late->stateFrames);
    auto* box = static_cast<MenuButtonArea*>(package->GetAreaByName("Box"));
    // A checkbox has ten states instead of five. CHKOVER is the only keyword in its block, so it
    // is found, and it sets the last one.
    EXPECT_EQ((std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 99}), box->stateFrames);
}

TEST_F(PackageReaderTest, TextLayerKeywordsAndKeyframes)
{
    // The keyframes are written as 20, 0, 10, 30 on purpose, to show that the layer ends up with
    // them sorted by frame. The one at frame 0 uses COLOR in place of TEXTCOLOR, and only the one
    // at 30 has a rotation.
    const std::string text =
        Layer("TEXT", "Title",
              Keyframe(20, Tag("TEXTCOLOR", "1 2 3 4") + Tag("SHADOWCOLOR", "0 0 0 255") + Box(0, 100, 0, 20)) +
                  Keyframe(0, Tag("COLOR", "9 9 9 9") + Tag("SHADOWCOLOR", "0 0 0 0") + Box(1, 2, 3, 4)) +
                  Keyframe(10, Tag("TEXTCOLOR", "0 0 0 0") + Tag("SHADOWCOLOR", "0 0 0 0") + Box(0, 0, 0, 0)) +
                  Keyframe(30, Tag("TEXTCOLOR", "0 0 0 0") + Tag("SHADOWCOLOR", "0 0 0 0") + Box(0, 0, 0, 0) +
                                   Tag("ROTATION", "5")),
              Tag("ALIGNMENT", "center") + Tag("WRAP", "1"));
    MenuPackage* package = LoadDocument("P.ZKM", Package("P", Area("AREA", "A", text)));
    ASSERT_NE(nullptr, package);
    MenuLayer& layer = *package->GetAreaByName("A")->Layers()[0];
    auto& content = static_cast<TextContent&>(layer.Content());
    // The layer gives no string, so the default text remains.
    EXPECT_EQ(u"New text", content.string);
    EXPECT_EQ(MENU_ALIGN_CENTER, content.alignment);
    EXPECT_EQ(MENU_TEXT_WRAPPING, content.style);
    // An assertion, because the lines below index up to the fourth keyframe.
    ASSERT_EQ(4u, layer.Keyframes().size());
    EXPECT_EQ(0, layer.Keyframes()[0]->frame);
    EXPECT_EQ(10, layer.Keyframes()[1]->frame);
    EXPECT_EQ(20, layer.Keyframes()[2]->frame);
    const auto& first = static_cast<const TextFrameState&>(*layer.Keyframes()[0]->state);
    EXPECT_EQ(0x09090909u, first.textColour);
    EXPECT_EQ(3, first.box.top);
    const auto& third = static_cast<const TextFrameState&>(*layer.Keyframes()[2]->state);
    // This is the keyframe written first, now third. "1 2 3 4" gives 0x04030201, as the first
    // component takes the lowest byte.
    EXPECT_EQ(0x04030201u, third.textColour);
    // Stored rotations carry an offset of 10000, so 5 becomes 10005. A keyframe without a rotation
    // gets 10000, which the tests below check.
    EXPECT_FLOAT_EQ(10005.0f, layer.Keyframes()[3]->state->rotation);
}

TEST_F(PackageReaderTest, ControlLayersAndNeighbourFallback)
{
    const std::string look = Area("BUTTON", "Look", "");
    // The neighbours "Top" and "Side" name layers that this page does not have. The package must
    // load all the same.
    const std::string control =
        Neighbours(Tag("UP", "Top") + Tag("LEFT", "Side")) + Tag("DEFAULT", "1") +
        Tag("EVENTHANDLERS", Tag("ACTIONEVENTHANDLER", Tag("Activate", Tag("ACTIONS", Tag("PopPage", "")))));
    const std::string button =
        Layer("CHECKBOXINST", "Check", Keyframe(80, Tag("POSITION", "3 4")),
              Tag("LABEL", "Go{65}") + Tag("MATERIAL", "button") + Tag("SYNCHRONIZED", "1") + Link("LINK", "P", "look"),
              control);
    const std::string page = Area("PAGE", "Main", button);
    MenuPackage* package = LoadDocument("P.ZKM", Package("P", look + page));
    ASSERT_NE(nullptr, package);
    auto& layer = static_cast<MenuControlLayer&>(*package->GetAreaByName("Main")->Layers()[0]);
    EXPECT_TRUE(layer.flags & MENU_FLAG_DEFAULT);
    ASSERT_EQ(1u, layer.Handlers().size());
    auto& content = static_cast<ButtonInstContent&>(layer.Content());
    // A number in braces is a character code: {65} becomes "A".
    EXPECT_EQ(u"GoA", content.label);
    // "button" finds the material "Button", and the link to "look" finds the area "Look", since
    // both lookups ignore case.
    EXPECT_EQ(package->Materials()[0].get(), content.material);
    EXPECT_EQ(MENU_TIMING_SYNCHRONIZED, content.timing);
    EXPECT_EQ(package->GetAreaByName("Look"), content.link.area);
    // Once a link has been handled its names are cleared, and only the area pointer counts from
    // then on.
    EXPECT_TRUE(content.link.areaName.empty());
    const auto& keyframe = *layer.Keyframes()[0];
    EXPECT_EQ(3, keyframe.state->x);
    EXPECT_EQ(4, keyframe.state->y);
    EXPECT_FLOAT_EQ(10000.0f, keyframe.state->rotation);
    auto& handler = static_cast<MenuActionEventHandler&>(*layer.Handlers()[0]);
    EXPECT_EQ(1u, handler.Actions(MenuEvent::Activate).size());
}

TEST_F(PackageReaderTest, NeighboursMissingTakeTheOneFoundLast)
{
    // Neighbour names are read before the page resolves them: read a page whose layers do not exist.
    const std::string control = Neighbours(Tag("UP", "Top") + Tag("LEFT", "Side"));
    // Placed in a plain AREA and not a PAGE, so the neighbour names can still be read as text
    // afterwards. Both links have an empty area name, which does not stop the load.
    const std::string edit =
        Layer("EDITBOX", "Edit", "", Link("FIELDLINK", "P", "") + Link("CURSORLINK", "P", ""), control);
    MenuPackage* package = LoadDocument("P.ZKM", Package("P", Area("AREA", "Holder", edit)));
    ASSERT_NE(nullptr, package);
    auto& layer = static_cast<MenuControlLayer&>(*package->GetAreaByName("Holder")->Layers()[0]);
    EXPECT_EQ("Top", layer.neighbourNames[MENU_DIR_UP]);
    // A missing direction takes the last name found before it, going up, down, left, right. DOWN
    // is missing and takes "Top" from UP; LEFT has its own "Side", which RIGHT then takes.
    EXPECT_EQ("Top", layer.neighbourNames[MENU_DIR_DOWN]);
    EXPECT_EQ("Side", layer.neighbourNames[MENU_DIR_LEFT]);
    EXPECT_EQ("Side", layer.neighbourNames[MENU_DIR_RIGHT]);
}

TEST_F(PackageReaderTest, FontFormsByVersionAndSubstitutions)
{
    // The 4.0 form lists bare names, and each becomes a pixmap font. The 5.0 form below names the
    // kind by the element and puts the details inside it.
    const std::string oldFonts = Tag("FONTS", Tag("F", "Small") + Tag("F", "Large"));
    MenuPackage* old = LoadDocument("Old.ZKM", Package("Old", "", "", "4.0", oldFonts));
    ASSERT_NE(nullptr, old);
    ASSERT_EQ(2u, old->Fonts().size());
    EXPECT_STREQ("Small", old->Fonts()[0]->Name());
    EXPECT_EQ(MENU_FONT_PIXMAP, old->Fonts()[0]->GetKind());

    const std::string subst = Tag("FONTSUBST", Tag("Vector", Tag("NAME", "Other") + Tag("REPLACES", "Main")));
    const std::string fonts =
        Tag("FONTS", Tag("External", Tag("NAME", "Main") + Tag("SIZE", "24") + Tag("OFFSETY", "2")) +
                         Tag("Vector", Tag("NAME", "Second")));
    const std::string text = Layer("TEXT", "T", "", Tag("FONT", "Main"));
    MenuPackage* package = LoadDocument("New.ZKM", Package("New", Area("AREA", "A", text), "", "5.0", subst + fonts));
    ASSERT_NE(nullptr, package);
    // Of the two fonts listed, only "Second" is kept. "Main" has a substitution, so the package
    // does not hold it as a font of its own.
    ASSERT_EQ(1u, package->Fonts().size());
    EXPECT_STREQ("Second", package->Fonts()[0]->Name());
    MenuFont* substitute = package->FindFontSubstitution("Main");
    ASSERT_NE(nullptr, substitute);
    EXPECT_STREQ("Other", substitute->Name());
    auto& content = static_cast<TextContent&>(package->GetAreaByName("A")->Layers()[0]->Content());
    // The text layer asks for "Main" and is given the substitute directly, so its content never
    // needs to know about the replacement.
    EXPECT_EQ(substitute, content.font);
}

TEST_F(PackageReaderTest, LinksResolveIntoThisPackageOrEarlierOnes)
{
    // Loaded first, because the links in the next document can only reach packages that are
    // already there.
    const std::string early = Package("Early", Area("AREA", "Shared", ""));
    ASSERT_NE(nullptr, LoadDocument("Early.ZKM", early));
    // Three outcomes in one layer: "SHARED" resolves because area names ignore case, "early" fails
    // because package names do not, and "Late" is not loaded yet.
    const std::string list = Layer("LIST", "L", "",
                                   Link("ITEMLINK", "Early", "SHARED") + Link("HEADERLINK", "early", "Shared") +
                                       Link("FOOTERLINK", "Late", "Far"));
    const std::string slider =
        Layer("SLIDER", "S", "",
              Tag("RANGEMIN", "1") + Tag("RANGEMAX", "5") + Tag("MARGIN", "2") + Tag("ORIENTATION", "Vertical") +
                  Link("HEADERLINK", "Mid", "Own") + Link("FOOTERLINK", "Mid", "") +
                  Link("HANDLELINK", "Mid", "Nothing") + Link("SURFACELINK", "Mid", "own"));
    const std::string edit = Layer(
        "EDITBOX", "E", "", Tag("LIMIT", "8") + Link("FIELDLINK", "Mid", "Own") + Link("CURSORLINK", "Mid", "Cursor"));
    MenuPackage* mid =
        LoadDocument("Mid.ZKM", Package("Mid", Area("AREA", "Own", list + slider + edit) + Area("AREA", "Cursor", "")));
    ASSERT_NE(nullptr, mid);
    MenuPackage* late = LoadDocument("Late.ZKM", Package("Late", Area("AREA", "Far", "")));
    ASSERT_NE(nullptr, late);

    MenuArea& own = *mid->GetAreaByName("Own");
    auto& listContent = static_cast<ListContent&>(own.Layers()[0]->Content());
    EXPECT_NE(nullptr, listContent.item.area);
    EXPECT_EQ(nullptr, listContent.header.area);
    // "Late" and its area "Far" exist by now, but links are resolved once during loading and a
    // later package does not fill in old ones.
    EXPECT_EQ(nullptr, listContent.footer.area);
    auto& sliderContent = static_cast<SliderContent&>(own.Layers()[1]->Content());
    EXPECT_EQ(1, sliderContent.rangeMin);
    EXPECT_EQ(5, sliderContent.rangeMax);
    EXPECT_EQ(2, sliderContent.margin);
    EXPECT_EQ(1, sliderContent.orientation);
    // An area may hold a layer that links back to the area itself. The empty name and the unknown
    // name below both give a null area without failing the load.
    EXPECT_EQ(&own, sliderContent.header.area);
    EXPECT_EQ(nullptr, sliderContent.footer.area);
    EXPECT_EQ(nullptr, sliderContent.handle.area);
    EXPECT_EQ(&own, sliderContent.surface.area);
    auto& editContent = static_cast<EditBoxContent&>(own.Layers()[2]->Content());
    EXPECT_EQ(8, editContent.limit);
    EXPECT_EQ(&own, editContent.field.area);
    ASSERT_NE(nullptr, editContent.cursorLink.area);
    // Being the target of a cursor link hides the area, even though the document says nothing
    // about visibility.
    EXPECT_FALSE(editContent.cursorLink.area->visible);
    for (const auto& layer : own.Layers())
    {
        // The names are cleared on every link of these layers, including the ones that found no
        // area, so an unresolved link can't be tried again from its names.
        layer->Content().ForEachLink(
            [](AreaLink& link)
            {
                EXPECT_TRUE(link.areaName.empty());
                EXPECT_TRUE(link.packageName.empty());
            });
    }
}

TEST_F(PackageReaderTest, UnresolvedLinksAreCounted)
{
    const std::string list = Layer(
        "LIST", "L", "", Link("ITEMLINK", "P", "No1") + Link("HEADERLINK", "Q", "No2") + Link("FOOTERLINK", "p", "A"));
    files["Menu\\P.ZKM"] = Package("P", Area("AREA", "A", list));
    MenuPackage package("P");
    // The reader gets an empty list of other packages, so only the package being read can satisfy
    // a link.
    MenuPackageReader reader(&package, "Menu", {});
    ASSERT_TRUE(reader.Open("P.ZKM"));
    package.Accept(reader);
    EXPECT_FALSE(reader.Failed());
    // Each link fails for a different reason: no area "No1" in P, no package "Q", and "p" does not
    // match "P". Unresolved links are counted but do not count as a failure.
    EXPECT_EQ(3, reader.UnresolvedLinks());
}

// Documents with an element that has nothing to go to, or a value the package cannot use: no package.
TEST_F(PackageReaderTest, InvalidDocumentsAreRejected)
{
    struct Row
    {
        const char* what;
        std::string document;
    };
    // Puts a given event handler body into an otherwise complete page, behind an image layer and a
    // button's link, so that objects already exist when the bad part is reached.
    auto withHandler = [](const std::string& body)
    {
        return Package("P", Area("PAGE", "Pg",
                                 Layer("IMAGE", "I", "") + Layer("BUTTONINST", "B", "", Link("LINK", "P", ""),
                                                                 Neighbours("") + Tag("EVENTHANDLERS", body))));
    };
    // The frame rate "fast" has no digits and so reads as 0, the same as the row above it. In
    // "action kind" a valid PopPage comes before the unknown Jump, so an action has to be cleaned
    // up. The cut at 40 characters ends inside the closing VERSION tag.
    const Row rows[] = {
        {"area kind", Package("P", Area("WINDOW", "A", ""))},
        {"layer kind", Package("P", Area("AREA", "A", Layer("SPRITE", "L", "")))},
        {"movie", Package("P", Area("AREA", "A", Layer("MOVIE", "L", "")))},
        {"framerate 0", Package("P", Area("AREA", "A", "", "", "0"))},
        {"framerate text", Package("P", Area("AREA", "A", "", "", "fast"))},
        {"pagesize 0", Package("P", "", Tag("PAGESIZE", "0 480"))},
        {"client defined", withHandler(Tag("CLIENTDEFINED", ""))},
        {"handler kind", withHandler(Tag("SCRIPTHANDLER", ""))},
        {"event name", withHandler(Tag("ACTIONEVENTHANDLER", Tag("Wiggle", "")))},
        {"action kind",
         withHandler(Tag("ACTIONEVENTHANDLER", Tag("Activate", Tag("ACTIONS", Tag("PopPage", "") + Tag("Jump", "")))))},
        {"cut", Package("P", Area("AREA", "A", "")).substr(0, 40)},
        {"not xml", "just some text"},
    };
    for (const Row& row : rows)
    {
        // The row's document has to fail as a whole: no result, no package registered under its
        // name, and no test object left alive. The same names are used in each row, so anything
        // left behind would show up in the next one.
        EXPECT_EQ(nullptr, LoadDocument("Bad.ZKM", row.document)) << row.what;
        EXPECT_EQ(nullptr, System().FindPackage("P")) << row.what;
        EXPECT_EQ("", LiveMenuTestObjects()) << row.what;
    }
    EXPECT_TRUE(System().Packages().empty());
}

// Documents written by the package writer read back into the same objects.
TEST_F(PackageReaderTest, WriterDocumentsReadBack)
{
    // Written in the writer's own line format and not as XML. Go names Back as its neighbour
    // before Back's layer appears, and names of areas and materials change case between uses, so
    // both have to survive the round trip.
    const std::string document = tvm_tools::WriteMenuDocument(R"(
package Written 5.0
pagesize 800 600
material Button Textures\Menu\Button.tga 0 0 64 32
font External Main 24 2
area BUTTON Look 25
state SELECTED 33
layer IMAGE Frame
set MATERIAL Button
set BLENDINGMODE add
keyframe 30 Linear
value COLOR1 -1
value RIGHT 100
value BOTTOM 20
area CURSOR Pointer 10
hotspot 3 4
area PAGE Main 10
layer TEXT Title
set FONT Main
set STRING "Caf{233}"
keyframe 0 None
value TEXTCOLOR "255 0 0 255"
value SHADOWCOLOR "0 0 0 128"
layer BUTTONINST Go
set DEFAULT 1
neighbours - Back - -
link LINK Written look
set LABEL Go
on Activate PopPage
keyframe 0 None
value POSITION "10 20"
layer BUTTONINST Back
neighbours Go - - -
link LINK Written Look
keyframe 0 None
value POSITION "10 60"
defaultmaterial BUTTON
)");
    MenuPackage* package = LoadDocument("Written.ZKM", document);
    ASSERT_NE(nullptr, package);
    EXPECT_EQ(800, package->pageWidth);
    EXPECT_EQ(package->Materials()[0].get(), package->DefaultMaterial());
    auto* look = static_cast<MenuButtonArea*>(package->GetAreaByName("Look"));
    // The rate of 25 is kept as a duration: 1000 / 25 = 40.
    EXPECT_EQ(40, look->frameDuration);
    EXPECT_EQ(33, look->stateFrames[MENU_STATE_SELECTED]);
    auto& image = static_cast<ImageContent&>(look->Layers()[0]->Content());
    EXPECT_EQ(17, image.blendingMode);
    const auto& frame = static_cast<const ImageFrameState&>(*look->Layers()[0]->Keyframes()[0]->state);
    // COLOR1 is -1 in the text, which as an unsigned value has all 32 bits set.
    EXPECT_EQ(0xFFFFFFFFu, frame.corners[0]);
    EXPECT_EQ(100, frame.box.right);
    EXPECT_FLOAT_EQ(10000.0f, frame.rotation);
    auto* pointer = static_cast<MenuCursorArea*>(package->GetAreaByName("Pointer"));
    // The hotspot 3 4 is stored with its sign turned, as an offset to add to the position.
    EXPECT_EQ(-3, pointer->offsetX);
    EXPECT_EQ(-4, pointer->offsetY);
    MenuArea& main = *package->GetAreaByName("Main");
    auto& title = static_cast<TextContent&>(main.Layers()[0]->Content());
    EXPECT_EQ(u"Caf\u00e9", title.string);
    // Red and alpha are both 255. Red takes the lowest byte and alpha the highest, which gives
    // 0xFF0000FF.
    EXPECT_EQ(0xFF0000FFu, static_cast<const TextFrameState&>(*main.Layers()[0]->Keyframes()[0]->state).textColour);
    auto* go = main.Layers()[1]->AsControl();
    auto* back = main.Layers()[2]->AsControl();
    // The four places on the neighbours line are up, down, left, right. Back stands second for Go,
    // and Go stands first for Back, so the two point at each other.
    EXPECT_EQ(back, go->neighbours[MENU_DIR_DOWN]);
    EXPECT_EQ(go, back->neighbours[MENU_DIR_UP]);
    EXPECT_EQ(look, static_cast<ButtonInstContent&>(go->Content()).link.area);
    ASSERT_EQ(1u, go->Handlers().size());
    EXPECT_EQ(1u, static_cast<MenuActionEventHandler*>(go->Handlers()[0])->Actions(MenuEvent::Activate).size());
}

// Each writer knob that breaks the format gives no package.
TEST_F(PackageReaderTest, WriterVariantsThatBreakTheFormatLoadNothing)
{
    // Ends inside the button layer, so each variant line below continues from there. The last
    // check of this test loads this text alone, which proves that the failures come from the added
    // lines.
    const std::string base = "package P 5.0\nmaterial Button b.tga\narea PAGE Page 10\nlayer IMAGE I\nlayer BUTTONINST "
                             "B\nlink LINK P Page\n";
    const char* const variants[] = {
        "cut 30\n",
        "layer MOVIE M\n",
        "unchecked\non Wiggle PopPage\n",
        "unchecked\nlayer CLIENTDEFINED X\n",
    };
    for (const char* variant : variants)
    {
        const std::string document = tvm_tools::WriteMenuDocument(base + variant);
        EXPECT_EQ(nullptr, LoadDocument("P.ZKM", document)) << variant;
        EXPECT_EQ("", LiveMenuTestObjects()) << variant;
    }
    // The bad rate is part of the area line itself, so it can't be added to the base text and
    // needs a document of its own.
    EXPECT_EQ(nullptr, LoadDocument("P.ZKM", tvm_tools::WriteMenuDocument("package P 5.0\narea PAGE Page 0\n")));
    EXPECT_NE(nullptr, LoadDocument("P.ZKM", tvm_tools::WriteMenuDocument(base)));
}

TEST_F(PackageReaderTest, TheFuzzingSeedsAreValidPackages)
{
    std::vector<std::string> seeds;
    // Copied by range, so zero bytes inside a seed are kept.
    for (const FUZZ_Seed& fuzzSeed : FUZZ_MenuDocumentSeeds())
        seeds.emplace_back(fuzzSeed.bytes.begin(), fuzzSeed.bytes.end());
    // Seeds are used by position, so at least three are needed, and changing their order changes
    // what is checked here. All three load into the same system one after another.
    MenuPackage* seed = LoadDocument("Seed.ZKM", seeds[0]);
    ASSERT_NE(nullptr, seed);
    EXPECT_EQ(5u, seed->Areas().size());
    EXPECT_EQ(1u, seed->Fonts().size());
    EXPECT_NE(nullptr, seed->FindFontSubstitution("Main"));
    EXPECT_NE(nullptr, LoadDocument("Old.ZKM", seeds[1]));
    EXPECT_NE(nullptr, LoadDocument("Late.ZKM", seeds[2]));
}

} // namespace menupackagereader_test
