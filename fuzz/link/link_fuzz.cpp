// The host side of the link against a device that says anything, in one
// thread: the bytes go through the frame reader in the pieces a line delivers
// them, and every answer found is taken apart as the readers take answers
// (header, texts, hex blocks, device texts). No sockets and no waits, so a
// campaign runs thousands of inputs a second.
//
// Input: the first byte picks the piece size (low six bits) and the mode
// (top bit). Raw mode feeds the rest as line bytes. Framed mode reads the
// rest as bodies, each after a two-byte big-endian length, and wraps each in
// a frame with a good CRC, so mutations reach the body and value parsers and
// the answer decoders instead of dying at the CRC.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "crc32.h"
#include "devices/kelvor_values.h"
#include "devices/device_answers.h"
#include "frame.h"

// One answer as the library hands it out: its values, popped in order. The
// entry points below keep the library's rules: a value of another type is
// KLV_E_NO_VALUE, a text longer than the buffer KLV_E_BUFFER and stays.
struct KlvRequest {
    std::vector<klv::Value> values;
    size_t next = 0;
};

namespace {

const klv::Value* Next(KLV_REQUEST r, char type) {
    if (r->next >= r->values.size() || r->values[r->next].type != type) return nullptr;
    return &r->values[r->next];
}

template <typename T>
int PopNumber(KLV_REQUEST r, char type, T* out) {
    const klv::Value* v = Next(r, type);
    if (!v) return KLV_E_NO_VALUE;
    *out = static_cast<T>(v->number);
    ++r->next;
    return KLV_OK;
}

int PopText(KLV_REQUEST r, char type, char* buffer, int size) {
    const klv::Value* v = Next(r, type);
    if (!v) return KLV_E_NO_VALUE;
    if (!buffer || size <= 0) return KLV_E_ARGUMENT;
    if (v->text.size() + 1 > static_cast<size_t>(size)) return KLV_E_BUFFER;
    std::memcpy(buffer, v->text.c_str(), v->text.size() + 1);
    ++r->next;
    return KLV_OK;
}

KelvorEntries Entries() {
    KelvorEntries e;
    e.KLV_GetResponseValueCount = [](KLV_REQUEST r) { return static_cast<int>(r->values.size()); };
    e.KLV_GetResponseValueType = [](KLV_REQUEST r) {
        return r->next < r->values.size() ? static_cast<int>(static_cast<unsigned char>(r->values[r->next].type))
                                          : 0;
    };
    e.KLV_PopResponseValueByte = [](KLV_REQUEST r, uint8_t* v) { return PopNumber(r, 'B', v); };
    e.KLV_PopResponseValueWord = [](KLV_REQUEST r, uint16_t* v) { return PopNumber(r, 'V', v); };
    e.KLV_PopResponseValueLong = [](KLV_REQUEST r, int32_t* v) { return PopNumber(r, 'L', v); };
    e.KLV_PopResponseValueString = [](KLV_REQUEST r, char* b, int n) { return PopText(r, 'S', b, n); };
    e.KLV_PopResponseValueNumeric = [](KLV_REQUEST r, char* b, int n) { return PopText(r, 'N', b, n); };
    e.KLV_PopResponseValueQuantity = [](KLV_REQUEST r, char* b, int n) { return PopText(r, 'Q', b, n); };
    e.KLV_PopResponseValueCurrency = [](KLV_REQUEST r, char* b, int n) { return PopText(r, 'C', b, n); };
    return e;
}

// As the readers do: the header first (request 18), then whatever follows.
void TakeApart(const KelvorEntries& api, KLV_REQUEST r) {
    wxString header, text;
    TakeKelvorHeader(api, r, header);
    while (api.KLV_GetResponseValueType(r) != 0) {
        uint8_t b;
        uint16_t w;
        int32_t l;
        if (api.KLV_PopResponseValueByte(r, &b) == KLV_OK || api.KLV_PopResponseValueWord(r, &w) == KLV_OK ||
            api.KLV_PopResponseValueLong(r, &l) == KLV_OK)
            continue;
        std::string bytes;
        if (!PopKelvorBytes(api, r, bytes) && !PopKelvorText(api, r, 'N', text)) break;
        uint8_t block[256] = {};
        StoreHexPairs(bytes.c_str(), block, std::min<size_t>(bytes.size() / 2, sizeof block));
        DeviceText(bytes.c_str(), bytes.size());
    }
}

void PutBe16(std::vector<uint8_t>& out, size_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Framed mode: each length-prefixed body in a frame with a good CRC.
std::vector<uint8_t> Framed(const uint8_t* data, size_t size) {
    std::vector<uint8_t> line;
    for (size_t pos = 0; pos + 2 <= size;) {
        const size_t length = std::min<size_t>(size_t{data[pos]} << 8 | data[pos + 1], size - pos - 2);
        const uint8_t* body = data + pos + 2;
        pos += 2 + length;
        line.push_back(klv::kSync1);
        line.push_back(klv::kSync2);
        PutBe16(line, length);
        PutBe16(line, ~length & 0xFFFF);
        line.insert(line.end(), body, body + length);
        const uint32_t crc = klv::Crc32(body, length);
        for (int shift = 24; shift >= 0; shift -= 8) line.push_back(static_cast<uint8_t>(crc >> shift));
    }
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const KelvorEntries api = Entries();
    if (size == 0) return 0;
    const size_t chunk = 1 + data[0] % 64;
    const std::vector<uint8_t> line =
        data[0] & 0x80 ? Framed(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
    klv::FrameDecoder decoder;
    for (size_t pos = 0; pos < line.size(); pos += chunk) {
        decoder.Feed(line.data() + pos, std::min(chunk, line.size() - pos));
        klv::Frame f;
        bool seqKnown = false;
        for (klv::FrameDecoder::Result r; (r = decoder.Next(f, seqKnown)) != klv::FrameDecoder::Result::None;) {
            if (r != klv::FrameDecoder::Result::Good || f.type != klv::FrameType::Answer) continue;
            KlvRequest answer{std::move(f.values), 0};
            TakeApart(api, &answer);
        }
    }
    return 0;
}
