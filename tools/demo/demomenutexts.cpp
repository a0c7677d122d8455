#include "tools/demo/demomenutexts.h"

namespace tvm_tools
{

std::vector<DemoTextBank> DemoMenuTextBanks()
{
    // The message texts' banks: a single button's captions at 0x0B008C4E 26 and 71 and 0x0B00411F 14, the Yes
    // and No captions at 0x0B00411F 12 and 11.
    std::vector<std::string> captions(15);
    captions[11] = "No";
    captions[12] = "Yes";
    captions[14] = "OK";
    std::vector<std::string> notices(72);
    notices[26] = "OK";
    notices[71] = "OK";
    // The load page's caption of a save: its progress + 1 in 0xAC008878, its place in 0x0B004F7D (the level's
    // save point is place 1).
    return {{0x0B00411F, 0x0E005C00, 0x0E005C01, captions},
            {0x0B008C4E, 0x0E005C02, 0x0E005C03, notices},
            {0xAC008878, 0x0E005C04, 0x0E005C05, {"", "The demo level"}},
            {0x0B004F7D, 0x0E005C06, 0x0E005C07, {"", "The court's save point"}}};
}

} // namespace tvm_tools
