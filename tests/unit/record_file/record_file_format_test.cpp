// The record file is written and read without wxFileConfig, in its format:
// the bytes must be those wxFileConfig writes for the same entries, and what
// wxFileConfig wrote must load unchanged, escapes included.
#include "support/export_memories.h"
#include "support/record_list_builder.h"

#include "devices/record_file.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <string>

namespace {
using B = RecordListBuilder;

// What wxFileConfig makes of the same entries, with the file's CR LF.
std::string WrittenByWxFileConfig(const wxString& unique, const FiscalRecordList& records,
                                  const wxString& classText) {
    wxMemoryInputStream nothing("", 0);
    wxFileConfig config(nothing, wxConvUTF8);
    config.Write(L"/INFO/UNIQ", unique);
    config.Write(L"/INFO/COUNT", static_cast<long>(records.size()));
    config.Write(L"/INFO/CLASS", classText);
    for (size_t i = 0; i < records.size(); ++i) {
        const FiscalRecord& r = records[i];
        config.SetPath(wxString::Format(L"/RECORD/%zu", i));
        config.Write(L"MEMIDX", static_cast<long>(r.MEMIDX));
        config.Write(L"TYPE", static_cast<long>(r.TYPE));
        config.Write(L"DATE_ENCODED", static_cast<long>(static_cast<int32_t>(r.DATE.seconds)));
        config.Write(L"DATE", r.DATE.FormatDate() + L" " + r.DATE.FormatTime());
        config.Write(L"FIELDS", static_cast<long>(r.FIELDS.size()));
        for (size_t j = 0; j < r.FIELDS.size(); ++j) {
            config.SetPath(wxString::Format(L"/RECORD/%zu/FIELD/%zu", i, j));
            config.Write(L"TYPE", static_cast<long>(r.FIELDS[j].TYPE));
            config.Write(L"IVALUE", static_cast<long>(r.FIELDS[j].IVALUE));
            config.Write(L"SVALUE", r.FIELDS[j].SVALUE);
        }
    }
    wxMemoryOutputStream out;
    config.Save(out, wxConvUTF8);
    std::string text(out.GetLength(), '\0');
    if (!text.empty()) out.CopyTo(&text[0], text.size());
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// Texts that exercise every escape and quoting rule, and characters that
// look special in an INI file but are not.
FiscalRecordList TrickyTexts() {
    std::vector<wxString> texts = {wxString::FromUTF8("Zażółć gęślą jaźń ŁÓDŹ €"),
                                   L" leading space",
                                   L"\tleading tab",
                                   L"\"quoted\"",
                                   L"\"",
                                   L"a \"b\" c",
                                   L"trailing  ",
                                   L"back\\slash\\",
                                   L"\\n not a break",
                                   L"line\nbreak\r\nand\ttab",
                                   L"$HOME %PATH% ${X}",
                                   L";comment",
                                   L"#hash",
                                   L"[group]",
                                   L"key=value",
                                   L"=",
                                   L"  \"both\"  ",
                                   L"\\\"",
                                   L"ends with quote\""};
    std::wstring ascii;
    for (wchar_t c = 1; c < 128; ++c) ascii += c;
    texts.push_back(wxString(ascii));
    B b;
    b.At(2030, 1, 2, 3, 4);
    for (const wxString& t : texts) b.Raw(16, {B::Text(t), B::Numeric(t), B::Long(-1)});
    return b.Build();
}

struct Case {
    const char* name;
    FiscalRecordList records;
    wxString unique;
};

std::vector<Case> Cases() {
    return {{"sample", SampleCashRecords(), L"ABC 12345678"},
            {"export fixture", ExportCashRecords(), L"EXP 00000001"},
            {"tricky texts", TrickyTexts(), L" X\"1\\"},
            {"empty", {}, L"E 1"}};
}

void ExpectSameRecords(const FiscalRecordList& a, const FiscalRecordList& b, const char* name) {
    ASSERT_EQ(a.size(), b.size()) << name;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(SameRecord(a[i], b[i])) << name << " " << i;
}

}  // namespace

TEST(RecordFileFormat, BytesAreThoseOfWxFileConfig) {
    for (const Case& c : Cases())
        EXPECT_EQ(RecordFileText(c.unique, c.records, L"KapraEJ"),
                  WrittenByWxFileConfig(c.unique, c.records, L"KapraEJ"))
            << c.name;
}

TEST(RecordFileFormat, ReadsWhatWxFileConfigWrote) {
    for (const Case& c : Cases()) {
        const std::string text = WrittenByWxFileConfig(c.unique, c.records, L"KapraEJ");
        FiscalRecordList loaded;
        wxString unique;
        ASSERT_TRUE(ReadWrittenRecordText(text.data(), text.size(), loaded, unique)) << c.name;
        EXPECT_EQ(unique, c.unique) << c.name;
        ExpectSameRecords(loaded, c.records, c.name);
    }
}

// Whatever differs from the written layout is no text for the direct reader;
// the file still loads, through wxFileConfig.
TEST(RecordFileFormat, OtherFormsAreLeftToWxFileConfig) {
    const std::string head = "[INFO]\r\nUNIQ=X\r\nCOUNT=1\r\nCLASS=K\r\n[RECORD]\r\n";
    const std::string record =
        "[RECORD/0]\r\nMEMIDX=0\r\nTYPE=1\r\nDATE_ENCODED=0\r\nDATE=d\r\nFIELDS=1\r\n"
        "[RECORD/0/FIELD]\r\n[RECORD/0/FIELD/0]\r\nTYPE=83\r\nIVALUE=0\r\n";
    const std::string good = head + record + "SVALUE=v\r\n";
    FiscalRecordList records;
    wxString unique;
    ASSERT_TRUE(ReadWrittenRecordText(good.data(), good.size(), records, unique));
    const std::string lf = head + record + "SVALUE=v\n";
    EXPECT_TRUE(ReadWrittenRecordText(lf.data(), lf.size(), records, unique));

    const std::string other[] = {
        head + record + "SVALUE= v\r\n",             // space after '='
        head + record + "SVALUE=a\\xb\r\n",          // an escape wxFileConfig never writes
        head + record + "SVALUE=\"open\r\n",         // a quote left open
        head + record + "SVALUE=a\\\"b\r\n",         // an escaped quote outside quotes
        head + record + "SVALUE=a\rb\r\n",           // a bare CR ends a line
        head + record + "svalue=v\r\n",              // names in other case
        head + record + "SVALUE=v\r\nSVALUE=w\r\n",  // an entry twice
        head + record + "SVALUE=v\r\n; note\r\n",    // a comment
        "[INFO]\r\nUNIQ = X\r\nCOUNT=1\r\nCLASS=K\r\n[RECORD]\r\n" + record + "SVALUE=v\r\n",
        head + "[RECORD/0]\r\nMEMIDX=0\r\nTYPE=01\r\nDATE_ENCODED=0\r\nDATE=d\r\nFIELDS=0\r\n",
        head +
            "[RECORD/0]\r\nMEMIDX=0\r\nTYPE=1\r\nDATE_ENCODED=0\r\nDATE=d\r\nFIELDS=2\r\n"
            "[RECORD/0/FIELD]\r\n[RECORD/0/FIELD/0]\r\nTYPE=83\r\nIVALUE=0\r\nSVALUE=v\r\n",
    };
    // Not UTF-8, or with a byte-order mark: wxFileConfig reads such a file
    // with the fallback code page.
    for (const std::string& text : {head + record + "SVALUE=\xC5\r\n", "\xEF\xBB\xBF" + good})
        EXPECT_FALSE(ReadWrittenRecordText(text.data(), text.size(), records, unique)) << text;
    for (const std::string& text : other) {
        EXPECT_FALSE(ReadWrittenRecordText(text.data(), text.size(), records, unique)) << text;
        records.clear();
        unique.clear();
        EXPECT_TRUE(ParseRecordText(text, records, unique)) << text;
        EXPECT_EQ(records.size(), 1u) << text;
    }
}
