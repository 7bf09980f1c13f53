/*
 * Flattens a day's figures, a segment's totals or a month's rate into a row of named values in
 * column order, which the CSV and JSON code then prints in its own form. Each row function wraps
 * the caller's row in a RowBuilder, which clears it first, so one row can serve a whole loop but
 * whatever it held must have been used by then. A value that does not apply still takes its place
 * as Empty, so rows made by one function have the same columns. Values carry only a pointer to
 * their name, which is a literal or comes from the static table of slot names.
 */
#include "export_fields.h"

#include "core/bcd.h"
#include "core/vat_return.h"

#include <array>
#include <cstring>

namespace {

// Names per slot, made once so rows can point at them.
struct SlotNames {
    std::string rate, gross, net, tax, invoiceGross, invoiceNet, invoiceTax;
    std::string fee, feeTax, rateChange;
};

// Built on the first call and never changed afterwards, so the c_str() pointers handed to rows
// stay valid after the row function has returned.
const std::array<SlotNames, kVatSlotCount>& Names() {
    static const std::array<SlotNames, kVatSlotCount> names = [] {
        std::array<SlotNames, kVatSlotCount> n;
        for (int k = 0; k < kVatSlotCount; ++k) {
            // Slot 0 becomes "A", so its rate is stawka_A; slot 1 gives stawka_B and so on.
            const std::string x(1, static_cast<char>('A' + k));
            n[k] = {"stawka_" + x,    "brutto_" + x,     "netto_" + x,      "ptu_" + x,
                    "brutto_fv_" + x, "netto_fv_" + x,   "ptu_fv_" + x,     "oplata_" + x,
                    "oplata_ptu_" + x, "zmiana_stawki_" + x};
        }
        return n;
    }();
    return names;
}

// Appends values to a row it does not own. Constructing one empties the row, so two builders
// cannot fill the same row in turn.
class RowBuilder {
public:
    explicit RowBuilder(ExportRow& row) : row_(row) { row_.clear(); }

