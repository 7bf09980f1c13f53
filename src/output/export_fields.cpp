#include "export_fields.h"

#include "core/bcd.h"

#include <array>
#include <cstring>

namespace {

// Names per slot, made once so rows can point at them.
struct SlotNames {
    std::string rate, gross, net, tax, invoiceGross, invoiceNet, invoiceTax;
};

const std::array<SlotNames, kVatSlotCount>& Names() {
    static const std::array<SlotNames, kVatSlotCount> names = [] {
        std::array<SlotNames, kVatSlotCount> n;
        for (int k = 0; k < kVatSlotCount; ++k) {
            const std::string x(1, static_cast<char>('A' + k));
            n[k] = {"stawka_" + x,    "brutto_" + x,   "netto_" + x, "ptu_" + x,
                    "brutto_fv_" + x, "netto_fv_" + x, "ptu_fv_" + x};
        }
        return n;
    }();
    return names;
}

class RowBuilder {
public:
    explicit RowBuilder(ExportRow& row) : row_(row) { row_.clear(); }

    void Empty(const char* name) { Add(name, ExportValue::Empty); }
    void Text(const char* name, const std::string& text) {
        Add(name, ExportValue::Text).text = text;
    }
    void Amount(const char* name, const uint8_t* amount12) {
        std::memcpy(Add(name, ExportValue::Amount).amount, amount12, 12);
    }
    void Count(const char* name, int64_t n) { Add(name, ExportValue::Count).count = n; }
    // The rate as the report prints it: "23,00", "zw", nothing for a slot not in use.
    void Rate(const char* name, VatRateCode rate) {
        if (rate == kVatUnused) return Empty(name);
        if (rate == kVatExempt) return Text(name, "zw");
        uint8_t amount6[6], amount12[12];
        bcd_rate_to_amount(amount6, rate);
        bcd_widen(amount12, amount6);
        Amount(name, amount12);
    }
    void Slot(const char* gross, const char* net, const char* tax, const SlotFigures& f, bool on) {
        if (!on) {
            Empty(gross);
            Empty(net);
            Empty(tax);
            return;
        }
        Amount(gross, f.gross);
        Amount(net, f.net);
        Amount(tax, f.tax);
    }

private:
    ExportValue& Add(const char* name, ExportValue::Kind kind) {
        row_.emplace_back();
        row_.back().name = name;
        row_.back().kind = kind;
        return row_.back();
    }
    ExportRow& row_;
};

std::string Utf8(const wxString& s) {
    return s.utf8_string();
}

}  // namespace

void DailyRow(const DailyFigures& day, bool invoices, ExportRow& row) {
    RowBuilder r(row);
    r.Count("numer", day.number);
    r.Text("data", Utf8(day.date.FormatDate()));
    r.Text("godzina", Utf8(day.date.FormatHourMinute()));
    r.Text("waluta", Utf8(day.currency));
    for (int k = 0; k < kVatSlotCount; ++k) {
        const SlotNames& n = Names()[k];
        r.Rate(n.rate.c_str(), day.rates[k]);
        r.Slot(n.gross.c_str(), n.net.c_str(), n.tax.c_str(), day.receipts[k], true);
        r.Slot(n.invoiceGross.c_str(), n.invoiceNet.c_str(), n.invoiceTax.c_str(), day.invoices[k],
               invoices);
    }
    r.Amount("brutto_razem", day.grossTotal);
    r.Amount("ptu_razem", day.taxTotal);
    r.Count("paragony", day.receiptCount);
    r.Count("paragony_anulowane", day.cancelledReceiptCount);
    r.Amount("kwota_anulowanych", day.cancelledAmount);
    if (invoices)
        r.Count("faktury", day.invoiceCount);
    else
        r.Empty("faktury");
}

void TotalsRow(const SegmentTotals& t, bool invoices, ExportRow& row) {
    RowBuilder r(row);
    r.Text("waluta", Utf8(t.currency));
    r.Text("od", Utf8(t.dateFrom.FormatDate()));
    r.Text("do", Utf8(t.dateTo.FormatDate()));
    r.Count("od_raportu", t.numberFrom);
    r.Count("do_raportu", t.numberTo);
    for (int k = 0; k < kVatSlotCount; ++k) {
        const SlotNames& n = Names()[k];
        const bool listed = (t.activeMask & (1u << k)) != 0;
        r.Slot(n.gross.c_str(), n.net.c_str(), n.tax.c_str(), t.receipts[k], listed);
        r.Slot(n.invoiceGross.c_str(), n.invoiceNet.c_str(), n.invoiceTax.c_str(), t.invoices[k],
               listed && invoices);
    }
    if (t.exemptMask)
        r.Amount("brutto_zw", t.exemptGross);
    else
        r.Empty("brutto_zw");
    if (t.exemptMask && invoices)
        r.Amount("brutto_fv_zw", t.invoiceExemptGross);
    else
        r.Empty("brutto_fv_zw");
    r.Amount("brutto_razem", t.grossTotal);
    r.Amount("ptu_razem", t.taxTotal);
    r.Count("paragony", t.receiptCount);
    r.Count("paragony_anulowane", t.cancelledReceiptCount);
    r.Amount("kwota_anulowanych", t.cancelledAmount);
    if (invoices)
        r.Count("faktury", t.invoiceCount);
    else
        r.Empty("faktury");
}

std::string AmountText(const uint8_t* amount12, char separator) {
    char text[BcdTextSize(12)];
    bcd_to_text_with(text, amount12, 2, 12, separator);
    return text;
}
