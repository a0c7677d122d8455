/*
 * Feeds small documents to the XML reader and checks the stored error text, the cursor and the
 * record table. SetDocument parses the whole text at once; the cursor calls then work on the
 * result. FindChildElement selects a child, GetChildTagName and GetChildData read it, and
 * IntoElement and OutOfElement change the level being searched. After a failed parse there is
 * nothing to find.
 */
#include "menu/xmldocument.h"

#include <gtest/gtest.h>

#include <string>

namespace xmldocument_test
{
// Rows of documents that do not parse, one per error text the parse can reach.
struct ErrorRow
{
    const char* document;
    const char* error;
};

// The last row fails with no error text at all, so an empty LastError does not mean success; only
// the result of SetDocument tells. In "<A><B></A>" the text names B, the innermost open element,
// and not the A that was being closed.
const ErrorRow kErrorRows[] = {
    {"<A><B/>", "Element tag not found"},
    {"no tags at all", "Element tag not found"},
    {"<A><   ", "Abrupt end within tag"},
    {"<A><\"B\"></A>", "Tag starts with quote"},
    {"<A><B", "End of tag not found"},
    {"<A><!-- never closed </A>", "End of tag not found"},
    {"<A><![CDATA[ never closed </A>", "End of tag not found"},
    {"<?xml version=\"1.0\"", "End of tag not found"},
    {"<A><B></A>", "End tag does not correspond to B"},
    {"<A></", "End tag not completed for element A"},
    {"</A>", ""},
};

TEST(XmlDocumentErrors, EachErrorTextIsStoredAndTheTableIsReset)
{
    for (const ErrorRow& row : kErrorRows)
    {
        XmlDocument document;
        EXPECT_FALSE(document.SetDocument(row.document)) << row.document;
        EXPECT_EQ(row.error, document.LastError()) << row.document;
        // One record remains that stands for no element. It is counted after a good parse too: see
        // the 42 for 41 elements in the table test.
        EXPECT_EQ(1, document.RecordCount()) << row.document;
        EXPECT_FALSE(document.FindElement()) << row.document;
    }
}

TEST(XmlDocumentErrors, FormattedTextsAreCutAt299Characters)
{
    // The fixed words before the name take 31 characters, so 268 of the 400 letters fit before the
    // cut at 299.
    const std::string name(400, 'N');
    XmlDocument document;
    EXPECT_FALSE(document.SetDocument("<A><" + name + "></A>"));
    EXPECT_EQ(299u, document.LastError().size());
    EXPECT_EQ(0u, document.LastError().find("End tag does not correspond to NNN"));
    EXPECT_FALSE(document.SetDocument("<" + name + "></"));
    EXPECT_EQ(299u, document.LastError().size());
}

// No end tag follows the 100000 start tags, yet the error names the depth, so the limit is applied
// during the descent and not after reaching the end of the text.
TEST(XmlDocumentErrors, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    XmlDocument document;
    EXPECT_FALSE(document.SetDocument(deep));
    EXPECT_EQ("Elements nested too deeply", document.LastError());

    // The limit is inclusive: exactly kMaxDepth levels still parse. The same object is used again,
    // so a refused document does not spoil the next one.
    std::string fits;
    for (int i = 0; i < XmlDocument::kMaxDepth; ++i)
        fits += "<a>";
    for (int i = 0; i < XmlDocument::kMaxDepth; ++i)
        fits += "</a>";
    EXPECT_TRUE(document.SetDocument(fits));
}

TEST(XmlDocumentErrors, AbsentAndEmptyTextsParseNothing)
{
    XmlDocument document;
    EXPECT_FALSE(document.SetDocument(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(document.SetDocument(""));
    // With no document the cursor calls stay harmless: there is nothing to enter and the data is
    // empty.
    EXPECT_FALSE(document.IntoElement());
    EXPECT_EQ("", document.GetChildData());
}

// The cursor walk of one document: each row a document and what its child elements hold.
TEST(XmlDocumentCursor, DataOfLeafAndParent)
{
    XmlDocument document;
    ASSERT_TRUE(document.SetDocument("<A><B>x</B></A>"));
    ASSERT_TRUE(document.FindChildElement("B"));
    EXPECT_EQ("B", document.GetChildTagName());
    EXPECT_EQ("x", document.GetChildData());
    // B is selected among the root's children, so there is no higher level to return to.
    EXPECT_FALSE(document.OutOfElement());
    XmlDocument top;
    ASSERT_TRUE(top.SetDocument("<R><A><B>x</B></A></R>"));
    ASSERT_TRUE(top.FindChildElement("A"));
    // A has a child element, so its data is empty; the "x" that belongs to B is not gathered into
    // it.
    EXPECT_EQ("", top.GetChildData());
}

struct DataRow
{
    const char* document;
    const char* data;
};

// The root's text read as the data of the root (the root is the current child of nothing: read it as the
// child of a wrapper).
const DataRow kDataRows[] = {
    {"<W><R>a &lt; b &gt; c &amp; d &#65;</R></W>", "a < b > c & d &#65;"},
    {"<W><R>&apos;&quot;&unknown;&amp</R></W>", "'\"&unknown;&amp"},
    {"<W><R>  <![CDATA[ <x> ]]> word</R></W>", " <x> "},
    {"<W><R><![CDATA[]]></R></W>", ""},
    {"<W><R>  spaced  </R></W>", "  spaced  "},
    {"<W><R></R></W>", ""},
    {"<W><R/></W>", ""},
    {"<W><R a=\"1>2\">rest</R></W>", "2\">rest"},
    {"<W><R>\xE9t\xE9</R></W>", "\xE9t\xE9"},
};

// Only the five named entities are decoded: "&#65;", "&unknown;" and an "&amp" without its
// semicolon stay as written. A CDATA section gives the data alone, so the spaces before it and "
// word" after it are dropped. A start tag ends at its first ">", even inside a quoted attribute,
// which leaves 2">rest as data. Bytes that are not UTF-8 pass unchanged.
TEST(XmlDocumentCursor, TextContentTable)
{
    for (const DataRow& row : kDataRows)
    {
        XmlDocument document;
        ASSERT_TRUE(document.SetDocument(row.document)) << row.document << ": " << document.LastError();
        ASSERT_TRUE(document.FindChildElement("R")) << row.document;
        EXPECT_EQ(row.data, document.GetChildData()) << row.document;
    }
}

TEST(XmlDocumentCursor, DeclarationAndCommentBeforeAnEmptyRoot)
{
    XmlDocument document;
    ASSERT_TRUE(document.SetDocument("<?xml version=\"1.0\"?>\n<!-- note -->\n<!DOCTYPE x>\n<Root/>"));
    EXPECT_TRUE(document.FindElement("Root"));
    // The root is found past the declaration, the comment and the DOCTYPE, but it has no child to
    // go into.
    EXPECT_FALSE(document.IntoElement());
}

TEST(XmlDocumentCursor, OnlyTheFirstTopLevelElementIsRead)
{
    XmlDocument document;
    // Parsing ends where A closes, so neither B nor the stray "<" characters after it count as an
    // error.
    ASSERT_TRUE(document.SetDocument("<A/><B/> trailing garbage <<<"));
    EXPECT_TRUE(document.FindElement("A"));
    EXPECT_FALSE(document.FindElement("B"));
}

TEST(XmlDocumentCursor, SearchesOnlyMoveForward)
{
    XmlDocument document;
    ASSERT_TRUE(document.SetDocument("<P><NAME>n</NAME><VERSION>5</VERSION><OTHER/></P>"));
    ASSERT_TRUE(document.FindChildElement("VERSION"));
    // NAME stands before the selected VERSION, and the search starts after the selected child.
    EXPECT_FALSE(document.FindChildElement("NAME"));
    // The failed search leaves the child where it was.
    EXPECT_EQ("5", document.GetChildData());
    EXPECT_EQ("VERSION", document.GetChildTagName());
}

TEST(XmlDocumentCursor, TagsMatchWithCaseAndAnEmptyTagMatchesAny)
{
    XmlDocument document;
    ASSERT_TRUE(document.SetDocument("<P><Name>n</Name><NAMES>s</NAMES><NAME>m</NAME></P>"));
    EXPECT_FALSE(document.FindChildElement("name"));
    // The failed search for "name" moved nothing, so this one starts from the first child. It
    // passes over "Name" because of its case and "NAMES" because the whole tag must match.
    ASSERT_TRUE(document.FindChildElement("NAME"));
    EXPECT_EQ("m", document.GetChildData());
    XmlDocument any;
    ASSERT_TRUE(any.SetDocument("<P><X>1</X><Y>2</Y></P>"));
    // Each search for any tag moves one child on: the first selects X, the second Y.
    ASSERT_TRUE(any.FindChildElement(""));
    ASSERT_TRUE(any.FindChildElement(nullptr));
    EXPECT_EQ("Y", any.GetChildTagName());
}

TEST(XmlDocumentCursor, IntoAndOutOfElements)
{
    XmlDocument document;
    ASSERT_TRUE(document.SetDocument("<R><A><B>1</B><C>2</C></A><D>3</D></R>"));
    // With no current element the root is entered and its first child selected.
    ASSERT_TRUE(document.IntoElement());
    // A's children are searched now, not the root's, so C is found.
    ASSERT_TRUE(document.FindChildElement("C"));
    EXPECT_EQ("2", document.GetChildData());
    // Going out selects A again in the root, which is why D, its next sibling, can be found
    // afterwards.
    ASSERT_TRUE(document.OutOfElement());
    EXPECT_EQ("A", document.GetChildTagName());
    ASSERT_TRUE(document.FindChildElement("D"));
    EXPECT_EQ("3", document.GetChildData());
    // The root has no parent element: nothing changes.
    EXPECT_FALSE(document.OutOfElement());
    EXPECT_EQ("D", document.GetChildTagName());
    // A leaf has no child to enter.
    EXPECT_FALSE(document.IntoElement() && document.IntoElement());
}

TEST(XmlDocumentTable, GrowsByHalfPastItsFirstSize)
{
    std::string text = "<R>";
    for (int i = 0; i < 40; ++i)
        text += "<a/>";
    text += "</R>";
    XmlDocument document;
    ASSERT_TRUE(document.SetDocument(text));
    // 167 bytes: 171 / 64 + 8 = 10 records, then 15, 22, 33, 49.
    EXPECT_EQ(49u, document.TableSize());
    // Forty "a" elements, the root and the one record that stands for no element. 33 records would
    // be too few, so the table grew once more to 49.
    EXPECT_EQ(42, document.RecordCount());
    int count = 0;
    // Counting by the cursor shows that the records and their links survived each growth.
    while (document.FindChildElement("a"))
        ++count;
    EXPECT_EQ(40, count);
}

} // namespace xmldocument_test
