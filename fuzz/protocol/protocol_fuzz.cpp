// Frame decoder and typed-value reader over arbitrary bytes: no crash, no
// overrun, no growth beyond one frame; every frame found must encode back to
// a frame that decodes to the same content.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the chunk size, as bytes arrive in pieces on a line.
    const size_t chunk = size > 0 ? 1 + data[0] % 64 : 1;
    klv::FrameDecoder decoder;
    for (size_t pos = 0; pos < size; pos += chunk) {
        decoder.Feed(data + pos, std::min(chunk, size - pos));
        klv::Frame f;
        bool seqKnown = false;
        for (klv::FrameDecoder::Result r; (r = decoder.Next(f, seqKnown)) != klv::FrameDecoder::Result::None;) {
            if (r != klv::FrameDecoder::Result::Good) continue;
            std::vector<uint8_t> again;
            if (!klv::EncodeFrame(f, again)) std::abort();
            klv::FrameDecoder check;
            check.Feed(again.data(), again.size());
            klv::Frame g;
            if (check.Next(g, seqKnown) != klv::FrameDecoder::Result::Good || g.values != f.values ||
                g.seq != f.seq)
                std::abort();
        }
        if (decoder.Buffered() > klv::kMaxBody + klv::kFrameOverhead) std::abort();
    }
    std::vector<klv::Value> values;
    klv::DecodeValues(data, size, values);
    return 0;
}
