#include "driver_library.h"

#include <atomic>

namespace {
std::atomic<bool> g_loaded[3];
DriverLibraryLoader g_loader = nullptr;

int Index(DriverLibrary library) { return static_cast<int>(library); }
}  // namespace

const char* DriverLibraryFileName(DriverLibrary library) {
    switch (library) {
        case DriverLibrary::Kelvor:
            return "libkelvor.so";
        case DriverLibrary::Kelvcs:
            return "libkelvcs.so";
        case DriverLibrary::SolvarService:
            return "libSolvarServiceLibrary.so";
    }
    return "";
}

void SetDriverLibraryLoader(DriverLibraryLoader loader) { g_loader = loader; }

bool EnsureDriverLibrary(DriverLibrary library) {
    std::atomic<bool>& loaded = g_loaded[Index(library)];
    if (loaded.load()) return true;
    if (!g_loader || !g_loader(library)) return false;
    loaded.store(true);
    return true;
}

bool DriverLibraryLoaded(DriverLibrary library) { return g_loaded[Index(library)].load(); }
