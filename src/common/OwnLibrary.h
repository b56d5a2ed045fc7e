// The program's own shared libraries that a command loads only when it needs
// them (drawing pages, drawing charts), so that every other command starts
// without Qt Gui and its fonts.
#pragma once

namespace kor {

// The entry point `entryName` of the library file `fileName`: from the
// program itself when it links the library, else from beside the program
// (the build), from the package's private library folder (installed), or
// through the program's run path. Throws std::runtime_error naming `what`
// ("the rendering library") and the reason when it cannot be loaded.
void *ownLibraryEntry(const char *fileName, const char *entryName, const char *what);

} // namespace kor
