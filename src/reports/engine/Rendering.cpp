#include "reports/engine/Rendering.h"

#include "reports/engine/ReportPages.h"
#include "reports/engine/TextMetrics.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kor {

namespace {

using Entry = Rendering *(*)();
constexpr const char *EntryName = "kor_rendering";

Rendering *LoadRendering()
{
    // A program that links the library has it already.
    void *entry = dlsym(RTLD_DEFAULT, EntryName);
    if (!entry) {
        // Beside the program in the build, in the package's private library
        // folder once installed; else through the program's run path (a
        // test program whose linker left the library out as unused).
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
        void *library = nullptr;
        for (const char *folder : {".", "../lib/kor-general-ledger"}) {
            const std::filesystem::path file = program.parent_path() / folder / KOR_RENDER_LIBRARY;
            if (std::filesystem::exists(file) && (library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)))
                break;
        }
        if (!library) library = dlopen(KOR_RENDER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw std::runtime_error(std::string("cannot load the rendering library: ") + dlerror());
        entry = dlsym(library, EntryName);
        if (!entry) throw std::runtime_error("the rendering library has no entry point");
    }
    return reinterpret_cast<Entry>(entry)();
}

} // namespace

Rendering &TheRendering()
{
    static Rendering *const rendering = LoadRendering();
    return *rendering;
}

std::unique_ptr<TextMetrics> NewTextMetrics()
{
    return TheRendering().NewTextMetrics();
}

QString WritePdf(const QString &path, PageProducer &producer)
{
    return TheRendering().WritePdf(path, producer);
}

QString WritePdf(const QString &path, ReportPages &pages)
{
    pages.LayOutAll();
    KeptPages all(pages, 1, pages.PageCount());
    return TheRendering().WritePdf(path, all);
}

} // namespace kor
