/*
 * Reads a menu document and fills a package from it. Areas, layers and their parts are made by the
 * factory and then accept the reader, whose visit for that class reads the tags of the element the
 * parser stands in; a helper that enters an element leaves it again, so visits can rely on the
 * level they were called at. m_failed ends the block loops, and the rest unwinds. Open must
 * succeed before a package is visited. Materials and fonts are read before areas, which look them
 * up by name, and links are resolved last.
 */
#include "menu/menupackagereader.h"

#include "menu/areainstcontent.h"
#include "menu/buttoninstcontent.h"
#include "menu/editboxcontent.h"
#include "menu/imagecontent.h"
#include "menu/listcontent.h"
#include "menu/menuarea.h"
#include "menu/menucontrollayer.h"
#include "menu/menuelementfactory.h"
#include "menu/menufile.h"
#include "menu/menufont.h"
#include "menu/menulinkresolver.h"
#include "menu/menumaterial.h"
#include "menu/menupackage.h"
#include "menu/menupage.h"
#include "menu/menutext.h"
#include "menu/menuvalues.h"
#include "menu/menuvocabulary.h"
#include "menu/slidercontent.h"
#include "menu/textcontent.h"

namespace
{
MenuWideString ToMenuText(const std::string& text)
{
    return MENU_ExpandCharCodes(MENU_WidenString(text));
}

bool ToBool(const std::string& text)
{
    return MENU_ParseInteger(text) != 0;
}

// Keeps the low 16 bits instead of clamping: 40000 becomes -25536 and 65536 becomes 0.
int16_t Low16(int32_t value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
}

// Leaves the other bits as they are: flags 5 with bit 4 give 1 for false and stay 5 for true.
uint8_t SetBit(uint8_t flags, uint8_t bit, bool value)
{
    return value ? static_cast<uint8_t>(flags | bit) : static_cast<uint8_t>(flags & ~bit);
}
} // namespace

MenuPackageReader::MenuPackageReader(MenuPackage* package, const std::string& baseDirectory,
                                     const std::vector<MenuPackage*>& knownPackages)
    : m_package(package), m_baseDirectory(baseDirectory), m_knownPackages(knownPackages)
{
}

bool MenuPackageReader::Open(const std::string& name)
{
    std::string path = m_baseDirectory;
    if (name.empty() || name[0] != '\\')
        path += '\\';
    path += name;
    std::vector<char> contents;
    if (!MENU_ReadWholeFile(path, contents))
        return false;
    return m_document.SetDocument(contents.data());
}

// The search result is not tested: a missing tag is not rejected here, and the caller gets
// whatever the parser returns as child data.
std::string MenuPackageReader::Required(const char* tag)
{
    m_document.FindChildElement(tag);
    return m_document.GetChildData();
}

// On a missing tag the value is left untouched, so a caller that reuses one string may read it
// only when this returns true.
bool MenuPackageReader::Optional(const char* tag, std::string& value)
{
    if (!m_document.FindChildElement(tag))
        return false;
    value = m_document.GetChildData();
    return true;
}

// Enters the tagged element and calls the function once per child, with the parser standing inside
// that child and the child's tag name as argument. The function has to return at the level it was
// called at. When m_failed is set the loop ends, but both levels are still left, so callers need
// no clean-up.
void MenuPackageReader::ReadBlock(const char* tag, const std::function<void(const std::string&)>& each)
{
    m_document.FindChildElement(tag);
    if (!m_document.IntoElement())
        return;
    while (!m_failed && m_document.FindChildElement())
    {
        const std::string kind = m_document.GetChildTagName();
        m_document.IntoElement();
        each(kind);
        m_document.OutOfElement();
    }
    m_document.OutOfElement();
}

// ReadBlock does not look at the result of its own search, so the presence of the tag is tested
// first.
void MenuPackageReader::ReadOptionalBlock(const char* tag, const std::function<void(const std::string&)>& each)
{
    if (m_document.FindChildElement(tag))
        ReadBlock(tag, each);
}

