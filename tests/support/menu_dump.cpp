/*
 * Turns a loaded menu package into indented text, one line per element, by walking it with a
 * visitor. The package leads to its materials, fonts and areas, areas lead to layers, and layers
 * lead to handlers, content and keyframes. Shared helpers write the common fields first and append
 * what a kind adds, so related kinds line up in the dump. Links are printed as names and not
 * followed, so pages that refer to one another cannot make the walk endless. Output text, depth
 * and the pending link tag are the visitor's only state.
 */
#include "tests/support/menu_dump.h"

#include "menu/areainstcontent.h"
#include "menu/buttoninstcontent.h"
#include "menu/editboxcontent.h"
#include "menu/imagecontent.h"
#include "menu/listcontent.h"
#include "menu/menuarea.h"
#include "menu/menucontrollayer.h"
#include "menu/menufont.h"
#include "menu/menumaterial.h"
#include "menu/menupackage.h"
#include "menu/menupage.h"
#include "menu/menuvisitor.h"
#include "menu/menuvocabulary.h"
#include "menu/placeholdercontent.h"
#include "menu/slidercontent.h"
#include "menu/textcontent.h"

#include <cstdio>

namespace
{
// The wide parameter takes the signed and unsigned fields as well as sizes, and prints flags as 0
// or 1 rather than as words.
std::string Int(int64_t value)
{
    return std::to_string(value);
}

std::string Hex(uint32_t value)
{
    char text[16];
    // Eight digits with leading zeros keep colours aligned: 0xFF00 is written as 0000FF00. The
    // buffer has room for these and the terminator.
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string Real(float value)
{
    char text[32];
    // Six significant digits and no trailing zeros: 1.0f gives 1, 0.5f gives 0.5 and 1234567.0f
    // gives 1.23457e+06. Values that differ only beyond that look the same in the dump.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Printable ASCII as it stands, every other code as {n}.
std::string Text(const MenuWideString& text)
{
    std::string out = "\"";
    for (char16_t c : text)
    {
        // The quote and the opening brace are escaped too, since they would otherwise read as the
        // end of the string or the start of a code. A quote becomes {34} and a newline {10}, so
        // the string stays on one line.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '{')
            out += static_cast<char>(c);
        else
            out += "{" + Int(c) + "}";
    }
    return out + "\"";
}

std::string Name(std::string_view name)
{
    // A dash stands for an empty name, so that the fields after it keep their places on the line.
    return name.empty() ? "-" : std::string(name);
}

std::string Vocabulary(MenuVocabulary table, int32_t code)
{
    const std::string_view name = MENU_GetEnumName(table, code);
    // A code the table has no name for is still shown by number, such as #7, instead of vanishing
    // from the line.
    return name.empty() ? "#" + Int(code) : std::string(name);
}

std::string Box(const MenuBox& box)
{
    // The order is left, right, top, bottom, not corner by corner.
    return " box " + Int(box.left) + " " + Int(box.right) + " " + Int(box.top) + " " + Int(box.bottom);
}

std::string FontName(const MenuFont* font)
{
    if (!font)
        return "-";
    // The kind goes in front of the name, so two fonts of different kinds with one name can be
    // told apart.
    return Vocabulary(MENU_VOCAB_FONT_KINDS, font->GetKind()) + ":" + font->Name();
}

std::string MaterialName(const MenuMaterial* material)
{
    return material ? Name(material->name) : "-";
}

// The public visit methods choose the fields for a kind, and the private helpers write the lines
// and descend. A visit method that has children writes its own line first, then visits them one
// level deeper.
class MenuDumpVisitor : public MenuElementVisitor
{
public:
    std::string Result() const { return m_out; }

    void VisitPackage(MenuPackage& package) override
    {
        Line("package " + Name(package.name) + " page " + Int(package.pageWidth) + " " + Int(package.pageHeight) +
             " default-material " + MaterialName(package.DefaultMaterial()));
        Nested(
            [&]
            {
                // The groups come in a fixed order and the elements in the package's own order, so
                // a changed order shows up as a difference in the dump.
                for (const auto& material : package.Materials())
                    material->Accept(*this);
                for (MenuFont* font : package.Fonts())
                    font->Accept(*this);
                for (const auto& area : package.Areas())
                    area->Accept(*this);
            });
    }

    void VisitMaterial(MenuMaterial& material) override
    {
        Line("material " + Name(material.name) + " region " + Int(material.x0) + " " + Int(material.y0) + " " +
             Int(material.x1) + " " + Int(material.y1));
    }

    void VisitFont(MenuFont& font) override { Font(font); }
    void VisitExternalFont(MenuFont& font) override { Font(font); }

    void VisitArea(MenuArea& area) override { Area(area, ""); }
    // Cursor areas are only counted here; the area helper goes on to print the page's layers as
    // for other areas.
    void VisitPage(MenuPage& page) override { Area(page, " cursors " + Int(page.CursorAreas().size())); }
    void VisitButtonArea(MenuButtonArea& area) override { Area(area, States(area)); }
    void VisitCheckboxArea(MenuCheckboxArea& area) override { Area(area, States(area)); }
    void VisitCursorArea(MenuCursorArea& area) override
    {
        Area(area, " offset " + Int(area.offsetX) + " " + Int(area.offsetY));
    }

    void VisitLayer(MenuLayer& layer) override { Layer(layer, ""); }
    void VisitControlLayer(MenuControlLayer& layer) override { Layer(layer, Control(layer)); }
    // Checkbox and radio button layers write the same fields, so the radio value at the end of the
    // line is what tells them apart.
    void VisitCheckboxLayer(MenuToggleLayer& layer) override { Layer(layer, Control(layer) + Toggle(layer)); }
    void VisitRadioButtonLayer(MenuToggleLayer& layer) override { Layer(layer, Control(layer) + Toggle(layer)); }

    void VisitKeyframe(Keyframe& keyframe) override
    {
        Line("keyframe " + Int(keyframe.frame) + " " + Vocabulary(MENU_VOCAB_INTERPOLATION, keyframe.interpolation));
        Nested(
            [&]
            {
                // The state comes before the actions. It goes through the same visit methods as a
                // content's live state, so the two lines can be compared directly.
                keyframe.state->Accept(*this);
                for (const auto& action : keyframe.actions)
                    action->Accept(*this);
            });
    }

    void VisitFrameState(FrameState& state) override { Line("state" + Plain(state)); }
    void VisitBoxFrameState(BoxFrameState& state) override { Line("box-state" + Boxed(state)); }
    void VisitTextFrameState(TextFrameState& state) override
    {
        // The text fields follow the plain fields and the box, which the nested helpers write in
        // the same order for box and image states.
        Line("text-state" + Boxed(state) + " text-colour " + Hex(state.textColour) + " shadow " +
             Hex(state.shadowColour) + " height " + Real(state.height) + " shadow-offset " + Int(state.shadowOffsetX) +
             " " + Int(state.shadowOffsetY) + " leading " + Int(state.leading) + " tracking " + Int(state.tracking) +
             " offset-y " + Real(state.offsetY) + " extra-offset-y " + Int(state.extraOffsetY));
    }
    void VisitImageFrameState(ImageFrameState& state) override
    {
        Line("image-state" + Boxed(state) + " centre " + Int(state.rotationCentreX) + " " + Int(state.rotationCentreY) +
             " tiling " + Real(state.tilingU) + " " + Real(state.tilingV) + " offset " + Real(state.offsetU) + " " +
             Real(state.offsetV) + " corners " + Hex(state.corners[0]) + " " + Hex(state.corners[1]) + " " +
             Hex(state.corners[2]) + " " + Hex(state.corners[3]));
    }

    void VisitAreaInstContent(AreaInstContent& content) override { Content(content, AreaInst(content)); }
    void VisitButtonInstContent(ButtonInstContent& content) override { Content(content, Button(content)); }
    void VisitCheckboxInstContent(CheckboxInstContent& content) override { Content(content, Button(content)); }
    void VisitRadioButtonInstContent(RadioButtonInstContent& content) override { Content(content, Button(content)); }
    void VisitImageContent(ImageContent& content) override
    {
        Content(content, " material " + MaterialName(content.material) + " blending " + Int(content.blendingMode));
    }
    void VisitTextContent(TextContent& content) override
    {
        Content(content, " font " + FontName(content.font) + " alignment " + Int(content.alignment) + " style " +
                             Int(content.style) + " overflow " + Int(content.overflow) + " string " +
                             Text(content.string));
    }
    void VisitListContent(ListContent& content) override
    {
        // Rows and columns appear as counts only; the links passed last are printed as nested
        // lines under their tags.
        Content(content,
                " buttons " + Int(content.buttonCount) + " header-footer " + Int(content.headerFooterPos) + " rows " +
                    Int(content.rows.size()) + " columns " + Int(content.columns.size()) + " selected " +
                    Int(content.selectedRow) + " " + Int(content.selectedColumn) + " flags " + Int(content.flags),
                {{"ITEMLINK", &content.item}, {"HEADERLINK", &content.header}, {"FOOTERLINK", &content.footer}});
    }
    void VisitEditBoxContent(EditBoxContent& content) override
    {
        // The text shows its codes in escaped form, while the limit and the cursor are plain
        // numbers.
        Content(content,
                " limit " + Int(content.limit) + " text " + Text(content.text) + " cursor " + Int(content.cursor) +
                    " editing " + Int(content.editing),
                {{"FIELDLINK", &content.field}, {"CURSORLINK", &content.cursorLink}});
    }
    void VisitPlaceholderContent(PlaceholderContent& content) override { Content(content, ""); }
    void VisitSliderContent(SliderContent& content) override
    {
        Content(content,
                " range " + Int(content.rangeMin) + " " + Int(content.rangeMax) + " value " + Int(content.value) +
                    " margin " + Int(content.margin) + " orientation " + Int(content.orientation) + " flags " +
                    Int(content.flags),
                {{"HEADERLINK", &content.header},
                 {"FOOTERLINK", &content.footer},
                 {"HANDLELINK", &content.handle},
                 {"SURFACELINK", &content.surface}});
    }

    void VisitAreaLink(AreaLink& link) override
    {
        // The tag was left by the caller in a member. A resolved link reads like "LINK package
        // area", with a dash for a side that is not set.
        std::string line = m_linkTag + " " + (link.package ? Name(link.package->name) : "-") + " " +
                           (link.area ? Name(link.area->name) : "-");
        // Names left in the record after the resolution pass.
        if (!link.packageName.empty() || !link.areaName.empty())
            line += " names " + Name(link.packageName) + " " + Name(link.areaName);
        Line(line);
    }

    void VisitActionEventHandler(MenuEventHandler& handler) override
    {
        // A handler of another class gives null, which ends the loop at once and leaves only the
        // handler line that the layer wrote.
        auto* actions = dynamic_cast<MenuActionEventHandler*>(&handler);
        for (int event = 0; actions && event < kMenuEventCount; ++event)
        {
            const MenuActionList& list = actions->Actions(static_cast<MenuEvent>(event));
            // Events without actions get no line, so a handler with none for any event has nothing
            // nested under it.
            if (list.empty())
                continue;
            Line("on " + Vocabulary(MENU_VOCAB_EVENTS, event));
            Nested(
                [&]
                {
                    for (const auto& action : list)
                        action->Accept(*this);
                });
        }
    }

    // The kind is given by the visit method that was called, not read from the action, so the dump
    // shows how the action dispatched.
    void VisitGotoFrameAction(MenuAction& action) override { Action(action, MENU_ACTION_GOTOFRAME); }
    void VisitStopAction(MenuAction& action) override { Action(action, MENU_ACTION_STOP); }
    void VisitContinueAction(MenuAction& action) override { Action(action, MENU_ACTION_CONTINUE); }
    void VisitPushPageAction(MenuAction& action) override { Action(action, MENU_ACTION_PUSHPAGE); }
    void VisitPopPageAction(MenuAction& action) override { Action(action, MENU_ACTION_POPPAGE); }

private:
    struct NamedLink
    {
        const char* tag;
        AreaLink* link;
    };

    void Line(const std::string& text)
    {
        // Two spaces per level: an area directly under the package is at depth 1 and its layers at
        // depth 2, four spaces in.
        m_out += std::string(static_cast<std::size_t>(m_depth) * 2, ' ') + text + "\n";
    }

    template <typename Body> void Nested(Body body)
    {
        // The body has to return normally for the depth to be restored. It does not return early
        // past the decrement, since a return inside it leaves only the body.
        ++m_depth;
        body();
        --m_depth;
    }

    void Link(const char* tag, AreaLink& link)
    {
        // The visit method for a link has no parameter for the tag, so it is stored just before
        // the link is visited. Visiting a link by another route would print the tag of the
        // previous one.
        m_linkTag = tag;
        link.Accept(*this);
    }

    void Font(MenuFont& font)
    {
        Line("font " + FontName(&font) + " size " + Int(font.nativeHeight) + " offset-y " + Int(font.offsetY) +
             " scalable " + Int(font.IsScalable()));
    }

    static std::string States(const MenuButtonArea& area)
    {
        std::string states = " states";
        // The frames are listed in index order with no labels, so the position in the list tells
        // the state.
        for (int32_t frame : area.stateFrames)
            states += " " + Int(frame);
        return states;
    }

    void Area(MenuArea& area, const std::string& fields)
    {
        // The common fields come first and those of the kind last. Time is a real number, while
        // the duration is in whole frames.
        Line("area " + Vocabulary(MENU_VOCAB_AREA_KINDS, area.GetKind()) + " " + Name(area.name) + " duration " +
             Int(area.frameDuration) + " time " + Real(area.time) + " playing " + Int(area.playing) + " visible " +
             Int(area.visible) + fields);
        Nested(
            [&]
            {
                for (const auto& layer : area.Layers())
                    layer->Accept(*this);
            });
    }

    static std::string Control(MenuControlLayer& layer)
    {
        std::string fields = " flags " + Int(layer.flags) + " neighbours";
        for (int i = 0; i < 4; ++i)
        {
            // A neighbour still held by name was never resolved.
            if (layer.neighbours[i])
                fields += " " + Name(layer.neighbours[i]->name);
            else
                fields += layer.neighbourNames[i].empty() ? " -" : " ?" + layer.neighbourNames[i];
        }
        return fields;
    }

    static std::string Toggle(const MenuToggleLayer& layer)
    {
        return " checked " + Int(layer.checked) + " radio " + Int(layer.IsRadio());
    }

    void Layer(MenuLayer& layer, const std::string& fields)
    {
        // The kind is that of the layer's content, so a control layer is recognised by the flags
        // and neighbours at the end of its line.
        Line("layer " + Vocabulary(MENU_VOCAB_LAYER_KINDS, layer.Content().GetKind()) + " " + Name(layer.name) +
             " visible " + Int(layer.visible) + " hidden " + Int(layer.hidden) + " mask " +
             Vocabulary(MENU_VOCAB_MASK_MODES, layer.maskMode) + " keyframe " + Int(layer.currentKeyframe) + fields);
        Nested(
            [&]
            {
                // Only control layers have handlers; for others the pointer is null and the
                // content comes straight after the layer line.
                if (MenuControlLayer* control = layer.AsControl())
                {
                    for (MenuEventHandler* handler : control->Handlers())
                    {
                        Line("handler " + Vocabulary(MENU_VOCAB_HANDLER_KINDS, handler->GetKind()));
                        // The handler's own visit goes one level deeper, so its event lines stand
                        // under the line that names its kind.
                        Nested([&] { handler->Accept(*this); });
                    }
                }
                // The content goes before the keyframes, which puts the live state above the
                // keyframed states it can be compared with.
                layer.Content().Accept(*this);
                for (const auto& keyframe : layer.Keyframes())
                    keyframe->Accept(*this);
            });
    }

    static std::string Plain(const FrameState& state)
    {
        return " position " + Int(state.x) + " " + Int(state.y) + " rotation " + Real(state.rotation) + " colour " +
               Hex(state.colour);
    }

    // Adds the box to the plain fields, so a state with a box starts with the same fields as one
    // without.
    static std::string Boxed(const BoxFrameState& state) { return Plain(state) + Box(state.box); }

    static std::string AreaInst(const AreaInstContent& content)
    {
        return " timing " + Vocabulary(MENU_VOCAB_TIMING, content.timing);
    }

    static std::string Button(const ButtonInstContent& content)
    {
        // The timing is added last through the area instance helper, because buttons, checkboxes
        // and radio buttons are area instances as well.
        return " label " + Text(content.label) + " material " + MaterialName(content.material) + " accepts " +
               Int(content.acceptsInput) + AreaInst(content);
    }

    void Content(AreaInstContent& content, const std::string& fields)
    {
        // Button contents choose this overload too, as it takes the nearer base class, and so get
        // their link line without naming it. Passing the link list as a third argument selects the
        // general overload, so the call does not return here.
        Content(content, fields, {{"LINK", &content.link}});
    }

    // The content, its live state (what the keyframes wrote last) and its links.
    void Content(LayerContent& content, const std::string& fields, std::initializer_list<NamedLink> links = {})
    {
        Line("content " + Vocabulary(MENU_VOCAB_LAYER_KINDS, content.GetKind()) + fields);
        Nested(
            [&]
            {
                // The state accepts the visitor itself, so its own type decides whether a plain,
                // box, text or image line is written.
                content.State().Accept(*this);
                for (const NamedLink& named : links)
                    Link(named.tag, *named.link);
            });
    }

    void Action(MenuAction& action, int32_t kind)
    {
        MenuActionTarget* target = action.Target();
        // An action without a target, such as one that names no area, gets its kind alone on the
        // line.
        if (!target)
            return Line("action " + Vocabulary(MENU_VOCAB_ACTION_KINDS, kind));
        Line("action " + Vocabulary(MENU_VOCAB_ACTION_KINDS, kind) + " frame " + Int(target->frame) + " top-level " +
             Int(target->topLevel));
        // The tag depends on the kind: pushing a page is written as a page link, and any other
        // action with a target as an area link.
        Nested([&] { Link(kind == MENU_ACTION_PUSHPAGE ? "PAGELINK" : "AREALINK", target->link); });
    }

    std::string m_out;
    std::string m_linkTag;
    int m_depth = 0;
};
} // namespace

std::string DumpMenuPackage(MenuPackage& package)
{
    // A new visitor for each call starts with empty text at depth 0, so two dumps of an unchanged
    // package come out equal.
    MenuDumpVisitor visitor;
    package.Accept(visitor);
    return visitor.Result();
}
