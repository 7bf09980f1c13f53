// DevKapra's read: libkelvor, one request per record position with several in
// flight, and the question about damaged records once the worker has ended.
#include "dev_kapra.h"

#include "ask_steps.h"
#include "incremental_plan.h"

#include "kapra_read.h"
#include "kelvor_values.h"
#include "klv_read.h"

#include "record_file.h"

#include "core/ui_text.h"
#include "fiscal/fm_kapra.h"

#include <algorithm>
#include <random>

namespace {

constexpr int kLastPosition = kRecordPositions - 1;

// Damaged positions are marked so one read counts each once; a continued read asks them again.
constexpr uint8_t kRecord = 'R', kNoRecord = 'N', kEndOfData = 'E', kDamaged = 'D';
// Held by an earlier complete read and not yet checked: never asked, never kept.
constexpr uint8_t kUnchecked = 'U';
// Held records compared again when a read is continued: first, middle, last.
constexpr int kSamples = 3;

class KapraRecords : public TableClient {
public:
    KapraRecords(const KelvorEntries& api, FiscalRecordList& records, std::vector<uint8_t>& answered,
                 int32_t& damaged)
        : api(api), records(records), answered(answered), damaged(damaged) {}

    KLV_REQUEST Create(KLV_DEVICE device, uint32_t position) override {
        KLV_REQUEST r = api.KLV_CreateRequest(device, 405);
        if (r) api.KLV_PushRequestParamWord(r, static_cast<uint16_t>(position));
        return r;
    }

    bool Settle(int status, uint32_t position) override {
        if (status == KLV_S_NO_RECORD || status == KLV_S_END_OF_DATA) {
            answered[position] = status == KLV_S_NO_RECORD ? kNoRecord : kEndOfData;
            return true;
        }
        if (status != KLV_S_DAMAGED) return false;
        answered[position] = kDamaged;
        ++damaged;
        return true;
    }

    bool Store(KLV_REQUEST r, uint32_t position) override {
        records.push_back(DecodeKapraRecord(api, r, static_cast<int32_t>(position)));
        answered[position] = kRecord;
        return true;
    }

    int Progress(size_t remaining) const override {
        return KapraProgress(remaining);
    }

private:
    const KelvorEntries& api;
    FiscalRecordList& records;
    std::vector<uint8_t>& answered;
    int32_t& damaged;
};

// An earlier read's answers and records, when they agree with each other.
bool TakePart(const std::string& body, const wxString& unique, std::vector<uint8_t>& answers,
              FiscalRecordList& held) {
    if (body.size() <= static_cast<size_t>(kRecordPositions)) return false;
    answers.assign(body.begin(), body.begin() + kRecordPositions);
    wxString partUnique;
    if (!ParseRecordText(body.substr(kRecordPositions), held, partUnique) || partUnique != unique) return false;
    if (static_cast<size_t>(std::count(answers.begin(), answers.end(), kRecord)) != held.size()) return false;
    for (const FiscalRecord& r : held)
        if (r.MEMIDX < 0 || r.MEMIDX >= kRecordPositions || answers[r.MEMIDX] != kRecord) return false;
    for (uint8_t a : answers)
        if (a != 0 && a != kRecord && a != kNoRecord && a != kEndOfData && a != kDamaged) return false;
    return true;
}

const FiscalRecord* Find(const FiscalRecordList& records, int32_t position) {
    for (const FiscalRecord& r : records)
        if (r.MEMIDX == position) return &r;
    return nullptr;
}

}  // namespace

int KapraProgress(size_t remaining) {
    return static_cast<int>((kLastPosition - static_cast<double>(remaining)) / kLastPosition * 100.0);
}