void MenuPackageReader::ReadLink(const char* tag, AreaLink& link)
{
    m_document.FindChildElement(tag);
    if (!m_document.IntoElement())
        return;
    // Leads to VisitAreaLink, which stores names only; the pointers are filled in once the package
    // is complete.
    link.Accept(*this);
    m_document.OutOfElement();
}

void MenuPackageReader::ReadActions(std::vector<std::unique_ptr<MenuAction>>& actions)
{
    ReadOptionalBlock("ACTIONS",
                      [&](const std::string& kindName)
                      {
                          // An unknown kind name rejects the document, since a negative value
                          // names no kind.
                          const int32_t kind = MENU_FindEnumValue(MENU_VOCAB_ACTION_KINDS, kindName);
                          if (kind < 0)
                              return Reject();
                          // A provider that makes no action of a known kind leaves the entry out.
                          std::unique_ptr<MenuAction> action = MENU_GetElementFactory()->CreateAction(kind);
                          if (!action)
                              return;
                          action->Accept(*this);
                          actions.push_back(std::move(action));
                      });
}

void MenuPackageReader::VisitPackage(MenuPackage& package)
{
    // Nested visits look up materials and fonts through m_package, so it is set before anything is
    // read.
    m_package = &package;
    const MenuElementFactory* factory = MENU_GetElementFactory();
    m_document.FindElement();
    package.name = Required("NAME");
    float version = 0.0f;
    MENU_ParseReals(Required("VERSION"), &version, 1);
    m_version = version;
    std::string text;
    if (Optional("PAGESIZE", text))
    {
        // Starts from the package's size, so a number the parser does not write keeps it. The
        // check below sees the cut values: 65536 turns into 0 and is rejected.
        int32_t size[2] = {package.pageWidth, package.pageHeight};
        MENU_ParseIntegers(text, size, 2);
        package.pageWidth = Low16(size[0]);
        package.pageHeight = Low16(size[1]);
        // Drawing divides by both.
        if (package.pageWidth < 1 || package.pageHeight < 1)
            return Reject();
    }
    ReadBlock("MATERIALS",
              [&](const std::string&)
              {
                  std::unique_ptr<MenuMaterial> material = factory->CreateMaterial();
                  if (!material)
                      return;
                  material->Accept(*this);
                  package.AddMaterial(std::move(material));
              });
    const std::string fontsDirectory = m_baseDirectory + "\\Fonts\\";
    MenuFontManager* fonts = MENU_GetFontManager();
    // Substitutions come before FONTS, because that block skips names that are already
    // substituted.
    ReadOptionalBlock("FONTSUBST",
                      [&](const std::string& kindName)
                      {
                          const int32_t kind = MENU_FindEnumValue(MENU_VOCAB_FONT_KINDS, kindName);
                          const std::string name = Required("NAME");
                          MenuFont* font = fonts ? fonts->CreateFont(kind) : nullptr;
                          if (!font)
                              return;
                          // NAME is the font that is loaded, REPLACES the name under which texts
                          // ask for it. The keywords are read after Load, so SIZE and OFFSETY have
                          // the last word for an external font.
                          font->Load(fontsDirectory, name, &package);
                          ReadFontKeywords(*font, kind);
                          package.AddFontSubstitution(Required("REPLACES"), font);
                      });
    if (m_document.FindChildElement("FONTS"))
    {
        if (fonts)
            fonts->SetFontDirectory(fontsDirectory);
        ReadBlock("FONTS",
                  [&](const std::string& kindName)
                  {
                      // Version 4.0 still takes this branch. No kind is read there, so the font is
                      // asked for as a pixmap font and its keywords are not looked at.
                      if (m_version <= 4.0f)
                      {
                          // The element's own text names the font: read it from its parent's side.
                          m_document.OutOfElement();
                          const std::string name = m_document.GetChildData();
                          m_document.IntoElement();
                          if (MenuFont* font = fonts ? fonts->GetFont(name, MENU_FONT_PIXMAP, &package) : nullptr)
                              package.AddFont(font);
                          return;
                      }
                      const int32_t kind = MENU_FindEnumValue(MENU_VOCAB_FONT_KINDS, kindName);
                      const std::string name = Required("NAME");
                      // FindFont answers with the substitution first, so a listed font of this
                      // name would not be found by it.
                      if (package.FindFontSubstitution(name))
                          return;
                      MenuFont* font = fonts ? fonts->GetFont(name, kind, &package) : nullptr;
                      if (!font)
                          return;
                      ReadFontKeywords(*font, kind);
                      package.AddFont(font);
                  });
    }
    ReadBlock("CHILDREN",
              [&](const std::string& kindName)
              {
                  std::unique_ptr<MenuArea> area =
                      factory->CreateArea(MENU_FindEnumValue(MENU_VOCAB_AREA_KINDS, kindName));
                  if (!area)
                      return Reject();
                  area->Accept(*this);
                  package.AddArea(std::move(area));
              });
    // A rejected document is left as far as it was read, with its links unresolved.
    if (m_failed)
        return;
    if (Optional("LASTACTIVEAREA", text))
        m_lastActiveArea = package.GetAreaByName(text);
    // An unknown name clears the default rather than keeping the former one.
    if (Optional("DEFAULTMATERIAL", text))
        package.SetDefaultMaterial(package.FindMaterial(text));
    // Runs last, as a link may name an area read after it. Links that find no area are counted but
    // do not reject the document.
    MenuLinkResolver resolver(&package, m_knownPackages);
    package.Accept(resolver);
    m_unresolved = resolver.Failures();
}

