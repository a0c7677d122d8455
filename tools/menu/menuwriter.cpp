/*
 * Turns a line-based description into a menu document of nested tags. WriteMenuDocument cuts the
 * text into lines, Split cuts a line into tokens, and Writer::Statement adds to a tree of Nodes,
 * which Finish writes out through Serialise. Statements act on the current package, area, layer or
 * keyframe, so each of these has to be opened before the statements that fill it. Children are
 * sorted into keyword order only on output, so those statements may come in any order. Some verbs
 * deliberately bend the result: they skip a name check, move or drop elements, insert raw text or
 * cut the end.
 */
#include "tools/menu/menuwriter.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tvm_tools
{
namespace
{
using Names = std::vector<std::string>;

// These tables hold the names that Check accepts, compared case-sensitively.
const Names kAreaKinds = {"PAGE", "AREA", "BUTTON", "CHECKBOX", "CURSOR"};
const Names kLayerKinds = {"AREAINST", "BUTTONINST", "CHECKBOXINST", "RADIOBUTTONINST", "IMAGE", "MOVIE",
                           "TEXT",     "EDITBOX",    "LIST",         "PLACEHOLDER",     "SLIDER"};
const Names kFontKinds = {"Pixmap", "Vector", "External"};
const Names kEvents = {"SetFocus",  "KillFocus", "Activate",      "Escape",    "KeyDown",    "KeyUp",
                       "MouseDown", "MouseUp",   "MouseDblClick", "MouseMove", "MouseEnter", "MouseLeave"};
const Names kActions = {"GotoFrame", "Stop", "Continue", "PushPage", "PopPage"};
const Names kInterpolations = {"None", "Linear", "Square", "Root", "Sin", "Circle", "CircleDecel"};
const Names kButtonStates = {"ENABLED", "PRESSED", "DISABLED", "SELECTED", "OVER"};
const Names kCheckboxStates = {"ENABLED",    "PRESSED",    "DISABLED",    "SELECTED",    "OVER",
                               "CHKENABLED", "CHKPRESSED", "CHKDISABLED", "CHKSELECTED", "CHKOVER"};

// Keyword orders, as the reader asks for them.
const Names kPackageOrder = {"NAME",  "VERSION",  "PAGESIZE",       "MATERIALS",      "FONTSUBST",
                             "FONTS", "CHILDREN", "LASTACTIVEAREA", "DEFAULTMATERIAL"};
// An order list does two jobs: Serialise sorts by it, and Keyword refuses names missing from it. A
// keyword added here becomes allowed and gets its place at the same time.
const Names kAreaOrder = {"NAME", "FRAMERATE", "CURRENTFRAME", "CHILDREN", "TIMINGS", "HOTSPOT"};
const Names kLayerOrder = {"NAME", "HIDDEN", "MASKMODE", "KEYFRAMES"};
const Names kControlOrder = {"NEIGHBORS", "DEFAULT", "EVENTHANDLERS"};
const Names kKeyframeHead = {"IDX", "INTERPOLATION"};
const Names kStateTail = {"ROTATION", "STATECOLOR"};
const Names kBox = {"LEFT", "RIGHT", "TOP", "BOTTOM"};

// Gives the keywords that belong to one layer kind. They go between the common layer keywords and
// the control keywords. Kinds without any of their own, such as MOVIE, get an empty list, so "set"
// accepts only the common ones for them.
Names ContentOrder(const std::string& kind)
{
    const Names areaPart = {"TIMING", "SYNCHRONIZED", "LINK"};
    if (kind == "AREAINST")
        return areaPart;
    if (kind == "BUTTONINST" || kind == "CHECKBOXINST" || kind == "RADIOBUTTONINST")
        return {"LABEL", "MATERIAL", "TIMING", "SYNCHRONIZED", "LINK"};
    if (kind == "IMAGE")
        return {"MATERIAL", "BLENDINGMODE"};
    if (kind == "TEXT")
        return {"FONT", "ALIGNMENT", "BOLD",     "ITALICS",   "UNDERLINED", "WRAPPING",
                "WRAP", "CLIPPING",  "ELLIPSIS", "AUTOSIZED", "STRING"};
    if (kind == "EDITBOX")
        return {"LIMIT", "FIELDLINK", "CURSORLINK"};
    if (kind == "LIST")
        return {"BUTTONCOUNT", "HEADERFOOTERPOS", "ITEMLINK", "HEADERLINK", "FOOTERLINK"};
    if (kind == "SLIDER")
        return {"RANGEMIN",   "RANGEMAX",   "MARGIN",     "ORIENTATION",
                "HEADERLINK", "FOOTERLINK", "HANDLELINK", "SURFACELINK"};
    return {};
}

// These kinds also get NEIGHBORS, DEFAULT and EVENTHANDLERS; on other layers "neighbours" is
// refused unless it is unchecked.
bool IsControl(const std::string& kind)
{
    return kind == "BUTTONINST" || kind == "CHECKBOXINST" || kind == "RADIOBUTTONINST" || kind == "EDITBOX" ||
           kind == "LIST" || kind == "SLIDER";
}

Names Concat(std::initializer_list<Names> parts)
{
    Names all;
    for (const Names& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Must be given the kind of the layer that owns the keyframe. Images, texts and placeholders are
// placed by a box of four edges, all other kinds by a single POSITION.
Names KeyframeOrder(const std::string& layerKind)
{
    if (layerKind == "IMAGE")
        return Concat({kKeyframeHead,
                       {"ROTATIONCENTER", "TILING", "OFFSET", "COLOR1", "COLOR2", "COLOR3", "COLOR4"},
                       kBox,
                       kStateTail,
                       {"ACTIONS"}});
    if (layerKind == "TEXT")
        return Concat({kKeyframeHead,
                       {"TEXTCOLOR", "COLOR", "SHADOWCOLOR", "HEIGHT", "SHADOWOFFSETX", "SHADOWOFFSETY", "OFFSETY",
                        "LEADING", "TRACKING"},
                       kBox,
                       kStateTail,
                       {"ACTIONS"}});
    if (layerKind == "PLACEHOLDER")
        return Concat({kKeyframeHead, kBox, kStateTail, {"ACTIONS"}});
    return Concat({kKeyframeHead, {"POSITION"}, kStateTail, {"ACTIONS"}});
}

// One element of the document. It holds either text or children: once it has children or raw text,
// Serialise no longer writes its own text.
struct Node
{
    std::string tag;
    std::string text;
    // Held by pointer so that a Node stays where it is when the vector grows; Writer keeps plain
    // pointers to the current area, layer and keyframe.
    std::vector<std::unique_ptr<Node>> children;
    // Keyword order of the children; empty for blocks, whose children keep their order.
    Names order;
    // Tag of the children to put ahead of all others, whatever the keyword order says.
    std::string early;
    // Tags left out on output. They are matched only then, so a tag can be listed before its child
    // is added.
    std::vector<std::string> omitted;
    // Written after the children without escaping, which lets a description insert markup of its
    // own.
    std::string raw;
    // Goes unescaped into the start tag and has to bring its own leading space.
    std::string attributes;

    // Always makes a new child, even when the tag is there already, so a keyword set twice appears
    // twice. The returned pointer stays valid as long as this node keeps the child.
    Node* Add(const std::string& childTag, const std::string& childText = {})
    {
        children.push_back(std::make_unique<Node>());
        children.back()->tag = childTag;
        children.back()->text = childText;
        return children.back().get();
    }
    Node* Find(const std::string& childTag) const
    {
        for (const auto& child : children)
        {
            if (child->tag == childTag)
                return child.get();
        }
        return nullptr;
    }
    // Returns the first child with the tag and adds one only when there is none, so that repeated
    // statements collect in one block.
    Node* Block(const std::string& childTag)
    {
        Node* found = Find(childTag);
        return found ? found : Add(childTag);
    }
};

// Meant for text between tags, so quotes stay as they are. Each character is looked at once, so
// the ampersand of a new entity is not escaped again.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Sort key of a child: 0 for the early tag, then 1 plus its place in the order, and one past the
// last for unknown tags. The package order has nine names, so NAME is 1, DEFAULTMATERIAL 9 and a
// NEST element 10.
std::size_t Rank(const Node& parent, const Node& child)
{
    if (!parent.early.empty() && child.tag == parent.early)
        return 0;
    const auto it = std::find(parent.order.begin(), parent.order.end(), child.tag);
    return 1 + static_cast<std::size_t>(it - parent.order.begin());
}

void Serialise(const Node& node, int depth, std::string& out)
{
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string start = "<" + node.tag + node.attributes + ">";
    // Leaves stay on one line. A block without children takes this path too, so an unused
    // MATERIALS becomes an empty pair of tags.
    if (node.children.empty() && node.raw.empty())
    {
        out += indent + start + Escape(node.text) + "</" + node.tag + ">\n";
        return;
    }
    out += indent + start + "\n";
    std::vector<const Node*> children;
    for (const auto& child : node.children)
    {
        if (std::find(node.omitted.begin(), node.omitted.end(), child->tag) == node.omitted.end())
            children.push_back(child.get());
    }
    // Blocks have no order and keep the sequence of the statements. The sort must be stable
    // because children with the same tag, or with unknown tags, have equal rank and should stay as
    // they were added.
    if (!node.order.empty())
    {
        std::stable_sort(children.begin(), children.end(),
                         [&](const Node* a, const Node* b) { return Rank(node, *a) < Rank(node, *b); });
    }
    for (const Node* child : children)
        Serialise(*child, depth + 1, out);
    if (!node.raw.empty())
        out += node.raw + "\n";
    out += indent + "</" + node.tag + ">\n";
}

// Cuts a line into tokens at spaces and tabs; a carriage return counts as a space, so lines ending
// in CR LF work. A quoted token may be empty or contain spaces and #, but has no way to hold a
// quote.
std::vector<std::string> Split(std::string_view line)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
        {
            ++i;
            continue;
        }
        // Starts a comment only where a token would begin: a#b is one token, while "a #b" ends
        // after a.
        if (line[i] == '#')
            break;
        if (line[i] == '"')
        {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos)
                throw std::runtime_error("unclosed quote");
            tokens.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        tokens.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// Accepts a token only if all of it is a number that fits an int: "-1" passes, while "12x", "+5"
// and an empty token throw.
int ParseInt(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("not a number: " + text);
    return value;
}

// Holds the tree and the position in it while the statements come in one by one. Finish is const
// and leaves the tree as it is.
class Writer
{
public:
    void Statement(const std::vector<std::string>& t);
    std::string Finish() const;

private:
    // The counts include the verb, so 3, 3 means exactly two values.
    void Need(const std::vector<std::string>& t, std::size_t least, std::size_t most) const
    {
        if (t.size() < least || t.size() > most)
            throw std::runtime_error("wrong number of values");
    }
    void Check(const Names& table, const std::string& name)
    {
        const bool known = std::find(table.begin(), table.end(), name) != table.end();
        if (!known && !m_unchecked)
            throw std::runtime_error("not in its table: " + name);
        // Cleared even when the name was known, so "unchecked" covers just the next check, whether
        // or not it was needed. A statement that checks nothing, such as "pagesize", leaves it
        // pending.
        m_unchecked = false;
    }
    Node& Package()
    {
        if (!m_package)
            throw std::runtime_error("no package statement yet");
        return *m_package;
    }
    // Turns a missing parent into an error that names it, instead of following a null pointer.
    template <typename T> T& Last(T* item, const char* what) const
    {
        if (!item)
            throw std::runtime_error(std::string("no ") + what + " yet");
        return *item;
    }
    void AddAction(Node& list, const std::vector<std::string>& t, std::size_t at);
    // Adds a child only if the element's order lists the keyword. The child is then the last one,
    // which callers rely on when they fetch it with children.back().
    void Keyword(Node& element, const std::string& keyword, const std::string& value)
    {
        if (std::find(element.order.begin(), element.order.end(), keyword) == element.order.end() && !m_unchecked)
            throw std::runtime_error("not a keyword of " + element.tag + ": " + keyword);
        m_unchecked = false;
        element.Add(keyword, value);
    }

    Node m_root;
    // Null until the package statement, then the address of m_root. It points into this same
    // object, so a Writer must not be moved once it is set.
    Node* m_package = nullptr;
    Node* m_area = nullptr;
    Node* m_layer = nullptr;
    Node* m_keyframe = nullptr;
    // The package, area, layer or keyframe opened last; "early", "omit", "raw" and "attribute"
    // apply to it.
    Node* m_last = nullptr;
    // Picks the keyword order of the keyframes that follow.
    std::string m_layerKind;
    // Decides between the checkbox and the button states.
    std::string m_areaKind;
    double m_version = 0.0;
    bool m_unchecked = false;
    std::string m_prolog;
    std::string m_endTag;
    // Length in bytes to cut the document to; negative means no cut.
    long m_cut = -1;
};

// Adds one action whose name is at index at, with package, area and frame after it. "on MouseUp
// GotoFrame Main Start 5" comes with at = 2 and reads Main, Start and 5 from indexes 3 to 5.
void Writer::AddAction(Node& list, const std::vector<std::string>& t, std::size_t at)
{
    const std::string& kind = t[at];
    Check(kActions, kind);
    Node* action = list.Add(kind);
    // Without both package and area the action stays an empty element, as in "action Stop".
    if (t.size() < at + 3)
        return;
    Node* link = action->Add(kind == "PushPage" ? "PAGELINK" : "AREALINK");
    link->Add("PACKAGE", t[at + 1]);
    link->Add("AREA", t[at + 2]);
    if (kind == "PushPage")
        link->Add("TOPLEVEL", "1");
    if (kind == "GotoFrame")
        action->Add("FRAMEIDX", t.size() > at + 3 ? t[at + 3] : "0");
}

void Writer::Statement(const std::vector<std::string>& t)
{
    const std::string& verb = t[0];
    if (verb == "package")
    {
        Need(t, 3, 3);
        m_root.tag = "PACKAGE";
        m_root.order = kPackageOrder;
        m_package = &m_root;
        m_root.Add("NAME", t[1]);
        m_root.Add("VERSION", t[2]);
        // Created at once so that both blocks appear in the document even when nothing is put in
        // them.
        m_root.Add("MATERIALS");
        m_root.Add("CHILDREN");
        // Reads just the leading number, so "4.5b" counts as 4.5, while text without one counts as
        // 0. The VERSION element keeps the text as given.
        const auto [end, error] = std::from_chars(t[2].data(), t[2].data() + t[2].size(), m_version);
        if (error != std::errc())
            m_version = 0.0;
        m_last = &m_root;
    }
    else if (verb == "pagesize")
    {
        Need(t, 3, 3);
        Package().Add("PAGESIZE", t[1] + " " + t[2]);
    }
    else if (verb == "material")
    {
        // The region is optional, but needs all four of its values.
        if (t.size() != 3 && t.size() != 7)
            throw std::runtime_error("wrong number of values");
        Node* material = Package().Block("MATERIALS")->Add("MATERIAL");
        material->Add("NAME", t[1]);
        Node* stage = material->Add("STAGE");
        stage->Add("FILE", t[2]);
        if (t.size() == 7)
            stage->Add("REGION", t[3] + " " + t[4] + " " + t[5] + " " + t[6]);
    }
    else if (verb == "substitute" || verb == "font")
    {
        const bool substitute = verb == "substitute";
        // Number of tokens without the optional size and offset, which then sit at base and base +
        // 1. A substitute has one value more, the name it replaces.
        const std::size_t base = substitute ? 4 : 3;
        if (t.size() != base && t.size() != base + 2)
            throw std::runtime_error("wrong number of values");
        Check(kFontKinds, t[1]);
        Node* block = Package().Block(substitute ? "FONTSUBST" : "FONTS");
        // Up to version 4 a font is a bare FONT element with its name. The kind is still checked,
        // but it is not written, nor are size and offset. This relies on the package statement
        // having set m_version.
        if (!substitute && m_version <= 4.0)
        {
            block->Add("FONT", t[2]);
            return;
        }
        Node* font = block->Add(t[1]);
        font->Add("NAME", t[2]);
        if (t.size() == base + 2)
        {
            font->Add("SIZE", t[base]);
            font->Add("OFFSETY", t[base + 1]);
        }
        if (substitute)
            font->Add("REPLACES", t[3]);
    }
    else if (verb == "area")
    {
        Need(t, 4, 5);
        Check(kAreaKinds, t[1]);
        m_area = Package().Block("CHILDREN")->Add(t[1]);
        m_area->order = kAreaOrder;
        m_area->Add("NAME", t[2]);
        m_area->Add("FRAMERATE", t[3]);
        m_area->Add("CURRENTFRAME", t.size() > 4 ? t[4] : "0");
        m_area->Add("CHILDREN");
        m_areaKind = t[1];
        // Without this reset, a "set" or "value" after a new area would still change the layer or
        // keyframe of the previous one.
        m_layer = nullptr;
        m_keyframe = nullptr;
        m_last = m_area;
    }
    else if (verb == "state")
    {
        Need(t, 3, 3);
        Node& area = Last(m_area, "area");
        Check(m_areaKind == "CHECKBOX" ? kCheckboxStates : kButtonStates, t[1]);
        Node* timings = area.Block("TIMINGS");
        // Sorts the states into table order whatever order they are given in. Every area kind but
        // CHECKBOX uses the button states.
        timings->order = m_areaKind == "CHECKBOX" ? kCheckboxStates : kButtonStates;
        timings->Add(t[1], t[2]);
    }
    else if (verb == "hotspot")
    {
        Need(t, 3, 3);
        Last(m_area, "area").Add("HOTSPOT", t[1] + " " + t[2]);
    }
    else if (verb == "layer")
    {
        Need(t, 3, 3);
        Check(kLayerKinds, t[1]);
        m_layer = Last(m_area, "area").Block("CHILDREN")->Add(t[1]);
        m_layerKind = t[1];
        // The common keywords come first, then those of the kind, then the control ones. The
        // result is never empty, so the children of a layer are always sorted.
        m_layer->order = Concat({kLayerOrder, ContentOrder(t[1]), IsControl(t[1]) ? kControlOrder : Names{}});
        m_layer->Add("NAME", t[2]);
        m_layer->Add("KEYFRAMES");
        // A new layer has no keyframe yet, so "value" and "action" fail until one is opened.
        m_keyframe = nullptr;
        m_last = m_layer;
    }
    else if (verb == "set")
    {
        Need(t, 3, 3);
        Keyword(Last(m_layer, "layer"), t[1], t[2]);
    }
    else if (verb == "link")
    {
        Need(t, 4, 4);
        Node& layer = Last(m_layer, "layer");
        // Adds the element empty and fetches it again as the last child to fill in the target.
        Keyword(layer, t[1], {});
        Node* link = layer.children.back().get();
        link->Add("PACKAGE", t[2]);
        link->Add("AREA", t[3]);
    }
    else if (verb == "neighbours")
    {
        Need(t, 5, 5);
        Node& layer = Last(m_layer, "layer");
        Keyword(layer, "NEIGHBORS", {});
        static const char* const kDirections[4] = {"UP", "DOWN", "LEFT", "RIGHT"};
        // A dash stands for no neighbour and gives an empty element: "neighbours - Ok - -" names
        // only the one below.
        for (int i = 0; i < 4; ++i)
            layer.children.back()->Add(kDirections[i], t[1 + i] == "-" ? "" : t[1 + i]);
    }
    else if (verb == "on")
    {
        Need(t, 3, 6);
        Node& layer = Last(m_layer, "layer");
        // This check uses up a pending "unchecked". It lets an unknown event pass, but not the
        // EVENTHANDLERS keyword on a layer that is not a control.
        Check(kEvents, t[1]);
        Node* handlers = layer.Find("EVENTHANDLERS");
        if (!handlers)
        {
            Keyword(layer, "EVENTHANDLERS", {});
            handlers = layer.children.back().get();
        }
        // All events of a layer share one ACTIONEVENTHANDLER, but each statement adds its own
        // event element, even for an event already there.
        Node* event = handlers->Block("ACTIONEVENTHANDLER")->Add(t[1]);
        AddAction(*event->Add("ACTIONS"), t, 2);
    }
    else if (verb == "keyframe")
    {
        Need(t, 3, 3);
        Check(kInterpolations, t[2]);
        m_keyframe = Last(m_layer, "layer").Block("KEYFRAMES")->Add("KEYFRAME");
        m_keyframe->order = KeyframeOrder(m_layerKind);
        m_keyframe->Add("IDX", t[1]);
        m_keyframe->Add("INTERPOLATION", t[2]);
        m_last = m_keyframe;
    }
    else if (verb == "value")
    {
        Need(t, 3, 3);
        Keyword(Last(m_keyframe, "keyframe"), t[1], t[2]);
    }
    else if (verb == "action")
    {
        Need(t, 2, 5);
        Node& keyframe = Last(m_keyframe, "keyframe");
        // Unlike "on", repeated statements gather their actions in the single ACTIONS element of
        // the keyframe.
        AddAction(*keyframe.Block("ACTIONS"), t, 1);
    }
    else if (verb == "lastactive" || verb == "defaultmaterial")
    {
        Need(t, 2, 2);
        Package().Add(verb == "lastactive" ? "LASTACTIVEAREA" : "DEFAULTMATERIAL", t[1]);
    }
    else if (verb == "early" || verb == "omit")
    {
        Need(t, 2, 2);
        // A second "early" replaces the first, while "omit" adds to the list.
        Node& element = Last(m_last, "element");
        if (verb == "early")
            element.early = t[1];
        else
            element.omitted.push_back(t[1]);
    }
    else if (verb == "raw")
    {
        Need(t, 2, 2);
        // Repeated pieces are joined without a separator; the line break comes only on output.
        Last(m_last, "element").raw += t[1];
    }
    else if (verb == "attribute")
    {
        Need(t, 2, 2);
        Last(m_last, "element").attributes += " " + t[1];
    }
    else if (verb == "unchecked")
    {
        m_unchecked = true;
    }
    else if (verb == "prolog")
    {
        Need(t, 2, 2);
        // Goes ahead of the root element as it stands, one line per statement.
        m_prolog += t[1] + "\n";
    }
    else if (verb == "nest")
    {
        Need(t, 2, 2);
        Node* node = &Package();
        const int depth = ParseInt(t[1]);
        // Each round goes one level deeper, so 3 gives a NEST in a NEST in a NEST. Zero or a
        // negative depth adds nothing. Serialise calls itself once per level, so the depth also
        // costs stack.
        for (int i = 0; i < depth; ++i)
            node = node->Add("NEST");
    }
    else if (verb == "endtag")
    {
        Need(t, 2, 2);
        m_endTag = t[1];
    }
    else if (verb == "cut")
    {
        Need(t, 2, 2);
        m_cut = ParseInt(t[1]);
    }
    else
    {
        throw std::runtime_error("unknown statement " + verb);
    }
}

// Writes the document, then applies the end tag and the cut. The order matters: the replacement
// needs the complete closing line at the end, which a cut could have removed.
std::string Writer::Finish() const
{
    if (!m_package)
        throw std::runtime_error("no package statement");
    std::string document = m_prolog;
    Serialise(m_root, 0, document);
    if (!m_endTag.empty())
    {
        const std::string close = "</" + m_root.tag + ">\n";
        // Serialise ends the root at depth 0 with exactly this string, so its length tells how
        // much to replace. The start tag keeps its name.
        document.replace(document.size() - close.size(), close.size(), "</" + m_endTag + ">\n");
    }
    // Counts bytes from the start, prolog included. 0 gives an empty document, and a length at or
    // past the end changes nothing.
    if (m_cut >= 0 && static_cast<std::size_t>(m_cut) < document.size())
        document.resize(static_cast<std::size_t>(m_cut));
    return document;
}
} // namespace

std::string WriteMenuDocument(std::string_view description)
{
    Writer writer;
    std::size_t lineNumber = 0;
    while (!description.empty())
    {
        const std::size_t end = description.find('\n');
        const std::string_view line = description.substr(0, end);
        // Without a newline the rest is the last line, and the empty view ends the loop. A newline
        // at the very end does not produce one more line.
        description = end == std::string_view::npos ? std::string_view() : description.substr(end + 1);
        ++lineNumber;
        try
        {
            const std::vector<std::string> tokens = Split(line);
            // Blank and comment lines give no tokens and are skipped, as Statement reads t[0]
            // unconditionally. They still count in the line number.
            if (!tokens.empty())
                writer.Statement(tokens);
        }
        catch (const std::runtime_error& error)
        {
            // Puts the line number, counted from 1, in front of the message. Errors from Finish
            // arise outside the loop and carry none.
            throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + error.what());
        }
    }
    return writer.Finish();
}

} // namespace tvm_tools
