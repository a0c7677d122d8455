// Packages written from descriptions and read back equal, dump for dump, the same pages built in code.
#include "menu/areainstcontent.h"
#include "menu/buttoninstcontent.h"
#include "menu/editboxcontent.h"
#include "menu/imagecontent.h"
#include "menu/listcontent.h"
#include "menu/menuarea.h"
#include "menu/menuelementfactory.h"
#include "menu/menupackage.h"
#include "menu/slidercontent.h"
#include "menu/textcontent.h"
#include "tests/support/menu_dump.h"
#include "tests/support/menu_fixture.h"
#include "tools/menu/menuwriter.h"

#include <string>
#include <vector>

namespace menupackage_roundtrip_test
{
// Each package exists twice: as a description that is written to a document and read back, and as
// a builder that makes the same objects by hand. Both are turned into text by DumpMenuPackage and
// compared, so a change to a description needs the matching change in its builder. Packages of one
// row stay loaded together, which lets a later one link into an earlier one.
class PackageRoundTrip : public MenuFixture
{
protected:
    using Build = void (PackageRoundTrip::*)(MenuPackage&);

    // One package of a row: its name, its description, and the same package built in code.
    struct Step
    {
        // Serves as the document's file name and as the name the built package is loaded under, so
        // it has to agree with the package line of the description.
        const char* name;
        std::string description;
        Build build;
    };

    // The dump of the last package, read from the written documents in order.
    std::string ReadBack(const std::vector<Step>& steps)
    {
        // Differs from the empty string Built starts with, so a row without steps fails instead of
        // passing unnoticed.
        std::string dump = "nothing loaded";
        for (const Step& step : steps)
        {
            MenuPackage* package =
                LoadDocument(std::string(step.name) + ".ZKM", tvm_tools::WriteMenuDocument(step.description));
            // A document that does not load gives a text no dump equals, so the comparison reports
            // it by name.
            dump = package ? DumpMenuPackage(*package) : "not loaded: " + std::string(step.name);
        }
        // The packages have to be gone before Built loads others under the same names.
        UnloadAll();
        return dump;
    }

    // The dump of the last package, built in code in order; each area's clock is then set to 0 as the
    // reader sets it.
    std::string Built(const std::vector<Step>& steps)
    {
        std::string dump;
        for (const Step& step : steps)
        {
            // The builder runs inside the load, and the clocks are set after it because the areas
            // do not exist earlier.
            MenuPackage* package = LoadPackage(step.name,
                                               [&](MenuPackage& built)
                                               {
                                                   (this->*step.build)(built);
                                                   for (const auto& area : built.Areas())
                                                       area->SetTime(0.0f, false);
                                               });
            dump = DumpMenuPackage(*package);
        }
        UnloadAll();
        return dump;
    }

    void UnloadAll()
    {
        // The front is fetched anew on each pass because unloading changes the list, which would
        // upset an iterator over it. The loop ends only because UnloadPackage takes the package
        // out of the list.
        while (!System().Packages().empty())
        {
            MenuPackage* package = System().Packages().front().get();
            System().UnloadPackage(package);
        }
    }

    // MenuBox lists left, right, top, bottom, while a material line gives x0 y0 x1 y1: "1 2 3 4"
    // there is {1, 3, 2, 4} here. Without a region all four are 0.
    static MenuMaterial* Material(MenuPackage& package, const std::string& name, MenuBox region = {})
    {
        std::unique_ptr<MenuMaterial> material = MENU_GetElementFactory()->CreateMaterial();
        material->SetName(name);
        material->x0 = region.left;
        material->x1 = region.right;
        material->y0 = region.top;
        material->y1 = region.bottom;
        // Taken before the move, which leaves the unique_ptr empty; the package owns the material
        // from then on.
        MenuMaterial* result = material.get();
        package.AddMaterial(std::move(material));
        return result;
    }

    // The font comes from the font manager and is then entered in the package's own list, as a
    // font line does.
    static MenuFont* Font(MenuPackage& package, const std::string& name, int32_t kind)
    {
        MenuFont* font = MENU_GetFontManager()->GetFont(name, kind, &package);
        package.AddFont(font);
        return font;
    }

    // Sets by hand what the two numbers of an External font line give: "Main 24 2" means a native
    // height of 24 and a vertical offset of 2.
    static MenuFont* ExternalFont(MenuPackage& package, const std::string& name, uint8_t size, int32_t offsetY)
    {
        MenuFont* font = Font(package, name, MENU_FONT_EXTERNAL);
        font->nativeHeight = size;
        font->offsetY = offsetY;
        return font;
    }

