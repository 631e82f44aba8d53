// What Zelvane, the TN3270 Class Library, shows to the shell. One object is both the class and its metaclass's
// instance.

#include "session3270/tn3270.h"

namespace session3270 {

enum FatalCode { BAD_VERSION = 20079, NO_PARENT_CLASS = 20219 };

struct ClassData {
    shell::M_WPObject* classObject = nullptr;
    decltype(&TN3270::AddTN3270NoteBookPage1) addPage1 = &TN3270::AddTN3270NoteBookPage1;
    decltype(&TN3270::AddTN3270NoteBookPage2) addPage2 = &TN3270::AddTN3270NoteBookPage2;
    decltype(&TN3270::DoWindowProcessing) doWindowProcessing = &TN3270::DoWindowProcessing;
    decltype(&TN3270::DoOurSave) doOurSave = &TN3270::DoOurSave;
};

struct MetaclassData {
    shell::M_WPObject* classObject = nullptr;
    decltype(&M_TN3270::clsQueryModuleHandle) queryModuleHandle = &M_TN3270::clsQueryModuleHandle;
};

struct ParentData {
    shell::M_WPObject* parent = nullptr;
};

static void checkVersion(std::string_view complaint, shell::Version wanted) {
    if (CLASS_VERSION.satisfies(wanted)) return;
    shell::print(complaint);
    throw shell::FatalError{BAD_VERSION};
}

static shell::M_WPObject* parentClass() {
    auto* parent = shell::findClass("WPProgram", shell::BUILT_IN_VERSION);
    if (!parent) throw shell::FatalError{NO_PARENT_CLASS};
    return parent;
}

extern "C" {

ClassData TN3270ClassData;
ParentData TN3270CClassData;
MetaclassData M_TN3270ClassData;
ParentData M_TN3270CClassData;

shell::M_WPObject* M_TN3270NewClass(int majorVersion, int minorVersion) {
    checkVersion("M_TN3270NewClass: Error, bad version numbers.\n", {majorVersion, minorVersion});
    if (!M_TN3270ClassData.classObject) {
        M_TN3270CClassData.parent = parentClass();
        M_TN3270ClassData.classObject = &shell::addClass(std::make_unique<M_TN3270>());
    }
    return M_TN3270ClassData.classObject;
}

shell::M_WPObject* TN3270NewClass(int majorVersion, int minorVersion) {
    checkVersion("TN3270NewClass: Error, bad version numbers.\n", {majorVersion, minorVersion});
    if (!TN3270ClassData.classObject) {
        TN3270CClassData.parent = parentClass();
        TN3270ClassData.classObject = M_TN3270NewClass(0, 0);
    }
    return TN3270ClassData.classObject;
}
}

}  // namespace session3270