void MenuPackageReader::ReadFontKeywords(MenuFont& font, int32_t kind)
{
    // Only External fonts read keywords; the font's own class calls the font operation of its kind.
    if (kind == MENU_FONT_EXTERNAL)
        font.Accept(*this);
}

void MenuPackageReader::VisitExternalFont(MenuFont& font)
{
    int32_t size = 0;
    MENU_ParseIntegers(Required("SIZE"), &size, 1);
    // Only the low 8 bits are kept, so a SIZE of 300 ends as 44.
    font.nativeHeight = static_cast<uint8_t>(size);
    int32_t offset = 0;
    MENU_ParseIntegers(Required("OFFSETY"), &offset, 1);
    font.offsetY = offset;
}

void MenuPackageReader::VisitMaterial(MenuMaterial& material)
{
    material.SetName(Required("NAME"));
    if (!m_document.FindChildElement("STAGE") || !m_document.IntoElement())
        return;
    std::string file;
    if (!Optional("FILE", file))
        file = Required("TGA");
    material.Bind(*m_package, m_baseDirectory, file);
    std::string region;
    if (Optional("REGION", region))
    {
        // The numbers come as left, top, right, bottom, so the middle two change places: 16, 8,
        // 144, 72 give x0 16, y0 8, x1 144, y1 72, a region of 128 by 64.
        int32_t values[4] = {0, 0, 0, 0};
        MENU_ParseIntegers(region, values, 4);
        material.x0 = Low16(values[0]);
        material.x1 = Low16(values[2]);
        material.y0 = Low16(values[1]);
        material.y1 = Low16(values[3]);
    }
    m_document.OutOfElement();
}

void MenuPackageReader::VisitArea(MenuArea& area)
{
    area.name = Required("NAME");
    // The rate is a divisor, so values below 1 are rejected. The division drops the remainder: 60
    // gives 16, 30 gives 33.
    const int32_t rate = MENU_ParseInteger(Required("FRAMERATE"));
    if (rate < 1)
        return Reject();
    area.frameDuration = 1000 / rate;
    // Frame 10 at a frame duration of 33 sets time 330. It holds only while the layers are read,
    // since the time goes back to 0 at the end.
    const int32_t frame = MENU_ParseInteger(Required("CURRENTFRAME"));
    area.SetTime(static_cast<float>(frame) * static_cast<float>(area.frameDuration), false);
    const MenuElementFactory* factory = MENU_GetElementFactory();
    ReadBlock("CHILDREN",
              [&](const std::string& kindName)
              {
                  std::unique_ptr<MenuLayer> layer =
                      factory->CreateLayer(MENU_FindEnumValue(MENU_VOCAB_LAYER_KINDS, kindName));
                  if (!layer)
                      return Reject();
                  layer->Accept(*this);
                  area.AddLayer(std::move(layer));
              });
    area.SetTime(0.0f, false);
}

