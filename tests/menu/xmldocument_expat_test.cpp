// Generated well-formed documents read by the reader and by libexpat give the same names, nesting and leaf
// texts. The generator leaves out where the reader knowingly differs: attributes, numeric references, mixed
// content and text after a CDATA section.
#include "menu/xmldocument.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace xmldocument_expat_test
{
// One seed gives one document: the sequence of mt19937 is fixed by the standard and Pick takes
// plain remainders, so a failing seed can be run again. Element recurses through the tree and
// appends to a single string.
class Generator
{
public:
    explicit Generator(uint32_t seed) : m_random(seed) {}

    std::string Document()
    {
        std::string text = Pick(2) ? "<?xml version=\"1.0\"?>\n" : "";
        text += Between();
        Element(text, 0);
        return text + Between();
    }

private:
    // Yields 0 to count - 1. The count must be positive, since zero would divide by zero.
    int Pick(int count) { return static_cast<int>(m_random() % static_cast<uint32_t>(count)); }

    std::string Between()
    {
        switch (Pick(4))
        {
        case 0:
            return "<!-- note > here -->\n";
        case 1:
            return "<?process data?>\n";
        default:
            return "\n";
        }
    }

    // While depth is under 5, two draws in three make a parent; at depth 5 a leaf is forced, which
    // ends the recursion at six levels.
    void Element(std::string& text, int depth)
    {
        static const char* const kTags[] = {"A", "Bb", "NAME", "x1", "Item_2"};
        const std::string tag = kTags[Pick(5)];
        if (depth < 5 && Pick(3) != 0)
        {
            text += "<" + tag + ">" + Between();
            // At least one child is needed: without one, the line breaks and comments from Between
            // would turn the element into a leaf with mixed content.
            const int children = 1 + Pick(4);
            for (int i = 0; i < children; ++i)
            {
                Element(text, depth + 1);
                text += Between();
            }
            text += "</" + tag + ">";
            return;
        }
        switch (Pick(4))
        {
        case 0:
            text += "<" + tag + "/>";
            return;
        case 1:
            text += "<" + tag + "><![CDATA[ <raw> & \"text\" ]]></" + tag + ">";
            return;
        default:
            text += "<" + tag + ">" + LeafText() + "</" + tag + ">";
        }
    }

    std::string LeafText()
    {
        // No piece holds "]", so pieces cannot join into "]]>", which XML forbids in plain text,
        // while a lone ">" is allowed. The last piece is one character in two UTF-8 bytes.
        static const char* const kPieces[] = {"word",   " ",      "&lt;", "&gt;", "&amp;",
                                              "&apos;", "&quot;", ">",    "\t",   "\xC3\xA9"};
        std::string text;
        const int count = Pick(6);
        for (int i = 0; i < count; ++i)
            text += kPieces[Pick(10)];
        return text;
    }

    std::mt19937 m_random;
};

// "(tag:leaf text)" for leaves, "(tag(child)...)" for elements with children.
std::string WalkReader(XmlDocument& document)
{
    std::string out;
    while (document.FindChildElement())
    {
        out += "(" + document.GetChildTagName();
        // Read before going in, because the inner walk moves the cursor. OutOfElement then selects
        // this child again, so the next search goes on to its sibling.
        const std::string data = document.GetChildData();
        document.IntoElement();
        const std::string inner = WalkReader(document);
        document.OutOfElement();
        // Each child adds at least its brackets, so an empty inner walk means a leaf.
        // "<A><x1>w</x1></A>" under the wrapper gives "(A(x1:w))".
        out += inner.empty() ? ":" + data : inner;
        out += ")";
    }
    return out;
}

struct ExpatState
{
    struct Open
    {
        std::string text;
        bool hasChildren = false;
    };
    std::vector<Open> stack;
    std::string out;
};

void Start(void* user, const XML_Char* name, const XML_Char**)
{
    auto* state = static_cast<ExpatState*>(user);
    // The parent is marked before the push; afterwards back() would be the new element itself.
    if (!state->stack.empty())
        state->stack.back().hasChildren = true;
    state->stack.push_back({});
    state->out += std::string("(") + name;
}

void End(void* user, const XML_Char*)
{
    auto* state = static_cast<ExpatState*>(user);
    // Text is written only at the end tag, when it is known to be complete and the element is
    // known to have no children.
    if (!state->stack.back().hasChildren)
        state->out += ":" + state->stack.back().text;
    state->stack.pop_back();
    state->out += ")";
}

// Expat may hand over one text in several pieces, none of them null-terminated, so each is
// appended by its length.
void Characters(void* user, const XML_Char* text, int length)
{
    auto* state = static_cast<ExpatState*>(user);
    if (!state->stack.empty())
        state->stack.back().text.append(text, static_cast<std::size_t>(length));
}

std::string WalkExpat(const std::string& text)
{
    ExpatState state;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, Start, End);
    XML_SetCharacterDataHandler(parser, Characters);
    // The final 1 says that this buffer is the whole document, so an element left open is an
    // error.
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // A walk of a document starts with "(", so this text can never match one.
    return ok ? state.out : "expat error";
}

TEST(XmlDocumentDifferential, AgreesWithExpatOnWellFormedDocuments)
{
    for (uint32_t seed = 1; seed <= 400; ++seed)
    {
        const std::string text = Generator(seed).Document();
        XmlDocument document;
        ASSERT_TRUE(document.SetDocument(text)) << text;
        // Wrapped, the root is a child like the others (the declaration inside is skipped as any "<?").
        XmlDocument wrapper;
        ASSERT_TRUE(wrapper.SetDocument("<W>" + text + "</W>")) << text;
        // Expat gets the bare text, because a declaration inside an element is an error to it. The
        // wrapper's own tag does not appear, as the walk lists only children.
        EXPECT_EQ(WalkExpat(text), WalkReader(wrapper)) << text;
    }
}

} // namespace xmldocument_expat_test
