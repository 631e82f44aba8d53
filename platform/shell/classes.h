// The object model: class objects, which are the instances of the metaclasses, and the services that class libraries
// use. A library exports `<Class>NewClass`. Classes live as long as the process, and one thread constructs them.
#pragma once

#include <memory>
#include <optional>

#include "platform/shell/record.h"

namespace shell {

class WPObject;

// 0.0 asks for any version.
struct Version {
    int majorNumber = 0;
    int minorNumber = 0;

    constexpr bool satisfies(Version wanted) const {
        return (wanted.majorNumber == 0 || wanted.majorNumber == majorNumber) && wanted.minorNumber <= minorNumber;
    }
};

inline constexpr Version BUILT_IN_VERSION = {1, 2};

// A picture's name below share/; empty for the desktop's default.
using Icon = std::string;

enum class IconFormat { None = 0, Resource = 2 };

struct IconInfo {
    IconFormat format = IconFormat::None;
    std::string module;
    int resourceId = 0;
};

// What the icon queries answer when there is icon information.
inline constexpr size_t ICON_INFO_SIZE = 28;

struct HelpPanel {
    int id = 0;
    std::string library;
};

class M_WPObject {
public:
    M_WPObject(std::string name, Version version) : name_(std::move(name)), version_(version) {}
    virtual ~M_WPObject() = default;

    const std::string& name() const { return name_; }
    Version version() const { return version_; }

    virtual std::unique_ptr<WPObject> instantiate(Record record);

    virtual void wpclsInitData() {}
    // The title of an object that is made without one.
    virtual std::string wpclsQueryTitle() { return name_; }
    virtual Icon wpclsQueryIcon() { return {}; }
    virtual size_t wpclsQueryIconData(IconInfo*) { return 0; }
    virtual std::optional<HelpPanel> wpclsQueryDefaultHelp() { return std::nullopt; }

private:
    std::string name_;
    Version version_;
};

class M_WPProgram : public M_WPObject {
public:
    using M_WPObject::M_WPObject;
    std::unique_ptr<WPObject> instantiate(Record record) override;
};

using NewClassFunction = M_WPObject*(int majorVersion, int minorVersion);

// Initialises the class and makes it known to findClass.
M_WPObject& addClass(std::unique_ptr<M_WPObject> objectClass);
// Among the built-in classes and those added so far; null when there is none.
M_WPObject* findClass(std::string_view name, Version version = {});
// Loads the module and has it construct the class; null when that fails.
M_WPObject* loadClass(std::string_view name, std::string_view module);

// Thrown while a class is constructed; loadClass reports it.
struct FatalError {
    int code;
};

void print(std::string_view text);
// $PELORIN_SHELL_TRACE
int traceLevel();
// Prints a line for the method when the trace level is above 0.
void trace(std::string_view className, std::string_view method, const char* file = __builtin_FILE(),
           int line = __builtin_LINE());

// The name under which a library's resources are found; empty when the library cannot be loaded.
std::string moduleHandle(std::string_view name);
Icon loadIcon(std::string_view module, int resourceId);

}  // namespace shell
