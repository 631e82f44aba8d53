// The built-in classes of desktop objects. An object lives in the process that loaded it and is used by one thread.
#pragma once

#include <memory>
#include <optional>

#include "platform/shell/classes.h"
#include "platform/shell/record.h"

namespace shell {

enum class View { Default = 0, Settings = 2 };

class WPObject {
public:
    WPObject(M_WPObject& objectClass, Record record) : class_(objectClass), record_(std::move(record)) {}
    WPObject(const WPObject&) = delete;
    virtual ~WPObject() = default;

    const Record& record() const { return record_; }
    const std::string& title() const { return record_.title; }
    bool isTemplate() const { return record_.style & STYLE_TEMPLATE; }

    // A new object gets wpInitData, wpSetup and wpSaveState; a stored one wpInitData and wpRestoreState.
    virtual void wpInitData() {}
    // Takes OBJECTID, TITLE and TEMPLATE=YES.
    virtual bool wpSetup(std::string_view setup);
    // Writes the object to the store, with just the strings that were saved since the last time.
    virtual Status wpSaveState();
    virtual bool wpRestoreState() { return true; }

    virtual Status wpOpen(View view);
    // The copy has no id and is no template.
    virtual Result<std::unique_ptr<WPObject>> wpCopyObject(std::string_view title, std::string_view location);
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

    const ProgramDetails& wpQueryProgDetails() const { return record().program; }
    void wpSetProgDetails(ProgramDetails details) { program() = std::move(details); }
};

}  // namespace shell
