/*
 * Feeds one text to the XML reader alone and then to the package loader, and draws every area of a
 * package that loads. For the load, FUZZ_WithMenuPackage installs its own menu globals: a font
 * that measures by a fixed width and only counts what it draws, and a file system that answers any
 * name with the same text. They are taken down before it returns, since the file system refers to
 * the caller's text and holds no copy. The outcome tells which of the two readers took the input.
 */
#include "fuzz/targets/menu_document_target.h"

#include "menu/menuarea.h"
#include "menu/menuelementfactory.h"
#include "menu/menufile.h"
#include "menu/menufont.h"
#include "menu/menuinterpolation.h"
#include "menu/menupackage.h"
#include "menu/menusystem.h"
#include "menu/xmldocument.h"
#include "tools/menu/menuwriter.h"

#include <cstring>

namespace
{
// Measures with a fixed advance and keeps the length of what it was asked to draw.
class RecordingFont : public MenuFont
{
public:
    explicit RecordingFont(int32_t kind) : m_kind(kind) {}
    // Succeeds for any path and font name, so a document's fonts need no files behind them.
    bool Load(const std::string&, const std::string& fontName, MenuPackage*) override
    {
        SetName(fontName);
        nativeHeight = 10;
        return true;
    }
    void DrawString(const MenuTextRun& run) override { drawn += run.text.size(); }
    // Must agree with GetStringWidth: at 8 a character, a text of 5 measures 40 either way.
    float GetCharAdvance(char16_t) override { return 8.0f; }
    float GetStringWidth(const MenuWideString& text) override { return 8.0f * static_cast<float>(text.size()); }
    bool IsScalable() const override { return m_kind == MENU_FONT_EXTERNAL; }
    int32_t GetKind() const override { return m_kind; }

    std::size_t drawn = 0;

private:
    int32_t m_kind;
};

class RecordingFontProvider : public MenuFontProvider
{
public:
    MenuFont* CreateFont(int32_t kind) override
    {
        // A kind outside this range gives null instead of a font, so a document can lead the
        // caller into that case too.
        return kind >= MENU_FONT_PIXMAP && kind <= MENU_FONT_EXTERNAL ? new RecordingFont(kind) : nullptr;
    }
};

// One document, under any name.
class SingleFile : public MenuFile
{
public:
    explicit SingleFile(const std::string& text) : m_text(text) {}
    bool Open(const std::string&) override { return true; }
    void Close() override {}
    std::size_t Read(void* buffer, std::size_t size) override
    {
        // All or nothing, and from the start each time. With 10 bytes of text, a request for 11
        // gives 0 and leaves the buffer alone, a request for 10 gives 1, and two requests for 4
        // both give the first four bytes. The result counts blocks, not bytes.
        if (size > m_text.size())
            return 0;
        std::memcpy(buffer, m_text.data(), size);
        return 1;
    }
    int64_t GetSize() override { return static_cast<int64_t>(m_text.size()); }

private:
    // A reference, so the string must outlive every file made over it.
    const std::string& m_text;
};

class SingleFileSystem : public MenuFileSystem
{
public:
    explicit SingleFileSystem(const std::string& text) : m_text(text) {}
    std::unique_ptr<MenuFile> CreateFile() override { return std::make_unique<SingleFile>(m_text); }

private:
    const std::string& m_text;
};

void WalkChildren(XmlDocument& document, std::size_t& total)
{
    while (document.FindChildElement())
    {
        total += document.GetChildTagName().size() + document.GetChildData().size();
        // IntoElement makes the child the current element, so each success needs its OutOfElement;
        // otherwise the search for the next sibling would go on inside the child.
        if (document.IntoElement())
        {
            WalkChildren(document, total);
            document.OutOfElement();
        }
    }
}

} // namespace

bool FUZZ_WithMenuPackage(const std::string& text, const std::function<void(MenuPackage&)>& visit)
{
    // These objects are process-wide. They are in place before the system is made, and below they
    // go in the reverse order, the system first, so that it is not left without them while it is
    // being released.
    MENU_SetInterpolation(new MenuInterpolation());
    MENU_SetElementFactory(new MenuElementFactory(nullptr, nullptr, nullptr));
    MENU_SetFontManager(new MenuFontManager(std::make_unique<RecordingFontProvider>()));
    MENU_SetFileSystem(new SingleFileSystem(text));
    MenuSystem* system = new MenuSystem();
    MENU_SetSystem(system);
    MenuPackage* package = system->LoadPackage("Menu", "Fuzz.ZKM");
    // The package may be used only inside the callback, because the system is released right after
    // it. The return line compares the pointer with null but does not follow it.
    if (package)
        visit(*package);
    MENU_ReleaseSystem();
    MENU_SetFileSystem(nullptr);
    MENU_SetFontManager(nullptr);
    MENU_SetElementFactory(nullptr);
    MENU_SetInterpolation(nullptr);
    return package != nullptr;
}

FUZZ_Outcome FUZZ_MenuDocument(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    XmlDocument document;
    // c_str ends at the first zero byte, while the file system offers the loader the whole input.
    // For the bytes a, b, 0, c this reader gets two characters and the loader four, so one may
    // take what the other refuses.
    const bool parsed = document.SetDocument(text.c_str());
    if (parsed)
    {
        std::size_t total = 0;
        WalkChildren(document, total);
    }
    const bool loaded = FUZZ_WithMenuPackage(text,
                                             [](MenuPackage& package)
                                             {
                                                 // A package without areas skips this loop and still
                                                 // counts as Ran. Update comes first, so the bounds
                                                 // and the drawing are those of the advanced area.
                                                 for (const auto& area : package.Areas())
                                                 {
                                                     area->Update(0.25f);
                                                     area->GetBounds();
                                                     area->Draw();
                                                 }
                                             });
    // A loaded package decides the outcome, whatever the XML reader made of the text on its own.
    return loaded ? FUZZ_Outcome::Ran : parsed ? FUZZ_Outcome::Read : FUZZ_Outcome::Refused;
}

