// A file that is written in small pieces. It gathers them, and remembers a failure until it is closed.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/file.h"

namespace www {

class OutputFile {
public:
    explicit OutputFile(kernel::File file) : path_(file.path()), file_(std::move(file)) {}
    ~OutputFile() { close(); }

    const std::string& path() const { return path_; }

    void write(std::string_view data);
    // True when every byte has reached the file.
    bool close();
    // Closes and deletes.
    void discard();

private:
    void writeThrough(std::string_view data);
    void flush();

    std::string path_;
    kernel::File file_;
    std::string pending_;
    bool open_ = true;
    bool failed_ = false;
};

}  // namespace www
