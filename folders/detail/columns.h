// Reading a line of a fixed-column list by column.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace kn::folders {

// A line of fixed columns, counted from 0. Columns past its end are empty.
class Columns {
public:
    explicit Columns(std::string_view line) : line_(line) {}

    std::string_view From(size_t first) const { return line_.substr(std::min(first, line_.size())); }
    std::string_view Text(size_t first, size_t last) const { return From(first).substr(0, last - first + 1); }
    char At(size_t column) const { return column < line_.size() ? line_[column] : '\0'; }
    bool AreBlank(std::initializer_list<size_t> columns) const
    {
        return std::ranges::all_of(columns, [this](size_t column) { return At(column) == ' '; });
    }

private:
    std::string_view line_;
};

} // namespace kn::folders
