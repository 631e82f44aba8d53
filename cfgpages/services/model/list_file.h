// The files in ETC that hold one list each. They are regenerated without a backup, and erased when the list is empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cfgpages/common/files/config_file.h"

namespace cfgpages::services {

template <typename Entry>
struct ListFile {
    std::string_view name;
    std::string_view readDescription;
    std::string_view writeDescription;
    // Null for a file whose entries span several lines.
    Entry (*parse)(LineScanner& line);
    std::string (*format)(const Entry& entry);
    std::string_view commentMark = {};
    bool secret = false;

    void read(std::string_view etcDirectory, std::vector<Entry>& list) const {
        readLines(readDescription, joinPath(etcDirectory, name), [&](const std::string& line) {
            if (line.empty() || (!commentMark.empty() && line.starts_with(commentMark))) return;
            LineScanner scanner(line);
            appendUnique(list, parse(scanner));
        });
    }

    SaveResult write(Owner& owner, std::string_view etcDirectory, const std::vector<Entry>& list) const {
        const SaveTarget target{.description = writeDescription,
                                .path = joinPath(etcDirectory, name),
                                .kitFolder = KitFolder::Etc,
                                .secret = secret};
        if (list.empty()) return eraseFile(target);
        std::string text;
        for (const Entry& entry : list) text += format(entry) + '\n';
        return saveFile(owner, target, text);
    }
};

}  // namespace cfgpages::services
