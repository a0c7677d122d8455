// Writes the menu documents' seed corpus into a folder: menu_document_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/targets/menu_document_target.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_MenuDocumentSeeds()), ".ZKM");
}
