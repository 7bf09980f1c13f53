/*
 * Fills one table of function pointers per driver library and hands the tables out through the
 * accessors. EnsureDriverLibrary is the gate: it runs the replacement loader if one is set,
 * otherwise LoadReal, and raises the library's flag only on success. Until then a table can be
 * empty or partly filled, so callers go through the gate before they use an accessor. A failed
 * load leaves the flag down, and the next call tries again.
 */
#include "driver_library.h"

#include "driver_api.h"

#include "core/ui_text.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
// One flag per DriverLibrary value, found through Index: a new enum value needs a larger array as
// well as a case in LoadReal.
std::atomic<bool> g_loaded[3];
DriverLibraryLoader g_loader = nullptr;
wxString g_folder;

KelvcsEntries g_kelvcs;
KelvorEntries g_kelvor;
SolvarEntries g_solvar;

int Index(DriverLibrary library) { return static_cast<int>(library); }

wxString Folder() {
    // An empty folder stands for the directory of the running program, worked out anew at each
    // call.
    if (!g_folder.empty()) return g_folder;
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

wxString PathOf(const char* fileName) { return Folder() + L"/" + wxString::FromUTF8(fileName); }

// Builds the name-to-pointer table from the same macro list that declares the struct's members, so
// an entry added to that list is declared and resolved together.
bool LoadReal(DriverLibrary library) {
    EntryTable table;
    switch (library) {
        case DriverLibrary::Kelvcs:
#define ENTRY(ret, name, params) table.emplace_back(#name, reinterpret_cast<void**>(&g_kelvcs.name));
            KELVCS_ENTRY_POINTS(ENTRY)
#undef ENTRY
            break;
        case DriverLibrary::Kelvor:
#define ENTRY(ret, name, params) table.emplace_back(#name, reinterpret_cast<void**>(&g_kelvor.name));
            KELVOR_ENTRY_POINTS(ENTRY)
#undef ENTRY
            break;
        case DriverLibrary::SolvarService:
#define ENTRY(ret, name, params) table.emplace_back(#name, reinterpret_cast<void**>(&g_solvar.name));
            SOLVAR_ENTRY_POINTS(ENTRY)
#undef ENTRY
            break;
    }
    return LoadDriverLibrary(DriverLibraryFileName(library), table);
}
}  // namespace

const KelvcsEntries& KelvcsLibrary() { return g_kelvcs; }
const KelvorEntries& KelvorLibrary() { return g_kelvor; }
const SolvarEntries& SolvarLibrary() { return g_solvar; }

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

bool LoadDriverLibrary(const char* fileName, const EntryTable& entries) {
    // Always a full path: a bare name would make the loader search the system.
    const wxString path = PathOf(fileName);
    // RTLD_NOW makes an unresolved function dependency fail here, not at its first call in the
    // middle of a read; RTLD_LOCAL keeps these symbols from satisfying lookups of libraries loaded
    // later.
    void* library = dlopen(path.utf8_string().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    for (const auto& entry : entries) {
        void* symbol = dlsym(library, entry.first);
        if (!symbol) return false;
        // Copies the pointer's bytes because dlsym gives an object pointer and the target is a
        // function pointer. The handle is never closed: the stored pointers need the library to
        // stay mapped.
        std::memcpy(entry.second, &symbol, sizeof symbol);
    }
    return true;
}

void SetDriverLibraryFolder(const wxString& folder) { g_folder = folder; }

void SetDriverLibraryLoader(DriverLibraryLoader loader) { g_loader = loader; }

bool EnsureDriverLibrary(DriverLibrary library) {
    std::atomic<bool>& loaded = g_loaded[Index(library)];
    if (loaded.load()) return true;
    if (!(g_loader ? g_loader(library) : LoadReal(library))) return false;
    // Set after the pointers are filled, so a thread that reads true here also sees the finished
    // table.
    loaded.store(true);
    return true;
}

bool DriverLibraryLoaded(DriverLibrary library) { return g_loaded[Index(library)].load(); }

wxString DriverLibraryFailureText(DriverLibrary library) {
    // The file this system loads, not the other platform's .dll.
    return wxString::Format(
        TR("Błąd krytyczny ładowania biblioteki %s, aplikacja nie może kontynuować pracy"),
        wxString::FromAscii(DriverLibraryFileName(library)));
}

wxString DriverLibraryPath(DriverLibrary library) { return PathOf(DriverLibraryFileName(library)); }

wxString MissingDriverLibraryText(DriverLibrary library) {
    return wxString::Format(TR("Nie można załadować biblioteki sterownika %s (brak pliku albo jego "
                               "części). Odczyt z tego urządzenia nie jest możliwy; dane z plików "
                               "można nadal wczytywać."),
                            DriverLibraryPath(library));
}

void DriverLibraryFailed(DriverLibrary library) {
    const wxString text = DriverLibraryFailureText(library);
    std::fprintf(stderr, "%s\n", text.utf8_string().c_str());
    // _exit skips the stdio flush and the exit handlers, so buffered output has to be written out
    // first.
    std::fflush(nullptr);
    ::_exit(1);
}
