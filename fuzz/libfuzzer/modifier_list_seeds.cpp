// Writes the modifier list target's seed corpus into a folder: modifier_list_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/modifiers/modifier_list.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_ModifierListSeeds()), ".bin");
}
