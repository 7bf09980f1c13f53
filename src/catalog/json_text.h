#pragma once
// One JSON object from catalog text, parsed strictly: no comments, valid UTF-8,
// no NUL byte, nesting kept off the call stack.
#include <rapidjson/document.h>

#include <cstddef>

bool ParseJsonObject(const char* text, size_t length, rapidjson::Document& doc);
