#include "catalog/json_text.h"

#include <cstring>

bool ParseJsonObject(const char* text, size_t length, rapidjson::Document& doc) {
    // A raw NUL is never part of JSON text, and the parser would take it as
    // the end of the document.
    if (std::memchr(text, '\0', length) != nullptr) return false;
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text, length);
    return !doc.HasParseError() && doc.IsObject();
}
