// The collision writer against bytes written out by hand: a box element with a two-id material table.
#include "tools/collision/colwriter.h"

#include <gtest/gtest.h>

using namespace tvm_tools;

namespace colwriter_test
{
// A box element naming table 0x00000042: kind 1, flags 0x2, material id 7, min (-1, -1, 0), max (1, 1, 2),
// no line events.
const std::vector<uint8_t> kBoxElement = {
    0x42, 0x00, 0x00, 0x00,                                                 // table key
    0x01,                                                                   // kind
    0x02,                                                                   // flags
    0x07, 0x00, 0x00, 0x00,                                                 // material id
    0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x00, // min
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, // max
    0x00, 0x00, 0x00, 0x00,                                                 // line events
};

// Ids 3 and 9; records {flags 0x10, 0.5, 1.0, game material 4, byte 1, 0} and {0x20, 0, 0, 5, 0, 0}.
const std::vector<uint8_t> kMaterialTable = {
    0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x04, 0x01, 0x00, 0x00, 0x20, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
};

TEST(CollisionWriter, ReproducesTheHandWrittenBoxAndTable)
{
    ElementDesc box;
    box.tableKey = 0x42;
    box.kind = 1;
    box.flags = 0x2;
    box.materialId = 7;
    box.first = {-1, -1, 0};
    box.second = {1, 1, 2};
    EXPECT_EQ(WriteElement(box, {}).bytes, kBoxElement);
    const std::vector<SurfaceMaterialDesc> materials = {{3, 0x10, {0.5f, 1.0f}, 4, 1, 0}, {9, 0x20, {0, 0}, 5, 0, 0}};
    EXPECT_EQ(WriteMaterialTable(materials, {}).bytes, kMaterialTable);
    // The big-endian form turns each field round.
    const ColItem big = WriteElement(box, {Form::Direct, ByteOrder::Big});
    ASSERT_EQ(big.bytes.size(), kBoxElement.size());
    EXPECT_EQ(big.bytes[3], 0x42);
    EXPECT_EQ(big.bytes[4], 0x01);
    EXPECT_EQ(big.bytes[10], 0xBF);
    // A knob sets a field after layout.
    EXPECT_EQ(WriteElement(box, {}, {{"kind", 9}}).bytes[big.Offset("kind")], 9);
}

} // namespace colwriter_test