    // The two halves are independent: a link can name a package and still have a null area.
    static void Link(AreaLink& link, MenuPackage* package, MenuArea* area)
    {
        link.package = package;
        link.area = area;
    }

    // The cast is unchecked, so State must be the type that belongs to the kind of layer the
    // keyframe is on.
    template <typename State> static State& KeyState(Keyframe& keyframe)
    {
        return static_cast<State&>(*keyframe.state);
    }

    // A layer of the factory with no keyframe.
    static MenuLayer* BareLayer(MenuArea& area, int32_t kind, const std::string& name)
    {
        // The fixture's AddLayer gives its layer a first keyframe. Layers described without a
        // keyframe line need this way instead, or the dumps would differ by one keyframe.
        std::unique_ptr<MenuLayer> layer = MENU_GetElementFactory()->CreateLayer(kind);
        layer->name = name;
        MenuLayer* result = layer.get();
        area.AddLayer(std::move(layer));
        return result;
    }

    // The kind must be one that makes a control, since callers use the result without a check.
    static MenuControlLayer* BareControl(MenuArea& area, int32_t kind, const std::string& name)
    {
        return BareLayer(area, kind, name)->AsControl();
    }

public:
    // The builders of the rows.
    void ButtonPage(MenuPackage& p);
    // Public because the test body, which is a class derived from this one, takes their addresses
    // as &PackageRoundTrip::Name; the language does not allow that for a protected member of the
    // base.
    void EveryKind(MenuPackage& p);
    void Actions(MenuPackage& p);
    void Early(MenuPackage& p);
    void Later(MenuPackage& p);
    void Fallbacks(MenuPackage& p);
    void FirstChild(MenuPackage& p);
    void OldFonts(MenuPackage& p);
    void Substitutes(MenuPackage& p);

private:
    // Builds the area and text that TextAsking describes; the two have to be changed together.
    void TextWith(MenuPackage& p, MenuFont* font);
};

// Some references differ in case from the names they mean, as "look" for Look, "back" for Back and
// "BUTTON" for Button, so this page also shows that links within the package and material names
// are matched without case.
const char* const kButtonPage = R"(
package Rt 5.0
pagesize 800 600
material Button Textures\Menu\Button.tga 0 0 64 32
material Back b.tga
font External Main 24 2
area BUTTON Look 25
state SELECTED 33
layer IMAGE Frame
set MATERIAL Button
set BLENDINGMODE add
keyframe 0 None
value LEFT 0
value RIGHT 100
value TOP 0
value BOTTOM 20
keyframe 30 Linear
value COLOR1 305419896
value LEFT 2
value RIGHT 102
value TOP 1
value BOTTOM 21
area CURSOR Pointer 10
hotspot 3 4
layer IMAGE Arrow
keyframe 0 None
value LEFT 0
value RIGHT 16
value TOP 0
value BOTTOM 16
area PAGE Main 10
layer TEXT Title
set FONT Main
set ALIGNMENT center
set STRING "Caf{233}"
keyframe 0 None
value TEXTCOLOR "255 0 0 255"
value SHADOWCOLOR "0 0 0 128"
value LEFT 10
value RIGHT 300
value TOP 5
value BOTTOM 40
layer BUTTONINST Go
set DEFAULT 1
neighbours - Back - -
link LINK Rt look
set LABEL Go
set MATERIAL back
on Activate PopPage
keyframe 0 None
value POSITION "10 20"
layer BUTTONINST Back
neighbours Go - - -
link LINK Rt Look
keyframe 0 None
value POSITION "10 60"
lastactive Main
defaultmaterial BUTTON
)";

