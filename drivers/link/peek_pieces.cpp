/*
 * Recognises a named memory read and cuts it into smaller requests of the same name, each with its
 * own length and address. SplitPeek leaves the pieces in the request along with a join function,
 * which later builds a single `dt` answer from the pieces' answers. PeekLength gives the length
 * that a choice of piece count can be based on.
 */
#include "peek_pieces.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "block_pieces.h"

namespace klv {
namespace {

// The most a peek may ask; a longer one is the device's to refuse whole.
constexpr uint32_t kMostPeekBytes = 1024;

// The pointer leads into `values` and holds only while that vector is unchanged.
const Value* Named(const std::vector<Value>& values, const char* name) {
    for (const Value& v : values)
        if (v.type == 'K' && v.name == name) return &v;
    return nullptr;
}

// The whole text must be a number that fits 32 bits: "12a" stops early, and "4294967296"
// overflows. A missing value counts as not a number, so the result of Named can be passed straight
// in.
bool Decimal(const Value* v, uint32_t& out) {
    if (!v || v->text.empty()) return false;
    const char* end = v->text.data() + v->text.size();
    const auto [at, error] = std::from_chars(v->text.data(), end, out);
    return error == std::errc() && at == end;
}

bool IsPeek(const Request& r, uint32_t& length, uint32_t& address) {
    return r.frame.kind == RequestKind::Named && r.frame.name == "!peekmem" &&
           Decimal(Named(r.frame.values, "ln"), length) && Decimal(Named(r.frame.values, "of"), address) &&
           length > 0;
}

// Joined only when every piece's `dt` has exactly two digits per byte.
bool Join(const std::vector<Piece>& plan, const std::vector<std::unique_ptr<Request>>& pieces,
          std::vector<Value>& answer) {
    std::vector<std::string> hex;
    for (const auto& piece : pieces) {
        const Value* dt = Named(piece->answer, "dt");
        if (!dt) return false;
        hex.push_back(dt->text);
    }
    std::string joined;
    if (!JoinPieces(plan, hex, joined)) return false;
    answer = {Value::Named("dt", std::move(joined))};
    return true;
}

}  // namespace

// 0 means the request is not a peek. A length of 2000 is reported as 1024, though SplitPeek
// refuses to split it.
int PeekLength(const Request& r) {
    uint32_t length = 0, address = 0;
    return IsPeek(r, length, address) ? static_cast<int>(std::min(length, kMostPeekBytes)) : 0;
}

// On false the request is left as it was. Length 10 at address 100 in 4 pieces gives lengths 2, 3,
// 2, 3 at 100, 102, 105, 107.
bool SplitPeek(Request& r, int count) {
    uint32_t length = 0, address = 0;
    if (count <= 1 || !IsPeek(r, length, address) || length > kMostPeekBytes) return false;
    const std::vector<Piece> plan = SplitRead(address, static_cast<int>(length), count);
    if (plan.size() < 2) return false;
    for (const Piece& p : plan) {
        auto piece = std::make_unique<Request>();
        piece->frame.kind = RequestKind::Named;
        piece->frame.name = r.frame.name;
        // Values other than length and address are copied in their place, so each piece keeps the
        // order of the original.
        for (const Value& v : r.frame.values) {
            if (v.type == 'K' && v.name == "ln")
                piece->frame.values.push_back(Value::Named("ln", std::to_string(p.length)));
            else if (v.type == 'K' && v.name == "of")
                piece->frame.values.push_back(Value::Named("of", std::to_string(p.address)));
            else
                piece->frame.values.push_back(v);
        }
        r.pieces.push_back(std::move(piece));
    }
    // The plan is captured by copy because the function is called after this one has returned.
    r.join = [plan](const std::vector<std::unique_ptr<Request>>& pieces, std::vector<Value>& answer) {
        return Join(plan, pieces, answer);
    };
    return true;
}

}  // namespace klv
