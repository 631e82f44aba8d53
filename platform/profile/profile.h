// Profiles: settings by application and key, in text files of "[application]" and "key=value" lines.
// Every call reads the file anew and every change is made under a lock, so threads and processes may share one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/bytes.h"
#include "platform/kernel/result.h"

namespace profile {

// Names are compared exactly. Names and values may hold any bytes.
class Profile {
public:
    // A private profile. Its file is made by the first change.
    explicit Profile(std::string path) : path_(std::move(path)) {}
    static Profile user() { return Profile("C:\\user.ini"); }
    static Profile system() { return Profile("C:\\system.ini"); }

    const std::string& path() const { return path_; }

    std::optional<std::string> text(std::string_view application, std::string_view key) const;
    std::optional<int> number(std::string_view application, std::string_view key) const;
    std::optional<kernel::Bytes> data(std::string_view application, std::string_view key) const;
    std::vector<std::string> applications() const;
    std::vector<std::string> keys(std::string_view application) const;

    kernel::Status setText(std::string_view application, std::string_view key, std::string_view value) const;
    kernel::Status setData(std::string_view application, std::string_view key, kernel::ByteSpan value) const;
    kernel::Status remove(std::string_view application, std::string_view key) const;
    kernel::Status remove(std::string_view application) const;

private:
    std::string path_;
};

}  // namespace profile