// Areas, layers and keyframes are added in the order of the description.
void PackageRoundTrip::ButtonPage(MenuPackage& p)
{
    p.pageWidth = 800;
    p.pageHeight = 600;
    MenuMaterial* button = Material(p, "Button", {0, 64, 0, 32});
    MenuMaterial* back = Material(p, "Back");
    MenuFont* main = ExternalFont(p, "Main", 24, 2);

    auto* look = static_cast<MenuButtonArea*>(AddArea(p, MENU_AREA_BUTTON, "Look", 25));
    // A state line fills one slot of this table: "state SELECTED 33" puts 33 at the index of that
    // state.
    look->stateFrames[MENU_STATE_SELECTED] = 33;
    MenuLayer* frame = AddImage(*look, "Frame", {0, 100, 0, 20});
    auto& image = static_cast<ImageContent&>(frame->Content());
    image.material = button;
    // The number the reader stores for the keyword "add".
    image.blendingMode = 17;
    // Frame 30 with interpolation 1, which is "Linear" in the description.
    auto& selected = KeyState<ImageFrameState>(*AddKeyframe(*frame, 30, 1));
    // 305419896 in the description is 0x12345678, and COLOR1 is corner 0.
    selected.corners[0] = 0x12345678u;
    selected.box = {2, 102, 1, 21};
    // No ROTATION is written, but an image keyframe at 30 carries the highlight mark, which is
    // 10000 added to the rotation.
    selected.rotation = 10000.0f;

    auto* pointer = static_cast<MenuCursorArea*>(AddArea(p, MENU_AREA_CURSOR, "Pointer", 10));
    // The hotspot is stored negated: "3 4" moves the pointer's area by -3 and -4, which brings
    // that point onto the cursor position.
    pointer->offsetX = -3;
    pointer->offsetY = -4;
    AddImage(*pointer, "Arrow", {0, 16, 0, 16});

    MenuPage* page = AddPage(p, "Main");
    MenuLayer* title = AddText(*page, "Title", {10, 300, 5, 40}, static_cast<TestFont*>(main));
    auto& text = static_cast<TextContent&>(title->Content());
    text.alignment = MENU_ALIGN_CENTER;
    // {233} in the description is the character with code 233, U+00E9.
    text.string = u"Caf\u00e9";
    auto& titleState = KeyState<TextFrameState>(*title->Keyframes()[0]);
    // The four numbers are red, green, blue and alpha, with red in the lowest byte: "255 0 0 255"
    // gives 0xFF0000FF, and the shadow's "0 0 0 128" gives 0x80000000.
    titleState.textColour = 0xFF0000FFu;
    titleState.shadowColour = 0x80000000u;

    MenuControlLayer* go = AddButton(*page, "Go", look, 10, 20);
    auto& goContent = static_cast<ButtonInstContent&>(go->Content());
    Link(goContent.link, &p, look);
    goContent.label = u"Go";
    goContent.material = back;
    // Added to the flags the button already has; a plain assignment would drop them.
    go->flags |= MENU_FLAG_DEFAULT;
    AppendAction(AddActionHandler(*go).Actions(MenuEvent::Activate), MENU_ACTION_POPPAGE);
    MenuControlLayer* backButton = AddButton(*page, "Back", look, 10, 60);
    Link(static_cast<ButtonInstContent&>(backButton->Content()).link, &p, look);
    // One call covers both neighbour lines, Go down to Back and Back up to Go.
    Chain(go, backButton, MENU_DIR_DOWN);
    p.SetDefaultMaterial(button);
}

// Agree, Name, Rows and Volume have no keyframe line, while Banner, Choice and Spot have one; the
// builder picks its helper for each layer accordingly.
const char* const kEveryKind = R"(
package Kinds 5.0
material Mat m.tga 1 2 3 4
font Vector Small
area CHECKBOX Box 10
state PRESSED 12
state CHKOVER 95
layer IMAGE Tick
set MASKMODE SETMASK
set HIDDEN 1
keyframe 0 Square
value ROTATIONCENTER "7 8"
value TILING "2 0.5"
value OFFSET "0.25 -1"
value COLOR1 1
value COLOR2 2
value COLOR3 3
value COLOR4 4
value LEFT 0
value RIGHT 10
value TOP 0
value BOTTOM 10
value ROTATION 45
value STATECOLOR "10 20 30 40"
area AREA Field 10
layer TEXT Value
set FONT Small
set BOLD 1
set ITALICS 1
set UNDERLINED 1
set WRAPPING 1
set CLIPPING 1
set ELLIPSIS 1
set AUTOSIZED 1
set ALIGNMENT justify
set STRING "A&B"
keyframe 0 None
value TEXTCOLOR "1 2 3 4"
value SHADOWCOLOR "5 6 7 8"
value HEIGHT 12.5
value SHADOWOFFSETX -2
value SHADOWOFFSETY 3
value OFFSETY 1.5
value LEADING 14
value TRACKING 2
value LEFT 0
value RIGHT 200
value TOP 0
value BOTTOM 30
area CURSOR Caret 10
hotspot 0 0
area BUTTON Handle 10
area PAGE Form 20
layer AREAINST Banner
set TIMING "Independent time"
link LINK Kinds Field
keyframe 0 None
value POSITION "5 6"
layer CHECKBOXINST Agree
set LABEL "I agree"
set MATERIAL mat
set SYNCHRONIZED 1
link LINK Kinds Box
neighbours - Choice - Name
layer RADIOBUTTONINST Choice
link LINK Kinds Box
neighbours Agree Name - -
keyframe 0 None
value POSITION "0 40"
layer EDITBOX Name
set LIMIT 12
link FIELDLINK Kinds Field
link CURSORLINK Kinds Caret
neighbours Choice Rows - -
layer LIST Rows
set BUTTONCOUNT 4
set HEADERFOOTERPOS "Left and Right"
link ITEMLINK Kinds Handle
link HEADERLINK Kinds Field
link FOOTERLINK Kinds ""
neighbours Name Volume - -
layer SLIDER Volume
set RANGEMIN 2
set RANGEMAX 8
set MARGIN 3
set ORIENTATION vertical
link HEADERLINK Kinds Handle
link FOOTERLINK Kinds Handle
link HANDLELINK Kinds Handle
link SURFACELINK Kinds Field
neighbours Rows - - -
layer PLACEHOLDER Spot
keyframe 0 None
value LEFT 1
value RIGHT 2
value TOP 3
value BOTTOM 4
)";

