// The module list of a fleet run: CSV as spreadsheets write it, checked row by row and cell by cell
// before anything is sent.
#include "fleet.h"
#include "words.h"

#include "module/cp1250.h"
#include "module/values.h"
#include "pdu/utf8.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

namespace tool {

namespace {

// Lower-cases byte by byte, so only ASCII letters change; bytes of multi-byte UTF-8 characters
// pass through as they are.
std::string lower(std::string_view s) {
    std::string out;
    for (const char c : s)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips spaces and tabs from both ends: "  ab " gives "ab", since first is 2 and the last kept
// character is at 3. Text that is all blanks gives an empty view.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// An unknown name becomes nullopt, so a bad cell is reported as a problem of its row instead of
// ending the run as a usage error.
std::optional<module::Variant> listVariant(std::string_view name) {
    try {
        return variantNamed(trimmed(name));
    } catch (const UsageError&) {
        return std::nullopt;
    }
}

// Counts characters, not bytes. The loop relies on nextCodePoint moving `at` past one whole code
// point each turn.
std::size_t codePoints(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); ++n)
        pdu::nextCodePoint(text, at);
    return n;
}

bool validUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t from = at;
        const char32_t c = pdu::nextCodePoint(text, at);
        // The replacement character itself is three bytes; a malformed sequence gives it for one.
        if (c == pdu::kReplacementChar && at - from != 3) return false;
    }
    return true;
}

// Case and surrounding blanks do not matter: " TAK " is true, "Nie" is false. Anything else, an
// empty cell included, gives nullopt.
std::optional<bool> stateNamed(std::string_view value) {
    const std::string l = lower(trimmed(value));
    if (l == "1" || l == "true" || l == "yes" || l == "tak" || l == "x") return true;
    if (l == "0" || l == "false" || l == "no" || l == "nie") return false;
    return std::nullopt;
}

std::string quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

// "\"1\", \"2\", \"3\" … \"99\"": enough of a long list to show what it takes.
std::string itemsOf(const module::Parameter& p) {
    std::string out;
    const std::size_t n = p.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        // With more than six items only the first three and the last are shown. Ten items give
        // "a", "b", "c" … "j". Six or fewer are all listed.
        if (n > 6 && i == 3) {
            out += " … " + quoted(p.items[n - 1]);
            break;
        }
        out += (i ? ", " : "") + quoted(p.items[i]);
    }
    return out;
}

std::string maskLegend(std::string_view mask) {
    // Only the part before the first ';' is the pattern of places; the rest is neither shown nor
    // explained.
    mask = mask.substr(0, mask.find(';'));
    static const std::pair<char, const char*> meanings[] = {
        {'0', "0 a digit"},
        {'9', "9 a digit or a space"},
        {'C', "C any character"},
        {'c', "c any character or a space"},
        {'L', "L a letter"},
        {'l', "l a letter or a space"},
        {'A', "A a letter or digit"},
        {'a', "a a letter, digit or space"},
        {'#', "# a digit, sign or space"},
    };
    std::string legend;
    for (const auto& [place, meaning] : meanings) {
        bool used = false;
        for (std::size_t i = 0; i < mask.size(); ++i) {
            // A backslash makes the next character literal, so an escaped '0' is not counted as a
            // digit place.
            if (mask[i] == '\\') {
                ++i;
                continue;
            }
            used = used || mask[i] == place;
        }
        // The legend follows the table's order, not the mask's, and names only the kinds of place
        // the mask uses.
        if (used) legend += (legend.empty() ? "" : ", ") + std::string(meaning);
    }
    return "does not fit the field's mask " + quoted(mask) + " (" + legend + ")";
}

} // namespace

// ---- CSV ------------------------------------------------------------------------------------------

CsvError::CsvError(int line, const std::string& reason)
    : InputError("line " + std::to_string(line) + ": " + reason), line_(line), reason_(reason) {}

