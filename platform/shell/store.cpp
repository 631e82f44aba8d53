#include "platform/shell/store.h"

#include <algorithm>

#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"
#include "platform/kernel/text.h"

// One entry a line: its kind and its fields, separated by tabs. Control characters and '%' are written as %XX.
namespace shell {
namespace {

using kernel::leadingInt;
using std::to_string;
using Fields = std::vector<std::string>;

constexpr std::string_view STORE_FILE = "C:\\DESKTOP\\OBJECTS.TXT";

std::string escaped(std::string_view field) {
    std::string text;
    for (unsigned char c : field) {
        text += kernel::isControl(c) || c == '%' ? kernel::format("%%%02X", c) : std::string(1, c);
    }
    return text;
}

std::string unescaped(std::string_view text) {
    constexpr size_t DIGITS = 2;
    constexpr int HEXADECIMAL = 16;
    std::string field;
    for (size_t i = 0; i < text.size(); ++i) {
        auto code = text[i] == '%' ? kernel::parseNumber(text.substr(i + 1, DIGITS), HEXADECIMAL) : std::nullopt;
        field += code ? static_cast<char>(*code) : text[i];
        if (code) i += DIGITS;
    }
    return field;
}

std::string lineOf(Fields fields) {
    for (auto& field : fields) field = escaped(field);
    return kernel::join(fields, "\t") + '\n';
}

std::string textOf(const Store& store) {
    std::string text;
    for (const auto& [name, module] : store.modules) text += lineOf({"class", name, module});
    for (const auto& [handle, id, className, title, location, style, program, strings] : store.objects) {
        text += lineOf({"object", to_string(handle), id, className, title, location, to_string(style)});
        text += lineOf({"program", to_string(static_cast<int>(program.category)), program.executable,
                        program.parameters, program.icon});
        for (const auto& [key, value] : strings) text += lineOf({"string", key.first, to_string(key.second), value});
    }
    for (const auto& [handle, view] : store.views) {
        text += lineOf({"view", to_string(handle), to_string(view.id), view.startTime});
    }
    return text;
}

// Program details and strings belong to the object before them.
void readEntry(std::string_view line, Store& store) {
    const Fields fields = kernel::split(line, '\t');
    size_t position = 0;
    auto text = [&] { return position < fields.size() ? unescaped(fields[position++]) : ""; };
    auto number = [&] { return leadingInt(text()); };

    const std::string kind = text();
    if (kind == "class") {
        store.modules.insert({text(), text()});
    } else if (kind == "object") {
        store.objects.push_back({number(), text(), text(), text(), text(), number()});
    } else if (kind == "view") {
        store.views.insert({number(), ViewProcess{number(), text()}});
    } else if (kind == "program" && !store.objects.empty()) {
        store.objects.back().program = {static_cast<Category>(number()), text(), text(), text()};
    } else if (kind == "string" && !store.objects.empty()) {
        store.objects.back().strings.insert({std::pair{text(), number()}, text()});
    }
}

}  // namespace

Record* Store::withHandle(int handle) {
    auto found = std::ranges::find(objects, handle, &Record::handle);
    return found == objects.end() ? nullptr : &*found;
}

Record* Store::withId(std::string_view id) {
    auto found = std::ranges::find(objects, id, &Record::id);
    return id.empty() || found == objects.end() ? nullptr : &*found;
}

Result<Store> readStore() {
    Store store;
    auto lines = kernel::readLines(STORE_FILE);
    if (lines) {
        for (const auto& line : *lines) readEntry(line, store);
    } else if (lines.failedWith(kernel::Error::FileNotFound) || lines.failedWith(kernel::Error::PathNotFound)) {
        store.objects.push_back(
            {.handle = 1, .id = std::string(DESKTOP_ID), .className = "WPFolder", .title = "Desktop"});
    } else {
        return Failure::Store;
    }
    return store;
}

Status changeStore(const std::function<Status(Store&)>& change) {
    if (!kernel::makeDirectories(kernel::directoryOf(STORE_FILE))) return Failure::Store;
    const auto lock = kernel::lockDirectoryOf(STORE_FILE);
    auto store = readStore();
    if (!lock || !store) return Failure::Store;
    if (auto changed = change(*store); !changed) return changed;
    if (!kernel::replaceFile(STORE_FILE, textOf(*store))) return Failure::Store;
    return {};
}

}  // namespace shell
