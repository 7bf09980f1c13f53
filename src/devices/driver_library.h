#pragma once
// The driver libraries the readers read through. Each is loaded at most once
// per process, and only for a read from a device: readers made to load a file
// never need one.
#include <wx/string.h>

#include <utility>
#include <vector>

enum class DriverLibrary { Kelvor, Kelvcs, SolvarService };

// File name beside the program: "libkelvor.so", "libkelvcs.so", "libSolvarServiceLibrary.so".
const char* DriverLibraryFileName(DriverLibrary library);

// One entry point to resolve: its name and the function pointer to fill.
using EntryTable = std::vector<std::pair<const char*, void**>>;
// Loads `fileName` from the driver folder and resolves every entry in order;
// false at the first that is missing (the library stays loaded, later entries
// unset) or when the library itself is not found.
bool LoadDriverLibrary(const char* fileName, const EntryTable& entries);

// The folder the libraries are loaded from; by default the program's own.
void SetDriverLibraryFolder(const wxString& folder);

// Replaces the loading (tests count loads with it); null restores the real one.
using DriverLibraryLoader = bool (*)(DriverLibrary library);
void SetDriverLibraryLoader(DriverLibraryLoader loader);

// True when the library was loaded before or is loaded now.
bool EnsureDriverLibrary(DriverLibrary library);
bool DriverLibraryLoaded(DriverLibrary library);

// The full path a library is loaded from.
wxString DriverLibraryPath(DriverLibrary library);

// The fatal message for a library that could not be loaded.
wxString DriverLibraryFailureText(DriverLibrary library);
// A reader made for a read whose library cannot be loaded: the fatal
// message to standard error, then exit code 1. The window checks the
// library first (MissingDriverLibraryText) and never gets here.
[[noreturn]] void DriverLibraryFailed(DriverLibrary library);
// The window's message when a read needs a library that cannot be loaded:
// the program goes on (files load without any library).
wxString MissingDriverLibraryText(DriverLibrary library);