// Throws CsvError at the first malformed field, so callers get either every record or none.
std::vector<CsvRecord> readCsv(std::string_view text, char separator) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<CsvRecord> records;
    // Counts physical lines, including breaks inside quoted fields, so each record's line is where
    // it begins.
    int line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        CsvRecord record;
        record.line = line;
        std::string field;
        bool recordDone = false;
        while (!recordDone) {
            field.clear();
            // A field is quoted only when the quote is its very first character; a blank before it
            // makes the field unquoted, and the quote then fails at 528.
            if (at < text.size() && text[at] == '"') {
                // Kept so that a quote that never closes is reported at the line where it opened,
                // not at the end of the text.
                const int opened = line;
                ++at;
                for (;;) {
                    if (at >= text.size()) throw CsvError(opened, "a quoted field is never closed");
                    const char c = text[at++];
                    if (c == '"') {
                        // Two quotes inside a quoted field stand for one: "a""b" reads as a"b.
                        if (at < text.size() && text[at] == '"') {
                            field += '"';
                            ++at;
                            continue;
                        }
                        break;
                    }
                    // Line breaks inside quotes stay in the field.
                    if (c == '\n') ++line;
                    field += c;
                }
                // After a closing quote only a separator, a line break or the end of the text may
                // follow.
                if (at < text.size() && text[at] != separator && text[at] != '\n' && text[at] != '\r')
                    throw CsvError(line, "text after the closing quote of a field");
            } else {
                // Unquoted fields keep their blanks; trimming is left to the callers.
                while (at < text.size() && text[at] != separator && text[at] != '\n' && text[at] != '\r') {
                    if (text[at] == '"')
                        throw CsvError(line, "a quote inside a field that does not begin with one");
                    field += text[at++];
                }
            }
            record.fields.push_back(field);
            // A record that runs to the end of the text has no line break, so `terminated` stays
            // false.
            if (at >= text.size()) {
                recordDone = true;
            } else if (text[at] == separator) {
                // A separator just before a line break leaves an empty last field on the next
                // turn: "a," gives "a" and "".
                ++at;
            } else {
                // CRLF, LF, or a lone CR as old spreadsheets on other systems write it.
                if (text[at] == '\r') ++at;
                // CR followed by LF is consumed as one break; a lone CR or LF each ends the record
                // too.
                if (at < text.size() && text[at] == '\n') ++at;
                ++line;
                record.terminated = true;
                recordDone = true;
            }
        }
        // Only a truly blank line is dropped. A line of bare separators such as ",," gives three
        // empty fields and is kept, so it reaches the row checks.
        const bool empty = record.fields.size() == 1 && record.fields[0].empty();
        if (!empty) records.push_back(std::move(record));
    }
    return records;
}

std::string csvField(std::string_view value, char separator) {
    // The check covers the separator in use, quotes, CR, LF and a space at either end: "a b" stays
    // bare, " a" and "x,y" get quotes.
    const bool quote =
        value.find_first_of(std::string{separator, '"', '\n', '\r'}) != std::string_view::npos ||
        (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!quote) return std::string(value);
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// ---- The list -------------------------------------------------------------------------------------

FleetListError::FleetListError(const std::string& list, std::vector<ListProblem> problems)
    : InputError([&] {
          // For example: "list.csv: 2 problems, nothing sent", followed by one indented line per
          // problem.
          std::string text = list + ": " + std::to_string(problems.size()) +
                             (problems.size() == 1 ? " problem" : " problems") + ", nothing sent";
          // Only the first 30 problems go into the text; problems() still holds them all.
          constexpr std::size_t kShown = 30;
          for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
              const ListProblem& p = problems[i];
              text += "\n  ";
              if (p.line > 0) text += "line " + std::to_string(p.line);
              if (!p.column.empty()) text += (p.line > 0 ? ", column " : "column ") + p.column;
              text += (p.line > 0 || !p.column.empty() ? ": " : "") + p.message;
          }
          if (problems.size() > kShown)
              text += "\n  … and " + std::to_string(problems.size() - kShown) + " more";
          return text;
      }()),
      problems_(std::move(problems)) {}

// Spaces, dashes and tabs anywhere are dropped first, so "600-100-200" counts as nine digits.
std::optional<std::string> objectNumber(std::string_view text) {
    std::string compact;
    for (const char c : text)
        if (c != ' ' && c != '-' && c != '\t') compact += c;
    std::string_view digits = compact;
    // "+48" is removed at any length, "0048" only when 13 characters long, and "48" only when 11.
    // A nine-digit number that begins with 48 stays whole: "481234567" becomes "+48481234567".
    if (digits.starts_with("+48"))
        digits.remove_prefix(3);
    else if (digits.starts_with("0048") && digits.size() == 13)
        digits.remove_prefix(4);
    else if (digits.starts_with("48") && digits.size() == 11)
        digits.remove_prefix(2);
    const bool ok = digits.size() == 9 &&
                    std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!ok) return std::nullopt;
    return "+48" + std::string(digits);
}

