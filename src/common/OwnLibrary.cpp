#include "common/OwnLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kor {

void *ownLibraryEntry(const char *fileName, const char *entryName, const char *what)
{
    if (void *entry = dlsym(RTLD_DEFAULT, entryName)) return entry;
    // The run path is last: a test program whose linker left the library
    // out as unused still names its folder there.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    void *library = nullptr;
    for (const char *folder : {".", "../lib/kor-general-ledger"}) {
        const std::filesystem::path file = program.parent_path() / folder / fileName;
        if (std::filesystem::exists(file) && (library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
    }
    if (!library) library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(std::string("cannot load ") + what + ": " + dlerror());
    void *entry = dlsym(library, entryName);
    if (!entry) throw std::runtime_error(std::string(what) + " has no entry point");
    return entry;
}

} // namespace kor
