// korgl: the windowed general ledger. Arguments: the company folder to open
// (instead of the one open last time), then the private folder.
#include "app/Program.h"

int main(int argc, char **argv)
{
    return kor::runProgram(argc, argv);
}
