// Which outside program shows which content type. A plain value: the Viewers dialog edits a copy, and a load takes one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace browser {

struct ViewerEntry {
    std::string_view tag;  // names the row in the settings file; not a file extension
    std::string_view mimeType;
    std::string_view description;
    std::string program;  // empty: no viewer
};

class ViewerTable {
public:
    static constexpr std::size_t MAX_PROGRAM_LENGTH = 255;

    ViewerTable();

    const std::vector<ViewerEntry>& rows() const { return rows_; }
    const std::string& sourceEditor() const { return rows_.front().program; }

    void setProgram(std::size_t row, std::string_view program);
    // False when no row has the tag.
    bool SetViewerProgram(std::string_view tag, std::string_view program);
    std::optional<std::size_t> FindViewerByType(std::string_view mimeType) const;

private:
    std::vector<ViewerEntry> rows_;
};

}  // namespace browser
