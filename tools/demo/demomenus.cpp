#include "tools/demo/demomenus.h"

#include "tools/archive/filebytes.h"
#include "tools/menu/menuwriter.h"

#include <initializer_list>
#include <map>
#include <vector>

namespace tvm_tools
{

namespace
{
// The menus' one font, which every package names for its own texts.
constexpr const char* kFont = "font External Main 24 0\n";

// A button area's states: the frame time each shows.
constexpr const char* kStates =
    "state ENABLED 0\nstate PRESSED 20\nstate DISABLED 30\nstate SELECTED 10\nstate OVER 10\n";

// A button area's states and the start of its frame image of the material.
std::string ButtonStates(const std::string& material)
{
    return std::string(kStates) + "layer IMAGE Frame\nset MATERIAL " + material + "\nkeyframe 0 None\n";
}

// A box in an area's or a layer's own units.
std::string Box(int left, int right, int top, int bottom)
{
    return "value LEFT " + std::to_string(left) + "\nvalue RIGHT " + std::to_string(right) + "\nvalue TOP " +
           std::to_string(top) + "\nvalue BOTTOM " + std::to_string(bottom) + "\n";
}

// An image's four corner colours, one packed colour: red in the lowest byte, then green, blue and alpha (-1 is
// white; -11482881 is red 255, green 200, blue 80, alpha 255; -9408400 grey 112).
std::string Tint(int colour)
{
    std::string text;
    for (int corner = 1; corner <= 4; ++corner)
        text += "value COLOR" + std::to_string(corner) + " " + std::to_string(colour) + "\n";
    return text;
}

// A text of a list's row (a button area, so that the list shows the chosen row in its SELECTED state),
// `colour` its "r g b a" and `height` its letters' height, in the box: its SELECTED frame shows the text in
// the buttons' selected tint (red 255, green 200, blue 80).
std::string ListRowText(const std::string& name, const std::string& colour, int height, int right, int top, int bottom)
{
    const std::string look = "value HEIGHT " + std::to_string(height) + "\nvalue LEADING " + std::to_string(height) +
                             "\nvalue SHADOWCOLOR \"0 0 0 128\"\n" + Box(0, right, top, bottom);
    return "layer TEXT " + name + "\nset FONT Main\nset STRING \" \"\nkeyframe 0 None\nvalue TEXTCOLOR \"" + colour +
           "\"\n" + look + "keyframe 10 None\nvalue TEXTCOLOR \"255 200 80 255\"\n" + look;
}

// A button look of the size, its frame of the material: its SELECTED frame tints the frame in place, under
// its label; its DISABLED frame greys the frame and the label in place (without a frame of its own a
// switched-off button would show the chosen one's look). The label, of the text height, is centred in the
// frame; a height of 0 gives a look without one (a slider's handle and arrows).
std::string ButtonArea(const std::string& name, const std::string& material, int width, int height, int textHeight)
{
    std::string text = "area BUTTON " + name + " 10\n" + ButtonStates(material) + "value COLOR1 -1\n" +
                       Box(0, width, 0, height) + "keyframe 10 None\n" + Tint(-11482881) + Box(0, width, 0, height) +
                       "keyframe 30 None\n" + Tint(-9408400) + Box(0, width, 0, height);
    if (textHeight == 0)
        return text;
    const int top = (height - textHeight - 2) / 2;
    const std::string size = "value HEIGHT " + std::to_string(textHeight) + "\nvalue LEADING " +
                             std::to_string(textHeight) + "\n" + Box(0, width, top, height - top);
    return text +
           "layer TEXT Label\nset FONT Main\nset ALIGNMENT center\nkeyframe 0 None\n"
           "value TEXTCOLOR \"255 255 255 255\"\nvalue SHADOWCOLOR \"0 0 0 128\"\n" +
           size + "keyframe 30 None\nvalue TEXTCOLOR \"150 150 150 255\"\nvalue SHADOWCOLOR \"0 0 0 128\"\n" + size;
}

// The packages' button look (a page's own buttons) and its materials.
const std::string kButtonLook = "material Button Textures\\Menu\\Button.tga\n"
                                "material ButtonSelected Textures\\Menu\\ButtonSelected.tga\n" +
                                ButtonArea("B_Button", "Button", 160, 30, 20);

// The text a control shows: the game's handlers know a control by its name, which for most is no text for a
// player ("NewGame", "TutorialsOn"); a radio button of an on/off or choice row shows its choice alone.
std::string Caption(const std::string& name)
{
    static const std::map<std::string, std::string> kCaptions = {{"NewGame", "New game"},
                                                                 {"LoadGame", "Load game"},
                                                                 {"ExtraFeatures", "Extras"},
                                                                 {"SpecialLoad", "Levels"},
                                                                 {"CreateNew", "New profile"},
                                                                 {"MainMenu", "Main menu"},
                                                                 {"DefaultSettings", "Defaults"},
                                                                 {"ActionUp", "Previous"},
                                                                 {"ActionDown", "Next"},
                                                                 {"Arrow Up", "Up"},
                                                                 {"Arrow Down", "Down"},
                                                                 {"Arrow Left", "Previous"},
                                                                 {"Arrow Right", "Next"},
                                                                 {"Prev", "Previous"},
                                                                 {"Sounds", "Sound"},
                                                                 {"Prev15", "Previous"},
                                                                 {"Next15", "Next"}};
    if (const auto found = kCaptions.find(name); found != kCaptions.end())
    {
        return found->second;
    }
    // The controls page writes the bound key into each cell of its table, the video page each row's choices.
    if (name.starts_with("Key_") || name.find("_Choice") != std::string::npos)
    {
        return " ";
    }
    for (const std::string choice : {"Off", "On", "Normal", "Inverted", "None", "Light", "Full"})
    {
        if (name.size() > choice.size() && name.ends_with(choice))
        {
            return choice;
        }
    }
    return name;
}

// An interactive widget of the look (an area of the package) at (x, y) with its four neighbours ("-" for none).
std::string Control(const std::string& kind, const std::string& package, const std::string& look,
                    const std::string& name, int x, int y, const std::string& up, const std::string& down,
                    const std::string& left = "-", const std::string& right = "-", bool byDefault = false)
{
    return "layer " + kind + " \"" + name + "\"\nset LABEL \"" + Caption(name) + "\"\nlink LINK " + package + " " +
           look + "\n" + (byDefault ? "set DEFAULT 1\n" : "") + "neighbours \"" + up + "\" \"" + down + "\" \"" + left +
           "\" \"" + right + "\"\nkeyframe 0 None\nvalue POSITION \"" + std::to_string(x) + " " + std::to_string(y) +
           "\"\n";
}

std::string Button(const std::string& package, const std::string& name, int x, int y, const std::string& up,
                   const std::string& down, bool byDefault = false)
{
    return Control("BUTTONINST", package, "B_Button", name, x, y, up, down, "-", "-", byDefault);
}

// The options pages: their own buttons in a column at the left, beside it rows of a label (x 200 to 325) and
// the row's controls from x 330: choices 90 wide every 96, a slider 200 wide followed by its value (x 540 to
// 630). A row is 22 high.
constexpr int kOptionsColumn = 20;
constexpr int kRowLabel = 200;
constexpr int kRowControls = 330;
constexpr int kRowValue = 540;
constexpr int kRowHeight = 22;

// The choices' look (the galleries' arrows have it too), and the controls page's wider one for the names of
// keys.
const std::string kChoiceLook = ButtonArea("B_Choice", "Button", 90, kRowHeight, 16);
const std::string kChoiceLooks = kChoiceLook + ButtonArea("B_Cell", "Button", 120, kRowHeight, 16);

// A row of radio buttons, one group: each is the left and right neighbour of the next.
std::string Radios(int y, std::initializer_list<const char*> names)
{
    const std::vector<const char*> row(names);
    std::string text;
    for (std::size_t i = 0; i < row.size(); ++i)
    {
        text += Control("RADIOBUTTONINST", "Common", "B_Choice", row[i], kRowControls + 96 * static_cast<int>(i), y,
                        "-", "-", i > 0 ? row[i - 1] : "-", i + 1 < row.size() ? row[i + 1] : "-");
    }
    return text;
}

// A text of a row, from x left to right; a blank one is written by the page.
std::string RowText(const std::string& name, const std::string& shown, int left, int right, int y)
{
    return "layer TEXT \"" + name + "\"\nset FONT Main\nset STRING \"" + shown +
           "\"\nkeyframe 0 None\nvalue TEXTCOLOR \"200 200 200 255\"\nvalue SHADOWCOLOR \"0 0 0 128\"\n"
           "value HEIGHT 16\nvalue LEADING 16\n" +
           Box(left, right, y + 2, y + kRowHeight - 2);
}

std::string RowLabel(const std::string& name, const std::string& shown, int y)
{
    return RowText(name, shown, kRowLabel, kRowControls - 5, y);
}

// The slider's four parts: the arrows that decrease and increase it, its track and its handle.
const std::string kSliderLook = ButtonArea("S_Less", "Button", 20, 20, 0) + ButtonArea("S_More", "Button", 20, 20, 0) +
                                "area AREA S_Track 10\nlayer IMAGE Track\n"
                                "set MATERIAL Field\nkeyframe 0 None\n" +
                                Box(0, 160, 0, 6) + ButtonArea("S_Handle", "ButtonSelected", 10, 20, 0);

// A horizontal slider row from 0 to the maximum: its label, the slider and its value, written by the page into
// the text named value; with its neighbours above and below ("-" for none).
std::string Slider(const std::string& name, const std::string& label, const std::string& value, int y, int maximum,
                   const std::string& up = "-", const std::string& down = "-")
{
    return RowLabel(name + " Label", label, y) + "layer SLIDER " + name + "\nset RANGEMIN 0\nset RANGEMAX " +
           std::to_string(maximum) +
           "\nset MARGIN 0\nset ORIENTATION Horizontal\nlink HEADERLINK Common S_Less\n"
           "link FOOTERLINK Common S_More\nlink HANDLELINK Common S_Handle\nlink SURFACELINK Common S_Track\n"
           "neighbours \"" +
           up + "\" \"" + down + "\" \"-\" \"-\"\nkeyframe 0 None\nvalue POSITION \"" + std::to_string(kRowControls) +
           " " + std::to_string(y + 1) + "\"\n" + RowText(value, " ", kRowValue, 630, y);
}

// A page of buttons in one column at x under a title; the first is the default. The last button's neighbour
// below is the widget named by below ("-" for none).
std::string ButtonPage(const std::string& package, const std::string& page, const std::string& title,
                       std::initializer_list<const char*> buttons, const std::string& below = "-", int x = 240)
{
    std::string text = "area PAGE " + page +
                       " 10\nlayer TEXT Title\nset FONT Main\nset ALIGNMENT center\n"
                       "set STRING \"" +
                       title +
                       "\"\nkeyframe 0 None\nvalue TEXTCOLOR \"255 255 255 255\"\n"
                       "value HEIGHT 32\nvalue LEADING 32\nvalue LEFT 120\nvalue RIGHT 520\nvalue TOP 60\n"
                       "value BOTTOM 100\n";
    const std::vector<const char*> names(buttons);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const std::string up = i > 0 ? names[i - 1] : "-";
        const std::string down = i + 1 < names.size() ? names[i + 1] : below;
        text += Button(package, names[i], x, 120 + 40 * static_cast<int>(i), up, down, i == 0);
    }
    return text;
}

// An options page: its own buttons in the left column.
std::string OptionsPage(const std::string& page, const std::string& title, std::initializer_list<const char*> buttons,
                        const std::string& below = "-")
{
    return ButtonPage("Common", page, title, buttons, below, kOptionsColumn);
}

// The controls page's table: five rows of an action label and two cells "Key_<row>_<column>", from y 120
// every 28, the second column's cells beyond the picture that the keyboard's view shows between them. The page
// writes five rows and scrolls through the actions; a sixth row of cells would stay blank.
std::string BindingTable()
{
    std::string text;
    constexpr int kRows = 5;
    for (int row = 1; row <= kRows; ++row)
    {
        const std::string r = std::to_string(row);
        const int y = 120 + 28 * (row - 1);
        text += RowLabel("Action_" + r, " ", y);
        for (int column = 1; column <= 2; ++column)
        {
            const std::string c = std::to_string(column);
            const std::string other = std::to_string(3 - column);
            text += Control("CHECKBOXINST", "Common", "B_Cell", "Key_" + r + "_" + c, kRowControls + 130 * (column - 1),
                            y, row > 1 ? "Key_" + std::to_string(row - 1) + "_" + c : "-",
                            row < kRows ? "Key_" + std::to_string(row + 1) + "_" + c : "-",
                            column == 2 ? "Key_" + r + "_" + other : "-", column == 1 ? "Key_" + r + "_" + other : "-");
        }
    }
    return text + "layer IMAGE BlackRectangle3\nset MATERIAL BlackRectangle\nkeyframe 0 None\n" +
           Box(kRowControls + 122, kRowControls + 128, 120, 120 + 28 * (kRows - 1) + kRowHeight);
}

// A label at the foot of the page.
std::string Label(const std::string& name)
{
    return "layer TEXT \"" + name +
           "\"\nset FONT Main\nset STRING \" \"\nkeyframe 0 None\n"
           "value TEXTCOLOR \"200 200 200 255\"\nvalue HEIGHT 16\nvalue LEADING 16\nvalue LEFT 20\n"
           "value RIGHT 620\nvalue TOP 450\nvalue BOTTOM 470\n";
}

// The video page's four option rows from y 120 every 30: a label and three radio buttons each, both written by
// the page.
std::string VideoRows()
{
    std::string text;
    for (int row = 1; row <= 4; ++row)
    {
        const std::string item = "Item" + std::to_string(row);
        const std::string choices[3] = {item + "_Choice1", item + "_Choice2", item + "_Choice3"};
        const int y = 90 + 30 * row;
        text +=
            RowLabel(item + "_Label", " ", y) + Radios(y, {choices[0].c_str(), choices[1].c_str(), choices[2].c_str()});
    }
    return text;
}

// The advanced page's on/off pair per effect, a row each from y 104 every 23, under its name.
std::string EffectPairs()
{
    std::string text;
    int y = 104;
    for (const auto& [stem, shown] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Pinch", "Pinch"},
                                                                    {"SmartBlur", "Soft blur"},
                                                                    {"ColorDiffusion", "Colour spread"},
                                                                    {"MotionSmooth", "Smooth motion"},
                                                                    {"MotionBlur", "Motion blur"},
                                                                    {"Lightmaps", "Light maps"},
                                                                    {"HaloOcclusion", "Hidden halos"},
                                                                    {"Monochromatic", "One colour"},
                                                                    {"ColorBurn", "Colour burn"},
                                                                    {"ColorHighlight", "Colour light"},
                                                                    {"Brightness", "Brightness"},
                                                                    {"XMen", "Outlines"},
                                                                    {"Overlay", "Overlay"},
                                                                    {"Predator", "Shimmer"},
                                                                    {"HeatShimmering", "Heat haze"},
                                                                    {"PerPixelLighting", "Fine lighting"}})
    {
        const std::string on = std::string(stem) + "On";
        const std::string off = std::string(stem) + "Off";
        text += RowLabel(std::string(stem) + " Label", shown, y) + Radios(y, {on.c_str(), off.c_str()});
        y += 23;
    }
    return text;
}

