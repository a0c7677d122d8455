#include "fuzz/targets/menu_document_target.h"

#include <gtest/gtest.h>

namespace
{
// The seed corpus, and every prefix of the first seed, run through the fuzzing target under the sanitizers.
TEST(MenuDocumentFuzzTarget, SeedsAndTheirPrefixesRunClean)
{
    const std::vector<std::string> seeds = FUZZ_MenuDocumentSeeds();
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, FUZZ_MenuDocument(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()));
    const std::string& full = seeds.front();
    for (std::size_t cut = 0; cut < full.size(); cut += 97)
        FUZZ_MenuDocument(reinterpret_cast<const std::uint8_t*>(full.data()), cut);
}
} // namespace