FiscalRecord DecodeKapraRecord(const KelvorEntries& api, KLV_REQUEST r, int32_t position) {
    FiscalRecord record;
    const int values = api.KLV_GetResponseValueCount(r);
    uint16_t type = 0, year = 0;
    uint8_t day = 0, month = 0, hour = 0, minute = 0;
    api.KLV_PopResponseValueWord(r, &type);
    api.KLV_PopResponseValueByte(r, &day);
    api.KLV_PopResponseValueByte(r, &month);
    api.KLV_PopResponseValueWord(r, &year);
    api.KLV_PopResponseValueByte(r, &hour);
    api.KLV_PopResponseValueByte(r, &minute);
    record.TYPE = type;
    record.DATE = FMDateTime(year, month - 1, day, hour, minute, 0);
    record.MEMIDX = position;
    for (int k = 1; k <= values - 6; ++k) {
        RecordField field;
        const int letter = api.KLV_GetResponseValueType(r);
        bool taken = false;
        if (letter == KLV_VALUE_BYTE) {
            uint8_t b = 0;
            taken = api.KLV_PopResponseValueByte(r, &b) == KLV_OK;
            field.IVALUE = b;
        } else if (letter == KLV_VALUE_LONG) {
            int32_t l = 0;
            taken = api.KLV_PopResponseValueLong(r, &l) == KLV_OK;
            field.IVALUE = l;
        } else if (letter == KLV_VALUE_WORD) {
            uint16_t w = 0;
            taken = api.KLV_PopResponseValueWord(r, &w) == KLV_OK;
            field.IVALUE = w;
        } else if (letter == KLV_VALUE_NUMERIC || letter == KLV_VALUE_STRING) {
            taken = PopKelvorText(api, r, static_cast<char>(letter), field.SVALUE);
        }
        if (!taken) continue;
        field.TYPE = letter;
        record.FIELDS.push_back(field);
    }
    return record;
}

void DevKapra::Entry() {
    StartWorker();
    damagedCount = 0;
    records.clear();
    const KelvorEntries& api = KelvorLibrary();
    const KlvCalls calls = CallsOf(api);
    KlvLink link(calls);
    const LinkLimits limits = LimitsForConnection(readDescriptor);
    if (!link.Open(readDescriptor, SerialParamsFor(readDescriptor), *this)) return;

    // Header, unique number, model: one request at a time, six attempts in all.
    const std::vector<AskStep> steps = {
        KelvorHeaderStep(api, link, headerText),
        {[&] { return api.KLV_CreateRequest(link.Device(), 406); },
         [&](KLV_REQUEST r) {
             PopKelvorText(api, r, KLV_VALUE_STRING, uniqueNumber);
             return Identified(uniqueNumber) ? AskTaken::Done : AskTaken::Stopped;
         },
         LostLinkText()},
        KelvorModelStep(api, link, readDescriptor, *this),
    };
    if (!RunAskSteps(*this, link, limits.timeoutMs, steps)) return;

    answered.assign(kRecordPositions, 0);
    PartialRead before;
    const bool resumed = ResumeFrom(kRecordPositions, before);
    if (resumed && ContinueFrom(before, api, link, limits)) return;
    if (!resumed && earlier.Usable() && !FullRead() && ReadOnFromEarlier(api, link, limits)) return;
    if (!Failed()) AskOpenPositions(api, link, limits);
    // Answers arrive in any order; reports walk the records in memory order.
    SortByPosition(records);
}

bool DevKapra::AskOpenPositions(const KelvorEntries& api, const KlvLink& link,
                                const LinkLimits& limits, int below) {
    std::list<PendingEntry> table;
    for (int position = 0; position <= kLastPosition && position < below; ++position) {
        if (answered[position]) continue;
        PendingEntry e;
        e.key = static_cast<uint32_t>(position);
        table.push_back(e);
    }
    KapraRecords client(api, records, answered, damagedCount);
    RunRequestTable(*this, link, table, limits, client);
    return !Failed() && table.empty();
}

bool DevKapra::ContinueFrom(const PartialRead& before, const KelvorEntries& api, const KlvLink& link,
                            const LinkLimits& limits) {
    std::vector<uint8_t> answers;
    FiscalRecordList held;
    if (!TakePart(before.body, uniqueNumber, answers, held)) {
        Note(TR("Pominięto uszkodzony lub obcy plik przerwanego odczytu."));
        return false;
    }
    SortByPosition(held);
    // Positions are written once and in order: the held records stay, sampled
    // ones must answer alike, and the first position that was past the written
    // memory must still be; if it is not (a record, a damaged position or a
    // gap now), every position from it on is asked again.
    std::vector<FiscalRecord> samples;
    for (int k = 0; k < kSamples && !held.empty(); ++k) {
        const FiscalRecord& r = held[(held.size() - 1) * k / (kSamples - 1)];
        if (samples.empty() || samples.back().MEMIDX != r.MEMIDX) samples.push_back(r);
    }
    // "No record" may have been a passing answer of the device: only records
    // held are kept, every other position before the end is asked again.
    answered = answers;
    for (uint8_t& a : answered)
        if (a == kDamaged || a == kNoRecord) a = 0;
    const auto end = std::find(answers.begin(), answers.end(), kEndOfData);
    const size_t endAt = static_cast<size_t>(end - answers.begin());
    if (end != answers.end()) answered[endAt] = 0;
    for (const FiscalRecord& r : samples) answered[r.MEMIDX] = 0;
    records.clear();
    for (const FiscalRecord& r : held)
        if (answered[r.MEMIDX] == kRecord) records.push_back(r);
    SetProgress(KapraProgress(static_cast<size_t>(std::count(answered.begin(), answered.end(), 0))));
    if (!AskOpenPositions(api, link, limits)) return true;

    for (const FiscalRecord& r : samples) {
        const FiscalRecord* now = Find(records, r.MEMIDX);
        if (now && SameRecord(*now, r)) continue;
        Note(TR("Pamięć urządzenia zmieniła się od przerwanego odczytu; odczyt od początku."));
        records.clear();
        answered.assign(kRecordPositions, 0);
        damagedCount = 0;
        return false;
    }
    if (end != answers.end() && answered[endAt] != kEndOfData) {
        for (size_t p = endAt + 1; p < answered.size(); ++p)
            if (answered[p] == kEndOfData || answered[p] == kNoRecord) answered[p] = 0;
        AskOpenPositions(api, link, limits);
    }
    SortByPosition(records);
    return true;
}

