// Which demo textures the draws of a draw journal took: the demo gives each texture a size no other has,
// so a journalled draw's texture size names it.
#pragma once

#include "tests/support/draw_journal_reader.h"
#include "tools/demo/demotextures.h"

#include <vector>

// The place in the list of the draw's texture, or -1 for a texture of none of their sizes.
int TextureDrawn(const JournalDraw& draw, const std::vector<tvm_tools::DemoTexture>& textures);
// Which of the textures (by their place in the list) the draws took, in order; other draws left out.
std::vector<int> TexturesDrawn(const std::vector<JournalDraw>& draws,
                               const std::vector<tvm_tools::DemoTexture>& textures);
