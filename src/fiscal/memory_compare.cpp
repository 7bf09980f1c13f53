/*
 * Finds what an earlier copy of a fiscal memory held that a newer copy shows differently, and
 * words the differences as short lines. For printer images it first walks the earlier index,
 * comparing entries and their data blocks and marking those bytes, then compares the unmarked
 * bytes and names the area they lie in. For cash registers it pairs records by position and
 * compares their fields. Both paths report through Add, and Text joins the result. Records added
 * since are not differences in themselves.
 */
#include "memory_compare.h"

#include "fm_kapra.h"
#include "fm_solvar_ev.h"

#include "core/bcd.h"
#include "core/ui_text.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Only the byte-by-byte pass skips erased bytes; inside a record's block a 0xFF that has changed
// still counts as a difference.
constexpr uint8_t kErased = 0xFF;
// The longest data block of any record kind; a block ends earlier where the
// next record's block begins.
constexpr int32_t kLongestBlock = 256;
constexpr size_t kHexShown = 12;

// The count rises even when the line is dropped, because Text works out from it how many
// differences were left out.
void Add(MemoryDifferences& out, const wxString& line) {
    if (out.lines.size() < MemoryDifferences::kMaxLines) out.lines.push_back(line);
    ++out.count;
}

wxString KindName(int kind, int code) {
    switch (kind) {
        case KIND_DAILY_REPORT:
            return TR("Raport dobowy");
        case KIND_FISCALISATION:
            return TR("Fiskalizacja");
        case KIND_RAM_RESET:
            return TR("Zerowanie pamięci RAM");
        case KIND_VAT_RATES:
            return TR("Zmiana stawek VAT");
        case KIND_READ_ONLY:
            return TR("Przejście w tryb tylko do odczytu");
        case KIND_CURRENCY:
            return TR("Zmiana waluty");
        default:
            return wxString::Format(TR("Rekord o kodzie %d"), code);
    }
}

wxString EntryName(const FMIndexEntry& e) {
    wxString name = KindName(e.kind, e.code);
    if (e.kind == KIND_DAILY_REPORT || e.kind == KIND_RAM_RESET)
        name += wxString::Format(TR(" nr %d"), e.number);
    return name + wxString::Format(TR(" z %s"), e.date.FormatDate());
}

wxString Hex(const uint8_t* p, size_t n) {
    wxString s;
    for (size_t i = 0; i < std::min(n, kHexShown); ++i) s += wxString::Format(L"%02X", p[i]);
    if (n > kHexShown) s += L"…";
    return s;
}

// With a decimal comma whatever the report settings are.
wxString Amount(const uint8_t* bcd, int len) {
    char text[BcdTextSize(12)];
    bcd_to_text_with(text, bcd, 2, len, ',');
    return wxString::FromAscii(text);
}

// The fields of two decodings of one daily report that differ, as "name: old → new".
std::vector<wxString> DailyFieldChanges(const DailyReportRecord& a, const DailyReportRecord& b) {
    // Amounts are compared as raw bytes and turned into text only when they differ. Fields not
    // listed here, such as the ticket counters, give no entry. When nothing listed differs the
    // caller shows the raw bytes instead, but one listed change is enough to prevent that.
    std::vector<wxString> changes;
    auto number = [&](const wxString& name, uint64_t x, uint64_t y) {
        if (x != y)
            changes.push_back(wxString::Format(L"%s: %llu → %llu", name,
                                               static_cast<unsigned long long>(x),
                                               static_cast<unsigned long long>(y)));
    };
    auto amount = [&](const wxString& name, const uint8_t* x, const uint8_t* y, int len) {
        if (std::memcmp(x, y, static_cast<size_t>(len)) != 0)
            changes.push_back(
                wxString::Format(L"%s: %s → %s", name, Amount(x, len), Amount(y, len)));
    };
    number(TR("liczba paragonów"), a.receiptCount, b.receiptCount);
    number(TR("liczba paragonów anulowanych"), a.cancelledReceiptCount, b.cancelledReceiptCount);
    for (int k = 0; k < kVatSlotCount; ++k) {
        const wxChar slot = static_cast<wxChar>('A' + k);
        amount(wxString::Format(TR("sprzedaż %c"), slot), a.sales[k], b.sales[k], 12);
        amount(wxString::Format(TR("sprzedaż na fakturach %c"), slot), a.invoiceSales[k],
               b.invoiceSales[k], 12);
        amount(wxString::Format(TR("opłata %c"), slot), a.fees[k], b.fees[k], 12);
    }
    amount(TR("suma narastająca"), a.grandTotal, b.grandTotal, 12);
    amount(TR("kwota paragonów anulowanych"), a.cancelledReceiptAmount, b.cancelledReceiptAmount,
           6);
    number(TR("liczba faktur"), a.invoiceCount, b.invoiceCount);
    return changes;
}

