/*
 * Turns short menu descriptions into XML with WriteMenuDocument and checks the result, either
 * against a golden document or by reading it back with the menu's own XmlDocument. The reader
 * keeps a current position: SetDocument starts it at the root's children, FindChildElement moves
 * along them, and IntoElement and OutOfElement change the level. Statements that bend or break the
 * document on purpose are tested by what the reader then accepts or reports.
 */
#include "menu/xmldocument.h"
#include "tools/menu/menuwriter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace menuwriter_test
{
// A page with one button and the button's look, written by hand.
const char* const kGoldenDescription = R"(# one button and its look
package Golden 5.0
material Button Textures\Menu\Button.tga
area BUTTON Look 10
state SELECTED 30
layer IMAGE Frame
keyframe 0 None
value BOTTOM 20
value LEFT 0
value RIGHT 100
value TOP 0
set MATERIAL Button
area PAGE Main 10
layer BUTTONINST Go
set DEFAULT 1
neighbours - - - -
link LINK Golden Look
set LABEL "Go on"
keyframe 0 None
value POSITION "10 20"
)";

// Elements come in the writer's order, not that of the description: BOTTOM is given first but
// written last, and DEFAULT ends up after LINK and NEIGHBORS. CURRENTFRAME appears without being
// asked for, and each "-" neighbour becomes an empty element. Indentation and line ends count,
// since the comparison is byte for byte.
const char* const kGoldenDocument = R"(<PACKAGE>
  <NAME>Golden</NAME>
  <VERSION>5.0</VERSION>
  <MATERIALS>
    <MATERIAL>
      <NAME>Button</NAME>
      <STAGE>
        <FILE>Textures\Menu\Button.tga</FILE>
      </STAGE>
    </MATERIAL>
  </MATERIALS>
  <CHILDREN>
    <BUTTON>
      <NAME>Look</NAME>
      <FRAMERATE>10</FRAMERATE>
      <CURRENTFRAME>0</CURRENTFRAME>
      <CHILDREN>
        <IMAGE>
          <NAME>Frame</NAME>
          <KEYFRAMES>
            <KEYFRAME>
              <IDX>0</IDX>
              <INTERPOLATION>None</INTERPOLATION>
              <LEFT>0</LEFT>
              <RIGHT>100</RIGHT>
              <TOP>0</TOP>
              <BOTTOM>20</BOTTOM>
            </KEYFRAME>
          </KEYFRAMES>
          <MATERIAL>Button</MATERIAL>
        </IMAGE>
      </CHILDREN>
      <TIMINGS>
        <SELECTED>30</SELECTED>
      </TIMINGS>
    </BUTTON>
    <PAGE>
      <NAME>Main</NAME>
      <FRAMERATE>10</FRAMERATE>
      <CURRENTFRAME>0</CURRENTFRAME>
      <CHILDREN>
        <BUTTONINST>
          <NAME>Go</NAME>
          <KEYFRAMES>
            <KEYFRAME>
              <IDX>0</IDX>
              <INTERPOLATION>None</INTERPOLATION>
              <POSITION>10 20</POSITION>
            </KEYFRAME>
          </KEYFRAMES>
          <LABEL>Go on</LABEL>
          <LINK>
            <PACKAGE>Golden</PACKAGE>
            <AREA>Look</AREA>
          </LINK>
          <NEIGHBORS>
            <UP></UP>
            <DOWN></DOWN>
            <LEFT></LEFT>
            <RIGHT></RIGHT>
          </NEIGHBORS>
          <DEFAULT>1</DEFAULT>
        </BUTTONINST>
      </CHILDREN>
    </PAGE>
  </CHILDREN>
</PACKAGE>
)";

TEST(MenuWriter, ReproducesTheHandWrittenDocumentByteForByte)
{
    EXPECT_EQ(kGoldenDocument, tvm_tools::WriteMenuDocument(kGoldenDescription));
}

// Walks to the package's first area and gives its keyword tags in document order.
std::string AreaTags(const std::string& document)
{
    XmlDocument xml;
    // The parse error is returned as the result, so a failed comparison in the caller shows why
    // the document was refused.
    if (!xml.SetDocument(document))
        return "parse error: " + xml.LastError();
    xml.FindChildElement("CHILDREN");
    xml.IntoElement();
    // Without a name the search takes the next child whatever its tag, so the helper works for an
    // area of any kind.
    xml.FindChildElement();
    xml.IntoElement();
    std::string tags;
    // Each call moves on to the next sibling and returns false after the last, which ends the
    // loop. Only direct children are listed, not what lies inside them.
    while (xml.FindChildElement())
        tags += xml.GetChildTagName() + " ";
    return tags;
}