// A gallery page: three rows of five thumbnails (the first is the default), the arrows beside them (the
// choices' smaller look) and "Back"; the weapon gallery adds the group arrows and a title per group.
std::string GalleryPage(const std::string& page, bool weapon)
{
    std::string text = ButtonPage("MainMenu", page, " ", {});
    for (int thumb = 1; thumb <= 15; ++thumb)
    {
        const int row = (thumb - 1) / 5;
        const int column = (thumb - 1) % 5;
        const auto name = [](int n) { return "Thumb " + std::to_string(n); };
        text += "layer BUTTONINST \"" + name(thumb) + "\"\nlink LINK MainMenu B_Thumb\n" +
                (thumb == 1 ? "set DEFAULT 1\n" : "") + "neighbours \"" + (row > 0 ? name(thumb - 5) : "-") + "\" \"" +
                (row < 2 ? name(thumb + 5) : "Back") + "\" \"" + (column > 0 ? name(thumb - 1) : "-") + "\" \"" +
                (column < 4 ? name(thumb + 1) : "-") + "\"\nkeyframe 0 None\nvalue POSITION \"" +
                std::to_string(20 + 105 * column) + " " + std::to_string(100 + 90 * row) + "\"\n";
    }
    text += Control("BUTTONINST", "MainMenu", "B_Choice", "Arrow Up", 545, 100, "-", "Arrow Down") +
            Control("BUTTONINST", "MainMenu", "B_Choice", "Arrow Down", 545, 338, "Arrow Up", "Back") +
            Button("MainMenu", "Back", 240, 400, "Thumb 13", "-");
    if (!weapon)
        return text;
    text += Button("MainMenu", "Arrow Left", 20, 400, "-", "-") + Button("MainMenu", "Arrow Right", 460, 400, "-", "-");
    for (int group = 1; group <= 6; ++group)
        text += Label("Sub Title " + std::to_string(group));
    return text;
}

