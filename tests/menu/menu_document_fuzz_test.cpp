#include "fuzz/targets/menu_document_target.h"

#include "tests/support/fuzz_replay.h"

#include <gtest/gtest.h>

namespace menu_document_fuzz_test
{
// Every seed loads as a package, parses as XML only or is refused as it was written to, and each seed cut
// short and with bytes turned runs clean under the sanitizers.
TEST(MenuDocumentFuzzTarget, SeedsMeetTheirFatesAndTheirDamagedCopiesRunClean)
{
    const std::set<FUZZ_Outcome> fates = FUZZ_Replay(FUZZ_MenuDocumentSeeds(), FUZZ_MenuDocument, {97, 0, 61, {0xFF}});
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Refused, FUZZ_Outcome::Read, FUZZ_Outcome::Ran}));
}

} // namespace menu_document_fuzz_test