// Which table or area a byte of the image lies in, as a name for the list.
wxString AreaOf(int64_t at, uint32_t flags) {
    if (at < FM_SolvarEV::kIndexBase) return TR("Nagłówek pamięci (numer unikatowy, tryb pracy)");
    if (at < FM_SolvarEV::kIndexLimit) return TR("Indeks rekordów");
    const std::vector<FM_SolvarEV::Span> spans = FM_SolvarEV::SideTableSpans(flags);
    // Digest, medium, EJ closure, marks, in this order.
    const int64_t entrySizes[] = {26, 1, 30, 1};
    // The spans are paired with the sizes by position, so a change in the order SideTableSpans
    // returns would give wrong names and numbers. The bound of four keeps s inside entrySizes.
    for (size_t s = 0; s < spans.size() && s < 4; ++s) {
        if (at < spans[s].begin || at >= spans[s].end) continue;
        // Whole entries before the byte give its zero-based entry: 30 bytes into the digest table
        // is 30 / 26 = 1, shown as report 2.
        const int64_t n = (at - spans[s].begin) / entrySizes[s];
        switch (s) {
            case 0:
                return wxString::Format(TR("Skrót danych dobowych raportu nr %lld"),
                                        static_cast<long long>(n + 1));
            case 1:
                return wxString::Format(TR("Nośnik danych raportu nr %lld"),
                                        static_cast<long long>(n + 1));
            case 2:
                return wxString::Format(TR("Zamknięcie nośnika nr %lld"),
                                        static_cast<long long>(n + 1));
            default:
                return TR("Tabela znaczników raportów i zerowań");
        }
    }
    return wxString::Format(TR("Pamięć pod adresem 0x%llX"), static_cast<long long>(at));
}

}  // namespace

wxString MemoryDifferences::Text() const {
    wxString text;
    for (const wxString& line : lines) text += line + L"\n";
    // With 15 differences and 12 kept lines the closing line speaks of 3 others.
    if (count > lines.size())
        text += wxString::Format(TR("… oraz %d innych różnic"),
                                 static_cast<int>(count - lines.size())) +
                L"\n";
    return text;
}

