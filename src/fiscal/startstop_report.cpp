/*
 * Builds the printed lines of a period report, either detailed, with a section for each daily
 * report and a summary, or as totals alone. BuildReportBody writes the header, then walks the
 * chosen segment, whose handlers append to body_ in memory order, and ends with the totals, media
 * counts and footer. AddTotals reads totals_ and the slot masks as the walk leaves them, so it has
 * to come after it. The counters of body_ restart at each daily report and give the item count
 * printed there.
 */
#include "startstop_report.h"

#include "tax_of.h"
#include "vat_rate_lines.h"

#include "catalog/device_descriptor.h"
#include "core/bcd.h"
#include "core/report_clock.h"
#include "core/report_lines.h"
#include "core/ui_text.h"
#include "core/vat.h"

#include <wx/tokenzr.h>

#include <cstring>

namespace {
constexpr int W = ReportLineWidth;
}  // namespace

void StartStopReport::BuildReportBody(wxArrayString& lines) {
    // The section is built in place of the report's lines: joins and
    // separators only ever look at its last line, which the body writes
    // before it looks, so earlier segments above it change nothing.
    body_.lines.swap(lines);
    AddReportHeader(body_);
    // Cleared before the walk so that the first daily report of this build prints the rate table.
    // If it stayed true from an earlier build, the table would only be counted.
    firstReport_ = false;

    WalkSegment();

    if (Detailed()) AddSummaryTitle(body_);
    AddTotals(body_);
    if (!Has(FLAG_NO_EJ)) AddEjMedia(body_);
    body_.AddSeparator(false);
    AddReadOnlyState(body_);
    AddReportFooter(body_);
    // The second swap hands the finished lines to the caller and gives body_ back the array it
    // held before.
    body_.lines.swap(lines);
}

void StartStopReport::OnDailyReport(const FMIndexEntry& e, const DailyReportRecord& d) {
    if (!Detailed()) return;
    // The daily section prints the number of resets ahead of the resets themselves, so their
    // entries are gathered apart first and passed along with the count.
    ReportSection resets;
    const std::vector<int> before = ResetsBefore(e.entry);
    for (int r : before) {
        ReportSection one;
        AddRamResetEntry(one, r);
        resets.Append(one, true);
    }
    const int resetCount = static_cast<int>(before.size());
    AddDailyReportSection(body_, d, e, resets, resetCount);
    if (!Has(FLAG_NO_EJ)) {
        body_.AddSeparator(false);
        // Digests are asked for by report number less one, so report 1 asks for digest 0.
        body_.AddCentred(fm_.DailyDigestText(e.number - 1), W);
    }
    body_.AddSeparator(false);
    // Feeds the reset count that AddTotals prints once the walk is over.
    totals_.ramResetCount += resetCount;
}

void StartStopReport::OnVatChange(const FMIndexEntry* e, const VatRateCode rates[kVatSlotCount]) {
    // The rates in force at the start print with the first daily report.
    if (!Detailed() || !e) return;
    // A change inside the segment passes its date to the rate table; the table printed with the
    // first daily report passes null instead.
    AddVatRateSection(body_, rates, &e->date);
    body_.AddSeparator(false);
}

// Goes straight into body_, as there is no daily section here to carry the entry or its count.
void StartStopReport::OnLoneRamReset(int n) { AddRamResetEntry(body_, n); }

void StartStopReport::AddRamResetEntry(ReportSection& section, int n) {
    const FMIndexEntry& e = index_[n];
    const RamResetRecord r = DecodeReset(e);
    // An unmarked reset gets a space in place of the star, so the letter after it keeps its
    // column.
    const wxString mark = MarkedByTables(n) ? PL("*") : PL(" ");
    section.AddLabelValue(PL("ZEROWANIE RAM ") + mark + wxString(wxUniChar(r.letter)),
                          DateTime(e.date), W);
    // codeB forms the high part and codeA the low 16 bits: codeB 1 and codeA 2 give 65538, which
    // is 10002 in hex. The cast comes before the multiplication so that it is done in unsigned
    // long.
    const unsigned long code = static_cast<unsigned long>(r.codeB) * 65536ul + r.codeA;
    section.AddLabelValue(Count(e.number), PL("kod: ") + HexCodeText(code), W);
    section.AddSeparator(false);
}

