// Writes the sprite field seed corpus into a folder: sprite_field_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/modifiers/spritefield_target.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_SpriteFieldSeeds()), ".bin");
}