MemoryDifferences ComparePrinterImages(const uint8_t* before, size_t beforeSize, const uint8_t* now,
                                       size_t nowSize, uint32_t flags) {
    MemoryDifferences out;
    const FM_SolvarEV fe(before, beforeSize, flags);
    const FM_SolvarEV fn(now, nowSize, flags);
    // The rest uses one offset on both buffers, so it needs two readable images of one size.
    // Otherwise this single difference stands for the whole comparison.
    if (beforeSize != nowSize || !fe.IsValid() || !fn.IsValid() ||
        fe.MemorySize() != fn.MemorySize()) {
        Add(out, TR("Pamięć innej wielkości lub nieczytelna"));
        return out;
    }
    const size_t size = static_cast<size_t>(fe.MemorySize());
    // Marked whether or not the bytes differ, so that the second pass does not report a record's
    // difference again.
    std::vector<uint8_t> seen(size, 0);  // bytes already named by a record

    const int entries = fe.IndexEntryCount();
    // A record's block ends where the next one begins, in either image.
    std::vector<int32_t> starts;
    // Offsets from the newer image matter for the last old record: with its block at 1000 and a
    // record added since at 1080, it ends at 1080. Without that start it could run on for up to
    // 256 bytes, and the new record's bytes would look like a change to the old one.
    for (const FM_SolvarEV* fm : {&fe, &fn})
        for (int i = 0; i < fm->IndexEntryCount(); ++i) {
            int32_t offset = -1;
            if (fm->DataOffsetOf(i, offset) && offset >= 0) starts.push_back(offset);
        }
    std::sort(starts.begin(), starts.end());
    for (int i = 0; i < entries; ++i) {
        FMIndexEntry old;
        fe.ReadIndexEntry(i, old);
        const size_t at =
            FM_SolvarEV::kIndexBase + static_cast<size_t>(i) * FM_SolvarEV::kIndexEntrySize;
        std::fill(seen.begin() + at, seen.begin() + at + FM_SolvarEV::kIndexEntrySize, 1);
        // A changed entry is reported by name and its block is skipped, since the two images may
        // no longer agree on where it lies. The block is not marked here, so its bytes are left to
        // the second pass.
        if (std::memcmp(before + at, now + at, FM_SolvarEV::kIndexEntrySize) != 0) {
            FMIndexEntry fresh;
            const wxString was = wxString::Format(TR("Wpis indeksu nr %d: %s"), i, EntryName(old));
            Add(out,
                was + L" → " + (fn.ReadIndexEntry(i, fresh) ? EntryName(fresh) : TR("brak wpisu")));
            continue;
        }
        if (old.dataOffset < 0 || static_cast<size_t>(old.dataOffset) >= size) continue;
        // upper_bound passes over the record's own start, which can be listed once for each image,
        // and finds the first strictly later one.
        const auto next = std::upper_bound(starts.begin(), starts.end(), old.dataOffset);
        int32_t end = std::min<int32_t>(old.dataOffset + kLongestBlock, static_cast<int32_t>(size));
        if (next != starts.end()) end = std::min(end, *next);
        const size_t from = static_cast<size_t>(old.dataOffset),
                     length = static_cast<size_t>(end) - from;
        std::fill(seen.begin() + from, seen.begin() + from + length, 1);
        if (std::memcmp(before + from, now + from, length) == 0) continue;
        std::vector<wxString> changes;
        if (old.kind == KIND_DAILY_REPORT) {
            // The index entries are equal at this point, so one offset finds the report in both
            // images.
            DailyReportRecord a, b;
            fe.DecodeDailyReport(old.dataOffset, a);
            fn.DecodeDailyReport(old.dataOffset, b);
            changes = DailyFieldChanges(a, b);
        }
        // Reached for other record kinds, and for a daily report whose changed bytes lie in no
        // field DailyFieldChanges compares.
        if (changes.empty())
            changes.push_back(wxString::Format(TR("zapis %s → %s"), Hex(before + from, length),
                                               Hex(now + from, length)));
        wxString line = EntryName(old) + L": ";
        for (size_t k = 0; k < changes.size(); ++k) line += (k ? L"; " : L"") + changes[k];
        Add(out, line);
    }

    // Programmed bytes outside the records, one line per table entry or area.
    wxString lastArea;
    // Covers the header, the side tables and blocks whose index entry changed. A byte that was
    // erased before may have been written since, so it is passed over.
    for (size_t at = 0; at < size; ++at) {
        if (seen[at] || before[at] == kErased || before[at] == now[at]) continue;
        const wxString area = AreaOf(static_cast<int64_t>(at), flags);
        // Consecutive differences in one area give one line, with the address and values of the
        // first byte. Outside the known tables the name contains the address itself, so there each
        // byte counts separately.
        if (area == lastArea) continue;
        lastArea = area;
        Add(out, area + wxString::Format(TR(" (adres 0x%X): %02X → %02X"),
                                         static_cast<unsigned>(at), before[at], now[at]));
    }
    return out;
}

