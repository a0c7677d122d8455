// The small XML reader of the layout documents: one parse into a flat table of element records, then a
// forward-only cursor (current element, current child) over element names and element texts. Attributes,
// declarations, comments and processing instructions are skipped; the text stays single bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ElementRecord
{
    int32_t startOpen = 0;
    int32_t startClose = 0;
    // While the children are parsed: the parse cursor; afterwards the '<' of the end tag (or the '/' of an
    // empty element tag).
    int32_t endOpen = 0;
    int32_t endClose = 0;
    int32_t parent = 0;
    int32_t firstChild = 0;
    int32_t nextSibling = 0;
};

struct XmlToken
{
    int32_t first = 0;
    int32_t last = 0;
    int32_t next = 0;
    bool quoted = false;
};

class XmlDocument
{
public:
    // Deeper documents are refused: the parse recurses once per level.
    static constexpr int kMaxDepth = 256;

    XmlDocument();

    // NULL reads as an empty document. True when a root element was parsed.
    bool SetDocument(const char* text);
    bool SetDocument(std::string_view text);

    // An empty or NULL tag matches any element.
    bool FindElement(const char* tag = nullptr);
    bool FindChildElement(const char* tag = nullptr);
    bool IntoElement();
    bool OutOfElement();
    std::string GetChildTagName() const;
    std::string GetChildData() const;

    const std::string& LastError() const { return m_lastError; }
    std::size_t TableSize() const { return m_table.size(); }
    int32_t RecordCount() const { return m_nextFree; }

private:
    bool FindToken(XmlToken& token) const;
    // Offset of the first occurrence at or after `from`; -1 when none.
    int32_t Find(std::string_view what, int32_t from) const;
    int32_t NewRecord();
    int32_t Fail(const std::string& message);
    int32_t ParseElement(int32_t parent, int depth);
    bool ReadEndTag(int32_t record, const XmlToken& name);
    std::string_view TagToken(int32_t record) const;
    bool TagMatches(int32_t record, const char* tag) const;
    std::string DecodeText(int32_t first, int32_t last) const;
    int32_t Size() const { return static_cast<int32_t>(m_text.size()); }

    std::string m_text;
    std::vector<ElementRecord> m_table;
    int32_t m_nextFree = 1;
    int32_t m_current = 0;
    int32_t m_child = 0;
    std::string m_lastError;
};
