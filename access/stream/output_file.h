// A file that is written in small pieces. It gathers them, and remembers a failure until it is closed. A file that
// replaces another is a draft beside it until it is committed, so that a halt, a failure or a kill leaves the old one;
// the draft goes when the program ends before then, unless it is killed outright.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/file.h"

namespace www {

class OutputFile {
public:
    // With a target, the file is a draft that takes the target's place when it is committed. With a backup name too,
    // the file that the draft replaces is then kept under that name.
    explicit OutputFile(kernel::File file, std::string target = {}, std::string backup = {});
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // The file to write for the target: a draft beside a regular file or a new name, or else the device itself.
    static kernel::Result<kernel::File> draftFor(const std::string& target);

    const std::string& path() const { return path_; }
    bool isDraft() const { return !target_.empty(); }

    void write(std::string_view data);
    // True when every byte has reached the file.
    bool close();
    // Closes and deletes.
    void discard();
    // Closes, and puts a draft in the place of its target; then the path is the target's. A backup that cannot be made
    // is no failure.
    bool commit();

private:
    void writeThrough(std::string_view data);
    void flush();

    std::string path_;
    std::string target_;
    std::string backup_;
    kernel::File file_;
    std::string pending_;
    bool open_ = true;
    bool failed_ = false;
};

}  // namespace www
