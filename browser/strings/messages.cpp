#include "browser/strings/messages.h"

#include <algorithm>
#include <string_view>

#include "access/core/messages.h"
#include "platform/kernel/lookup.h"

namespace browser {
namespace {

struct Message {
    MessageId id;
    std::string_view text;
};

// The start-up failures have no texts: their box appears before string ids are looked up.
constexpr Message MESSAGES[] = {
    {MSG_MEMORY_EXHAUSTED, "The Vantrel has exhausted all memory resources of your machine."},

    {MSG_LOG_NOT_OPENED, "Failed to open log file '%s'. Logging is disabled."},
    {MSG_LOG_OPENED, "Log file '%s' opened for debugging information."},

    {MSG_NO_DOCUMENT, "No Document is currently loaded."},
    {MSG_EXITING, "Exiting program..."},
    {MSG_REQUESTING_SOURCE, "Requesting source from network..."},
    {MSG_PRESENTATION_MODE,
     "The Vantrel is now in Presentation mode. Use the key sequence Ctrl+P to toggle back to normal window size."},
    {MSG_NO_HOME_DOCUMENT,
     "The Home Document URL is not specified. Use the Configure/Servers dialog and enter a valid Home Document URL.  "
     "For example: %s "},
    {MSG_SAVING_CONFIGURATION, "Saving configuration data..."},
    {MSG_HALT_BUTTON_HINT, "Select the animation button to HALT loading"},

    {MSG_HINT_FILE, "Use File menu to open, save, or print a document ..."},
    {MSG_HINT_OPEN_DOCUMENT, "Open a new document (URL) ..."},
    {MSG_HINT_OPEN_FILE, "Open a file ..."},
    {MSG_HINT_SAVE_AS, "Save the current document as ..."},
    {MSG_HINT_PRINT, "Print the current document ..."},
    {MSG_HINT_PRINTER_SETUP, "Select and configure the printer ..."},
    {MSG_HINT_EXIT, "Exit the program ..."},
    {MSG_HINT_FIND, "Find text in current document ..."},
    {MSG_HINT_VIEW_SOURCE, "View HTML source of current document ..."},
    {MSG_HINT_HALT, "HALT loading new document ..."},
    {MSG_HINT_OPTIONS, "Use Options menu to toggle on/off program functions ..."},
    {MSG_HINT_SAVE_TO_DISK, "Toggle saving to file on load ..."},
    {MSG_HINT_LOAD_GRAPHICS, "Toggle loading of inline graphics ..."},
    {MSG_HINT_UNDERLINE_LINKS, "Toggle text underline of hyperLinks ..."},
    {MSG_HINT_INTERNAL_VIEWER, "Toggle use of internal/external viewer for images ..."},
    {MSG_HINT_PRESENTATION, "Toggle full-screen size of window for presentations ..."},
    {MSG_HINT_CONFIGURE, "Use Configure menu to setup program defaults ..."},
    {MSG_HINT_SERVERS, "Configure Servers and related network information ..."},
    {MSG_HINT_FONTS, "Configure Fonts used to display documents ..."},
    {MSG_HINT_COLORS, "Configure Colors used to display documents ..."},
    {MSG_HINT_VIEWERS, "Configure programs for external Viewers ..."},
    {MSG_HINT_CACHING, "Configure caching of documents ..."},
    {MSG_HINT_NAVIGATE, "Use Navigate menu to move around the WebMap ..."},
    {MSG_HINT_BACKWARD, "Move backward (up the WebMap tree) ..."},
    {MSG_HINT_FORWARD, "Move forward (down the WebMap tree) ..."},
    {MSG_HINT_HOME, "Load the home document (URL) ..."},
    {MSG_HINT_RELOAD, "Reload the current document (URL) ..."},
    {MSG_HINT_WEBMAP, "Toggle display of the WebMap ..."},
    {MSG_HINT_QUICKLIST, "Use Quicklist menu to maintain a list of favourite places."},
    {MSG_HINT_QUICKLIST_ADD, "Add current document to QuickList ..."},
    {MSG_HINT_QUICKLIST_EDIT, "Display full QuickList / Edit QuickList ..."},
    {MSG_HINT_HELP, "Use Help menu to get help on using the Vantrel ..."},
    {MSG_HINT_HELP_INDEX, "Display the Index of Help topics..."},
    {MSG_HINT_GENERAL_HELP, "Display General Help Information ..."},
    {MSG_HINT_USING_HELP, "Display Help on Using Help ..."},
    {MSG_HINT_KEYS_HELP, "Display Help on Keyboard functions ..."},
    {MSG_HINT_GETTING_STARTED, "How-to tips on Getting started ..."},
    {MSG_HINT_PRODUCT_INFO, "Product information about the Corvane Vantrel ..."},

    {MSG_CONFIRM_EXIT, "Do you really want to exit the Vantrel?"},
    {MSG_SAVE_COPY_FAILED, "I got an error while trying to save the document.  Sorry."},
    {MSG_TITLE_OPEN_FILE, "Open File "},
    {MSG_TITLE_SAVE_WEBMAP, "Save WebMap to File"},
    {MSG_TITLE_SAVE_DOCUMENT, "Enter filename for saving this document"},
    {MSG_TITLE_SAVE_IMAGE, "Enter filename for saving this image"},
    {MSG_NOT_FOUND, "The search string '%s' could not be found in this document."},

    {MSG_INI_NOT_OPENED,
     "Could not open INI file '%s'- default settings will be used. If this is the first use of the program, an INI "
     "file will be created automatically on program exit."},
    {MSG_BAD_HOME_DOCUMENT,
     "Home Document URL '%s' is not correctly specified. The URL should be prefixed with an access method (such as "
     "http://). Use the Configure/Servers dialog and enter a valid URL."},
    {MSG_INI_NOT_WRITTEN, "Failed to write INI file '%s'- settings will not be saved."},
    {MSG_INI_ERROR, "INI file error: %s - (line %d) %s"},
    {MSG_MAILCAP_NOT_OPENED, "Could not open MAILCAP file '%s'."},
    {MSG_EXTMAP_NOT_OPENED, "Could not open EXTENSION MAP file '%s'."},

    {MSG_DRAG_FAILED, "Internal error while dragging a bitmap."},
    {MSG_DRAG_PREPARING, "Preparing bitmap for dragging.."},
    {MSG_DRAG_READY, "Done. Now you can drag this image to another window..."},
    {MSG_DRAG_TRANSFERRING, "Transferring bitmap..."},
    {MSG_DRAG_TRANSFERRED, "Transferring bitmap...done"},
    {MSG_DROP_HELP, "If you drop an HTML file or an image, I will render it for you"},
    {MSG_NOT_DRAGGABLE, "Sorry, but this type of document doesn't support drag/drop."},

    {MSG_HELP_FILE_MISSING, "Failed to find help file '%s'. Help is disabled."},
    {MSG_HELP_NOT_INITIALIZED, "Failed to initialize application Help. Help is disabled"},
    {MSG_NO_HELP, "No Help is available."},
    {MSG_NO_HELP_FOR_ITEM, "No Help is available for this item"},

    {MSG_MAP_NOT_CREATED, "Failed to create Map file - unable to display Map"},
    {MSG_CONFIRM_DELETE, "Are you sure you want to delete this item?"},
    {MSG_SNAPSHOT_NOT_WRITTEN, "The file '%s' could not be opened to write the WebMap"},

    {MSG_NO_WORKER_WINDOW, "Failed to Create Loader Object Window"},
    {MSG_ABANDONED, "%s'%s' has been abandoned."},
    {MSG_USER_HALT, "User Halt: document abandoned."},
    {MSG_TROUBLE_LOADING, "%sI had trouble loading '%s'"},
    {MSG_VIEWING, "Viewing %s"},
    {MSG_NOTHING_TO_LOAD, "Bad HTML document - nothing to load"},
    {MSG_WINDOW_WONT_DIE, "Loader: a window won't die"},
    {MSG_BAD_LOADER_WINDOW, "Gak! Bad loader window"},
    {MSG_DOCUMENT_WORKER_DEAF, "Worker LOAD_DOC_THREAD not receiving messages!"},
    {MSG_IMAGE_NOT_IN_CHAIN, "Egads.. image missing from anchor queue"},
    {MSG_WRONG_FORMATTER, "Wrong thread is formatting!"},
    {MSG_NO_OBJECT_WINDOW, "Failed to Create Object Window"},
    {MSG_NETWORK_BUSY, "Sorry, network is busy."},
    {MSG_PRINTING, "Printing document..."},
    {MSG_PRINTING_DONE, "Printing document...done"},

    {MSG_CANNOT_PRINT, "I don't have enough memory to print"},
    {MSG_PRINT_FILE_NOT_WRITTEN, "I could not write the print file %s"},
    {MSG_PRINT_JOB_NOT_STARTED, "The printer %s did not start the print job"},
    {MSG_PRINT_JOB_NOT_FINISHED, "The printer %s did not take the whole print job"},
    {MSG_FORMATTING_PAGE, "Formatting page %ld..."},
    {MSG_PRINTING_PAGE, "Printing page %ld of %ld..."},
    {MSG_NO_PRINTER_CHOSEN, "No Printers are installed. Unable to Print."},
    {MSG_NO_PRINTERS, "No Printers have been installed"},
    {MSG_INITIALIZING_DRIVER, "Initializing '%s' driver for '%s'"},
    {MSG_STILL_LOADING, "You must wait for the document to finish loading before you print it."},
};

}  // namespace

// The ids below the shell's band, such as the product's name, are the network library's.
std::string LoadMessage(MessageId id) {
    const auto* message = kernel::findEntry(MESSAGES, id, &Message::id);
    return std::string(message ? message->text : www::messageText(id));
}

}  // namespace browser