// The level list: its fifteen buttons "000" to "014" in three columns of five under the title, then a row of
// "Prev15", "Back" and "Next15"; each button's neighbours are those beside it in the grid.
std::string LevelsPage()
{
    std::vector<std::string> names;
    for (int level = 0; level < 15; ++level)
        names.push_back((level < 10 ? "00" : "0") + std::to_string(level));
    for (const char* name : {"Prev15", "Back", "Next15"})
        names.push_back(name);
    constexpr int kColumns = 3;
    const int rows = static_cast<int>(names.size()) / kColumns;
    std::string text = ButtonPage("MainMenu", "P_SpecialLoad", "Levels", {});
    // The grid runs down each column of the levels, then along the last row.
    const auto at = [&](int row, int column) -> std::string
    {
        if (row < 0 || row >= rows || column < 0 || column >= kColumns)
            return "-";
        return row < rows - 1 ? names[static_cast<std::size_t>(column * (rows - 1) + row)]
                              : names[static_cast<std::size_t>(kColumns * (rows - 1) + column)];
    };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < kColumns; ++column)
            text += Control("BUTTONINST", "MainMenu", "B_Button", at(row, column), 60 + 180 * column,
                            120 + 40 * row + (row == rows - 1 ? 20 : 0), at(row - 1, column), at(row + 1, column),
                            at(row, column - 1), at(row, column + 1), row == 0 && column == 0);
    return text;
}