void StartStopReport::AddReportHeader(ReportSection& section) {
    for (const wxString& line : DeviceHeaderLines()) section.AddLine(line, true);
    section.AddCentred(Settlement() ? PL("NIP ") + TaxNumber() : TaxNumber(), W);
    section.AddLine(DateTime(ReportNow()), true);
    if (Settlement() && state_.extendedHeader) {
        section.AddSeparator(false);
        AddReadOnlyState(section);
        // Both ends are included: a range of 5 to 7 lists the closures reported with 5, 6 and 7.
        // AddEjClosures adds nothing for a number without closures.
        for (int nr = state_.numberFrom; nr <= state_.numberTo; ++nr) AddEjClosures(section, nr);
        section.AddSeparator(false);
    }
    if (Detailed()) {
        section.AddCentred(PL("F I S K A L N Y"), W);
        section.AddCentred(Settlement() ? PL("RAPORT ROZLICZENIOWY") : PL("RAPORT OKRESOWY"), W);
        // Besides printing the heading, each branch leaves the matching title in state_, so a
        // change to one wording has to be made in both places.
        state_.documentTitle = Settlement() ? PL("FISKALNY RAPORT ROZLICZENIOWY")
                                            : PL("FISKALNY RAPORT OKRESOWY");
    } else {
        section.AddCentred(PL("N I E F I S K A L N Y"), W);
        section.AddCentred(PL("ŁĄCZNY RAPORT OKRESOWY"), W);
        state_.documentTitle = PL("NIEFISKALNY ŁĄCZNY RAPORT OKRESOWY");
    }
    section.AddLabelValue(PL("Od: ") + state_.dateFrom.FormatDate(),
                          PL("Do: ") + state_.dateTo.FormatDate(), W);
    // A bound of -1 means that no report number is set. The line is printed only when both ends
    // are known.
    if (state_.numberFrom != -1 && state_.numberTo != -1)
        section.AddLabelValue(PL("Od raportu ") + Count(state_.numberFrom),
                              PL("Do raportu ") + Count(state_.numberTo), W);
    if (ShowFiscalisationDate())
        section.AddLabelValue(PL("DATA FISKALIZACJI:"), FiscalisationDate().FormatDate(), W);
    section.AddSeparator(false);
}