void MenuPackageReader::VisitPage(MenuPage& page)
{
    VisitArea(page);
    // Needs the complete page, as a neighbour may be a layer that is read later than the one
    // naming it.
    page.ResolveNeighbours();
}

// The index in the vocabulary is also the index in stateFrames, so the loop stops at the shorter
// of the two. A state without a tag keeps the frame it had.
void MenuPackageReader::ReadStateFrames(MenuButtonArea& area, MenuVocabulary table)
{
    // Buttons may use STATES in place of TIMINGS; checkboxes may not.
    if (!m_document.FindChildElement("TIMINGS") && table == MENU_VOCAB_BUTTON_STATES)
        m_document.FindChildElement("STATES");
    if (!m_document.IntoElement())
        return;
    const int32_t count = MENU_GetEnumCount(table);
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(area.stateFrames.size()); ++i)
    {
        if (m_document.FindChildElement(std::string(MENU_GetEnumName(table, i)).c_str()))
            area.stateFrames[i] = MENU_ParseInteger(m_document.GetChildData());
    }
    m_document.OutOfElement();
}

void MenuPackageReader::VisitButtonArea(MenuButtonArea& area)
{
    VisitArea(area);
    ReadStateFrames(area, MENU_VOCAB_BUTTON_STATES);
}

void MenuPackageReader::VisitCheckboxArea(MenuCheckboxArea& area)
{
    VisitArea(area);
    ReadStateFrames(area, MENU_VOCAB_CHECKBOX_STATES);
}

void MenuPackageReader::VisitCursorArea(MenuCursorArea& area)
{
    VisitArea(area);
    int32_t hotspot[2] = {1, 1};
    MENU_ParseIntegers(Required("HOTSPOT"), hotspot, 2);
    // The offset is the negated hotspot: 5 and 7 give -5 and -7. The value is cut to 16 bits,
    // negated as int and cut again, so -32768 stays -32768.
    area.offsetX = Low16(-Low16(hotspot[0]));
    area.offsetY = Low16(-Low16(hotspot[1]));
}

void MenuPackageReader::VisitLayer(MenuLayer& layer)
{
    layer.name = Required("NAME");
    std::string text;
    if (Optional("HIDDEN", text))
        layer.hidden = ToBool(text) ? 1 : 0;
    if (Optional("MASKMODE", text))
        layer.maskMode = MENU_FindEnumValue(MENU_VOCAB_MASK_MODES, text);
    const MenuElementFactory* factory = MENU_GetElementFactory();
    ReadBlock("KEYFRAMES",
              [&](const std::string&)
              {
                  // The content's kind is passed on so that the keyframe gets the frame state that
                  // fits it.
                  std::unique_ptr<Keyframe> keyframe = factory->CreateKeyframe(layer.Content().GetKind());
                  if (!keyframe)
                      return Reject();
                  keyframe->Accept(*this);
                  // Added after reading, because AddKeyframe sorts by frame and the number is
                  // known only now.
                  layer.AddKeyframe(std::move(keyframe));
              });
    // The tags of the content stand beside NAME and KEYFRAMES in the layer's own element, so no
    // level is entered for them.
    layer.Content().Accept(*this);
}

void MenuPackageReader::VisitControlLayer(MenuControlLayer& layer)
{
    VisitLayer(layer);
    m_document.FindChildElement("NEIGHBORS");
    if (m_document.IntoElement())
    {
        // The order is that of neighbourNames. Only names are kept here; VisitPage has them
        // resolved once the page is complete.
        static const char* const kDirections[4] = {"UP", "DOWN", "LEFT", "RIGHT"};
        for (int i = 0; i < 4; ++i)
            layer.neighbourNames[i] = Required(kDirections[i]);
        m_document.OutOfElement();
    }
    std::string text;
    if (Optional("DEFAULT", text))
        layer.flags = SetBit(layer.flags, MENU_FLAG_DEFAULT, ToBool(text));
    const MenuElementFactory* factory = MENU_GetElementFactory();
    ReadOptionalBlock("EVENTHANDLERS",
                      [&](const std::string& kindName)
                      {
                          MenuEventHandler* handler =
                              factory->CreateEventHandler(MENU_FindEnumValue(MENU_VOCAB_HANDLER_KINDS, kindName));
                          if (!handler)
                              return Reject();
                          // The layer is given the handler before it is read, so it has the
                          // handler even when the reading is rejected.
                          layer.AddEventHandler(handler);
                          handler->Accept(*this);
                      });
}

