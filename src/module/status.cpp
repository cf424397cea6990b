/*
 * Decodes a module's status reply into the texts of the status window, and builds such a reply
 * from the codes a module reports. Both directions go through the kStatusFields table: the decoder
 * cuts each field at its 1-based character position and width, then maps its code to a window
 * text. The builder walks the table in order and pads with blanks so that each label ends just
 * before its field's position. Characters splits the text by code point, so multi-byte letters
 * such as those in the labels or the version count as one position.
 */
#include "status.h"

#include "pdu/utf8.h"

#include <algorithm>
#include <vector>

namespace module {

namespace {

// The text cut into its characters, each as UTF-8, so that positions count characters, not bytes.
class Characters {
public:
    // nextCodePoint moves pos past exactly one character, so each entry is one whole UTF-8
    // sequence. chars_ keeps views into the caller's text, so that text must outlive this object.
    explicit Characters(std::string_view text) {
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t start = pos;
            pdu::nextCodePoint(text, pos);
            chars_.push_back(text.substr(start, pos - start));
        }
    }
    std::size_t size() const { return chars_.size(); }
    // Characters at 1-based positions first .. first + count - 1, as far as the text reaches.
    std::string at(std::size_t first, std::size_t count = 1) const {
        std::string out;
        // Stops at the last character, so a field past the end yields less or nothing. For a
        // 5-character text, at(4, 2) gives characters 4 and 5, at(5, 2) gives only 5, and at(14)
        // gives an empty string. first must be at least 1.
        for (std::size_t p = first; p < first + count && p <= chars_.size(); ++p)
            out += chars_[p - 1];
        return out;
    }

private:
    std::vector<std::string_view> chars_;
};

std::string mainsText(const std::string& code) {
    if (code == "1") return "OK";
    if (code == "0") return "BRAK";
    // An empty code, which is a field beyond the end of a short reply, also lands here.
    return std::string(kBadData);
}

std::string inputText(const std::string& code) {
    if (code == "1" || code == "R") return "ROZWARTE";
    if (code == "0" || code == "Z") return "ZWARTE";
    if (code == "x" || code == "X") return "ZABLOKOWANE";
    if (code == "n" || code == "N") return "NIEOBSŁUGIWANE";
    return std::string(kBadData);
}

// For the relays "Z" means on and "R" off, the other way round from the inputs.
std::string outputText(const std::string& code) {
    if (code == "1" || code == "Z") return "ZAŁĄCZONE";
    if (code == "0" || code == "R") return "WYŁĄCZONE";
    return std::string(kBadData);
}

const StatusPlace& place(StatusField field) {
    for (const StatusPlace& p : kStatusFields)
        if (p.field == field) return p;
    return kStatusFields[0]; // every field has its row
}

std::string field(const Characters& c, StatusField f) {
    return c.at(place(f).at, place(f).width);
}

constexpr StatusField kInputs[] = {StatusField::Input1, StatusField::Input2, StatusField::Input3,
                                   StatusField::Input4, StatusField::Input5, StatusField::Input6,
                                   StatusField::Input7, StatusField::Input8};

// The characters a module writes for a field.
std::string codeOf(const StatusCodes& codes, StatusField f) {
    switch (f) {
    case StatusField::Mains:
        return {codes.mains};
    case StatusField::Input1:
    case StatusField::Input2:
    case StatusField::Input3:
    case StatusField::Input4:
    case StatusField::Input5:
    case StatusField::Input6:
    case StatusField::Input7:
    case StatusField::Input8:
        // Relies on Input1..Input8 being consecutive enumerators: Input3 gives index 2.
        return {codes.inputs[static_cast<std::size_t>(f) - static_cast<std::size_t>(StatusField::Input1)]};
    case StatusField::Tamper:
        return {codes.tamper};
    case StatusField::Signal:
        return codes.signal;
    case StatusField::SinceTest:
        return codes.sinceTest;
    case StatusField::Output1:
        return {codes.output1};
    case StatusField::Output2:
        return {codes.output2};
    case StatusField::Version:
        return codes.version;
    }
    return {};
}

} // namespace

StatusReport decodeStatus(std::string_view text) {
    const Characters c(text);
    StatusReport r;
    r.mains = mainsText(field(c, StatusField::Mains));
    for (std::size_t i = 0; i < r.inputs.size(); ++i)
        r.inputs[i] = inputText(field(c, kInputs[i]));
    r.tamper = inputText(field(c, StatusField::Tamper));
    // Signal and time since the last test are copied unmapped; a short reply may leave them with
    // one character or none.
    r.signal = field(c, StatusField::Signal);
    r.sinceTest = field(c, StatusField::SinceTest);
    r.output1 = outputText(field(c, StatusField::Output1));
    r.output2 = outputText(field(c, StatusField::Output2));
    // Version sits at 107, so a reply of 105 or 106 characters, which has no version, shows the
    // default instead of an empty field.
    r.version = c.size() >= place(StatusField::Version).at ? field(c, StatusField::Version)
                                                           : std::string(kDefaultDeviceVersion);
    return r;
}

std::string statusReplyText(const StatusCodes& codes) {
    // Worked example: the marker has 8 characters; Mains is at 14 with the 4-character label
    // "ZAS:", so before is 14 − 1 − 4 = 9. One blank is added, the label fills positions 10..13
    // and the code lands at 14.
    std::string text(kStatusReplyMarker);
    for (const StatusPlace& p : kStatusFields) {
        std::string code = codeOf(codes, p.field);
        if (p.field == StatusField::Version) {
            // Version is the last row, so an empty version ends the reply right after Output2 at
            // 105 characters.
            if (code.empty()) break;
        } else {
            // Pads or cuts the fixed fields to their width, so every later position stays correct:
            // a one-character signal "5" becomes "5 ".
            code.resize(p.width, ' ');
        }
        code.resize(std::min(code.size(), p.width));
        // Blanks up to the label, which ends just before the field.
        const std::size_t before = p.at - 1 - p.label.size();
        // Only ever pads. For Version, with its empty label, before is 106, so one blank follows
        // Output2 at 105 and the version starts at 107.
        if (text.size() < before) text.resize(before, ' ');
        text += p.label;
        text += code;
    }
    return text;
}

} // namespace module
