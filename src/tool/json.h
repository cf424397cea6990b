// A flat JSON object writer: keys in insertion order, string, number and boolean values.
#pragma once

#include <string>
#include <string_view>

namespace tool {

std::string jsonQuote(std::string_view text);

class JsonObject {
public:
    JsonObject& add(std::string_view key, std::string_view value);
    JsonObject& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    JsonObject& add(std::string_view key, long long value);
    JsonObject& add(std::string_view key, int value) { return add(key, static_cast<long long>(value)); }
    JsonObject& add(std::string_view key, bool value);
    std::string str() const { return "{" + body_ + "}"; }

private:
    JsonObject& raw(std::string_view key, std::string_view json);
    std::string body_;
};

} // namespace tool