// Writes one daily report from d, using the rates in force at that report. The order of the lines
// matters beyond layout: the item count is read partway down, so moving a line across that point
// changes the printed number. Amounts come from d itself, except for the running totals, which
// come from the accumulator.
void StartStopReport::AddDailyReportSection(ReportSection& section, const DailyReportRecord& d,
                                            const FMIndexEntry& e, const ReportSection& resets,
                                            int resetCount) {
    const VatRateCode* rates = rates_.currentRates;
    const bool invoices = !Has(FLAG_NO_FV_PRN);
    section.AddSeparator(false);
    // section is body_ itself and still carries the counts of earlier reports. Restarting them
    // here, after the separator, makes the item count cover this report only.
    section.ResetCounts();
    section.AddLabelValue(PL("ROZPOCZĘCIE SPRZEDAŻY:"), SaleTime(d.salesStart), W);
    section.AddLabelValue(PL("ZAKOŃCZENIE SPRZEDAŻY:"), SaleTime(d.salesEnd), W);
    section.AddLabelValue(PL("RAPORT DOBOWY "), DateTime(e.date), Count(e.number), W);
    section.AddSeparator(false);

    if (!firstReport_) {
        ReportSection rateTable;
        AddVatRateSection(rateTable, rates, nullptr);
        rateTable.AddSeparator(false);
        section.Append(rateTable, true);
        // The flag turns true once the table has been printed, which sends later reports to the
        // counting branch below.
        firstReport_ = true;
    } else {
        // Later reports count the table without printing it: one item per
        // slot in use and one entry more for its closing separator.
        ReportSection counted;
        // Each comparison adds 0 or 1, so five slots in use give an itemCount of 5 and an
        // entryCount of 6. This keeps the item count in step with a report that does print the
        // table.
        for (int k = 0; k < kVatSlotCount; ++k) counted.itemCount += rates[k] != kVatUnused;
        counted.entryCount = counted.itemCount + 1;
        section.AddCounts(counted);
    }

    // Each slot is split once: the tax lines below print the taxes of this split.
    uint8_t net[6], salesTax[kVatSlotCount][6], invoiceTax[kVatSlotCount][6];
    for (int k = 0; k < kVatSlotCount; ++k) {
        // The rows of salesTax and invoiceTax stay unset for slots skipped here, so the tax loop
        // below has to test IsTaxed and invoices in the same way before it reads them. At a rate
        // of 23%, a gross of 123.00 splits into a net of 100.00 and a tax of 23.00.
        if (!IsTaxed(rates[k])) continue;
        VatSplit(salesTax[k], net, d.sales[k], rates[k]);
        section.AddLabelValue(SlotLabel(PL("SPRZEDAŻ OPODATKOWANA PTU "), k, PL("")), Amount6(net), W);
        if (invoices) {
            VatSplit(invoiceTax[k], net, d.invoiceSales[k], rates[k]);
            section.AddLabelValue(SlotLabel(PL("SPRZEDAŻ OPODATKOWANA PTU "), k, PL("FV")),
                                  Amount6(net), W);
        }
    }
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (rates[k] != kVatExempt) continue;
        section.AddLabelValue(SlotLabel(PL("SPRZEDAŻ ZWOLNIONA "), k, PL("")), Amount(d.sales[k]), W);
        if (invoices)
            section.AddLabelValue(SlotLabel(PL("SPRZEDAŻ ZWOLNIONA "), k, PL("FV")),
                                  Amount(d.invoiceSales[k]), W);
    }
    uint8_t tax[12] = {}, gross[12] = {}, slotTax[6];
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (IsTaxed(rates[k])) {
            std::memcpy(slotTax, salesTax[k], 6);
            section.AddLabelValue(SlotLabel(PL("KWOTA PTU "), k, PL("")), Amount6(slotTax), W);
            bcd_add_short(tax, slotTax);
        }
        // Gross takes in every slot whatever its rate, while tax grows only by the taxed ones.
        // Invoice amounts join both sums only when invoices are printed, so the two totals agree
        // with the lines above them.
        bcd_add(gross, d.sales[k], 12);
        if (invoices) {
            if (IsTaxed(rates[k])) {
                std::memcpy(slotTax, invoiceTax[k], 6);
                section.AddLabelValue(SlotLabel(PL("KWOTA PTU "), k, PL("FV")), Amount6(slotTax), W);
                bcd_add_short(tax, slotTax);
            }
            bcd_add(gross, d.invoiceSales[k], 12);
        }
    }
    section.AddLabelValue(PL("ŁĄCZNA KWOTA PTU"), Amount(tax), W);
    section.AddLabelValue(PL("ŁĄCZNA NALEŻNOŚĆ"), Amount(gross), W);

    section.AddSeparator(false);
    section.AddLabelValue(PL("ILOŚĆ ZEROWAŃ RAM"), Count(resetCount), W);
    section.AddSeparator(false);
    // Appended before the item count is read below. With no resets the section is empty and
    // nothing is printed, not even a separator.
    if (!resets.lines.empty()) section.Append(resets, true);

    section.AddLabelValue(PL("WYKONANO ZMIANY W BAZIE TOWAROWEJ"), Count(d.goodsDbChanges), W);
    section.AddSeparator(false);
    section.AddLabelValue(PL("ILOŚĆ PARAGONÓW ANULOWANYCH"), Count(d.cancelledReceiptCount), W);
    section.AddLabelValue(PL("KWOTA PARAGONÓW ANULOWANYCH"), Amount6(d.cancelledReceiptAmount), W);
    section.AddSeparator(false);
    section.AddLabelValue(PL("ILOŚĆ PARAGONÓW"), Count(d.receiptCount), W);
    if (Has(FLAG_KWITY_PARKING))
        section.AddLabelValue(PL("ILOŚĆ ANULOWANYCH KWITÓW"), Count(d.cancelledTicketCount), W);
    if (invoices) section.AddLabelValue(PL("ILOŚĆ FAKTUR"), Count(d.invoiceCount), W);
    if (Has(FLAG_BILET_2015) && (workMode_ == 3 || workMode_ == 8)) {
        section.AddLabelValue(PL("ILOŚĆ BILETÓW"), Count(d.ticketCount), W);
        section.AddLabelValue(PL("ILOŚĆ BILETÓW ZAGRANICZNYCH"), Count(d.foreignTicketCount), W);
    }

    section.AddSeparator(false);
    // ItemCount is read before this line is added, so the extra one accounts for the line itself.
    // Everything printed further down, from the currency to the closures, is outside the count.
    section.AddLabelValue(PL("ŁĄCZNA ILOŚĆ POZYCJI"), Count(section.ItemCount() + 1), W);
    section.AddSeparator(false);
    section.AddLabelValue(PL("WALUTA EWIDENCYJNA"), state_.currencyText, W);

    if (!Has(FLAG_NO_EJ)) {
        section.AddSeparator(false);
        section.AddCentred(PL("TOTALIZERY NARASTAJĄCE"), W);
        // The walk gives the accumulator the daily report before calling the handler, so these
        // running totals already include this day.
        const TaxAccumulator& acc = Accumulator();
        // Values stay on the stack: a conditional of a text and an amount
        // would make each amount a string of its own.
        const auto totalLine = [&](size_t key, const wxString& label, bool never, const uint8_t* sum) {
            if (never)
                section.AddLabelValue(label, PL("NIEAKTYWNA"), W);
            else
                section.AddRepeatedAmount(totalsLines_, key, label, sum, W);
        };
        for (int k = 0; k < kVatSlotCount; ++k) {
            const bool never = index_.NeverSetAt(k, e.entry);
            // Receipts take the even keys and invoices the odd ones, so slot 3 uses 6 and 7. The
            // keys must stay distinct and mean the same line in each report, because totalsLines_
            // is kept from one report to the next.
            const size_t key = 2 * static_cast<size_t>(k);
            totalLine(key, SlotLabel(PL("KWOTA PTU "), k, PL(" ")), never, acc.receiptTax[k].sum);
            if (invoices)
                totalLine(key + 1, SlotLabel(PL("KWOTA PTU "), k, PL("FV ")), never, acc.invoiceTax[k].sum);
        }
        // The subtraction works in place and the accumulator is const, hence the copy. A grand
        // total of 1500.00 that stood at 1200.00 when the currency changed prints as 300.00.
        uint8_t sinceCurrency[12];
        std::memcpy(sinceCurrency, acc.grandTotalNow.sum, 12);
        bcd_sub(sinceCurrency, grandTotalAtCurrency_, 12);
        section.AddLabelValue(PL("ŁĄCZNA NALEŻNOŚĆ"), Amount(sinceCurrency), W);

        if (Has(FLAG_APTEKA_EXT)) {
            section.AddSeparator(false);
            section.AddLabelValue(PL("ILOŚĆ WYCEN"), Count(d.valuationCount), W);
            for (int k = 0; k < kVatSlotCount; ++k) {
                if (!IsTaxed(rates[k])) continue;
                // Only the net is wanted here, so no tax buffer is passed. The fee loop further
                // down works out the tax with VatOf.
                VatSplit(nullptr, net, d.fees[k], rates[k]);
                section.AddLabelValue(SlotLabel(PL("OPŁATA OPODATKOWANA PTU "), k, PL("")), Amount6(net), W);
            }
            for (int k = 0; k < kVatSlotCount; ++k)
                if (rates[k] == kVatExempt)
                    section.AddLabelValue(SlotLabel(PL("OPŁATA ZWOLNIONA "), k, PL("")), Amount(d.fees[k]), W);
            uint8_t feeTax[12] = {}, feeGross[12] = {};
            for (int k = 0; k < kVatSlotCount; ++k) {
                if (IsTaxed(rates[k])) {
                    VatOf(slotTax, d.fees[k], rates[k]);
                    section.AddLabelValue(SlotLabel(PL("OPŁATA KWOTA PTU "), k, PL("")), Amount6(slotTax), W);
                    bcd_add_short(feeTax, slotTax);
                }
                bcd_add(feeGross, d.fees[k], 12);
            }
            section.AddLabelValue(PL("OPŁATA ŁĄCZNA KWOTA PTU"), Amount(feeTax), W);
            section.AddLabelValue(PL("OPŁATA"), Amount(feeGross), W);
        }
    }

    AddEjClosures(section, e.number);

    // Report 1 skips this block, so a currency recorded ahead of it is not printed as a change.
    if (e.number > 1) {
        for (int c : CurrencyChangesBefore(e.entry)) {
            const FMIndexEntry& change = index_[c];
            section.AddSeparator(false);
            section.AddLabelValue(PL("ROZPOCZĘTO PROWADZENIE EWIDENCJI"),
                                  fm_.CurrencyText(change.dataOffset), W);
            section.AddLabelValue(change.date.FormatDate(), change.date.FormatHourMinute(), W);
        }
    }
}

