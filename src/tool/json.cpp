/*
 * Builds a flat JSON object as text: each add renders its value and hands the pair to raw, which
 * appends the quoted key and value with ", " before every pair but the first; str wraps the body
 * in braces. Keys are not checked, so a repeated key appears twice. jsonQuote passes bytes 0x80
 * and above through unchanged, so UTF-8 input stays UTF-8.
 */
#include "json.h"

#include <cstdio>

namespace tool {

std::string jsonQuote(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

JsonObject& JsonObject::raw(std::string_view key, std::string_view json) {
    if (!body_.empty()) body_ += ", ";
    body_ += jsonQuote(key);
    body_ += ": ";
    body_ += json;
    return *this;
}

JsonObject& JsonObject::add(std::string_view key, std::string_view value) {
    return raw(key, jsonQuote(value));
}
JsonObject& JsonObject::add(std::string_view key, long long value) {
    return raw(key, std::to_string(value));
}
JsonObject& JsonObject::add(std::string_view key, bool value) {
    return raw(key, value ? "true" : "false");
}

} // namespace tool