TEST(MenuWriter, KnobsWriteWhatTheySay)
{
    // The description ends inside area A, so a statement appended to it applies to that area.
    const std::string head = "package P 5.0\narea AREA A 10\n";
    EXPECT_EQ("NAME FRAMERATE CURRENTFRAME CHILDREN ", AreaTags(tvm_tools::WriteMenuDocument(head)));
    // "early" moves one element to the front and leaves the others in their order; "omit" drops
    // the element and closes the gap.
    EXPECT_EQ("CURRENTFRAME NAME FRAMERATE CHILDREN ",
              AreaTags(tvm_tools::WriteMenuDocument(head + "early CURRENTFRAME\n")));
    EXPECT_EQ("NAME CURRENTFRAME CHILDREN ", AreaTags(tvm_tools::WriteMenuDocument(head + "omit FRAMERATE\n")));
    const std::string attributed = tvm_tools::WriteMenuDocument(head + "attribute id=\"7\"\nattribute on='1'\n");
    // Attributes are copied as given, with their own kind of quotes and in the order of the lines.
    // They must not disturb the child elements, which the next check confirms.
    EXPECT_NE(std::string::npos, attributed.find("<AREA id=\"7\" on='1'>\n")) << attributed;
    EXPECT_EQ("NAME FRAMERATE CURRENTFRAME CHILDREN ", AreaTags(attributed));

    // Kinds outside their tables only after "unchecked".
    EXPECT_THROW(tvm_tools::WriteMenuDocument(head + "layer SPRITE S\n"), std::runtime_error);
    // The "unchecked" line has to come before the layer it is meant to let through.
    const std::string sprite = tvm_tools::WriteMenuDocument(head + "unchecked\nlayer SPRITE S\n");
    EXPECT_NE(std::string::npos, sprite.find("<SPRITE>"));

    XmlDocument xml;
    // "prolog" text goes ahead of the root element, and "raw" puts markup into the package
    // unescaped. The CDATA section must read back as plain "a<b". Arguments containing spaces need
    // quotes in the description.
    const std::string raw = tvm_tools::WriteMenuDocument(
        "prolog \"<?xml version='1.0'?>\"\nprolog <!--c-->\npackage P 5.0\nraw \"<S><![CDATA[a<b]]></S>\"\n");
    ASSERT_TRUE(xml.SetDocument(raw)) << raw;
    ASSERT_TRUE(xml.FindChildElement("S"));
    EXPECT_EQ("a<b", xml.GetChildData());

    // Unlike "raw", ordinary values are escaped. Reading the name back shows that writer and
    // reader agree, without fixing which escapes are used.
    const std::string escaped = tvm_tools::WriteMenuDocument("package \"A&B<C>\" 5.0\n");
    ASSERT_TRUE(xml.SetDocument(escaped));
    ASSERT_TRUE(xml.FindChildElement("NAME"));
    EXPECT_EQ("A&B<C>", xml.GetChildData());

    // "endtag" replaces the name in the root's closing tag, so the reader finds a mismatch only at
    // the very end, and its message names the tag it expected.
    EXPECT_FALSE(xml.SetDocument(tvm_tools::WriteMenuDocument("package P 5.0\nendtag WRONG\n")));
    EXPECT_EQ("End tag does not correspond to PACKAGE", xml.LastError());

    // In the golden document's layout, the first 20 bytes are "<PACKAGE>" and its line end (10), "
    // <NAME>P" (9) and one "<", so the text stops inside an end tag.
    const std::string cut = tvm_tools::WriteMenuDocument("package P 5.0\ncut 20\n");
    EXPECT_EQ(20u, cut.size());
    EXPECT_FALSE(xml.SetDocument(cut));

    // The reader limits its depth: 300 nested elements are refused and 20 are accepted, so the
    // limit lies somewhere between.
    EXPECT_FALSE(xml.SetDocument(tvm_tools::WriteMenuDocument("package P 5.0\nnest 300\n")));
    EXPECT_EQ("Elements nested too deeply", xml.LastError());
    EXPECT_TRUE(xml.SetDocument(tvm_tools::WriteMenuDocument("package P 5.0\nnest 20\n")));
}

TEST(MenuWriter, FontFormsFollowTheVersion)
{
    XmlDocument xml;
    // In version 4.0 the font's name is the text of a plain FONT element. In 5.0 the type itself
    // becomes the tag, and the values sit in child elements such as SIZE.
    ASSERT_TRUE(xml.SetDocument(tvm_tools::WriteMenuDocument("package P 4.0\nfont Pixmap Small\n")));
    ASSERT_TRUE(xml.FindChildElement("FONTS"));
    ASSERT_TRUE(xml.IntoElement());
    ASSERT_TRUE(xml.FindChildElement());
    EXPECT_EQ("FONT", xml.GetChildTagName());
    EXPECT_EQ("Small", xml.GetChildData());
    // Steps back out of FONTS before the same reader is given the second document.
    ASSERT_TRUE(xml.OutOfElement());
    ASSERT_TRUE(xml.SetDocument(tvm_tools::WriteMenuDocument("package P 5.0\nfont External Main 24 2\n")));
    ASSERT_TRUE(xml.FindChildElement("FONTS"));
    ASSERT_TRUE(xml.IntoElement());
    ASSERT_TRUE(xml.FindChildElement("External"));
    ASSERT_TRUE(xml.IntoElement());
    ASSERT_TRUE(xml.FindChildElement("SIZE"));
    EXPECT_EQ("24", xml.GetChildData());
}

TEST(MenuWriter, MalformedLinesNameTheLine)
{
    try
    {
        tvm_tools::WriteMenuDocument("package P 5.0\n\nlayer IMAGE I\n");
        // FAIL returns from the test instead of throwing, so the handler below sees only errors
        // from the writer.
        FAIL();
    }
    catch (const std::runtime_error& error)
    {
        // The blank second line is counted, so the number matches what an editor shows.
        EXPECT_EQ(std::string("line 3: no area yet"), error.what());
    }
    // An area needs a package before it, and a count must be a number; both mistakes are reported
    // as std::runtime_error.
    EXPECT_THROW(tvm_tools::WriteMenuDocument("area PAGE A 10\n"), std::runtime_error);
    EXPECT_THROW(tvm_tools::WriteMenuDocument("package P 5.0\nnest x\n"), std::runtime_error);
}

} // namespace menuwriter_test
