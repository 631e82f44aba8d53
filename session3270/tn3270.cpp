#include "session3270/tn3270.h"

#include <utility>

#include "platform/kernel/process.h"
#include "platform/shell/setup_string.h"

namespace session3270 {
namespace {

using shell::PageId;
using shell::SettingsNotebook;
using shell::trace;

constexpr std::string_view METACLASS_NAME = "M_TN3270";
constexpr int KEY_CONNECT_PROGRAM = 1;
constexpr int ICON_RESOURCE = 499;

size_t describeIcon(shell::IconInfo* info, M_TN3270& objectClass) {
    if (info) *info = {shell::IconFormat::Resource, objectClass.clsQueryModuleHandle(), ICON_RESOURCE};
    return shell::ICON_INFO_SIZE;
}

const std::string& clientIconPath() {
    static std::string path;
    if (path.empty()) path = kernel::searchPath("RENDASK.ICO").value_or("");
    return path;
}

}  // namespace

std::unique_ptr<shell::WPObject> M_TN3270::instantiate(shell::Record record) {
    return std::make_unique<TN3270>(*this, std::move(record));
}

const std::string& M_TN3270::clsQueryModuleHandle() {
    trace(METACLASS_NAME, "tn3270M_clsQueryModuleHandle");
    if (module_.empty()) module_ = shell::moduleHandle("ZELVANE");
    return module_;
}

void M_TN3270::wpclsInitData() {
    trace(METACLASS_NAME, "tn3270M_wpclsInitData");
    M_WPProgram::wpclsInitData();
    icon_ = shell::loadIcon(clsQueryModuleHandle(), ICON_RESOURCE);
}

shell::Icon M_TN3270::wpclsQueryIcon() {
    trace(METACLASS_NAME, "tn3270M_wpclsQueryIcon");
    return M_WPProgram::wpclsQueryIcon();
}

size_t M_TN3270::wpclsQueryIconData(shell::IconInfo* info) {
    trace(METACLASS_NAME, "tn3270M_wpclsQueryIconData");
    return describeIcon(info, *this);
}

std::optional<shell::HelpPanel> M_TN3270::wpclsQueryDefaultHelp() {
    trace(METACLASS_NAME, "tn3270M_wpclsQueryDefaultHelp");
    return shell::HelpPanel{shell::DEFAULT_HELP_PANEL, "ZELVANE.HLP"};
}

std::string M_TN3270::wpclsQueryTitle() {
    trace(METACLASS_NAME, "tn3270M_wpclsQueryTitle");
    return "3270 Telnet";
}

void TN3270::wpInitData() {
    data_ = {};
    WPProgram::wpInitData();
}

bool TN3270::wpSetup(std::string_view setup) {
    if (auto path = shell::setupValue(setup, "CONNECTPGM")) data_.connectProgram = path->substr(0, MAX_CONNECT_PROGRAM);
    WPProgram::wpSetup(setup);
    // The shell saves again after every setup, and reports a failure then.
    (void)DoOurSave();
    return true;
}

shell::Status TN3270::DoOurSave() {
    trace(CLASS_NAME, "tn3270_wpSaveState");
    if (data_.rows == 0) data_.rows = DEFAULT_ROWS;
    if (data_.columns == 0) data_.columns = DEFAULT_COLUMNS;
    auto details = programDetailsOf(data_, title());
    details.icon = clientIconPath();
    wpSetProgDetails(std::move(details));
    return wpSaveState();
}

shell::Status TN3270::wpSaveState() {
    if (!data_.connectProgram.empty()) wpSaveString(CLASS_NAME, KEY_CONNECT_PROGRAM, data_.connectProgram);
    return WPProgram::wpSaveState();
}

bool TN3270::wpRestoreState() {
    trace(CLASS_NAME, "tn3270_wpRestoreState");
    if (!WPProgram::wpRestoreState()) return false;
    shell::IconInfo icon;
    describeIcon(&icon, class_);
    wpSetIcon(class_.classIcon());
    wpSetIconData(icon);

    data_ = {};
    data_.connectProgram = wpRestoreString(CLASS_NAME, KEY_CONNECT_PROGRAM).value_or("").substr(0, MAX_CONNECT_PROGRAM);
    readProgramDetails(wpQueryProgDetails(), data_);
    return true;
}

shell::Status TN3270::wpOpen(shell::View view) {
    trace(CLASS_NAME, "tn3270_wpOpen");
    const bool needsSettings = std::exchange(data_.copiedFromTemplate, false) || isTemplate();
    return WPProgram::wpOpen(needsSettings ? shell::View::Settings : view);
}

shell::Result<std::shared_ptr<shell::WPObject>> TN3270::wpCopyObject(std::string_view title,
                                                                     std::string_view location) {
    trace(CLASS_NAME, "tn3270_wpCopyObject");
    return WPProgram::wpCopyObject(title, location);
}

void TN3270::wpCopiedFromTemplate() {
    trace(CLASS_NAME, "tn3270_wpCopiedFromTemplate");
    data_.copiedFromTemplate = true;
    WPProgram::wpCopiedFromTemplate();
}

shell::Icon TN3270::wpQueryIcon() const {
    trace(CLASS_NAME, "tn3270_wpQueryIcon");
    return class_.classIcon();
}

size_t TN3270::wpQueryIconData(shell::IconInfo* info) const {
    trace(CLASS_NAME, "tn3270_wpQueryIconData");
    return describeIcon(info, class_);
}

bool TN3270::wpAddSettingsPages(SettingsNotebook& notebook) {
    trace(CLASS_NAME, "tn3270_wpAddSettingsPages");
    WPProgram::wpAddSettingsPages(notebook);
    AddTN3270NoteBookPage2(notebook);
    AddTN3270NoteBookPage1(notebook);
    return true;
}

PageId TN3270::AddTN3270NoteBookPage1(SettingsNotebook& notebook) {
    trace(CLASS_NAME, "tn3270_AddTN3270NoteBookPage1");
    return notebook.insertFirst(optionsPage(*this));
}

PageId TN3270::AddTN3270NoteBookPage2(SettingsNotebook& notebook) {
    trace(CLASS_NAME, "tn3270_AddTN3270NoteBookPage2");
    return notebook.insertFirst(sessionPage(*this));
}

void TN3270::DoWindowProcessing(ui::Window window, Page page, PageAction action) {
    trace(CLASS_NAME, "tn3270_DoWindowProcessing");
    if (action == PageAction::Initialise && data_.marker != INITIALISED_MARKER) data_ = {};
    if (page == Page::Options) processOptionsPage(window, action, data_);
    if (page == Page::Session) processSessionPage(window, action, data_);
}

PageId TN3270::wpAddProgramAssociationPage(SettingsNotebook&) {
    trace(CLASS_NAME, "tn3270_wpAddProgramAssociationPage");
    return shell::PAGE_REMOVED;
}

PageId TN3270::wpAddProgramPage(SettingsNotebook&) {
    trace(CLASS_NAME, "tn3270_wpAddProgramPage");
    return shell::PAGE_REMOVED;
}

PageId TN3270::wpAddProgramSessionPage(SettingsNotebook&) {
    trace(CLASS_NAME, "tn3270_wpAddProgramSessionPage");
    return shell::PAGE_REMOVED;
}

}  // namespace session3270