// The areas come first, because the layers of the form link to them through the pointers returned
// here.
void PackageRoundTrip::EveryKind(MenuPackage& p)
{
    MenuMaterial* mat = Material(p, "Mat", {1, 3, 2, 4});
    MenuFont* small = Font(p, "Small", MENU_FONT_VECTOR);

    auto* box = static_cast<MenuButtonArea*>(AddArea(p, MENU_AREA_CHECKBOX, "Box", 10));
    box->stateFrames[MENU_STATE_PRESSED] = 12;
    box->stateFrames[MENU_STATE_CHKOVER] = 95;
    MenuLayer* tick = AddImage(*box, "Tick", {0, 10, 0, 10});
    tick->maskMode = MENU_MASK_SET;
    tick->hidden = 1;
    // Interpolation 2 is "Square" in the description.
    tick->Keyframes()[0]->interpolation = 2;
    auto& tickState = KeyState<ImageFrameState>(*tick->Keyframes()[0]);
    tickState.rotationCentreX = 7;
    tickState.rotationCentreY = 8;
    tickState.tilingU = 2.0f;
    tickState.tilingV = 0.5f;
    tickState.offsetU = 0.25f;
    tickState.offsetV = -1.0f;
    // COLOR1 to COLOR4 are the corners 0 to 3, so corner i holds i + 1.
    for (uint32_t i = 0; i < 4; ++i)
        tickState.corners[i] = i + 1;
    // Stays a plain 45, since frame 0 carries no highlight mark.
    tickState.rotation = 45.0f;
    // "10 20 30 40" is 0A, 14, 1E and 28 in hex, packed with the first number in the lowest byte.
    tickState.colour = 0x281E140Au;

    MenuArea* field = AddArea(p, MENU_AREA_AREA, "Field", 10);
    MenuLayer* value = AddText(*field, "Value", {0, 200, 0, 30}, static_cast<TestFont*>(small));
    auto& text = static_cast<TextContent&>(value->Content());
    // Each of the seven style keywords set to 1 contributes one bit to the same field.
    text.style = MENU_TEXT_BOLD | MENU_TEXT_ITALICS | MENU_TEXT_UNDERLINED | MENU_TEXT_WRAPPING | MENU_TEXT_CLIPPING |
                 MENU_TEXT_ELLIPSIS | MENU_TEXT_AUTOSIZED;
    text.alignment = MENU_ALIGN_JUSTIFY;
    text.string = u"A&B";
    auto& valueState = KeyState<TextFrameState>(*value->Keyframes()[0]);
    valueState.textColour = 0x04030201u;
    valueState.shadowColour = 0x08070605u;
    valueState.height = 12.5f;
    valueState.shadowOffsetX = -2;
    valueState.shadowOffsetY = 3;
    valueState.offsetY = 1.5f;
    valueState.leading = 14;
    valueState.tracking = 2;

    auto* caret = static_cast<MenuCursorArea*>(AddArea(p, MENU_AREA_CURSOR, "Caret", 10));
    caret->offsetX = 0;
    caret->offsetY = 0;
    // The edit box's cursor area starts hidden.
    caret->visible = false;
    MenuArea* handle = AddArea(p, MENU_AREA_BUTTON, "Handle", 10);

    MenuPage* form = AddPage(p, "Form");
    // The last number of an area line is a rate: 20 gives a frame duration of 1000 / 20 = 50.
    // AddPage takes no rate, so it is set here; the other pages are all described with 10.
    form->frameDuration = 50;
    MenuLayer* banner = AddLayer(*form, MENU_KIND_AREAINST, "Banner");
    auto& bannerContent = static_cast<AreaInstContent&>(banner->Content());
    bannerContent.timing = MENU_TIMING_INDEPENDENT;
    Link(bannerContent.link, &p, field);
    // POSITION goes into the keyframe's state, not into the layer itself.
    banner->Keyframes()[0]->state->x = 5;
    banner->Keyframes()[0]->state->y = 6;

    // A bare control, as no keyframe is described; adding one would show up in the dump.
    MenuControlLayer* agree = BareControl(*form, MENU_KIND_CHECKBOXINST, "Agree");
    auto& agreeContent = static_cast<ButtonInstContent&>(agree->Content());
    agreeContent.label = u"I agree";
    agreeContent.material = mat;
    agreeContent.timing = MENU_TIMING_SYNCHRONIZED;
    Link(agreeContent.link, &p, box);
    // Choice does have a keyframe, at "0 40", so only y needs setting.
    MenuControlLayer* choice = AddControl(*form, MENU_KIND_RADIOBUTTONINST, "Choice");
    Link(static_cast<ButtonInstContent&>(choice->Content()).link, &p, box);
    choice->Keyframes()[0]->state->y = 40;
    MenuControlLayer* name = BareControl(*form, MENU_KIND_EDITBOX, "Name");
    auto& edit = static_cast<EditBoxContent&>(name->Content());
    edit.limit = 12;
    Link(edit.field, &p, field);
    Link(edit.cursorLink, &p, caret);
    MenuControlLayer* rows = BareControl(*form, MENU_KIND_LIST, "Rows");
    auto& list = static_cast<ListContent&>(rows->Content());
    list.buttonCount = 4;
    // Position 1 is "Left and Right".
    list.headerFooterPos = 1;
    Link(list.item, &p, handle);
    Link(list.header, &p, field);
    // The package is found but no area is, so the link keeps the package beside a null area.
    Link(list.footer, &p, nullptr);
    MenuControlLayer* volume = BareControl(*form, MENU_KIND_SLIDER, "Volume");
    auto& slider = static_cast<SliderContent&>(volume->Content());
    // RANGEMIN and RANGEMAX are set together in one call.
    slider.SetRange(2, 8);
    slider.margin = 3;
    // Orientation 1 is "vertical".
    slider.orientation = 1;
    Link(slider.header, &p, handle);
    Link(slider.footer, &p, handle);
    Link(slider.handle, &p, handle);
    Link(slider.surface, &p, field);
    AddLayer(*form, MENU_KIND_PLACEHOLDER, "Spot");
    // The layer just added is the last one. The box is in the order left, right, top, bottom, as
    // the values are in the description.
    static_cast<BoxFrameState&>(*form->Layers().back()->Keyframes()[0]->state).box = {1, 2, 3, 4};

    // Written one by one because Chain would link both ways and these links are not all mutual:
    // Agree has Name on its right, but Name has nothing on its left.
    agree->neighbours[MENU_DIR_DOWN] = choice;
    agree->neighbours[MENU_DIR_RIGHT] = name;
    choice->neighbours[MENU_DIR_UP] = agree;
    choice->neighbours[MENU_DIR_DOWN] = name;
    name->neighbours[MENU_DIR_UP] = choice;
    name->neighbours[MENU_DIR_DOWN] = rows;
    rows->neighbours[MENU_DIR_UP] = name;
    rows->neighbours[MENU_DIR_DOWN] = volume;
    volume->neighbours[MENU_DIR_UP] = rows;
}

