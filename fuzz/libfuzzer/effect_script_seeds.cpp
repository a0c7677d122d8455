// Writes the effect script target's seed corpus into a folder: effect_script_seeds FOLDER.
#include "fuzz/effects/effect_script.h"
#include "fuzz/libfuzzer/seedfolder.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_EffectScriptSeeds()), ".bin");
}