namespace {

wxString CashKindName(const FiscalRecord& r) {
    switch (r.TYPE) {
        case CASH_DAILY_REPORT:
            return TR("Raport dobowy");
        case CASH_VAT_RATES:
            return TR("Zmiana stawek VAT");
        case CASH_RAM_RESET:
            return TR("Zerowanie pamięci RAM");
        case CASH_CURRENCY:
            return TR("Zmiana waluty");
        case CASH_FISCALISATION:
            return TR("Fiskalizacja");
        case CASH_READ_ONLY:
            return TR("Przejście w tryb tylko do odczytu");
        default:
            return wxString::Format(TR("Rekord o kodzie %d"), r.TYPE);
    }
}

wxString CashRecordName(const FiscalRecord& r) {
    wxString name = CashKindName(r);
    // Field 0 holds the number of these two kinds; the check for no fields keeps the index in
    // range.
    if ((r.TYPE == CASH_DAILY_REPORT || r.TYPE == CASH_RAM_RESET) && !r.FIELDS.empty())
        name += wxString::Format(TR(" nr %d"), r.FIELDS[0].IVALUE);
    return name + wxString::Format(TR(" z %s (pozycja %d)"), r.DATE.FormatDate(), r.MEMIDX);
}

// A daily report's sales and amounts are digit texts in grosze.
wxString FieldValue(const FiscalRecord& r, size_t k, const RecordField& f) {
    if (f.TYPE != FIELD_NUMERIC && f.TYPE != FIELD_STRING) return wxString::Format(L"%d", f.IVALUE);
    // Fields 3 to 10 are the seven sales slots and the cancelled amount, matching the names
    // FieldName gives; the two must change together.
    const bool amount = r.TYPE == CASH_DAILY_REPORT && k >= 3 && k <= 10 && f.TYPE == FIELD_NUMERIC;
    if (!amount) return f.SVALUE;
    // Padding to three digits leaves one before the comma: "5" becomes "005" and then "0,05",
    // while "12345" gives "123,45".
    wxString digits = f.SVALUE;
    while (digits.length() < 3) digits = L"0" + digits;
    return digits.Left(digits.length() - 2) + L"," + digits.Right(2);
}

wxString FieldName(const FiscalRecord& r, size_t k) {
    if (r.TYPE == CASH_DAILY_REPORT) {
        if (k == 1) return TR("liczba paragonów");
        if (k == 2) return TR("liczba paragonów anulowanych");
        if (k >= 3 && k <= 9)
            return wxString::Format(TR("sprzedaż %c"), static_cast<wxChar>('A' + (k - 3)));
        if (k == 10) return TR("kwota paragonów anulowanych");
    }
    return wxString::Format(TR("pole %d"), static_cast<int>(k + 1));
}

}  // namespace

MemoryDifferences CompareCashRecords(const FiscalRecordList& before, const FiscalRecordList& now) {
    MemoryDifferences out;
    // A multimap, because several records may share a position. It holds pointers into now, which
    // must stay unchanged while the map is in use.
    std::multimap<int32_t, const FiscalRecord*> byPosition;
    for (const FiscalRecord& r : now) byPosition.emplace(r.MEMIDX, &r);
    for (const FiscalRecord& old : before) {
        const auto found = byPosition.find(old.MEMIDX);
        if (found == byPosition.end()) {
            Add(out, CashRecordName(old) + L": " + TR("brak w nowym odczycie"));
            continue;
        }
        const FiscalRecord& fresh = *found->second;
        // Erased so that a second old record at this position is paired with another new one, or
        // reported as absent. fresh refers to the record in the list, not to the map node, so it
        // stays valid.
        byPosition.erase(found);
        if (SameRecord(old, fresh)) continue;
        std::vector<wxString> changes;
        if (old.TYPE != fresh.TYPE || !(old.DATE == fresh.DATE))
            changes.push_back(L"→ " + CashRecordName(fresh));
        for (size_t k = 0; k < std::max(old.FIELDS.size(), fresh.FIELDS.size()); ++k) {
            const bool inOld = k < old.FIELDS.size(), inNew = k < fresh.FIELDS.size();
            const wxString a = inOld ? FieldValue(old, k, old.FIELDS[k]) : TR("brak");
            const wxString b = inNew ? FieldValue(fresh, k, fresh.FIELDS[k]) : TR("brak");
            // Equal texts of different types still count, as when a number and a string both read
            // 12.
            if (a != b || (inOld && inNew && old.FIELDS[k].TYPE != fresh.FIELDS[k].TYPE))
                changes.push_back(wxString::Format(L"%s: %s → %s", FieldName(old, k), a, b));
        }
        wxString line = CashRecordName(old) + L": ";
        for (size_t k = 0; k < changes.size(); ++k) line += (k ? L"; " : L"") + changes[k];
        Add(out, line);
    }
    return out;
}