// Action targets are written with and without matching case and also without an area, and one
// button collects actions for four different events.
const char* const kActions = R"(
package Acts 5.0
area AREA Spin 10
area PAGE Next 10
area PAGE Menu 10
layer IMAGE Glow
keyframe 0 None
value LEFT 0
value RIGHT 8
value TOP 0
value BOTTOM 8
action GotoFrame Acts Spin 7
action Stop Acts spin
action Continue Acts ""
action PopPage
keyframe 10 Linear
value LEFT 0
value RIGHT 8
value TOP 0
value BOTTOM 8
action PushPage Acts Next
layer BUTTONINST Ok
link LINK Acts Spin
neighbours - - - -
on Activate PushPage Acts next
on Activate PopPage
on Escape PopPage
on MouseEnter GotoFrame Acts Spin 3
on SetFocus Stop
)";

void PackageRoundTrip::Actions(MenuPackage& p)
{
    MenuArea* spin = AddArea(p, MENU_AREA_AREA, "Spin", 10);
    MenuPage* next = AddPage(p, "Next");
    MenuPage* menu = AddPage(p, "Menu");
    MenuLayer* glow = AddImage(*menu, "Glow", {0, 8, 0, 8});
    // The actions of a keyframe run in list order, so they are appended as the description lists
    // them.
    MenuActionList& first = glow->Keyframes()[0]->actions;
    // AppendAction returns the new action, so the field only this kind needs can be set on it: the
    // 7 of the GotoFrame line.
    AppendAction(first, MENU_ACTION_GOTOFRAME, &p, spin)->frame = 7;
    AppendAction(first, MENU_ACTION_STOP, &p, spin);
    // As with links, the package is kept although there is no area to point to.
    AppendAction(first, MENU_ACTION_CONTINUE, &p, nullptr);
    AppendAction(first, MENU_ACTION_POPPAGE);
    // A PushPage read from a document is marked top level, so the builder has to set that by hand.
    AppendAction(AddKeyframe(*glow, 10, 1)->actions, MENU_ACTION_PUSHPAGE, &p, next)->topLevel = true;

    MenuControlLayer* ok = BareControl(*menu, MENU_KIND_BUTTONINST, "Ok");
    Link(static_cast<ButtonInstContent&>(ok->Content()).link, &p, spin);
    // One handler serves the whole button and keeps a list for each event. The two "on Activate"
    // lines land in the same list, push before pop.
    MenuActionEventHandler& handler = AddActionHandler(*ok);
    AppendAction(handler.Actions(MenuEvent::Activate), MENU_ACTION_PUSHPAGE, &p, next)->topLevel = true;
    AppendAction(handler.Actions(MenuEvent::Activate), MENU_ACTION_POPPAGE);
    AppendAction(handler.Actions(MenuEvent::Escape), MENU_ACTION_POPPAGE);
    AppendAction(handler.Actions(MenuEvent::MouseEnter), MENU_ACTION_GOTOFRAME, &p, spin)->frame = 3;
    // Stop without a target leaves both package and area unset, unlike the Continue above, which
    // names its package.
    AppendAction(handler.Actions(MenuEvent::SetFocus), MENU_ACTION_STOP);
}

