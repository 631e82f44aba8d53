// A front end that shows nothing and cancels every question.
#pragma once

#include "access/core/front_end.h"

namespace www {

class SilentFrontEnd : public FrontEnd {
public:
    SilentFrontEnd() { setFrontEnd(this); }

    void PutToken(PageToken, char) override {}
    std::shared_ptr<HTStructured> HTML_new(HTRequest&, Atom, Atom, StreamPtr) override { return nullptr; }
    StreamPtr HTML_present(HTRequest&, Atom, Atom, StreamPtr) override { return nullptr; }
    void putPagePicture(HTRequest&) override {}
    void pictureSizeKnown(HTParentAnchor&, PictureSize) override {}
    void SetSlotConnecting(ProgressKey) override {}
    void SetSlotWaiting(ProgressKey) override {}
    void SetSlotLoadLength(ProgressKey, int64_t) override {}
    void AddSlotBytes(ProgressKey, int64_t) override {}
    void SetSlotLoadDone(ProgressKey, int64_t) override {}
    void StatusMessage(std::string_view) override {}
    void WarningBox(std::string_view) override {}
    bool ConfirmBox(std::string_view) override { return false; }
    std::optional<std::string> InputDialog(std::string_view, std::string_view) override { return {}; }
    std::optional<Credentials> AuthDialog(std::string_view, const Credentials&) override { return {}; }
    std::optional<std::string> FileDialog(std::string_view, std::string_view) override { return {}; }
    void writeLog(std::string_view) override {}
    std::string sourceEditor() override { return {}; }
    std::string emailAddress() override { return {}; }
};

}  // namespace www
