// Writes record files of the sample cash-register memory (whole, and cut into
// small lists) as the seed corpus for the record-file fuzzer.
#include "support/record_list_builder.h"

#include "devices/record_file.h"

#include <wx/init.h>

#include <algorithm>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    wxInitializer init;
    const FiscalRecordList all = SampleCashRecords();
    for (size_t n = 0;; n = std::min(n + 4, all.size())) {
        const FiscalRecordList part(all.begin(), all.begin() + static_cast<long>(n));
        std::ofstream(std::string(argv[1]) + "/sample" + std::to_string(n) + ".fm",
                      std::ios::binary)
            << RecordFileText(L"ABC 12345678", part, L"KapraEJ");
        if (n == all.size()) break;
    }
    return 0;
}
