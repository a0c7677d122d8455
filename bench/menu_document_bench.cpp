// The layout document reader against libexpat over a package document of about 1 MB written by the package
// writer. Baseline: BM_ExpatParse (parser creation and release counted, empty handlers). Targets: the XML
// reader's SetDocument at least twice expat's throughput; the whole package load at most three times
// expat's time.
#include "fuzz/targets/menu_document_target.h"
#include "menu/menupackage.h"
#include "menu/xmldocument.h"
#include "tools/menu/menuwriter.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

namespace
{
// Built on the first call and kept until the program ends. Each benchmark fetches the reference
// before its loop, so the build is never timed and all three read the same bytes.
const std::string& Document()
{
    static const std::string document = []
    {
        // Declares what the pages refer to later: the font Main, and the areas Look and Row, which
        // the links name as "Bench Look" and "Bench Row". A renamed area here needs its links
        // changed too.
        std::string description = "package Bench 5.0\nmaterial Button b.tga 0 0 64 32\nfont External Main 24 2\n"
                                  "area BUTTON Look 10\nlayer IMAGE Frame\nset MATERIAL Button\n"
                                  "keyframe 0 Linear\nvalue RIGHT 100\nvalue BOTTOM 20\n"
                                  "area AREA Row 10\nlayer TEXT Cell\nkeyframe 0 None\n"
                                  "value TEXTCOLOR \"1 2 3 4\"\nvalue SHADOWCOLOR \"0 0 0 0\"\n";
        // The limit applies to the description, not to the document written from it. It is tested
        // only between pages, so the last page is always complete and the text ends somewhat above
        // 240,000 bytes.
        for (int page = 0; description.size() < 240000; ++page)
        {
            description += "area PAGE Page" + std::to_string(page) + " 10\n";
            for (int i = 0; i < 6; ++i)
            {
                const std::string n = std::to_string(i);
                description += "layer BUTTONINST Button" + n + "\nset LABEL \"Button {233} " + n +
                               "\"\nneighbours - - - -\nlink LINK Bench Look\non Activate PopPage\n";
                // Three keyframes, at 0, 10 and 20, with the same values in each. The second
                // number of POSITION depends on the button alone: button 2 has "10 40" in all
                // three.
                for (int k = 0; k < 3; ++k)
                    description += "keyframe " + std::to_string(k * 10) + " Linear\nvalue POSITION \"10 " +
                                   std::to_string(20 * i) +
                                   "\"\nvalue ROTATION 0.5\n"
                                   "value STATECOLOR \"255 255 255 255\"\n";
                // The opposite shape to the button: one keyframe with many values, so the document
                // mixes both.
                description += "layer TEXT Text" + n +
                               "\nset FONT Main\nset ALIGNMENT center\nset STRING \"A &amp; B\"\n"
                               "keyframe 0 None\nvalue TEXTCOLOR \"255 0 0 255\"\nvalue SHADOWCOLOR \"0 0 0 128\"\n"
                               "value HEIGHT 12.5\nvalue SHADOWOFFSETX 1\nvalue LEADING 12\nvalue RIGHT 200\n"
                               "value BOTTOM 20\nvalue ROTATION 0\n";
            }
            description += "layer LIST List\nset BUTTONCOUNT 4\nlink ITEMLINK Bench Row\nlink HEADERLINK Bench Look\n"
                           "link FOOTERLINK Bench Look\nneighbours - - - -\nkeyframe 0 None\n"
                           "layer SLIDER Slider\nset RANGEMIN 0\nset RANGEMAX 10\nset MARGIN 2\n"
                           "set ORIENTATION Horizontal\nlink HEADERLINK Bench Look\nlink FOOTERLINK Bench Look\n"
                           "link HANDLELINK Bench Look\nlink SURFACELINK Bench Row\nneighbours - - - -\n"
                           "keyframe 0 None\n";
        }
        return tvm_tools::WriteMenuDocument(description);
    }();
    return document;
}

void BM_ExpatParse(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state)
    {
        // No encoding is forced, so expat works it out from the document itself.
        XML_Parser parser = XML_ParserCreate(nullptr);
        // Lambdas without captures convert to the plain function pointers expat takes. With
        // handlers set, the cost of reporting each element and text run is part of the baseline.
        XML_SetElementHandler(
            parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
        // The final 1 marks this as the last piece, so the whole document goes through in one
        // call. The size is narrowed to int, which a document of about 1 MB fits easily.
        benchmark::DoNotOptimize(XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1));
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ExpatParse)->Unit(benchmark::kMillisecond);

void BM_XmlSetDocument(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state)
    {
        // A new object each time, so construction and destruction are timed, as parser creation
        // and release are for expat.
        XmlDocument document;
        benchmark::DoNotOptimize(document.SetDocument(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XmlSetDocument)->Unit(benchmark::kMillisecond);

void BM_PackageLoad(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state)
    {
        // Set back to 0 on every iteration, so a count from an earlier load cannot hide a later
        // failure.
        std::size_t areas = 0;
        FUZZ_WithMenuPackage(text, [&](MenuPackage& package) { areas = package.Areas().size(); });
        // Zero means the callback did not run or the package had no areas. The benchmark is then
        // reported as an error, not as a very fast load.
        if (areas == 0)
            state.SkipWithError("the package did not load");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PackageLoad)->Unit(benchmark::kMillisecond);
} // namespace