std::vector<FUZZ_Seed> FUZZ_MenuDocumentSeeds()
{
    // Every link names the package Seed, which is this document itself, and an area defined in it,
    // so no link leads out of the one file there is. Renaming an area here means changing its
    // links too.
    const std::string package = R"(
package Seed 5.0
pagesize 640 480
material Button Textures\Menu\Button.tga 0 0 64 32
material Back Back.tga
substitute External Other Main 20 1
font External Main 24 2
font Vector Second
area BUTTON Look 10
state PRESSED 12
state SELECTED 30
layer IMAGE Frame
set MATERIAL Button
set BLENDINGMODE Add
keyframe 0 Linear
value ROTATIONCENTER "5 5"
value TILING "1.0 1.0"
value OFFSET "0.0 0.5"
value COLOR1 -1
value RIGHT 100
value BOTTOM 20
keyframe 30 Sin
value RIGHT 110
value BOTTOM 22
value STATECOLOR "255 255 255 128"
action Stop Seed Look
layer TEXT Label
set FONT Main
set ALIGNMENT center
set WRAPPING 1
keyframe 0 None
value TEXTCOLOR "255 255 255 255"
value SHADOWCOLOR "0 0 0 255"
value HEIGHT 12.5
value RIGHT 100
value BOTTOM 20
area CHECKBOX Tick 10
state CHKSELECTED 80
layer PLACEHOLDER Hole
keyframe 80 None
value RIGHT 4
area CURSOR Pointer 10
hotspot 2 2
layer IMAGE Arrow
keyframe 0 None
area AREA Row 10
layer TEXT Cell
keyframe 0 None
value TEXTCOLOR "1 2 3 4"
value SHADOWCOLOR "0 0 0 0"
area PAGE Main 10
layer AREAINST Deco
set SYNCHRONIZED 1
link LINK Seed Row
keyframe 0 None
value POSITION "0 0"
layer BUTTONINST Go
set LABEL "Go{233}"
set DEFAULT 1
neighbours - Tick - -
link LINK Seed Look
on Activate PushPage Seed Main
on Escape PopPage
on KeyDown GotoFrame Seed Look 10
on MouseEnter Continue Seed Look
keyframe 0 None
value POSITION "10 20"
layer CHECKBOXINST Tick
neighbours Go List - -
link LINK Seed Tick
keyframe 0 None
value POSITION "10 60"
layer RADIOBUTTONINST Radio
neighbours - - - -
link LINK Seed Tick
keyframe 0 None
layer LIST List
set BUTTONCOUNT 3
set HEADERFOOTERPOS "Top and Bottom"
link ITEMLINK Seed Row
link HEADERLINK Seed Look
link FOOTERLINK Seed Look
neighbours Tick Edit - -
keyframe 0 None
layer EDITBOX Edit
set LIMIT 12
link FIELDLINK Seed Look
link CURSORLINK Seed Pointer
neighbours List Slide - -
keyframe 0 None
layer SLIDER Slide
set RANGEMIN 0
set RANGEMAX 10
set MARGIN 2
set ORIENTATION Horizontal
link HEADERLINK Seed Look
link FOOTERLINK Seed Look
link HANDLELINK Seed Look
link SURFACELINK Seed Row
neighbours Edit - - -
keyframe 0 None
lastactive Main
defaultmaterial Back
)";
    // The package Late links to an area Row that it does not define and is still expected to run,
    // so a link without a target is no ground for refusal. Elements left open are expected to fail
    // in both readers.
    const struct
    {
        std::string text;
        FUZZ_Outcome expected;
    } rows[] = {
        {tvm_tools::WriteMenuDocument(package), FUZZ_Outcome::Ran},
        {tvm_tools::WriteMenuDocument("package Old 4.0\nfont Pixmap Small\narea PAGE P 10\n"), FUZZ_Outcome::Ran},
        {tvm_tools::WriteMenuDocument("package Late 5.0\narea PAGE P 10\nlayer AREAINST I\nlink LINK Seed Row\n"),
         FUZZ_Outcome::Ran},
        // Sound XML that the package reader refuses.
        {tvm_tools::WriteMenuDocument("package P 5.0\narea PAGE Page 0\n"), FUZZ_Outcome::Read},
        // Documents that are no package: a well-formed one loads as a package of nothing.
        {"<A><B>x</B></A>", FUZZ_Outcome::Ran},
        {"<A>a &lt; b &gt; c &amp; d &#65;</A>", FUZZ_Outcome::Ran},
        {"<A>  <![CDATA[ <x> ]]> word</A>", FUZZ_Outcome::Ran},
        {"<?xml version=\"1.0\"?><!-- c --><A/>", FUZZ_Outcome::Ran},
        {"<A><B></A>", FUZZ_Outcome::Refused},
        {"<A><B/>", FUZZ_Outcome::Refused},
        {"<A/><B/>", FUZZ_Outcome::Ran},
        {"<A x=\"1>2\">rest</A>", FUZZ_Outcome::Ran},
    };
    std::vector<FUZZ_Seed> seeds;
    for (const auto& row : rows)
    {
        // The name is the first line of the text. For a text without a line break, find gives npos
        // and substr keeps all of it.
        seeds.push_back({row.text.substr(0, row.text.find('\n')), {row.text.begin(), row.text.end()}, row.expected});
    }
    return seeds;
}
