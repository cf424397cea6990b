// Configuration files as the commands read and write them: the first record of a file, loaded over
// the window's initial values; a record written atomically over the first bytes of a file.
#pragma once

#include "files/record.h"
#include "module/model.h"

#include <ostream>
#include <string>
#include <string_view>

namespace tool {

struct Loaded {
    module::ModuleConfig config = module::ModuleConfig::initial();
    files::WrittenOnly writtenOnly;
};

// The configuration the window shows after loading `path` over its initial values; InputError when
// the file cannot be read. A short file is loaded with a warning on `warnings` naming `command`.
Loaded loadConfiguration(const std::string& path, module::Variant variant, std::string_view command,
                         std::ostream& warnings);

// The record written over the first bytes of the file, whatever follows them kept; the file on disk
// is always either the old contents or the new ones. InputError when it cannot be written.
void writeRecord(const std::string& path, const files::Record& record);

} // namespace tool
