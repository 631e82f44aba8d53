// TN3270, the desktop class of 3270 sessions, and its metaclass. The shell drives them on the toolkit thread.
#pragma once

#include "platform/shell/settings_view.h"
#include "session3270/pages.h"

namespace session3270 {

inline constexpr std::string_view CLASS_NAME = "TN3270";
inline constexpr shell::Version CLASS_VERSION = {1, 2};

class M_TN3270 : public shell::M_WPProgram {
public:
    M_TN3270() : M_WPProgram(std::string(CLASS_NAME), CLASS_VERSION) {}

    const std::string& clsQueryModuleHandle();
    const shell::Icon& classIcon() const { return icon_; }

    std::unique_ptr<shell::WPObject> instantiate(shell::Record record) override;
    size_t wpclsQueryIconData(shell::IconInfo* info) override;
    shell::Icon wpclsQueryIcon() override;
    std::optional<shell::HelpPanel> wpclsQueryDefaultHelp() override;
    std::string wpclsQueryTitle() override;
    void wpclsInitData() override;

private:
    std::string module_;
    shell::Icon icon_;
};

class TN3270 : public shell::WPProgram {
public:
    TN3270(M_TN3270& objectClass, shell::Record record)
        : WPProgram(objectClass, std::move(record)), class_(objectClass) {}

    shell::PageId AddTN3270NoteBookPage1(shell::SettingsNotebook& notebook);
    shell::PageId AddTN3270NoteBookPage2(shell::SettingsNotebook& notebook);
    void DoWindowProcessing(ui::Window window, Page page, PageAction action);
    // Rewrites the program details from the instance data, and saves the object.
    shell::Status DoOurSave();

    bool wpRestoreState() override;
    bool wpAddSettingsPages(shell::SettingsNotebook& notebook) override;
    shell::PageId wpAddProgramAssociationPage(shell::SettingsNotebook&) override;
    shell::PageId wpAddProgramPage(shell::SettingsNotebook&) override;
    shell::PageId wpAddProgramSessionPage(shell::SettingsNotebook&) override;
    bool wpSetup(std::string_view setup) override;
    shell::Status wpSaveState() override;
    void wpInitData() override;
    shell::Status wpOpen(shell::View view) override;
    shell::Icon wpQueryIcon() const override;
    size_t wpQueryIconData(shell::IconInfo* info) const override;
    shell::Result<std::shared_ptr<WPObject>> wpCopyObject(std::string_view title, std::string_view location) override;
    void wpCopiedFromTemplate() override;

private:
    M_TN3270& class_;
    TN3270InstanceData data_;
};

}  // namespace session3270
