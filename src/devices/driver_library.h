#pragma once
// The driver libraries the readers read through. Each is loaded at most once
// per process, and only for a read from a device: readers made to load a file
// never need one. The loading itself (library file, entry points, the fatal
// message) is installed by the reading code with SetDriverLibraryLoader.
enum class DriverLibrary { Kelvor, Kelvcs, SolvarService };

// File name beside the program: "libkelvor.so", "libkelvcs.so", "libSolvarServiceLibrary.so".
const char* DriverLibraryFileName(DriverLibrary library);

using DriverLibraryLoader = bool (*)(DriverLibrary library);
void SetDriverLibraryLoader(DriverLibraryLoader loader);

// True when the library was loaded before or is loaded now; without a loader false.
bool EnsureDriverLibrary(DriverLibrary library);
bool DriverLibraryLoaded(DriverLibrary library);