// The ten combo pages, each leading to the next and the previous one.
std::string ComboPages()
{
    std::string text;
    for (int page = 1; page <= 10; ++page)
        text += ButtonPage("InGameMenu", "P_Combo_" + std::to_string(page), "Combos " + std::to_string(page),
                           {"Next", "Prev", "Back"});
    return text;
}
} // namespace

// The message box's page, the cursor and the options pages. The box's text and buttons are centred on x 310,
// where the game's layout of the box puts the text of a box with buttons; the text is sized by what it says,
// so that the box is laid out around it.
const std::string kDemoMenuCommon =
    std::string("package Common 5.0\n") + kFont + kButtonLook +
    R"(material BlackRectangle Textures\Menu\BlackRectangle.tga
material Cursor Textures\Menu\Cursor.tga
material Field Textures\Menu\Field.tga
area CURSOR C_Default 10
hotspot 0 0
layer IMAGE Arrow
set MATERIAL Cursor
keyframe 0 None
value LEFT 0
value RIGHT 16
value TOP 0
value BOTTOM 16
area PAGE P_MessageBox 10
layer IMAGE BlackRectangle
set MATERIAL BlackRectangle
keyframe 0 None
value COLOR1 -939524096
value COLOR2 -939524096
value COLOR3 -939524096
value COLOR4 -939524096
value LEFT 170
value RIGHT 470
value TOP 160
value BOTTOM 320
layer TEXT Text
set FONT Main
set ALIGNMENT center
set AUTOSIZED 1
set STRING " "
keyframe 0 None
value TEXTCOLOR "255 255 255 255"
value SHADOWCOLOR "0 0 0 128"
value HEIGHT 24
value LEADING 24
value LEFT 310
value RIGHT 310
value TOP 180
value BOTTOM 180
layer BUTTONINST Yes
set LABEL Yes
link LINK Common B_Button
neighbours - OK - -
keyframe 0 None
value POSITION "230 230"
layer BUTTONINST OK
set LABEL OK
link LINK Common B_Button
neighbours Yes No - -
keyframe 0 None
value POSITION "230 265"
layer BUTTONINST No
set LABEL No
link LINK Common B_Button
neighbours OK - - -
keyframe 0 None
value POSITION "230 300"
layer TEXT Legend
set FONT Main
set STRING " "
keyframe 0 None
value TEXTCOLOR "200 200 200 255"
value SHADOWCOLOR "0 0 0 128"
value HEIGHT 16
value LEADING 16
value LEFT 20
value RIGHT 620
value TOP 450
value BOTTOM 470
)" + kChoiceLooks +
    kSliderLook + ButtonPage("Common", "P_Options", "Options", {"Video", "Sounds", "Controls", "Game", "Back"}) +
    OptionsPage("P_SoundsMenu", "Sound", {"Back", "DefaultSettings"}, "MusicSlider") +
    Slider("MusicSlider", "Music", "MusicVal", 120, 100, "DefaultSettings", "VoicesSlider") +
    Slider("VoicesSlider", "Voices", "VoicesVal", 150, 100, "MusicSlider", "EffectsSlider") +
    Slider("EffectsSlider", "Effects", "EffectsVal", 180, 100, "VoicesSlider") +
    RowLabel("Virtualization", "Surround", 220) +
    Radios(220, {"VirtualizationNone", "VirtualizationLight", "VirtualizationFull"}) +
    RowLabel("3DAudio", "3D sound", 250) + Radios(250, {"3DAudioOn", "3DAudioOff"}) + RowLabel("EAX", "Echoes", 280) +
    Radios(280, {"EAXOn", "EAXOff"}) + OptionsPage("P_GameOptions", "Game", {"Back", "DefaultSettings"}) +
    Slider("FrequencySlider", "Hints", "FrequencyVal", 120, 3) + RowLabel("Tutorials", "Tutorials", 150) +
    Radios(150, {"TutorialsOn", "TutorialsOff"}) + RowLabel("Subtitles", "Subtitles", 180) +
    Radios(180, {"SubtitlesOn", "SubtitlesOff"}) + RowLabel("Blood", "Blood", 210) +
    Radios(210, {"BloodOn", "BloodOff"}) + RowLabel("SetupMenu", " ", 240) +
    Radios(240, {"SetupMenuOn", "SetupMenuOff"}) + RowLabel("Cheats", " ", 270) +
    Radios(270, {"CheatsOn", "CheatsOff"}) + RowLabel("Interface", " ", 300) +
    Radios(300, {"InterfaceOn", "InterfaceOff"}) + RowLabel("WorkInProgress", " ", 330) +
    Radios(330, {"WorkInProgressOn", "WorkInProgressOff"}) +
    OptionsPage("P_ControlsMenu", " ", {"Back", "DefaultSettings", "Keyboard", "Gamepad", "ActionUp", "ActionDown"}) +
    BindingTable() + Slider("MouseSlider", "Mouse", "MouseVal", 300, 100) +
    Slider("GamepadSlider", "Game pad", "GamepadVal", 330, 100) + RowLabel("FL", "Look", 360) +
    Radios(360, {"FLNormal", "FLInverted"}) + RowLabel("Nav", "Steering", 390) +
    Radios(390, {"NavNormal", "NavInverted"}) +
    OptionsPage("P_VideoMenu", "Video", {"Back", "DefaultSettings", "Basic", "Effects", "Advanced"},
                "ResolutionSlider") +
    VideoRows() + Slider("ResolutionSlider", "Resolution", "ResolutionVal", 250, 1, "Advanced", "GammaSlider") +
    Slider("GammaSlider", "Gamma", "GammaVal", 280, 200, "ResolutionSlider", "ContrastSlider") +
    Slider("ContrastSlider", "Contrast", "ContrastVal", 310, 200, "GammaSlider", "BrightnessSlider") +
    Slider("BrightnessSlider", "Brightness", "BrightnessVal", 340, 200, "ContrastSlider") +
    OptionsPage("P_VideoAdvanced", "Advanced", {"Back"}) + EffectPairs();

