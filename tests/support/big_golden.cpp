#include "tests/support/big_golden.h"

std::vector<uint8_t> GoldenTwoItemArchive()
{
    return {
        // header, offset 0
        'B', 'I', 'G', 0, // 0   tag
        0, 0, 0, 0,       // 4   not used
        2, 0, 0, 0,       // 8   highest index of the key table: three slots
        0, 0, 0, 0,       // 12  not used
        0, 0, 0, 0,       // 16  cleared by the reader
        0, 0, 0, 0,       // 20  not used
        0, 0, 0, 0,       // 24  not used
        0, 0, 0, 0,       // 28  not used
        0, 0, 0, 0,       // 32  not used
        2, 0, 0, 0,       // 36  FAT blocks
        0x01, 0, 0, 0x3D, // 40  universe key 0x3D000001
        // FAT descriptor 0, offset 44
        2, 0, 0, 0,   // count
        0, 0, 0, 0,   // not used
        68, 0, 0, 0,  // entries at 68
        108, 0, 0, 0, // next descriptor (84) + 24
        0, 0, 0, 0,   // not used
        0, 0, 0, 0,   // not used
        // FAT entries of block 0, offset 68
        116, 0, 0, 0,           // position of item "abc"
        0x10, 0, 0, 0x01,       // key 0x01000010
        0xFF, 0xFF, 0xFF, 0xFF, // empty slot: position
        0xFF, 0xFF, 0xFF, 0xFF, //             key 0xFFFFFFFF
        // FAT descriptor 1, offset 84
        1, 0, 0, 0,             // count
        0, 0, 0, 0,             // not used
        108, 0, 0, 0,           // entries at 108
        0xFF, 0xFF, 0xFF, 0xFF, // last descriptor
        0, 0, 0, 0,             // not used
        0, 0, 0, 0,             // not used
        // FAT entry of block 1, offset 108
        123, 0, 0, 0,     // position of item "hello"
        0x11, 0, 0, 0x01, // key 0x01000011
        // item at 116
        3, 0, 0, 0,    // size word
        'a', 'b', 'c', // bytes
        // item at 123
        5, 0, 0, 0,             // size word
        'h', 'e', 'l', 'l', 'o' // bytes
    };
}