const char* const kEarly = R"(
package Early 5.0
area AREA Shared 10
area BUTTON Look 10
)";

// The names must stay as they are, since Later looks up both Shared and Look.
void PackageRoundTrip::Early(MenuPackage& p)
{
    AddArea(p, MENU_AREA_AREA, "Shared", 10);
    AddArea(p, MENU_AREA_BUTTON, "Look", 10);
}

// Links into an earlier package (area names without case, package names with case), into this one and into
// one never loaded.
const char* const kLater = R"(
package Later 5.0
area AREA Own 10
area PAGE Home 10
layer BUTTONINST Plain
link LINK Early LOOK
neighbours - - - -
layer BUTTONINST Cased
link LINK early Look
neighbours - - - -
layer AREAINST Mine
link LINK Later own
layer AREAINST Stranger
link LINK Ghost Far
layer EDITBOX Entry
link FIELDLINK Early Shared
link CURSORLINK Later Nowhere
neighbours - - - -
)";

// Works only while Early is loaded: the pointer found below is used without a check, so the row
// has to list Early before this package.
void PackageRoundTrip::Later(MenuPackage& p)
{
    MenuPackage* early = System().FindPackage("Early");
    MenuArea* own = AddArea(p, MENU_AREA_AREA, "Own", 10);
    MenuPage* home = AddPage(p, "Home");
    Link(static_cast<ButtonInstContent&>(BareControl(*home, MENU_KIND_BUTTONINST, "Plain")->Content()).link, early,
         early->GetAreaByName("Look"));
    // The description asks for "early", which does not match the package Early, so the link stays
    // as the layer was made.
    BareControl(*home, MENU_KIND_BUTTONINST, "Cased");
    // A link into the package that is still being loaded; "own" finds Own without regard to case.
    Link(static_cast<AreaInstContent&>(BareLayer(*home, MENU_KIND_AREAINST, "Mine")->Content()).link, &p, own);
    // Ghost is not a loaded package, so neither half of the link is set.
    BareLayer(*home, MENU_KIND_AREAINST, "Stranger");
    auto& entry = static_cast<EditBoxContent&>(BareControl(*home, MENU_KIND_EDITBOX, "Entry")->Content());
    Link(entry.field, early, early->GetAreaByName("Shared"));
    // Here the package is known and only the area is not, so the package stays in the link.
    Link(entry.cursorLink, &p, nullptr);
}

