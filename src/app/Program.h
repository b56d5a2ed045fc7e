// The windowed program from its application object to its last window, apart
// from main() so that the start-up benchmark runs exactly what korgl runs.
#pragma once

namespace kor {

// Arguments: the company folder to open (instead of the one open last
// time), then the private folder. Returns the program's exit code.
int runProgram(int argc, char **argv);

} // namespace kor
