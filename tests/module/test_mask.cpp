// The text a masked edit holds for a typed text, and the item a typed text names.
#include "module/model.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(MaskedText, EveryKindOfPlace) {
    const struct {
        const char* mask;
        const char* typed;
        std::optional<std::string> held;
    } cases[] = {
        // mask                  typed             held
        {"\\+48000000000;1;_", "+48500600700", "+48500600700"},
        {"\\+48000000000;1;_", "+4850060070", std::nullopt},   // a required digit missing
        {"\\+48000000000;1;_", "+485006007001", std::nullopt}, // one character too many
        {"\\+48000000000;1;_", "+49500600700", std::nullopt},  // a literal differs
        {"\\+48000000000;1;_", "500600700", std::nullopt},     // the literals belong to the text
        {"\\+00000000000;1;_", "+44123456789", "+44123456789"},
        {"99999;1; ", "8080", "8080 "}, // optional places at the end left empty
        {"99999;1; ", "", "     "},
        {"99999;1; ", "80 80", "80 80"},
        {"99999;1; ", "80a", std::nullopt},
        {"CC;1; ", "ĄŻ", "ĄŻ"}, // characters, not bytes
        {"CC;1; ", "A", std::nullopt},
        {"CC;1; ", "A ", std::nullopt},
        {"cc;1;_", "A", "A "},
        {"0000;1;_", "5927", "5927"},
        {"0000;1;_", "59x7", std::nullopt},
        {"LlAa#;1;_", "Żb1 -", "Żb1 -"},
        {"LlAa#;1;_", "1b1 -", std::nullopt},
        {"CC;1; ", "A\xFF", std::nullopt}, // malformed UTF-8 fits no place
    };
    for (const auto& c : cases)
        EXPECT_EQ(module::maskedText(c.mask, c.typed), c.held) << c.mask << " <- \"" << c.typed << "\"";
}

TEST(ItemIndex, TextOrLeadingNumber) {
    const module::Parameter& gprs = module::parameter("test_gprs"); // "brak", "10 sek.", "30 sek.", "60 sek."
    EXPECT_EQ(module::itemIndex(gprs, "brak"), 0);
    EXPECT_EQ(module::itemIndex(gprs, " 60 sek. "), 3);
    EXPECT_EQ(module::itemIndex(gprs, "60"), 3);
    EXPECT_EQ(module::itemIndex(gprs, "060"), 3);
    EXPECT_EQ(module::itemIndex(gprs, "20"), std::nullopt);
    EXPECT_EQ(module::itemIndex(gprs, "60 s"), std::nullopt);
    EXPECT_EQ(module::itemIndex(gprs, ""), std::nullopt);
}

} // namespace