// A keyword written before an earlier one is not found; a required keyword that is missing takes the value
// of the element found last; a missing block is entered as the element found last; IDX 30 and 80 carry the
// highlight mark.
const char* const kFallbacks = R"(
package Fall 5.0
area PAGE Page 10
layer TEXT Caption
set STRING Hi
omit KEYFRAMES
layer TEXT Shade
keyframe 0 None
value TEXTCOLOR "1 2 3 4"
value LEFT 5
value TOP 7
value BOTTOM 9
value ROTATION 30
early ROTATION
layer IMAGE Mark
keyframe 30 None
value LEFT 0
value RIGHT 4
value TOP 0
value BOTTOM 4
keyframe 80 None
value LEFT 0
value RIGHT 4
value TOP 0
value BOTTOM 4
value ROTATION 2
layer LIST Items
link ITEMLINK Fall page
neighbours - - - -
)";

// Sets down what the reader makes of gaps in a document. These results follow from the way it
// searches for keywords, so a change to that search shows up here first.
void PackageRoundTrip::Fallbacks(MenuPackage& p)
{
    MenuPage* page = AddPage(p, "Page");
    // Without the KEYFRAMES block the caption has no keyframes at all, hence the bare layer.
    static_cast<TextContent&>(BareLayer(*page, MENU_KIND_TEXT, "Caption")->Content()).string = u"Hi";
    // RIGHT is missing and takes the value of LEFT, found just before it, so left and right are
    // both 5. ROTATION is written too early to be found, so its 30 appears nowhere.
    MenuLayer* shade = AddText(*page, "Shade", {5, 5, 7, 9}, nullptr);
    auto& shadeState = KeyState<TextFrameState>(*shade->Keyframes()[0]);
    shadeState.textColour = 0x04030201u;
    // SHADOWCOLOR is missing too and takes the colour of TEXTCOLOR, "1 2 3 4".
    shadeState.shadowColour = 0x04030201u;
    MenuLayer* mark = AddLayer(*page, MENU_KIND_IMAGE, "Mark");
    KeyState<ImageFrameState>(*mark->Keyframes()[0]).box = {0, 4, 0, 4};
    // The keyframe made by AddLayer is moved to frame 30 instead of adding a second one.
    mark->Keyframes()[0]->frame = 30;
    mark->Keyframes()[0]->state->rotation = 10000.0f;
    Keyframe* eighty = AddKeyframe(*mark, 80);
    KeyState<ImageFrameState>(*eighty).box = {0, 4, 0, 4};
    // The mark is added to the written rotation: 10000 + 2.
    eighty->state->rotation = 10002.0f;
    auto& list = static_cast<ListContent&>(BareControl(*page, MENU_KIND_LIST, "Items")->Content());
    // Only ITEMLINK is written. HEADERLINK and FOOTERLINK are missing and are both read from it,
    // so all three links point to the page.
    Link(list.item, &p, page);
    Link(list.header, &p, page);
    Link(list.footer, &p, page);
}

// With nothing found before it at its level, a missing block is entered as the parent's first child: the
// package's areas are read as its materials too.
const char* const kFirstChild = R"(
package Bare 5.0
omit NAME
omit VERSION
omit MATERIALS
area AREA One 10
area AREA Two 10
)";

void PackageRoundTrip::FirstChild(MenuPackage& p)
{
    // LoadPackage named the package "Bare", but the document has no NAME, so the read one has an
    // empty name.
    p.name.clear();
    // These two come from the areas One and Two being read as materials; they carry a name and no
    // region.
    Material(p, "One");
    Material(p, "Two");
    AddArea(p, MENU_AREA_AREA, "One", 10);
    AddArea(p, MENU_AREA_AREA, "Two", 10);
}