bool DevKapra::ReadOnFromEarlier(const KelvorEntries& api, const KlvLink& link,
                                 const LinkLimits& limits) {
    const CashPlan plan = PlanCashIncrement(earlierRecords, std::random_device()());
    // Held positions are not asked; until the samples agree they are no
    // record of this read (a partial file kept meanwhile is refused later).
    answered.assign(kRecordPositions, 0);
    records.clear();
    for (const FiscalRecord& r : earlierRecords)
        if (!std::binary_search(plan.samples.begin(), plan.samples.end(), r.MEMIDX))
            answered[r.MEMIDX] = kUnchecked;
    // The share of the positions this read need not ask: all but the samples,
    // the gaps and one window past the held records.
    constexpr int kWindow = 32;
    const size_t asked = plan.samples.size() + plan.gaps.size() + kWindow;
    KeptFromEarlier(static_cast<int>(
        (kRecordPositions - std::min<size_t>(asked, kRecordPositions)) * 100 / kRecordPositions));
    // The sampled positions and the gaps between held records first.
    if (!AskOpenPositions(api, link, limits, plan.next)) return true;
    for (int32_t position : plan.samples) {
        const auto before =
            std::lower_bound(earlierRecords.begin(), earlierRecords.end(), position,
                             [](const FiscalRecord& r, int32_t p) { return r.MEMIDX < p; });
        const FiscalRecord* now = Find(records, position);
        if (now && before != earlierRecords.end() && SameRecord(*now, *before)) continue;
        Note(TR("Pamięć urządzenia różni się od poprzedniego odczytu; pełny odczyt."));
        records.clear();
        answered.assign(kRecordPositions, 0);
        damagedCount = 0;
        KeptFromEarlier(-1);
        return false;
    }
    int heldReports = 0, checkedReports = 0;
    for (const FiscalRecord& r : earlierRecords) {
        if (r.TYPE == CASH_DAILY_REPORT) {
            ++heldReports;
            checkedReports += answered[r.MEMIDX] != kUnchecked;
        }
        if (answered[r.MEMIDX] != kUnchecked) continue;
        records.push_back(r);
        answered[r.MEMIDX] = kRecord;
    }
    PastSampled(checkedReports, heldReports);
    // Then the positions past the held records, a window at a time, until
    // the memory's written part ends: positions are written in order.
    for (int from = plan.next; from < kRecordPositions; from += kWindow) {
        const int to = std::min(from + kWindow, static_cast<int>(kRecordPositions));
        if (!AskOpenPositions(api, link, limits, to)) return true;
        if (answered[to - 1] == kEndOfData) break;
    }
    SortByPosition(records);
    return true;
}

void DevKapra::LookForEarlier(const wxString& path, const wxString& unique) {
    earlier = FindEarlierRecords(path, catalogDescriptor.className, unique, earlierRecords);
}

MemoryDifferences DevKapra::CompareWithEarlier() const {
    return earlier.Usable() ? CompareCashRecords(earlierRecords, records) : MemoryDifferences();
}

void DevKapra::AfterRead(ReadMonitor& monitor) {
    if (damagedCount <= 0) return;
    const wxString question = wxString::Format(
        TR("W trakcie odczytu danych napotkano %d uszkodzone/ych rekordów w pamięci fiskalnej. "
           "Czy kontynuować?"),
        static_cast<int>(damagedCount));
    if (!monitor.Confirm(question)) Fail(READER_CANCELLED, TR("Przerwano na życzenie użytkownika."));
}