void StartStopReport::AddEjClosures(ReportSection& section, int reportNumber) {
    if (Has(FLAG_NO_EJ)) return;
    const std::vector<EjClosure>& closures = index_.Closures();
    // The values are positions in closures, not closure numbers; the position is needed below to
    // reach the closure before.
    for (int d : index_.ClosuresReportedWith(reportNumber)) {
        const EjClosure& c = closures[static_cast<size_t>(d)];
        section.AddSeparator(false);
        section.AddCentred(PL("ZAMKNIĘCIE NOŚNIKA KOPII ELEKTRONICZNEJ"), W);
        section.AddLabelValue(PL("ZAMKNIĘTY"),
                              c.ClosedCorrectly() ? PL("POPRAWNIE") : PL("AWARYJNIE"), W);
        section.AddLabelValue(PL("DATA ZAMKNIĘCIA"), c.date.FormatDate(), W);
        // The time is left out when the short date flag is set. Otherwise a correct closure shows
        // it, and an emergency one shows it only with FLAG_HOMOL_2015.
        const bool withTime =
            !Has(FLAG_CLOSURE_SHORT_DATE) && (c.ClosedCorrectly() || Has(FLAG_HOMOL_2015));
        auto reportLine = [&](const wxString& label, int number) {
            // A number with no daily report in the index gives a negative entry. Its line is
            // dropped, since there is no date to print.
            const int entry = DailyEntry(number);
            if (entry < 0) return;
            const FMDateTime& date = index_[entry].date;
            section.AddLabelValue(label + Count(number),
                                  withTime ? DateTime(date) : date.FormatDate(), W);
        };
        // A medium starts with the report after the last one on the medium before it: if that
        // ended at 120, this one runs from 121. The very first starts at report 1.
        const int from = d > 0 ? closures[static_cast<size_t>(d) - 1].lastReport + 1 : 1;
        reportLine(PL("OD RAPORTU DOBOWEGO NR "), from);
        reportLine(PL("DO RAPORTU DOBOWEGO NR "), c.lastReport);
        section.AddLine(c.digestText, true);
    }
}

