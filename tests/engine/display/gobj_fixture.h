// Graphic-object blocks read in each form: plain or streamed, little-endian or byte-swapped.
#pragma once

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
class GobjFormTest : public LoaderTest
{
protected:
    void TearDown() override;
    void UseForm(const tvm_tools::TexForm& form);
};