// The profile-creation page: a title, the name field and two buttons under it. The profiles page and the load
// page stand on the title world's grey backdrop (x 152 to 488, y 108 to 360): each has its list at the left
// and its buttons at the right, the load page's under the save's picture, so that all lies on the backdrop.
const std::string kDemoMenuMain =
    std::string("package MainMenu 5.0\n") + kFont + kButtonLook + kChoiceLook +
    R"(material Background Textures\Menu\Background.tga
material Field Textures\Menu\Field.tga
material Title Textures\Menu\Title.tga
material Locked Textures\Menu\locked.tga
material SaveThumb Textures\Menu\SaveThumb01.tga
area AREA A_Field 10
layer IMAGE Frame
set MATERIAL Field
keyframe 0 None
value LEFT 0
value RIGHT 300
value TOP 0
value BOTTOM 36
layer TEXT Value
set FONT Main
set STRING " "
keyframe 0 None
value TEXTCOLOR "255 255 255 255"
value SHADOWCOLOR "0 0 0 128"
value HEIGHT 24
value LEADING 24
value LEFT 10
value RIGHT 290
value TOP 6
value BOTTOM 30
area AREA A_Caret 10
layer IMAGE Caret
set MATERIAL Field
keyframe 0 None
value COLOR1 -1
value LEFT 0
value RIGHT 2
value TOP 6
value BOTTOM 30
area BUTTON B_Thumb 10
)" + ButtonStates("Button") +
    R"(value LEFT 0