void StartStopReport::AddSummaryTitle(ReportSection& section) {
    section.AddCentred(Settlement() ? PL("ŁĄCZNY RAPORT OKRESOWY ROZLICZENIOWY")
                                    : PL("RAPORT OKRESOWY PODSUMOWANIE"),
                       W);
    section.AddLabelValue(PL("Od ") + state_.dateFrom.FormatDate(),
                          PL("Do ") + state_.dateTo.FormatDate(), W);
    if (state_.numberFrom != -1 && state_.numberTo != -1)
        section.AddLabelValue(PL("Od raportu ") + Count(state_.numberFrom),
                              PL("Do raportu ") + Count(state_.numberTo), W);
    section.AddSeparator(false);
}

// Prints the sums of the whole period from totals_. Which slots appear depends on the masks
// gathered over the walk and, for the tax lines, also on the rates in force at its end. sumGross
// and sumTax grow line by line, so they hold just what has been printed above them.
void StartStopReport::AddTotals(ReportSection& section) {
    const PeriodTotals& t = totals_;
    const bool invoices = !Has(FLAG_NO_FV_PRN);
    const bool homol = Has(FLAG_HOMOL_2015);
    uint8_t sumGross[12] = {}, sumTax[12] = {}, net[12];
    auto netOf = [&net](const PeriodBlock& b, int k) {
        // Net is the summed gross less the summed tax, not a fresh split at one rate, so it holds
        // for a slot whose rate changed within the period. The net buffer is overwritten at each
        // call.
        std::memcpy(net, b.gross[k], 12);
        bcd_sub(net, b.tax[k], 12);
        return Amount(net);
    };
    for (int k = 0; k < kVatSlotCount; ++k) {
        // Bit k of a mask stands for slot k, so slot 2 is tested with 4.
        if (!(rates_.activeMask & (1u << k))) continue;
        section.AddLabelValue(SlotLabel(PL("SPRZEDAŻ OPODATKOWANA PTU "), k, PL("")), netOf(t.receipts, k), W);
        bcd_add(sumGross, t.receipts.gross[k], 12);
        if (invoices) {
            section.AddLabelValue(SlotLabel(PL("SPRZEDAŻ OPODATKOWANA PTU "), k, PL("FV")),
                                  netOf(t.invoices, k), W);
            bcd_add(sumGross, t.invoices.gross[k], 12);
        }
    }
    // Exempt sales are one sum over all exempt slots, so they take a single line naming the slot
    // letters and are added to the gross once, outside the slot loop.
    if (rates_.exemptMask) {
        section.AddLabelValueWrapped(PL("SPRZEDAŻ ZWOLNIONA ") + ExemptLetters(false),
                                     Amount(t.receipts.exemptGross), W);
        bcd_add(sumGross, t.receipts.exemptGross, 12);
        if (invoices) {
            section.AddLabelValueWrapped(PL("SPRZEDAŻ ZWOLNIONA ") + ExemptLetters(true),
                                         Amount(t.invoices.exemptGross), W);
            bcd_add(sumGross, t.invoices.exemptGross, 12);
        }
    }
    // The plus marks a slot found in changedMask; the space keeps unmarked lines the same length.
    auto changeMark = [this](int k) {
        return rates_.changedMask & (1u << k) ? PL("+") : PL(" ");
    };
    for (int k = 0; k < kVatSlotCount; ++k) {
        const uint32_t bit = 1u << k;
        // A slot no longer taxed at the end of the period still prints its tax if its nonzeroMask
        // bit is set. FLAG_HOMOL_2015 widens this to each active slot.
        if (!(IsTaxed(rates_.currentRates[k]) || (rates_.nonzeroMask & bit) ||
              ((rates_.activeMask & bit) && homol)))
            continue;
        section.AddLabelValue(PL("KWOTA PTU ") + Letter(k) + changeMark(k),
                              Amount(t.receipts.tax[k]), W);
        bcd_add(sumTax, t.receipts.tax[k], 12);
        if (invoices) {
            section.AddLabelValue(SlotLabel(PL("KWOTA PTU "), k, PL("FV")) + changeMark(k),
                                  Amount(t.invoices.tax[k]), W);
            bcd_add(sumTax, t.invoices.tax[k], 12);
        }
    }
    section.AddLabelValue(PL("ŁĄCZNA KWOTA PTU"), Amount(sumTax), W);
    section.AddLabelValue(PL("ŁĄCZNA NALEŻNOŚĆ"), Amount(sumGross), W);
    section.AddLabelValue(PL("WALUTA EWIDENCYJNA"), state_.currencyText, W);
    section.AddLabelValue(PL("WYKONANO ZMIANY W BAZIE TOWAROWEJ"), Count(t.goodsDbChanges), W);
    section.AddLabelValue(PL("ILOŚĆ ZEROWAŃ RAM"), Count(t.ramResetCount), W);
    section.AddLabelValue(PL("ILOŚĆ PARAGONÓW"), Count(t.receipts.documentCount), W);
    // Zero counts are printed only with FLAG_HOMOL_2015; the same test governs the invoice and
    // valuation counts below.
    if (t.receipts.cancelledCount > 0 || homol) {
        section.AddLabelValue(PL("ILOŚĆ PARAGONÓW ANULOWANYCH"), Count(t.receipts.cancelledCount),
                              W);
        section.AddLabelValue(PL("KWOTA PARAGONÓW ANULOWANYCH"),
                              Amount(t.receipts.cancelledAmount), W);
    }
    if (Has(FLAG_KWITY_PARKING))
        section.AddLabelValue(PL("ILOŚĆ ANULOWANYCH KWITÓW"), Count(t.cancelledTicketCount), W);
    if (invoices && (t.invoices.documentCount > 0 || homol))
        section.AddLabelValue(PL("ILOŚĆ FAKTUR"), Count(t.invoices.documentCount), W);
    if (Has(FLAG_BILET_2015) && (workMode_ == 3 || workMode_ == 8)) {
        section.AddLabelValue(PL("ILOŚĆ BILETÓW"), Count(t.ticketCount), W);
        section.AddLabelValue(PL("ILOŚĆ BILETÓW ZAGRANICZNYCH"), Count(t.foreignTicketCount), W);
    }
    if (Has(FLAG_APTEKA_EXT)) {
        if (t.valuationCount > 0 || homol)
            section.AddLabelValue(PL("ILOŚĆ WYCEN"), Count(t.valuationCount), W);
        uint8_t feeGross[12] = {}, feeTax[12] = {};
        for (int k = 0; k < kVatSlotCount; ++k) {
            if (!(rates_.activeMask & (1u << k))) continue;
            section.AddLabelValue(SlotLabel(PL("OPŁATA OPODATKOWANA PTU "), k, PL("")), netOf(t.fees, k), W);
            bcd_add(feeGross, t.fees.gross[k], 12);
        }
        if (rates_.exemptMask) {
            section.AddLabelValue(PL("OPŁATA ZWOLNIONA ") + ExemptLetters(false),
                                  Amount(t.fees.exemptGross), W);
            bcd_add(feeGross, t.fees.exemptGross, 12);
        }
        // Fee taxes list the slots taxed at the end of the period or present in nonzeroMask, and
        // feeTax sums just those.
        for (int k = 0; k < kVatSlotCount; ++k) {
            if (!(IsTaxed(rates_.currentRates[k]) || (rates_.nonzeroMask & (1u << k)))) continue;
            section.AddLabelValue(PL("OPŁATA KWOTA PTU ") + Letter(k) + changeMark(k),
                                  Amount(t.fees.tax[k]), W);
            bcd_add(feeTax, t.fees.tax[k], 12);
        }
        section.AddLabelValue(PL("OPŁATA ŁĄCZNA KWOTA PTU"), Amount(feeTax), W);
        section.AddLabelValue(PL("OPŁATA"), Amount(feeGross), W);
    }
}

