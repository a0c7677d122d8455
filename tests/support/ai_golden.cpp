#include "tests/support/ai_golden.h"

std::vector<uint8_t> GoldenVariables(bool streamed)
{
    std::vector<uint8_t> bytes = {
        0x00, 0x00, 0x00, 0x00, // header word
        0x0C, 0x00, 0x00, 0x00, // D = 12
        0x00, 0x00, 0x00, 0x00, // offset 0
        0x01, 0x00, 0x00, 0x00, // shape 1
        0x21, 0x00, 0x10, 0x00, // type 33, flags 0x10
        0x01, 0x00, 0x00, 0x00, // C = 1
    };
    if (streamed)
    {
        bytes.insert(bytes.end(), {0x36, 0x1B, 0xD6, 0xB7}); // the name id
    }
    else
    {
        bytes.push_back('n');
        bytes.insert(bytes.end(), 29 + 4, 0x00);             // the 30-byte name, 4 bytes skipped
        bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x00}); // R = 0
        bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x00}); // skipped
    }
    bytes.insert(bytes.end(), {
                                  0x04, 0x00, 0x00, 0x00, // B = 4
                                  0x05, 0x00, 0x00, 0x00, // n = 5
                                  0x02, 0x00, 0x00, 0x0F, // track 0
                              });
    bytes.insert(bytes.end(), 16, 0x00); // tracks 1-4
    return bytes;
}

std::vector<uint8_t> GoldenFunction(bool streamed)
{
    std::vector<uint8_t> bytes = {
        0x08, 0x00, 0x00, 0x00,                         // frame size 8
        0x18, 0x00, 0x00, 0x00,                         // N = 24
        0x00, 0x00, 0x00, 0x00, 0x21, 0x00, 0x00, 0x14, // instance variable at 0, type 33
        0x00, 0x00, 0x00, 0x00, 0x9B, 0x08, 0x00, 0x02, // operator 2203
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, // end
    };
    if (!streamed)
    {
        bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x00}); // M = 0
    }
    bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x00}); // L = 0
    return bytes;
}

uint32_t GoldenNameId()
{
    return 0xB7D61B36;
}