value RIGHT 100
value TOP 0
value BOTTOM 80
layer IMAGE Thumbnail
set MATERIAL Locked
keyframe 0 None
value LEFT 4
value RIGHT 96
value TOP 4
value BOTTOM 76
area PAGE P_CreateProfile 10
layer IMAGE Background
set MATERIAL Background
keyframe 0 None
value LEFT 0
value RIGHT 640
value TOP 0
value BOTTOM 480
layer TEXT Title
set FONT Main
set ALIGNMENT center
set STRING "Create a profile"
keyframe 0 None
value TEXTCOLOR "255 255 255 255"
value SHADOWCOLOR "0 0 0 128"
value HEIGHT 32
value LEADING 32
value LEFT 120
value RIGHT 520
value TOP 100
value BOTTOM 140
layer EDITBOX ProfileName
set LIMIT 10
link FIELDLINK MainMenu A_Field
link CURSORLINK MainMenu A_Caret
set DEFAULT 1
neighbours - Create - -
keyframe 0 None
value POSITION "170 200"
layer BUTTONINST Create
set LABEL Create
link LINK MainMenu B_Button
neighbours ProfileName Back - -
keyframe 0 None
value POSITION "240 280"
layer BUTTONINST Back
set LABEL Back
link LINK MainMenu B_Button
neighbours Create - - -
keyframe 0 None
value POSITION "240 330"
area BUTTON A_Row 10
)" + kStates +
    ListRowText("Name", "255 255 255 255", 24, 140, 0, 28) +
    R"(area PAGE P_ProfileMenu 10
