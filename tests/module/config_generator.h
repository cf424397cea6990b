// Random configurations for the tests that hold a writer and its reader against each other.
#pragma once

#include "module/model.h"

#include <cstdio>
#include <random>
#include <string>

namespace test {

using module::ModuleConfig;

// Draws random ModuleConfig values from a seeded std::mt19937, so on one standard library the same
// seed repeats the same sequence of configurations and a failing test can be rerun with it.
class ConfigGenerator {
public:
    explicit ConfigGenerator(unsigned seed) : rng_(seed) {}

    // Both bounds are inclusive, as in std::uniform_int_distribution, so number(0, 1) yields 0 or
    // 1.
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool coin() { return number(0, 1) == 1; }
    // Each character is one random decimal digit; a count of zero gives an empty string.
    std::string digits(int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += static_cast<char>('0' + number(0, 9));
        return s;
    }
    std::string characters(int count) {
        // The pool mixes ASCII with two-byte UTF-8 Polish letters, so the result can hold more
        // bytes than `count`; the twelve entries are why the index runs from 0 to 11.
        static const char* const pool[] = {"A", "z", "0", "9", " ", "#", "ą", "Ł", "ś", "Ż", "-", "~"};
        std::string s;
        for (int i = 0; i < count; ++i)
            s += pool[number(0, 11)];
        return s;
    }

    // A configuration in the forms that the reader writes back (three-digit octets, a port without
    // leading zeros, a dialler number of digits only).
    ModuleConfig config() {
        ModuleConfig c = ModuleConfig::initial();
        for (const auto& p : module::parameters()) {
            switch (p.kind) {
            case module::ControlKind::DropDownList:
            case module::ControlKind::EditableDropDown:
                c.setIndex(p.name, number(0, static_cast<int>(p.items.size()) - 1));
                break;
            case module::ControlKind::CheckBox:
                c.setChecked(p.name, coin());
                break;
            case module::ControlKind::RadioButton:
                // A false coin leaves the radio button as the initial configuration has it.
                if (coin()) c.setChecked(p.name, true);
                break;
            case module::ControlKind::MaskedEdit:
            case module::ControlKind::PlainEdit:
            case module::ControlKind::IpAddress:
                // These kinds get their texts below, in the forms the reader writes back, not from
                // the item lists.
                break;
            }
        }
        // Each of these phones gets "+48" and nine random digits, twelve characters in all.
        for (const char* phone :
             {"MaskEdit2", "Prog1", "Prog2", "MaskEditClip", "MaskEditZapas", "MaskEditKlient", "techniczny"})
            c.setText(phone, "+48" + digits(9));
        // The main number takes eleven random digits after "+", so its country code varies too.
        c.setText("MaskEditGlowny", "+" + digits(11));
        for (const auto& e : {"LB",   "PF",   "IN1",  "IN2",  "IN3",  "IN4",     "IN5",  "IN6",
                              "IN7",  "IN8",  "SB",   "PFp",  "IN1p", "IN2p",    "IN3p", "IN4p",
                              "IN5p", "IN6p", "IN7p", "IN8p", "SBp",  "KodTest", "INT",  "INTp"})
            c.setText(e, characters(2));
        char ip[16];
        std::snprintf(ip, sizeof ip, "%03d.%03d.%03d.%03d", number(0, 255), number(0, 255), number(0, 255),
                      number(0, 255));
        c.setText("IP", ip);
        // std::to_string gives no leading zeros, e.g. 80 stays "80".
        c.setText("Porta", std::to_string(number(0, 65535)));
        c.setText("Apeen", characters(number(0, 30)));
        // The dialler number may be empty or up to twelve digits long.
        c.setText("centrala", digits(number(0, 12)));
        c.setText("pasek", digits(4));
        // The hidden protocol pair is always sent as UDP.
        c.setChecked("RadioButton8", true);
        return c;
    }

private:
    std::mt19937 rng_;
};

} // namespace test
