// The built-in classes of desktop objects. An object lives in the process that loaded it and is used by one thread.
#pragma once

#include <memory>
#include <optional>

#include "platform/shell/classes.h"
#include "platform/shell/record.h"

namespace shell {

enum class View { Default = 0, Settings = 2 };

class SettingsNotebook;

using PageId = int;
// The answer for a page that a class does not want.
inline constexpr PageId PAGE_REMOVED = -1;

class WPObject : public std::enable_shared_from_this<WPObject> {
public:
    WPObject(M_WPObject& objectClass, Record record) : class_(objectClass), record_(std::move(record)) {}
    WPObject(const WPObject&) = delete;
    virtual ~WPObject() = default;

    const Record& record() const { return record_; }
    const std::string& title() const { return record_.title; }
    void setTitle(std::string title) { record_.title = std::move(title); }
    M_WPObject& objectClass() const { return class_; }
    bool isTemplate() const { return record_.style & STYLE_TEMPLATE; }

    // A new object gets wpInitData, wpSetup and wpSaveState; a stored one wpInitData and wpRestoreState.
    virtual void wpInitData() {}
    // Takes OBJECTID, TITLE and TEMPLATE=YES.
    virtual bool wpSetup(std::string_view setup);
    // Writes the object to the store, with just the strings that were saved since the last time.
    virtual Status wpSaveState();
    virtual bool wpRestoreState() { return true; }

    virtual Status wpOpen(View view);
    // Inserts the page "General", which has the title.
    virtual bool wpAddSettingsPages(SettingsNotebook& notebook);
    // The copy has no id and is no template.
    virtual Result<std::shared_ptr<WPObject>> wpCopyObject(std::string_view title, std::string_view location);
    virtual void wpCopiedFromTemplate() {}

    virtual Icon wpQueryIcon() const { return icon_.empty() ? class_.wpclsQueryIcon() : icon_; }
    virtual size_t wpQueryIconData(IconInfo* info) const;

protected:
    void wpSaveString(std::string_view className, int key, std::string value);
    std::optional<std::string> wpRestoreString(std::string_view className, int key) const;
    void wpSetIcon(Icon icon) { icon_ = std::move(icon); }
    void wpSetIconData(IconInfo info) { iconData_ = std::move(info); }
    ProgramDetails& program() { return record_.program; }

private:
    M_WPObject& class_;
    Record record_;
    decltype(Record::strings) stringsToSave_;
    Icon icon_;
    std::optional<IconInfo> iconData_;
};

// An object whose default view is a running program.
class WPProgram : public WPObject {
public:
    using WPObject::WPObject;

    // Also takes PROGRAM, PARAMETERS and SESSION=WINDOW or FULLSCREEN for a text program.
    bool wpSetup(std::string_view setup) override;
    Status wpOpen(View view) override;
    bool wpAddSettingsPages(SettingsNotebook& notebook) override;

    // For derived classes: a plain program object is set up by its setup string and has none of these pages.
    virtual PageId wpAddProgramAssociationPage(SettingsNotebook&) { return PAGE_REMOVED; }
    virtual PageId wpAddProgramSessionPage(SettingsNotebook&) { return PAGE_REMOVED; }
    virtual PageId wpAddProgramPage(SettingsNotebook&) { return PAGE_REMOVED; }

    const ProgramDetails& wpQueryProgDetails() const { return record().program; }
    void wpSetProgDetails(ProgramDetails details) { program() = std::move(details); }
};

}  // namespace shell
