// What the module "Zorvat" shows to the desktop: the class of the dialer's object.
#include "platform/account/settings_object.h"

extern "C" shell::M_WPObject* ZorvatDialerNewClass(int, int) {
    return account::dialerClass();
}
