// An information document, as the viewer reads it, and the object-information texts of its viewports, as the control
// object and the notes read them.
#include <cstdint>
#include <string_view>

#include "helpctl/control_object.h"
#include "helpctl/personal_notes.h"
#include "platform/programs/helpview/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    helpctl::OnlineInfoInst inst;
    helpctl::ReadObjectInfoIntoInst(text, inst);
    (void)helpctl::notesFileName(text);
    const auto document = helpview::parseDocument(text, "fuzz");
    if (!document) return 0;
    for (const auto& panel : document->panels) {
        if (panel.viewport) {
            ReadObjectInfoIntoInst(panel.viewport->objectInformation, inst);
            (void)helpctl::notesFileName(panel.viewport->objectInformation);
        }
    }
    return 0;
}