layer TEXT Title
set FONT Main
set ALIGNMENT center
set STRING "Profiles"
keyframe 0 None
value TEXTCOLOR "255 255 255 255"
value SHADOWCOLOR "0 0 0 128"
value HEIGHT 32
value LEADING 32
value LEFT 120
value RIGHT 520
value TOP 60
value BOTTOM 100
layer LIST ProfileList
set BUTTONCOUNT 5
link ITEMLINK MainMenu A_Row
set DEFAULT 1
neighbours - Select - -
keyframe 0 None
value POSITION "172 120"
)" + Button("MainMenu", "Select", 316, 124, "ProfileList", "CreateNew") +
    Button("MainMenu", "CreateNew", 316, 164, "Select", "Delete") +
    Button("MainMenu", "Delete", 316, 204, "CreateNew", "Quit") + Button("MainMenu", "Quit", 316, 244, "Delete", "-") +
    ButtonPage("MainMenu", "P_MainMenu", "Main menu",
               {"NewGame", "LoadGame", "Options", "ExtraFeatures", "Quit", "Back", "SpecialLoad"}) +
    Label("Version") +
    ButtonPage("MainMenu", "P_StartNewGame", "Difficulty", {"Easy", "Normal", "Hard", "Impossible", "Back"}) +
    "area BUTTON A_LoadRow 10\n" + kStates + ListRowText("Caption", "255 255 255 255", 20, 150, 0, 40) +
    ListRowText("Time", "200 200 200 255", 16, 150, 40, 58) + R"(area PAGE P_LoadSavedGame 10
layer LIST SaveLoadList
set BUTTONCOUNT 3
link ITEMLINK MainMenu A_LoadRow
set DEFAULT 1
neighbours - Load - -
keyframe 0 None
value POSITION "166 118"
layer IMAGE "Load Thumb"
set MATERIAL SaveThumb
keyframe 0 None
value LEFT 328
value RIGHT 472
value TOP 118
value BOTTOM 226
)" + Button("MainMenu", "Load", 320, 238, "SaveLoadList", "Delete") +
    Button("MainMenu", "Delete", 320, 276, "Load", "Back") + Button("MainMenu", "Back", 320, 314, "Delete", "-") +
    LevelsPage() +
    ButtonPage("MainMenu", "P_ExtraFeatures", "Extras",
               {"Video Gallery", "Artwork Gallery", "Weapon Gallery", "Credits", "Back"}) +
    ButtonPage("MainMenu", "P_ArtworkGallery", "Artwork", {"Character", "Environment", "Illustration", "Back"}) +
    ButtonPage("MainMenu", "P_Credits", " ", {}) + GalleryPage("P_VideoGallery", false) +
    GalleryPage("P_WeaponGallery", true) + GalleryPage("P_Characters", false) + GalleryPage("P_Environments", false) +
    GalleryPage("P_Illustrations", false);

