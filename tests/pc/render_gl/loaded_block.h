// A graphic object read from a written block in the direct form by its type's loader, as a world would load
// it; the caller holds its one reference.
#pragma once

#include "engine/display/display.h"
#include "engine/loading/readers.h"
#include "tools/archive/worldwriter.h"

#include <gtest/gtest.h>

inline DISP_GraphicObject* TEST_LoadBlock(const tvm_tools::WrittenItem& item)
{
    constexpr std::size_t kHeader = 8;
    const std::uint32_t type = item.bytes[0] | item.bytes[1] << 8 | item.bytes[2] << 16 | item.bytes[3] << 24;
    const std::uint32_t version = item.bytes[4] | item.bytes[5] << 8 | item.bytes[6] << 16 | item.bytes[7] << 24;
    LOA_Cursor cursor =
        LOA_MakeCursor(item.bytes.data() + kHeader, static_cast<std::uint32_t>(item.bytes.size() - kHeader));
    DISP_GraphicObject header;
    DISP_InitObjectHeader(&header, type);
    DISP_GraphicObject* object = header.type->Load(&header, &cursor, nullptr, version);
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(cursor.at, cursor.end) << "the whole block is read";
    if (object)
    {
        DISP_RetainGraphicObject(object);
    }
    return object;
}
