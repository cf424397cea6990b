// A fleet's module list: whatever a spreadsheet, a script or a hand in a text editor made of it.
#include "fuzz_check.h"

#include "fleet.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);

    // Any CSV that is read, written back and read again gives the same fields.
    try {
        const std::vector<tool::CsvRecord> records = tool::readCsv(text);
        std::string written = "\n"; // so that a byte order mark inside the first field stays a field's
        for (const tool::CsvRecord& r : records) {
            for (std::size_t i = 0; i < r.fields.size(); ++i)
                written += (i ? "," : "") + tool::csvField(r.fields[i]);
            written += "\r\n";
        }
        const std::vector<tool::CsvRecord> again = tool::readCsv(written);
        fuzz::check(again.size() == records.size(), "records lost or gained when written back");
        for (std::size_t i = 0; i < records.size(); ++i)
            fuzz::check(again[i].fields == records[i].fields, "fields changed when written back");
    } catch (const tool::CsvError& e) {
        fuzz::check(e.line() >= 1, "an error without its line");
    }

    std::vector<tool::FleetRow> rows;
    try {
        rows = tool::parseFleetList(text, "list.csv");
    } catch (const tool::FleetListError& e) {
        fuzz::check(!e.problems().empty(), "a refused list without a problem");
        return 0;
    }
    fuzz::check(!rows.empty(), "a list of no module read");
    std::set<std::string> objects;
    for (const tool::FleetRow& row : rows) {
        fuzz::check(row.line >= 2, "a module on the header's line");
        fuzz::check(tool::objectNumber(row.object) == row.object, "an object number not in its one form");
        fuzz::check(objects.insert(row.object).second, "a module listed twice");
        fuzz::check(!row.file.empty(), "a module without a file");
        // Every value that was let through is taken by its control.
        module::ModuleConfig config;
        for (const tool::FleetOverride& o : row.overrides) {
            const module::Parameter* p = module::findParameter(o.control);
            fuzz::check(p != nullptr && module::contains(p->variants, row.variant), "a value for no field");
            try {
                tool::applyOverride(config, *p, o.value);
            } catch (const std::invalid_argument&) {
                fuzz::fail("a value let through that its control does not take");
            }
        }
    }
    return 0;
}