const std::string kDemoMenuInGame =
    std::string("package InGameMenu 5.0\n") + kFont + kButtonLook +
    ButtonPage("InGameMenu", "P_InGameMenu", "Paused",
               {"Continue", "Options", "Combo List", "Nav Map", "MainMenu", "Back"}) +
    ButtonPage("InGameMenu", "P_PreInGameMenu", " ", {}) +
    ButtonPage("InGameMenu", "P_GameOver", "Game over", {"Retry", "Quit"}) + "area BUTTON A_SaveRow 10\n" + kStates +
    ListRowText("Caption", "255 255 255 255", 20, 300, 0, 40) +
    R"(area PAGE P_SaveGame 10
layer LIST SaveList
set BUTTONCOUNT 5
link ITEMLINK InGameMenu A_SaveRow
set DEFAULT 1
neighbours - Save - -
keyframe 0 None
value POSITION "170 80"
)" + Button("InGameMenu", "Save", 240, 300, "SaveList", "Delete") +
    Button("InGameMenu", "Delete", 240, 340, "Save", "Back") + Button("InGameMenu", "Back", 240, 380, "Delete", "-") +
    Label("SaveGameDesc") + ButtonPage("InGameMenu", "P_SaveConfirmation", "Save?", {"Yes", "No"}) + ComboPages();

std::vector<DemoMenuImage> DemoMenuImages()
{
    constexpr uint32_t kBase = 0x4D000000;
    // After the font, the numbered runs fill entries 1 to 191; of them only the first save picture, the level
    // save point's, is the demo's (the load page shows it for a save there).
    return {{"MenuFont", kBase},
            {"locked", kBase + 192},
            {"Button", kBase + 193},
            {"ButtonSelected", kBase + 194},
            {"BlackRectangle", kBase + 195},
            {"Background", kBase + 196},
            {"Cursor", kBase + 197},
            {"Field", kBase + 198},
            {"Title", kBase + 199},
            {"SaveThumb01", kBase + 1}};
}

std::vector<DemoTexture> DemoMenuTextures()
{
    // Solid colours, each image of its own size so that a draw shows which one it took.
    struct Look
    {
        uint16_t width;
        uint16_t height;
        uint32_t colour;
    };
    const Look looks[] = {{32, 16, 0xFFC03030},  {64, 32, 0xFF3050A0},  {128, 32, 0xFFE09020},
                          {4, 4, 0xC0000000},    {128, 64, 0xFF102040}, {16, 32, 0xFFFFFFFF},
                          {128, 16, 0xFF606060}, {256, 32, 0xFFD0B040}, {64, 48, 0xFF7A5C3A}};
    const std::vector<DemoMenuImage> images = DemoMenuImages();
    std::vector<DemoTexture> textures{FontTexture(images[0].key, kDemoMenuFontDesc)};
    for (std::size_t i = 1; i < images.size(); ++i)
    {
        const Look& look = looks[i - 1];
        // The pointer is an arrow, its tip the cursor's hot spot (its area's top left corner).
        const bool pointer = std::string(images[i].name) == "Cursor";
        textures.push_back(pointer ? ArrowTexture(images[i].key, look.width, look.height, look.colour)
                                   : SolidTexture(images[i].key, look.width, look.height, look.colour));
    }
    return textures;
}

void AddDemoMenuImages(WorldArchive& archive, uint32_t worldKey)
{
    DemoTextureCarrier carrier;
    carrier.name = "Menu images";
    carrier.objectKey = kDemoMenuImagesObject;
    carrier.geometryKey = 0x0E000E02;
    carrier.listKey = 0x0E000E03;
    carrier.firstMaterialKey = 0x0E000E10;
    carrier.at = {0, -12, -5};
    carrier.textures = DemoMenuTextures();
    AddDemoTextureCarrier(archive, worldKey, carrier);
}

void ShareDemoMenuImages(WorldArchive& archive, uint32_t worldKey)
{
    for (const DemoTexture& texture : DemoMenuTextures())
    {
        AddDemoTextureToWorld(archive, worldKey, texture);
    }
}

void WriteDemoMenus(const std::filesystem::path& folder)
{
    const std::filesystem::path menus = folder / "Menu";
    std::filesystem::create_directories(menus);
    const std::pair<const char*, const std::string&> packages[] = {{"TVM5Common.ZKM", kDemoMenuCommon},
                                                                   {"TVM5MainMenu.ZKM", kDemoMenuMain},
                                                                   {"TVM5InGameMenu.ZKM", kDemoMenuInGame}};
    for (const auto& [name, description] : packages)
    {
        const std::string document = WriteMenuDocument(description);
        SaveFile(menus / name, std::vector<uint8_t>(document.begin(), document.end()));
    }
}

} // namespace tvm_tools
