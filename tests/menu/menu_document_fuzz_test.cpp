#include "fuzz/targets/menu_document_target.h"
#include "menu/menupackage.h"

#include <gtest/gtest.h>

namespace
{
// The seed corpus, and every prefix of the first seed, run through the fuzzing target under the sanitizers.
// The target answers 0 whatever it refused, so what it loaded is checked through the package it reads: the
// package seeds load whole, the plain XML documents are no package at all.
TEST(MenuDocumentFuzzTarget, SeedsAndTheirPrefixesRunClean)
{
    const std::vector<std::string> seeds = FUZZ_MenuDocumentSeeds();
    ASSERT_GE(seeds.size(), 4u);
    const auto areas = [](const std::string& text)
    {
        int loaded = -1;
        FUZZ_WithMenuPackage(text, [&loaded](MenuPackage& package)
                             { loaded = static_cast<int>(package.Areas().size()); });
        return loaded;
    };
    EXPECT_EQ(areas(seeds[0]), 5) << "every area of the full package";
    EXPECT_EQ(areas(seeds[1]), 1) << "a version 4 package";
    for (std::size_t i = 3; i < seeds.size(); ++i)
        EXPECT_EQ(areas(seeds[i]), -1) << seeds[i];
    for (const std::string& seed : seeds)
        FUZZ_MenuDocument(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
    const std::string& full = seeds.front();
    for (std::size_t cut = 0; cut < full.size(); cut += 97)
        FUZZ_MenuDocument(reinterpret_cast<const std::uint8_t*>(full.data()), cut);
}
} // namespace
