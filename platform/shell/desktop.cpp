#include "platform/shell/desktop.h"

#include <algorithm>

#include "platform/kernel/text.h"
#include "platform/shell/setup_string.h"
#include "platform/shell/store.h"

namespace shell {
namespace {

Result<M_WPObject*> classNamed(const std::string& name) {
    if (auto* known = findClass(name)) return known;
    auto store = readStore();
    if (!store) return store.error();
    auto registered = store->modules.find(name);
    auto* loaded = registered == store->modules.end() ? nullptr : loadClass(name, registered->second);
    if (!loaded) return Failure::NoSuchClass;
    return loaded;
}

bool isSameObject(const Record& a, const Record& b) {
    return (!a.id.empty() && a.id == b.id) || (a.title == b.title && a.location == b.location);
}

}  // namespace

std::string_view describe(Failure failure) {
    switch (failure) {
        case Failure::Exists: return "the object exists already";
        case Failure::NoSuchObject: return "there is no such object";
        case Failure::NoSuchClass: return "the class is unknown or its library cannot be loaded";
        case Failure::NoSuchLocation: return "there is no such location";
        case Failure::NoSuchView: return "the object has no such view";
        case Failure::NotATemplate: return "the object is not a template";
        case Failure::CannotStart: return "the program cannot be started";
        case Failure::Store: break;
    }
    return "the desktop's store cannot be read or written";
}

Status registerClass(std::string_view name, std::string_view module) {
    if (!loadClass(name, module)) return Failure::NoSuchClass;
    return changeStore([&](Store& store) -> Status {
        store.modules[std::string(name)] = module;
        return {};
    });
}

Result<Record> addRecord(Record record, IfExists ifExists) {
    const auto added = changeStore([&](Store& store) -> Status {
        if (!store.withId(record.location) && !kernel::directoryExists(record.location)) return Failure::NoSuchLocation;
        record.handle = 1;
        for (const auto& other : store.objects) record.handle = std::max(record.handle, other.handle + 1);
        const size_t replaced =
            std::erase_if(store.objects, [&](const Record& other) { return isSameObject(record, other); });
        if (replaced > 0 && ifExists == IfExists::Fail) return Failure::Exists;
        store.objects.push_back(record);
        return {};
    });
    if (!added) return added.error();
    return record;
}

Result<Object> createObject(std::string_view className, std::string_view title, std::string_view setup,
                            std::string_view location, IfExists ifExists) {
    auto objectClass = classNamed(std::string(className));
    if (!objectClass) return objectClass.error();
    auto record = addRecord({.id = setupValue(setup, "OBJECTID").value_or(""),
                             .className = std::string(className),
                             .title = title.empty() ? (*objectClass)->wpclsQueryTitle() : std::string(title),
                             .location = std::string(location)},
                            ifExists);
    if (!record) return record.error();

    Object object = (*objectClass)->instantiate(*record);
    object->wpInitData();
    if (auto applied = applySetup(*object, setup); !applied) return applied.error();
    return object;
}

Result<Object> createFromTemplate(WPObject& original, std::string_view title) {
    if (!original.isTemplate()) return Failure::NotATemplate;
    auto copy = original.wpCopyObject(title, original.record().location);
    if (copy) (*copy)->wpCopiedFromTemplate();
    return copy;
}

Result<Object> loadObject(const Record& record) {
    auto objectClass = classNamed(record.className);
    if (!objectClass) return objectClass.error();
    Object object = (*objectClass)->instantiate(record);
    object->wpInitData();
    if (!object->wpRestoreState()) return Failure::Store;
    return object;
}

Result<Object> findObject(std::string_view id) {
    auto store = readStore();
    if (!store) return store.error();
    const Record* record = store->withId(id);
    if (!record) return Failure::NoSuchObject;
    return loadObject(*record);
}

Result<std::vector<Record>> listObjects() {
    auto store = readStore();
    if (!store) return store.error();
    return std::move(store->objects);
}

Status applySetup(WPObject& object, std::string_view setup) {
    object.wpSetup(setup);
    if (auto saved = object.wpSaveState(); !saved) return saved;
    const std::string view = kernel::toUpper(setupValue(setup, "OPEN").value_or(""));
    if (view == "DEFAULT") return object.wpOpen(View::Default);
    if (view == "SETTINGS") return object.wpOpen(View::Settings);
    return {};
}

}  // namespace shell