// An area "A" whose text layer "T" asks for the font.
std::string TextAsking(const std::string& font)
{
    // Put together from pieces instead of one raw string because the font name goes into the
    // middle.
    return "area AREA A 10\nlayer TEXT T\nset FONT " + font +
           "\nkeyframe 0 None\nvalue TEXTCOLOR \"0 0 0 255\"\nvalue SHADOWCOLOR \"0 0 0 0\"\n"
           "value LEFT 0\nvalue RIGHT 10\nvalue TOP 0\nvalue BOTTOM 10\n";
}

void PackageRoundTrip::TextWith(MenuPackage& p, MenuFont* font)
{
    // AddText takes a TestFont, so the pointer is cast for the call; the layer refers to the same
    // font object.
    MenuLayer* text = AddText(*AddArea(p, MENU_AREA_AREA, "A", 10), "T", {0, 10, 0, 10}, static_cast<TestFont*>(font));
    auto& state = KeyState<TextFrameState>(*text->Keyframes()[0]);
    state.textColour = 0xFF000000u;
    state.shadowColour = 0;
}

// The text asks for the second of the two fonts, so a reader that simply took the first would be
// caught.
const std::string kOldFonts = "package Old 4.0\nfont Pixmap Small\nfont Pixmap Large\n" + TextAsking("Large");

void PackageRoundTrip::OldFonts(MenuPackage& p)
{
    Font(p, "Small", MENU_FONT_PIXMAP);
    // Large is registered after Small, in the order of the font lines.
    TextWith(p, Font(p, "Large", MENU_FONT_PIXMAP));
}

// A substitution for a FONTS entry replaces it: the entry adds no font and texts asking for it get the
// substitute. A font the font provider cannot make is left out.
const std::string kSubstitutes = "package Subst 5.0\nsubstitute Vector Other Main\nfont External Main 24 2\n"
                                 "font External missing 8 0\nfont External Second 12 1\n" +
                                 TextAsking("Main");

void PackageRoundTrip::Substitutes(MenuPackage& p)
{
    // Made with CreateFont and loaded by hand, not through the Font helper, because a substitute
    // must not appear among the package's fonts.
    MenuFont* other = MENU_GetFontManager()->CreateFont(MENU_FONT_VECTOR);
    other->Load("Menu\\Fonts\\", "Other", &p);
    p.AddFontSubstitution("Main", other);
    // The only font in the list: Main gives way to its substitute, and "missing" cannot be made.
    ExternalFont(p, "Second", 12, 1);
    // The text asks for Main but must hold the substitute itself.
    TextWith(p, other);
}

TEST_F(PackageRoundTrip, WrittenDocumentsReadBackAsTheSamePagesBuiltInCode)
{
    struct Row
    {
        const char* what;
        // Loaded in this order; only the dump of the last one is compared, the ones before it are
        // there to be linked to.
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"a page with a text and two buttons, their look and a cursor",
         {{"Rt", kButtonPage, &PackageRoundTrip::ButtonPage}}},
        {"every content kind with its keywords", {{"Kinds", kEveryKind, &PackageRoundTrip::EveryKind}}},
        {"keyframe actions and event handlers", {{"Acts", kActions, &PackageRoundTrip::Actions}}},
        {"links into an earlier package, this one and none",
         {{"Early", kEarly, &PackageRoundTrip::Early}, {"Later", kLater, &PackageRoundTrip::Later}}},
        {"keyword order and fallbacks", {{"Fall", kFallbacks, &PackageRoundTrip::Fallbacks}}},
        {"a missing block entered as the first child", {{"Bare", kFirstChild, &PackageRoundTrip::FirstChild}}},
        {"fonts named by their text below VERSION 4.0", {{"Old", kOldFonts, &PackageRoundTrip::OldFonts}}},
        {"font substitutions and a font that cannot be made",
         {{"Subst", kSubstitutes, &PackageRoundTrip::Substitutes}}},
    };
    for (const Row& row : rows)
    {
        // Adds the row's description to a failure message, since all rows go through the same
        // lines below.
        SCOPED_TRACE(row.what);
        const std::string read = ReadBack(row.steps);
        EXPECT_EQ(Built(row.steps), read);
        // Both sides have unloaded their packages by now, so an object still alive was left behind
        // by this row. Asking after each row names the right one.
        EXPECT_EQ("", LiveMenuTestObjects());
    }
}

} // namespace menupackage_roundtrip_test
