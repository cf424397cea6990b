// The hint texts the window puts on its controls when it starts; they replace the hints the layout
// gives the same controls. "\r\n" is a line break.
#pragma once

#include <string_view>
#include <vector>

namespace widgets {

struct Hint {
    std::vector<std::string_view> controls; // the controls that get the same text
    std::string_view text;
};

const std::vector<Hint>& startupHints();

} // namespace widgets
