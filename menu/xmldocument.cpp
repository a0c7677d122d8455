/*
 * Parses XML text into a flat table of element records and walks it with a cursor. SetDocument
 * copies the text and ParseElement recurses over it, storing offsets and links to parent, first
 * child and next sibling; names and contents are read from the text again on request. Record 0
 * stands above the root, and index 0 also means "none" in links and cursor. The cursor is a pair,
 * current element and child: the find methods move it forward among siblings, while IntoElement
 * and OutOfElement change the level.
 */
#include "menu/xmldocument.h"

#include <cstring>
#include <limits>

namespace
{
constexpr std::size_t kErrorCapacity = 299;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// These characters form tokens of their own and end a name beside them, so a=b gives three tokens.
bool IsSpecial(char c)
{
    return c == '<' || c == '>' || c == '=' || c == '\\' || c == '/' || c == '?' || c == '!';
}

struct Entity
{
    std::string_view name;
    char value;
};

// The names hold the semicolon but not the ampersand, as DecodeText compares from the character
// after it.
constexpr Entity kEntities[] = {{"lt;", '<'}, {"amp;", '&'}, {"gt;", '>'}, {"apos;", '\''}, {"quot;", '"'}};
} // namespace

XmlDocument::XmlDocument()
{
    // Gives the table its first records, so that record 0 exists for lookups made before a
    // document is set.
    SetDocument(nullptr);
}

bool XmlDocument::SetDocument(const char* text)
{
    return SetDocument(text ? std::string_view(text) : std::string_view());
}

