// Writes the seed corpus for the record-file fuzzer from the sample cash
// register memory: short runs of its records in the written form (the
// parser's exact path), and longer lists written and as a terse text a
// person might have edited (the general INI path), within the fuzzer's
// 4 KiB bound.
#include "support/record_list_builder.h"

#include "devices/record_file.h"

#include <wx/init.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {
// Entries whose value reads as zero or empty left out, LF line ends, no
// parent groups, no dates spelled out.
std::string TerseText(const wxString& unique, const FiscalRecordList& records) {
    std::string out = "[INFO]\nUNIQ=" + unique.utf8_string() +
                      "\nCOUNT=" + std::to_string(records.size()) + "\n";
    for (size_t i = 0; i < records.size(); ++i) {
        const FiscalRecord& r = records[i];
        const std::string group = "[RECORD/" + std::to_string(i);
        out += group + "]\nMEMIDX=" + std::to_string(r.MEMIDX) + "\nTYPE=" +
               std::to_string(r.TYPE) + "\nDATE_ENCODED=" + std::to_string(r.DATE.seconds) +
               "\nFIELDS=" + std::to_string(r.FIELDS.size()) + "\n";
        for (size_t j = 0; j < r.FIELDS.size(); ++j) {
            const RecordField& f = r.FIELDS[j];
            out +=
                group + "/FIELD/" + std::to_string(j) + "]\nTYPE=" + std::to_string(f.TYPE) + "\n";
            if (f.IVALUE) out += "IVALUE=" + std::to_string(f.IVALUE) + "\n";
            if (!f.SVALUE.empty()) out += "SVALUE=" + f.SVALUE.utf8_string() + "\n";
        }
    }
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    wxInitializer init;
    const std::string folder = argv[1];
    const wxString unique = L"ABC 12345678";
    const FiscalRecordList all = SampleCashRecords();
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    };
    // Every kind of record turns up in some run of four.
    constexpr size_t kRun = 4;
    write("empty.fm", RecordFileText(unique, FiscalRecordList(), L"KapraEJ"));
    for (size_t from = 0; from < all.size(); from += kRun - 1) {
        const size_t to = std::min(from + kRun, all.size());
        write("run" + std::to_string(from) + ".fm",
              RecordFileText(unique, FiscalRecordList(all.begin() + static_cast<long>(from),
                                                      all.begin() + static_cast<long>(to)),
                             L"KapraEJ"));
    }
    const auto first = [&](long n) { return FiscalRecordList(all.begin(), all.begin() + n); };
    write("first8.fm", RecordFileText(unique, first(8), L"KapraEJ"));
    write("terse12.fm", TerseText(unique, first(12)));
    return 0;
}