    void Empty(const char* name) { Add(name, ExportValue::Empty); }
    void Text(const char* name, const std::string& text) {
        Add(name, ExportValue::Text).text = text;
    }
    void Amount(const char* name, const uint8_t* amount12) {
        // Reads exactly 12 bytes; a shorter BCD number has to be widened first, as Rate does.
        std::memcpy(Add(name, ExportValue::Amount).amount, amount12, 12);
    }
    void Count(const char* name, int64_t n) { Add(name, ExportValue::Count).count = n; }
    // The rate as the report prints it: "23,00", "zw", nothing for a slot not in use.
    void Rate(const char* name, VatRateCode rate) {
        // Both special codes must be caught before the conversion below, which is for real
        // percentages. These become an Amount and not a Text, so that the decimal separator
        // follows the output format: "23,00" or "23.00".
        if (rate == kVatUnused) return Empty(name);
        if (rate == kVatExempt) return Text(name, "zw");
        uint8_t amount6[6], amount12[12];
        bcd_rate_to_amount(amount6, rate);
        bcd_widen(amount12, amount6);
        Amount(name, amount12);
    }
    // Writes three values in either case; with on false the figures are not read and the columns
    // after them keep their places.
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
    // The returned reference holds only until the next Add, which may move the vector's elements.
    // Callers therefore fill the value in the same statement.
    ExportValue& Add(const char* name, ExportValue::Kind kind) {
        row_.emplace_back();
        // Stores the pointer, not the characters: a name built in a local string would dangle once
        // the row is returned.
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

void DailyRow(const DailyExport& data, const DailyFigures& day, const wxString& uniqueNumber,
              ExportRow& row) {
    const bool invoices = data.invoices;
    RowBuilder r(row);
    r.Text("unikatowy", Utf8(uniqueNumber));
    r.Text("nip", Utf8(data.taxNumber));
    r.Count("numer", day.number);
    r.Text("data", Utf8(day.date.FormatDate()));
    r.Text("godzina", Utf8(day.date.FormatHourMinute()));
    r.Text("waluta", Utf8(day.currency));
    for (int k = 0; k < kVatSlotCount; ++k) {
        const SlotNames& n = Names()[k];
        r.Rate(n.rate.c_str(), day.rates[k]);
        // Receipt figures are written for every slot, also where the rate is Empty; only the
        // invoice triple depends on what the device keeps.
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
    for (int k = 0; k < kVatSlotCount; ++k) {
        const SlotNames& n = Names()[k];
        // The two fee columns stay in the row for a device without fees, so the ticket counts
        // after them do not shift.
        if (!data.fees) {
            r.Empty(n.fee.c_str());
            r.Empty(n.feeTax.c_str());
            continue;
        }
        r.Amount(n.fee.c_str(), day.fees[k].net);
        r.Amount(n.feeTax.c_str(), day.fees[k].tax);
    }
    // Keeps "none" apart from "not recorded": a device that keeps tickets but has none that day
    // gives 0, one that does not keep them gives Empty.
    const auto count = [&r](const char* name, bool kept, uint32_t n) {
        if (kept)
            r.Count(name, n);
        else
            r.Empty(name);
    };
    count("bilety", data.tickets, day.ticketCount);
    count("bilety_zagraniczne", data.tickets, day.foreignTicketCount);
    count("kwity_anulowane", data.cancelledTickets, day.cancelledTicketCount);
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
        // Bit k stands for slot k, so a mask of 5 lists slots A and C. It decides about the
        // amounts; the rate and the change mark below come from their own fields.
        const bool listed = (t.activeMask & (1u << k)) != 0;
        r.Rate(n.rate.c_str(), t.rates[k]);
        if (t.changedMask & (1u << k))
            r.Text(n.rateChange.c_str(), "+");
        else
            r.Empty(n.rateChange.c_str());
        r.Slot(n.gross.c_str(), n.net.c_str(), n.tax.c_str(), t.receipts[k], listed);
        r.Slot(n.invoiceGross.c_str(), n.invoiceNet.c_str(), n.invoiceTax.c_str(), t.invoices[k],
               listed && invoices);
    }
    if (t.exemptMask)
        r.Amount("brutto_zw", t.exemptGross);
    else
        r.Empty("brutto_zw");
    // Needs both conditions: an exempt slot in the segment and a device that keeps invoices.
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

void RateFields(const RateRow& rate, bool invoices, ExportRow& row) {
    RowBuilder r(row);
    r.Rate("stawka", rate.rate);
    r.Amount("netto", rate.receipts.net);
    r.Amount("ptu", rate.receipts.tax);
    r.Amount("brutto", rate.receipts.gross);
    if (invoices) {
        r.Amount("netto_fv", rate.invoices.net);
        r.Amount("ptu_fv", rate.invoices.tax);
        r.Amount("brutto_fv", rate.invoices.gross);
    } else {
        r.Empty("netto_fv");
        r.Empty("ptu_fv");
        r.Empty("brutto_fv");
    }
    // Has to remain the last value, because MonthRateRow takes it off the end to put the report
    // numbers before it.
    r.Text("pole_jpk", ReturnFieldsOf(rate.rate));
}

// Assembles the row from two parts, since the report numbers belong between the rate's amounts and
// pole_jpk, which RateFields writes together.
void MonthRateRow(const RatePeriod& month, const RateRow& rate, bool invoices,
                  const wxString& uniqueNumber, const wxString& taxNumber, ExportRow& row) {
    // A separate row is needed because RateFields clears the one it is given and would wipe the
    // leading columns.
    ExportRow fields;
    RateFields(rate, invoices, fields);
    // Copied before pop_back destroys the element.
    ExportValue field = fields.back();  // pole_jpk goes last
    fields.pop_back();
    RowBuilder r(row);
    r.Text("miesiac", Utf8(month.MonthText()));
    r.Text("unikatowy", Utf8(uniqueNumber));
    r.Text("nip", Utf8(taxNumber));
    r.Text("waluta", Utf8(month.currency));
    // Going past the builder is fine here: it refers to the vector itself and not to an element,
    // so the later calls append after the inserted fields.
    row.insert(row.end(), fields.begin(), fields.end());
    // A negative first number marks a period without report numbers, such as a sum of devices.
    // Both columns are then Empty, so -1 never reaches the file.
    if (month.numberFrom < 0) {
        r.Empty("od_raportu");
        r.Empty("do_raportu");
    } else {
        r.Count("od_raportu", month.numberFrom);
        r.Count("do_raportu", month.numberTo);
    }
    row.push_back(field);
}

void MonthHead(const RatePeriod& month, ExportRow& row) {
    RowBuilder r(row);
    r.Text("miesiac", Utf8(month.MonthText()));
    r.Text("waluta", Utf8(month.currency));
    if (month.numberFrom < 0) {
        r.Empty("od_raportu");
        r.Empty("do_raportu");
    } else {
        r.Count("od_raportu", month.numberFrom);
        r.Count("do_raportu", month.numberTo);
    }
}

// The digits are taken straight from the BCD bytes without a floating-point step, so no grosz is
// lost to rounding.
std::string AmountText(const uint8_t* amount12, char separator) {
    char text[BcdTextSize(12)];
    bcd_to_text_with(text, amount12, 2, 12, separator);
    return text;
}
