// The desktop's store on the boot drive, shared by all processes. Private to the shell.
#pragma once

#include <functional>
#include <vector>

#include "platform/shell/record.h"

namespace shell {

// The start time tells a process from a later one with the same id.
struct ViewProcess {
    int id = 0;
    std::string startTime;
};

struct Store {
    std::map<std::string, std::string> modules;  // by class name
    std::vector<Record> objects;
    std::map<int, ViewProcess> views;  // by object handle

    Record* withHandle(int handle);
    Record* withId(std::string_view id);
};

Result<Store> readStore();
// Runs the change under the store's lock and, when it succeeds, replaces the file in one step.
Status changeStore(const std::function<Status(Store&)>& change);

}  // namespace shell