void MenuPackageReader::VisitCheckboxLayer(MenuToggleLayer& layer)
{
    VisitControlLayer(layer);
}

void MenuPackageReader::VisitRadioButtonLayer(MenuToggleLayer& layer)
{
    VisitCheckboxLayer(layer);
}

// The handler's element is already entered and its children are the event tags, so the loop is
// written out here instead of using ReadBlock. An unknown event is rejected before its element is
// entered, which keeps the levels balanced.
void MenuPackageReader::VisitActionEventHandler(MenuEventHandler& handler)
{
    auto* actions = dynamic_cast<MenuActionEventHandler*>(&handler);
    while (actions && !m_failed && m_document.FindChildElement())
    {
        const int32_t event = MENU_FindEnumValue(MENU_VOCAB_EVENTS, m_document.GetChildTagName());
        if (event < 0)
            return Reject();
        m_document.IntoElement();
        // ReadActions appends, so an event tag that occurs twice adds to the same list.
        ReadActions(actions->Actions(static_cast<MenuEvent>(event)));
        m_document.OutOfElement();
    }
}

void MenuPackageReader::VisitKeyframe(Keyframe& keyframe)
{
    keyframe.frame = MENU_ParseInteger(Required("IDX"));
    keyframe.interpolation = MENU_FindEnumValue(MENU_VOCAB_INTERPOLATION, Required("INTERPOLATION"));
    // Read before the mark is added, because ROTATION overwrites the value: 45 read for frame 30
    // is set again as 10045.
    keyframe.state->Accept(*this);
    // The highlight mark of the SELECTED and CHKSELECTED frames.
    if (keyframe.frame == 30 || keyframe.frame == 80)
        keyframe.state->SetRotation(keyframe.state->GetRotation() + 10000.0f);
    ReadActions(keyframe.actions);
}

void MenuPackageReader::VisitFrameState(FrameState& state)
{
    int32_t position[2] = {state.x, state.y};
    MENU_ParseIntegers(Required("POSITION"), position, 2);
    state.x = Low16(position[0]);
    state.y = Low16(position[1]);
    VisitStateValues(state);
}

// A box state is placed by four edges instead of POSITION, so this does not pass through
// VisitFrameState.
void MenuPackageReader::VisitBoxFrameState(BoxFrameState& state)
{
    state.box.left = Low16(MENU_ParseInteger(Required("LEFT")));
    state.box.right = Low16(MENU_ParseInteger(Required("RIGHT")));
    state.box.top = Low16(MENU_ParseInteger(Required("TOP")));
    state.box.bottom = Low16(MENU_ParseInteger(Required("BOTTOM")));
    VisitStateValues(state);
}

void MenuPackageReader::VisitTextFrameState(TextFrameState& state)
{
    std::string text;
    if (!Optional("TEXTCOLOR", text))
        text = Required("COLOR");
    state.textColour = MENU_ParseColour(text);
    state.shadowColour = MENU_ParseColour(Required("SHADOWCOLOR"));
    if (Optional("HEIGHT", text))
        state.height = MENU_ParseReal(text);
    // Shadow offsets are cut to 8 signed bits, so the range is -128 to 127 and 200 becomes -56.
    if (Optional("SHADOWOFFSETX", text))
        state.shadowOffsetX = static_cast<int8_t>(MENU_ParseInteger(text));
    if (Optional("SHADOWOFFSETY", text))
        state.shadowOffsetY = static_cast<int8_t>(MENU_ParseInteger(text));
    if (Optional("OFFSETY", text))
        MENU_ParseReals(text, &state.offsetY, 1);
    if (Optional("LEADING", text))
        state.leading = MENU_ParseInteger(text);
    if (Optional("TRACKING", text))
        state.tracking = MENU_ParseInteger(text);
    VisitBoxFrameState(state);
}