// The config is changed only once the value has passed its check. Each std::invalid_argument
// reason ends up in the list's problem under the control's column.
void applyOverride(module::ModuleConfig& config, const module::Parameter& p, std::string_view value) {
    using module::ControlKind;
    switch (p.kind) {
    case ControlKind::DropDownList:
    case ControlKind::EditableDropDown: {
        // Which texts match an item is left to module::itemIndex; nullopt means none does.
        const std::optional<int> item = module::itemIndex(p, value);
        if (!item)
            throw std::invalid_argument(quoted(value) + " is no item of the list (" + itemsOf(p) + ")");
        config.setIndex(p.name, *item);
        return;
    }
    case ControlKind::MaskedEdit: {
        // module::maskedText gives the text to store, or nullopt when the value does not fit the
        // mask.
        const std::optional<std::string> held = module::maskedText(p.mask, value);
        if (!held) throw std::invalid_argument(quoted(value) + " " + maskLegend(p.mask));
        config.setText(p.name, *held);
        return;
    }
    case ControlKind::PlainEdit: {
        // UTF-8 is checked first, so a list saved in another encoding gets the hint to resave it
        // instead of a complaint about one character.
        if (!validUtf8(value)) throw std::invalid_argument("the text is not UTF-8 (save the list as UTF-8)");
        // A round trip through Windows-1250 must give the same text back; any character that is
        // lost or changed on the way is refused.
        if (module::fromCp1250(module::toCp1250(value)) != value)
            throw std::invalid_argument(quoted(value) + " holds a character the module cannot take");
        // The limit is in characters: "łódź" counts 4, though it takes more bytes in UTF-8.
        if (codePoints(value) > static_cast<std::size_t>(p.maxLength))
            throw std::invalid_argument(quoted(value) + " is longer than " + std::to_string(p.maxLength) +
                                        " characters");
        config.setText(p.name, value);
        return;
    }
    case ControlKind::IpAddress: {
        try {
            // Called only to check the value; its result is not used, and the trimmed text is
            // stored.
            module::ipOctets(value, p.name);
        } catch (const module::ValueError&) {
            throw std::invalid_argument(quoted(value) + " is no address of four numbers 0..255");
        }
        config.setText(p.name, trimmed(value));
        return;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
        const std::optional<bool> state = stateNamed(value);
        if (!state) throw std::invalid_argument(quoted(value) + " is neither 1 nor 0");
        if (p.kind == ControlKind::CheckBox)
            config.setChecked(p.name, *state);
        else
            config.setChecked(*state ? p.name : p.partner, true);
        return;
    }
    }
}

