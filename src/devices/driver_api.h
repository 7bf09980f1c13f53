#pragma once
// The entry points of the three driver libraries, filled when a library is
// loaded (LoadDriverLibrary). Only the workers call through them.
#include "kelvcs.h"
#include "kelvor.h"
#include "solvar_service.h"

struct KelvcsEntries {
#define KELVCS_MEMBER(ret, name, params) KelvcsFn_##name name = nullptr;
    KELVCS_ENTRY_POINTS(KELVCS_MEMBER)
#undef KELVCS_MEMBER
};

struct KelvorEntries {
#define KELVOR_MEMBER(ret, name, params) KelvorFn_##name name = nullptr;
    KELVOR_ENTRY_POINTS(KELVOR_MEMBER)
#undef KELVOR_MEMBER
};

struct SolvarEntries {
#define SOLVAR_MEMBER(ret, name, params) SolvarFn_##name name = nullptr;
    SOLVAR_ENTRY_POINTS(SOLVAR_MEMBER)
#undef SOLVAR_MEMBER
};

// Complete once the library's EnsureDriverLibrary succeeded.
const KelvcsEntries& KelvcsLibrary();
const KelvorEntries& KelvorLibrary();
const SolvarEntries& SolvarLibrary();
