#pragma once
// The request API's memory peek asked in pieces on a noisy line
// (block_pieces.h): the reader posts one `!peekmem`, the session sends a peek
// per piece and hands back one answer whose `dt` is the pieces' digits joined.
#include "session.h"

namespace klv {

// Makes `r` a `!peekmem` of its bytes in `count` pieces. False, and `r`
// untouched, when it is no peek with readable `ln` and `of` or one piece is
// enough; then it is sent as it is.
bool SplitPeek(Request& r, int count);

// The byte count of a `!peekmem` request, or 0 for any other request.
int PeekLength(const Request& r);

}  // namespace klv