void StartStopReport::AddEjMedia(ReportSection& section) {
    int media = 0, damaged = 0;
    CountEjMedia(false, media, damaged);
    section.AddLabelValue(Has(FLAG_RO_SHORT_ELEKTR) ? PL("ILOŚĆ EL. NOŚNIKÓW DANYCH")
                                                    : PL("ILOŚĆ ELEKTRONICZNYCH NOŚNIKÓW DANYCH"),
                          Count(media), W);
    section.AddLabelValue(PL("ILOŚĆ USZKODZONYCH NOŚNIKÓW DANYCH"), Count(damaged), W);
}

void StartStopReport::AddReadOnlyState(ReportSection& section) {
    // A negative index means the memory holds no such record. Nothing is printed then, not even
    // the separator.
    const int ro = index_.FirstOf(KIND_READ_ONLY);
    if (ro < 0) return;
    const FMDateTime& date = index_[ro].date;
    section.AddLine(PL("Data i czas przejścia w stan"), true);
    // The first five characters of the time keep hours and minutes, as 14:05 from 14:05:33.
    section.AddLabelValue(PL("TYLKO DO ODCZYTU"),
                          date.FormatDate() + L" " + date.FormatTime().Left(5), W);
    section.AddSeparator(false);
}

void StartStopReport::AddReportFooter(ReportSection& section) {
    const FMDateTime now = ReportNow();
    if (Has(FLAG_HOMOL_2015) && !Detailed()) section.AddCentred(PL("N I E F I S K A L N Y"), W);
    section.AddLabelValue(wxString(), now.FormatDate() + L" " + now.FormatTime().Left(5), W);
    const wxString unique = fm_.UniqueNumberText(-1);
    if (Detailed()) {
        const wxString line = CentreLine(PL("PL ") + unique);
        section.AddLine(Settlement() ? MarkSymbolAtText(line) : line, true);
    } else if (Has(FLAG_HOMOL_2015)) {
        section.AddCentred(unique, W);
    } else {
        // Only the second word of the unique number is printed, so "ABC 123" gives 123, and a
        // number of one word prints no line. With a space as delimiter the tokenizer yields no
        // empty words, so repeated spaces do not shift the position.
        const wxArrayString words = wxStringTokenize(unique, L" ");
        if (words.size() > 1) section.AddCentred(PL("     ") + words[1], W);
    }
    for (int i = 0; i < 5; ++i) section.AddLine(PL(" "), true);
}
