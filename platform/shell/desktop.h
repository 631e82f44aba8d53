// The desktop as any program sees it: classes are registered, objects created, found and set up.
#pragma once

#include <vector>

#include "platform/kernel/file.h"
#include "platform/shell/object.h"

namespace shell {

using kernel::IfExists;
using Object = std::shared_ptr<WPObject>;

// Fails unless the module can construct the class.
Status registerClass(std::string_view name, std::string_view module);

// The location is an object's id or a directory. An object exists when one has its id, or its title and location.
Result<Object> createObject(std::string_view className, std::string_view title, std::string_view setup,
                            std::string_view location, IfExists ifExists);
// The copy stands beside the template. Only the object returned knows that it is fresh from a template.
Result<Object> createFromTemplate(WPObject& original, std::string_view title);

// By its id, "<NAME>".
Result<Object> findObject(std::string_view id);
Result<std::vector<Record>> listObjects();
Result<Object> loadObject(const Record& record);
// Stores the record as a new object, and returns it with its handle.
Result<Record> addRecord(Record record, IfExists ifExists);

// Sets the object up and saves it; then OPEN=DEFAULT or OPEN=SETTINGS opens that view.
Status applySetup(WPObject& object, std::string_view setup);

}  // namespace shell