bool XmlDocument::SetDocument(std::string_view text)
{
    m_current = 0;
    m_child = 0;
    m_nextFree = 1;
    m_table.clear();
    // Every offset is a signed 32-bit value, including one past the end.
    if (text.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
    {
        m_text.clear();
        m_table.resize(8);
        m_lastError = "Document too large";
        return false;
    }
    m_text.assign(text);
    // A first guess of one record per 64 characters plus 8; NewRecord enlarges the table when it
    // is full.
    m_table.resize(m_text.size() / 64 + 8);
    if (m_text.empty())
        return false;
    const int32_t root = ParseElement(0, 0);
    // During parsing record 0 held the scan position in endOpen; it is cleared before the root is
    // linked to it.
    m_table[0] = ElementRecord{};
    // 0 means that an end tag came first, -1 that parsing failed.
    if (root <= 0)
    {
        m_nextFree = 1;
        return false;
    }
    m_table[0].firstChild = root;
    return true;
}

int32_t XmlDocument::Find(std::string_view what, int32_t from) const
{
    if (from < 0 || from >= Size())
        return -1;
    const std::size_t at = std::string_view(m_text).find(what, static_cast<std::size_t>(from));
    return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

// Reads the token at or after token.next and moves next past it. The result tells whether text
// remains, not whether a token was found: a token that ends the text gives false too. Callers
// therefore preset first to -1 and test that.
bool XmlDocument::FindToken(XmlToken& token) const
{
    const int32_t size = Size();
    int32_t i = token.next;
    while (i < size && IsBlank(m_text[i]))
        ++i;
    token.quoted = false;
    if (i >= size)
    {
        token.next = size;
        return false;
    }
    if (m_text[i] == '"')
    {
        const int32_t close = Find("\"", i + 1);
        // The quotes are left out, so an empty pair gives last = first - 1. Without a closing
        // quote the token runs to the end of the text.
        token.first = i + 1;
        token.last = (close < 0 ? size : close) - 1;
        token.next = close < 0 ? size : close + 1;
        token.quoted = true;
    }
    else if (IsSpecial(m_text[i]))
    {
        token.first = i;
        token.last = i;
        token.next = i + 1;
    }
    else
    {
        int32_t end = i;
        while (end < size && !IsSpecial(m_text[end]) && !IsBlank(m_text[end]))
            ++end;
        token.first = i;
        token.last = end - 1;
        token.next = end;
    }
    return token.next < size;
}

int32_t XmlDocument::NewRecord()
{
    // Growth, say from 8 to 12, may move the records, so references into the table must not be
    // kept across this call; indices stay good.
    if (static_cast<std::size_t>(m_nextFree) == m_table.size())
        m_table.resize(m_table.size() + m_table.size() / 2);
    return m_nextFree++;
}

// Also gives back the number of the record being built, so it has to be called before child
// records are made.
int32_t XmlDocument::Fail(const std::string& message)
{
    m_lastError = message.substr(0, kErrorCapacity);
    --m_nextFree;
    return -1;
}

// startOpen is the offset of the opening bracket, so the name is the token after it. The view
// points into m_text and does not outlast the next SetDocument.
std::string_view XmlDocument::TagToken(int32_t record) const
{
    XmlToken token;
    token.next = m_table[record].startOpen + 1;
    token.first = -1;
    FindToken(token);
    if (token.first < 0 || token.last < token.first)
        return {};
    return std::string_view(m_text).substr(token.first, token.last - token.first + 1);
}

// Returns the new record, 0 when the next tag is an end tag, which belongs to the parent, or -1 on
// failure. The parent's endOpen serves as the scan position: it is read on entry and moved to the
// tag found.
int32_t XmlDocument::ParseElement(int32_t parent, int depth)
{
    // Checked before a record is taken, so there is none to give back. It also bounds the
    // recursion.
    if (depth > kMaxDepth)
    {
        m_lastError = "Elements nested too deeply";
        return -1;
    }
    const int32_t record = NewRecord();
    m_table[record] = ElementRecord{};
    m_table[record].parent = parent;
    int32_t cursor = m_table[parent].endOpen;
    XmlToken name;
    int32_t close = -1;
    while (close < 0)
    {
        const int32_t open = Find("<", cursor);
        if (open < 0)
            return Fail("Element tag not found");
        m_table[parent].endOpen = open;
        m_table[record].startOpen = open;
        name = XmlToken{};
        name.first = -1;
        name.next = open + 1;
        FindToken(name);
        if (name.first < 0)
            return Fail("Abrupt end within tag");
        if (name.quoted)
            return Fail("Tag starts with quote");
        const char kind = m_text[name.first];
        // Comments, CDATA sections and instructions have longer terminators, so a lone > inside
        // them does not end them.
        std::string_view terminator = ">";
        if (kind == '?')
            terminator = "?>";
        else if (kind == '!' && name.first + 1 < Size() && m_text[name.first + 1] == '[')
            terminator = "]]>";
        else if (kind == '!' && name.first + 1 < Size() && m_text[name.first + 1] == '-')
            terminator = "-->";
        else if (kind == '/')
        {
            // The record was taken before the tag was known, so its number is returned. The
            // parent's endOpen stays on this tag for ReadEndTag.
            --m_nextFree;
            return 0;
        }
        const int32_t end = Find(terminator, name.next);
        if (end < 0)
            return Fail("End of tag not found");
        // Skipped markup moves the scan to its terminator, and the loop looks for the next tag
        // from there.
        if (kind == '?' || kind == '!')
            cursor = end;
        else
            close = end;
    }

    // This reference is used just up to the recursion, where a child's NewRecord may move the
    // table; from there on the code indexes again.
    ElementRecord& element = m_table[record];
    element.startClose = close;
    // An element closed by a slash gets endClose equal to startClose, the mark by which
    // GetChildData knows that it has no content.
    if (m_text[close - 1] == '/')
    {
        element.endOpen = close - 1;
        element.endClose = close;
        return record;
    }
    element.endOpen = close + 1;
    int32_t previous = 0;
    for (;;)
    {
        const int32_t child = ParseElement(record, depth + 1);
        if (child < 0)
            return -1;
        if (child == 0)
            break;
        if (previous == 0)
            m_table[record].firstChild = child;
        else
            m_table[previous].nextSibling = child;
        previous = child;
        // The next child, or this element's end tag, is sought after the end of the child just
        // read.
        m_table[record].endOpen = m_table[child].endClose + 1;
    }
    if (!ReadEndTag(record, name))
    {
        --m_nextFree;
        return -1;
    }
    return record;
}

bool XmlDocument::ReadEndTag(int32_t record, const XmlToken& name)
{
    const std::string tagName(std::string_view(m_text).substr(name.first, name.last - name.first + 1));
    const int32_t open = Find("<", m_table[record].endOpen);
    if (open < 0)
    {
        m_lastError = ("End tag of " + tagName + " element not found").substr(0, kErrorCapacity);
        return false;
    }
    m_table[record].endOpen = open;
    XmlToken token;
    token.next = open + 1;
    int read = 0;
    int32_t close = -1;
    for (;;)
    {
        token.first = -1;
        const bool more = FindToken(token);
        if (token.first < 0)
            break;
        const std::string_view text =
            std::string_view(m_text).substr(token.first, token.last >= token.first ? token.last - token.first + 1 : 0);
        // read counts the progress: 0 awaits the slash, 1 the name, 2 the closing bracket. Tokens
        // between name and bracket are passed over.
        if (read == 0)
        {
            if (token.quoted || text != "/")
            {
                m_lastError = ("Expecting end tag of element " + tagName).substr(0, kErrorCapacity);
                return false;
            }
            read = 1;
        }
        else if (read == 1)
        {
            if (text != tagName)
            {
                m_lastError = ("End tag does not correspond to " + tagName).substr(0, kErrorCapacity);
                return false;
            }
            read = 2;
        }
        else if (!token.quoted && text == ">")
        {
            close = token.first;
            break;
        }
        close = token.last;
        if (!more)
            break;
    }
    if (read < 2)
    {
        m_lastError = ("End tag not completed for element " + tagName).substr(0, kErrorCapacity);
        return false;
    }
    m_table[record].endClose = close;
    return true;
}

bool XmlDocument::TagMatches(int32_t record, const char* tag) const
{
    if (!tag || !*tag)
        return true;
    const std::string_view wanted(tag);
    const std::string_view token = TagToken(record);
    if (token.empty() || wanted.size() < token.size() || wanted.substr(0, token.size()) != token)
        return false;
    // The wanted text may go on after the name if a separator follows: "item[3]" matches an
    // element named item, but "items" does not.
    return wanted.size() == token.size() || std::strchr(" \t\n\r=/[", wanted[token.size()]) != nullptr;
}

// Starts after the current element, so repeated calls walk through the matches. A miss leaves the
// cursor in place.
bool XmlDocument::FindElement(const char* tag)
{
    for (int32_t i = m_current ? m_table[m_current].nextSibling : m_table[0].firstChild; i; i = m_table[i].nextSibling)
    {
        if (TagMatches(i, tag))
        {
            m_current = i;
            m_child = 0;
            return true;
        }
    }
    return false;
}

bool XmlDocument::FindChildElement(const char* tag)
{
    if (!m_current && !FindElement())
        return false;
    // Goes on after the child found last, or starts at the first child if there is none yet.
    for (int32_t i = m_child ? m_table[m_child].nextSibling : m_table[m_current].firstChild; i;
         i = m_table[i].nextSibling)
    {
        if (TagMatches(i, tag))
        {
            m_child = i;
            return true;
        }
    }
    return false;
}

bool XmlDocument::IntoElement()
{
    if (!m_child)
    {
        if (!m_current && !FindElement())
            return false;
        if (!m_table[m_current].firstChild)
            return false;
        m_child = m_table[m_current].firstChild;
    }
    m_current = m_child;
    m_child = 0;
    return true;
}

bool XmlDocument::OutOfElement()
{
    // The root's parent is record 0, so the root can't be left.
    if (!m_current || !m_table[m_current].parent)
        return false;
    // The element just left becomes the child, so the next FindChildElement goes on with its
    // following sibling.
    m_child = m_current;
    m_current = m_table[m_current].parent;
    return true;
}

std::string XmlDocument::GetChildTagName() const
{
    return m_child ? std::string(TagToken(m_child)) : std::string();
}

std::string XmlDocument::GetChildData() const
{
    if (!m_child)
        return {};
    const ElementRecord& element = m_table[m_child];
    if (element.firstChild || element.endClose == element.startClose)
        return {};
    XmlToken token;
    token.next = element.startClose + 1;
    token.first = -1;
    FindToken(token);
    // 12 is the length of an empty CDATA section: 9 characters to open it and 3 to close it. The
    // content starts at first + 9 and is returned raw, with no entities replaced.
    if (token.first >= 0 && !token.quoted && m_text[token.first] == '<' && element.endOpen - token.first >= 12 &&
        m_text.compare(token.first + 1, 8, "![CDATA[") == 0)
    {
        const int32_t end = Find("]]>", token.next);
        if (end >= 0 && end < element.endOpen)
            return m_text.substr(token.first + 9, end - (token.first + 9));
    }
    return DecodeText(element.startClose + 1, element.endOpen - 1);
}

std::string XmlDocument::DecodeText(int32_t first, int32_t last) const
{
    std::string result;
    if (last < first)
        return result;
    result.reserve(last - first + 1);
    for (int32_t i = first; i <= last; ++i)
    {
        if (m_text[i] != '&')
        {
            result.push_back(m_text[i]);
            continue;
        }
        bool matched = false;
        for (const Entity& entity : kEntities)
        {
            const int32_t length = static_cast<int32_t>(entity.name.size());
            // In a&lt;b the ampersand is at 1 and length is 3, so i goes to 4 and the loop
            // continues at b. Replaced text is not scanned again, so &amp;lt; yields &lt; and no
            // bracket.
            if (i + length <= last && m_text.compare(i + 1, length, entity.name) == 0)
            {
                result.push_back(entity.value);
                i += length;
                matched = true;
                break;
            }
        }
        // An unknown reference stays in the result as written.
        if (!matched)
            result.push_back('&');
    }
    return result;
}