void MenuPackageReader::VisitImageFrameState(ImageFrameState& state)
{
    std::string text;
    if (Optional("ROTATIONCENTER", text))
    {
        int32_t centre[2] = {state.rotationCentreX, state.rotationCentreY};
        MENU_ParseIntegers(text, centre, 2);
        state.rotationCentreX = Low16(centre[0]);
        state.rotationCentreY = Low16(centre[1]);
    }
    if (Optional("TILING", text))
    {
        float tiling[2] = {state.tilingU, state.tilingV};
        MENU_ParseReals(text, tiling, 2);
        state.tilingU = tiling[0];
        state.tilingV = tiling[1];
    }
    if (Optional("OFFSET", text))
    {
        float offset[2] = {state.offsetU, state.offsetV};
        MENU_ParseReals(text, offset, 2);
        state.offsetU = offset[0];
        state.offsetV = offset[1];
    }
    for (int i = 0; i < 4; ++i)
    {
        // COLOR1 to COLOR4 fill corners 0 to 3. They are read as plain integers, not by the colour
        // parser that STATECOLOR uses, and -1 becomes 0xFFFFFFFF.
        const std::string tag = "COLOR" + std::to_string(i + 1);
        if (Optional(tag.c_str(), text))
            state.corners[i] = static_cast<uint32_t>(MENU_ParseInteger(text));
    }
    VisitBoxFrameState(state);
}

// The end of the chain for position, box, text and image states alike; a missing tag keeps the
// value of the state.
void MenuPackageReader::VisitStateValues(FrameState& state)
{
    std::string text;
    if (Optional("ROTATION", text))
        state.SetRotation(MENU_ParseReal(text));
    if (Optional("STATECOLOR", text))
        state.colour = MENU_ParseColour(text);
}

void MenuPackageReader::VisitAreaInstContent(AreaInstContent& content)
{
    std::string text;
    // SYNCHRONIZED is looked at only when TIMING is missing, and with neither tag the content
    // keeps its timing.
    if (Optional("TIMING", text))
        content.timing = MENU_FindEnumValue(MENU_VOCAB_TIMING, text);
    else if (Optional("SYNCHRONIZED", text))
        content.timing = ToBool(text) ? MENU_TIMING_SYNCHRONIZED : MENU_TIMING_NONE;
    ReadLink("LINK", content.link);
}

void MenuPackageReader::VisitButtonInstContent(ButtonInstContent& content)
{
    std::string text;
    if (Optional("LABEL", text))
        content.label = ToMenuText(text);
    // Relies on the materials having been read before the areas; an unknown name gives null.
    if (Optional("MATERIAL", text))
        content.material = m_package->FindMaterial(text);
    VisitAreaInstContent(content);
}

void MenuPackageReader::VisitCheckboxInstContent(CheckboxInstContent& content)
{
    VisitButtonInstContent(content);
}

void MenuPackageReader::VisitRadioButtonInstContent(RadioButtonInstContent& content)
{
    VisitButtonInstContent(content);
}

void MenuPackageReader::VisitImageContent(ImageContent& content)
{
    std::string text;
    if (Optional("MATERIAL", text))
        content.material = m_package->FindMaterial(text);
    if (Optional("BLENDINGMODE", text))
        content.blendingMode = MENU_FindEnumValue(MENU_VOCAB_BLENDING_MODES, text);
}

