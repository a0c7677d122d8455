// Graphic-object blocks read in each form: plain or streamed, little-endian or byte-swapped.
#pragma once

#include "engine/display/gobjtypes.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tools/display/gobjwriter.h"

#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline constexpr tvm_tools::TexForm kForms[] = {{false, false}, {false, true}, {true, false}, {true, true}};

// Reads blocks in the form asked: byte-swapped through the loader's order flag, streamed in speed mode
// over a bin that holds one small file (which replaces the open archive).
// The display hooks record what the display layer logs (TakeDisplayOutput).
class GobjFormTest : public LoaderTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void UseForm(const tvm_tools::TexForm& form);

    // The body through the Load of the type; null when refused. A loaded body is read to its end.
    static DISP_GraphicObject* LoadBody(std::uint32_t type, const std::vector<std::uint8_t>& body,
                                        std::uint32_t version);
    // Takes a reference and gives it back: the object is freed.
    static void Drop(DISP_GraphicObject* object);
};