// Problems are gathered across the whole list and thrown together, except where the CSV or the
// header cannot be read.
std::vector<FleetRow> parseFleetList(std::string_view text, const std::string& listName) {
    std::vector<ListProblem> problems;
    const auto problem = [&](int line, std::string column, std::string message) {
        problems.push_back({line, std::move(column), std::move(message)});
    };

    // The separator: what the header line uses. Spreadsheets set to Polish write ";".
    const std::string_view header = text.substr(0, text.find_first_of("\r\n"));
    // ";" only when the header has a ";" and no ",". "object;variant;file" gives ';', while
    // "object,variant;x" gives ','.
    const char separator =
        header.find(',') == std::string_view::npos && header.find(';') != std::string_view::npos ? ';' : ',';

    // A malformed CSV ends the check at once with that one problem, since the records after it
    // cannot be read.
    std::vector<CsvRecord> records;
    try {
        records = readCsv(text, separator);
    } catch (const CsvError& e) {
        problem(e.line(), {}, e.reason());
        throw FleetListError(listName, std::move(problems));
    }
    // Reached when the text is empty or only blank lines.
    if (records.empty()) {
        problem(0, {}, "the list is empty (its first line names the columns object,variant,file)");
        throw FleetListError(listName, std::move(problems));
    }

    // The header: three required columns, controls for the rest.
    const CsvRecord& head = records.front();
    int objectColumn = -1, variantColumn = -1, fileColumn = -1;
    std::vector<const module::Parameter*> controls(head.fields.size(), nullptr);
    std::set<std::string> seen;
    for (std::size_t c = 0; c < head.fields.size(); ++c) {
        const std::string name(trimmed(head.fields[c]));
        const std::string l = lower(name);
        // The three required names are matched without regard to case, so "Object" next to
        // "object" is a duplicate; control names must match exactly.
        const std::string key = l == "object" || l == "variant" || l == "file" ? l : name;
        // The second of a duplicated column is skipped, so its cells are never checked.
        if (!seen.insert(key).second) {
            problem(head.line, name, "the column appears twice");
            continue;
        }
        if (l == "object") {
            objectColumn = static_cast<int>(c);
        } else if (l == "variant") {
            variantColumn = static_cast<int>(c);
        } else if (l == "file") {
            fileColumn = static_cast<int>(c);
        } else if (name.empty()) {
            problem(head.line, "", "column " + std::to_string(c + 1) + " has no name");
        } else if (name == "MaskEdit2") {
            problem(head.line, name, "the module's number goes in the column object");
        } else {
            const module::Parameter* p = module::findParameter(name);
            // Hidden controls are refused as if unknown.
            if (!p || p->hidden)
                problem(head.line, name,
                        "unknown column: neither object, variant, file nor the name of a control");
            else
                controls[c] = p;
        }
    }
    for (const auto& [column, name] : {std::pair{objectColumn, "object"}, std::pair{variantColumn, "variant"},
                                       std::pair{fileColumn, "file"}})
        if (column < 0) problem(head.line, name, "the column is missing from the header");
    // Row checks need every column position, so header problems end the check before any row is
    // read.
    if (!problems.empty()) throw FleetListError(listName, std::move(problems));

    std::vector<FleetRow> rows;
    std::map<std::string, int> lineOf; // object number -> its first line
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& rec = records[r];
        // More cells than columns is an error, while fewer is accepted: cell() reads the missing
        // ones as empty.
        if (rec.fields.size() > head.fields.size()) {
            problem(rec.line, {},
                    std::to_string(rec.fields.size()) + " fields, but the header names " +
                        std::to_string(head.fields.size()) + " columns");
            continue;
        }
        const auto cell = [&](int column) -> std::string_view {
            return static_cast<std::size_t>(column) < rec.fields.size() ? std::string_view(rec.fields[column])
                                                                        : std::string_view();
        };
        FleetRow row;
        row.line = rec.line;
        bool good = true;

        const std::string_view object = cell(objectColumn);
        if (const auto number = objectNumber(object)) {
            row.object = *number;
            // Only the later line of a duplicate is reported, and it names the first. A row whose
            // number is unreadable is never entered here.
            const auto [it, fresh] = lineOf.emplace(*number, rec.line);
            if (!fresh) {
                problem(rec.line, "object",
                        "module " + *number + " is already on line " + std::to_string(it->second));
                good = false;
            }
        } else {
            problem(rec.line, "object",
                    object.empty() ? std::string("no object number")
                                   : quoted(object) + " is no object number (+48 and nine digits)");
            good = false;
        }

        const std::string_view variant = cell(variantColumn);
        // When the variant is unknown, control cells are still checked, but the check that the
        // variant has the field is skipped.
        const std::optional<module::Variant> v = listVariant(variant);
        if (v) {
            row.variant = *v;
        } else {
            problem(rec.line, "variant",
                    (variant.empty() ? std::string("no variant") : "unknown variant " + quoted(variant)) +
                        " (trx1, vadu-d or zizo-r)");
            good = false;
        }

        // Only emptiness is checked here; the file is first loaded in prepareFleet.
        row.file = std::string(trimmed(cell(fileColumn)));
        if (row.file.empty()) {
            problem(rec.line, "file", "no configuration file");
            good = false;
        }

        // Each value tried on a configuration of its own, so that every cell is judged alone.
        std::set<std::string_view> radios;
        // An empty cell is no override: the control keeps what the configuration file gives it.
        for (std::size_t c = 0; c < controls.size(); ++c) {
            const module::Parameter* p = controls[c];
            const std::string_view value = cell(static_cast<int>(c));
            if (!p || value.empty()) continue;
            if (v && !module::contains(p->variants, *v)) {
                problem(rec.line, std::string(p->name),
                        "a " + std::string(module::variantName(*v)) + " module has no such field");
                good = false;
                continue;
            }
            // A pair is checked once, at whichever button's column comes first. The partner finds
            // its name in `radios` and skips the check. Both cells at 1, or both at 0, is a
            // conflict; an empty or unreadable cell gives none.
            if (p->kind == module::ControlKind::RadioButton) {
                // Both buttons of a pair in one row must agree: one checked, the other not.
                const auto partnerColumn = std::find_if(controls.begin(), controls.end(), [&](const auto* q) {
                    return q && q->name == p->partner;
                });
                if (partnerColumn != controls.end() && !radios.contains(p->partner)) {
                    const std::string_view other = cell(static_cast<int>(partnerColumn - controls.begin()));
                    const auto mine = stateNamed(value), theirs = stateNamed(other);
                    if (!other.empty() && mine && theirs && *mine == *theirs) {
                        problem(rec.line, std::string(p->name),
                                std::string(p->name) + " and " + std::string(p->partner) +
                                    " are one pair: exactly one of them is checked");
                        good = false;
                    }
                }
                radios.insert(p->name);
            }
            // A fresh configuration per cell, so one bad value cannot mask or cause a problem in
            // another.
            module::ModuleConfig scratch;
            try {
                applyOverride(scratch, *p, value);
            } catch (const std::invalid_argument& e) {
                problem(rec.line, std::string(p->name), e.what());
                good = false;
                continue;
            }
            // The cell is kept as the list gives it, untrimmed; prepareFleet applies it again to
            // the loaded file.
            row.overrides.push_back({std::string(p->name), std::string(value)});
        }
        // A row with any problem is left out; the problems it raised still make the throw below.
        if (good) rows.push_back(std::move(row));
    }
    if (!problems.empty()) throw FleetListError(listName, std::move(problems));
    // Reached when only the header line is present.
    if (rows.empty()) {
        problem(0, {}, "the list names no module (after its header line, one line per module)");
        throw FleetListError(listName, std::move(problems));
    }
    return rows;
}

} // namespace tool