void MenuPackageReader::VisitTextContent(TextContent& content)
{
    std::string text;
    // A substitution for the name is preferred over a listed font.
    if (Optional("FONT", text))
        content.font = m_package->FindFont(text);
    // Only the low three bits are replaced: 26 with a looked-up value of 1 gives 24 | 1 = 25.
    if (Optional("ALIGNMENT", text))
        content.alignment = (content.alignment & ~7) | (MENU_FindEnumValue(MENU_VOCAB_ALIGNMENT, text) & 7);
    // Ties a tag to its style bit, with a second tag to try when the first is missing; null means
    // there is none.
    struct StyleKeyword
    {
        const char* tag;
        const char* fallback;
        uint8_t bit;
    };
    static const StyleKeyword kStyles[] = {
        {"BOLD", nullptr, MENU_TEXT_BOLD},
        {"ITALICS", nullptr, MENU_TEXT_ITALICS},
        {"UNDERLINED", nullptr, MENU_TEXT_UNDERLINED},
        {"WRAPPING", "WRAP", MENU_TEXT_WRAPPING},
        {"CLIPPING", nullptr, MENU_TEXT_CLIPPING},
        {"ELLIPSIS", nullptr, MENU_TEXT_ELLIPSIS},
        {"AUTOSIZED", nullptr, MENU_TEXT_AUTOSIZED},
    };
    for (const StyleKeyword& style : kStyles)
    {
        // A tag with 0 clears its bit, while a missing tag leaves the bit alone.
        if (Optional(style.tag, text) || (style.fallback && Optional(style.fallback, text)))
            content.style = SetBit(content.style, style.bit, ToBool(text));
    }
    if (Optional("STRING", text))
        content.string = ToMenuText(text);
}

void MenuPackageReader::VisitListContent(ListContent& content)
{
    std::string text;
    if (Optional("BUTTONCOUNT", text))
        content.buttonCount = MENU_ParseInteger(text);
    if (Optional("HEADERFOOTERPOS", text))
        content.headerFooterPos = MENU_FindEnumValue(MENU_VOCAB_HEADER_FOOTER_POS, text);
    ReadLink("ITEMLINK", content.item);
    ReadLink("HEADERLINK", content.header);
    ReadLink("FOOTERLINK", content.footer);
}

void MenuPackageReader::VisitEditBoxContent(EditBoxContent& content)
{
    std::string text;
    if (Optional("LIMIT", text))
        content.limit = Low16(MENU_ParseInteger(text));
    ReadLink("FIELDLINK", content.field);
    ReadLink("CURSORLINK", content.cursorLink);
}

void MenuPackageReader::VisitSliderContent(SliderContent& content)
{
    const int32_t minimum = MENU_ParseInteger(Required("RANGEMIN"));
    const int32_t maximum = MENU_ParseInteger(Required("RANGEMAX"));
    // Both ends are read first, so the range is set in one step.
    content.SetRange(minimum, maximum);
    content.margin = MENU_ParseInteger(Required("MARGIN"));
    content.orientation = MENU_FindEnumValue(MENU_VOCAB_ORIENTATION, Required("ORIENTATION"));
    ReadLink("HEADERLINK", content.header);
    ReadLink("FOOTERLINK", content.footer);
    ReadLink("HANDLELINK", content.handle);
    ReadLink("SURFACELINK", content.surface);
}

void MenuPackageReader::VisitAreaLink(AreaLink& link)
{
    link.packageName = Required("PACKAGE");
    link.areaName = Required("AREA");
}

void MenuPackageReader::VisitGotoFrameAction(MenuAction& action)
{
    MenuActionTarget* target = action.Target();
    if (!target)
        return;
    ReadLink("AREALINK", target->link);
    target->frame = MENU_ParseInteger(Required("FRAMEIDX"));
}

void MenuPackageReader::VisitStopAction(MenuAction& action)
{
    // The link is optional for this action; the resolver does not count an empty area name as a
    // failure.
    if (MenuActionTarget* target = action.Target(); target && m_document.FindChildElement("AREALINK"))
        ReadLink("AREALINK", target->link);
}

void MenuPackageReader::VisitContinueAction(MenuAction& action)
{
    VisitStopAction(action);
}

void MenuPackageReader::VisitPushPageAction(MenuAction& action)
{
    MenuActionTarget* target = action.Target();
    // ReadLink is not used here because TOPLEVEL stands in the same element as PACKAGE and AREA,
    // and ReadLink would leave it too early.
    if (!target || !m_document.FindChildElement("PAGELINK") || !m_document.IntoElement())
        return;
    target->link.Accept(*this);
    target->topLevel = ToBool(Required("TOPLEVEL"));
    m_document.OutOfElement();
}
