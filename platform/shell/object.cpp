#include "platform/shell/object.h"

#include <utility>

#include "platform/kernel/text.h"
#include "platform/shell/desktop.h"
#include "platform/shell/program_view.h"
#include "platform/shell/settings_view.h"
#include "platform/shell/setup_string.h"
#include "platform/shell/store.h"

namespace shell {
namespace {

Category categoryOf(std::string_view session) {
    if (kernel::equalsIgnoreCase(session, "WINDOW")) return Category::WindowedText;
    if (kernel::equalsIgnoreCase(session, "FULLSCREEN")) return Category::FullScreenText;
    return Category::WindowSystem;
}

}  // namespace

bool WPObject::wpSetup(std::string_view setup) {
    if (auto id = setupValue(setup, "OBJECTID")) record_.id = *id;
    if (auto title = setupValue(setup, "TITLE")) record_.title = *title;
    if (auto answer = setupValue(setup, "TEMPLATE")) {
        record_.style &= ~STYLE_TEMPLATE;
        if (kernel::equalsIgnoreCase(*answer, "YES")) record_.style |= STYLE_TEMPLATE;
    }
    return true;
}

Status WPObject::wpSaveState() {
    record_.strings = std::exchange(stringsToSave_, {});
    return changeStore([this](Store& store) -> Status {
        Record* stored = store.withHandle(record_.handle);
        if (!stored) return Failure::NoSuchObject;
        if (Record* owner = store.withId(record_.id); owner && owner != stored) return Failure::Exists;
        *stored = record_;
        return {};
    });
}

Status WPObject::wpOpen(View view) {
    if (view != View::Settings) return Failure::NoSuchView;
    return openSettingsView(shared_from_this());
}

bool WPObject::wpAddSettingsPages(SettingsNotebook& notebook) {
    notebook.insertFirst(generalPage(*this));
    return true;
}

Result<std::shared_ptr<WPObject>> WPObject::wpCopyObject(std::string_view title, std::string_view location) {
    Record copy = record_;
    copy.id.clear();
    copy.title = title;
    copy.location = location;
    copy.style &= ~STYLE_TEMPLATE;
    auto added = addRecord(std::move(copy), IfExists::Fail);
    if (!added) return added.error();
    return loadObject(*added);
}

size_t WPObject::wpQueryIconData(IconInfo* info) const {
    if (!iconData_) return class_.wpclsQueryIconData(info);
    if (info) *info = *iconData_;
    return ICON_INFO_SIZE;
}

void WPObject::wpSaveString(std::string_view className, int key, std::string value) {
    stringsToSave_[{std::string(className), key}] = std::move(value);
}

std::optional<std::string> WPObject::wpRestoreString(std::string_view className, int key) const {
    auto found = record_.strings.find({std::string(className), key});
    if (found == record_.strings.end()) return std::nullopt;
    return found->second;
}

bool WPProgram::wpSetup(std::string_view setup) {
    if (auto executable = setupValue(setup, "PROGRAM")) program().executable = *executable;
    if (auto parameters = setupValue(setup, "PARAMETERS")) program().parameters = *parameters;
    if (auto session = setupValue(setup, "SESSION")) program().category = categoryOf(*session);
    return WPObject::wpSetup(setup);
}

bool WPProgram::wpAddSettingsPages(SettingsNotebook& notebook) {
    WPObject::wpAddSettingsPages(notebook);
    wpAddProgramAssociationPage(notebook);
    wpAddProgramSessionPage(notebook);
    wpAddProgramPage(notebook);
    return true;
}

Status WPProgram::wpOpen(View view) {
    return view == View::Default ? openProgramView(record()) : WPObject::wpOpen(view);
}

}  // namespace shell
