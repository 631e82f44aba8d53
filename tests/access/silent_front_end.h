// A front end that shows nothing and cancels every question.
#pragma once

#include <cstdlib>

#include "access/core/front_end.h"
#include "access/core/notices.h"

namespace www {

class SilentFrontEnd : public FrontEnd, public Notices {
public:
    SilentFrontEnd() {
        setFrontEnd(this);
        setNotices(this);
    }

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
    bool ConfirmBox(std::string_view) override { return false; }
    std::optional<std::string> InputDialog(std::string_view, std::string_view) override { return {}; }
    std::optional<Credentials> AuthDialog(std::string_view, const Credentials&) override { return {}; }
    std::optional<std::string> FileDialog(std::string_view, std::string_view) override { return {}; }
    std::string sourceEditor() override { return {}; }
    std::string emailAddress() override { return {}; }

    void WarningBox(std::string_view) override {}
    [[noreturn]] void FatalBox(std::string_view) override { std::abort(); }
    void StatusMessage(std::string_view) override {}

protected:
    void writeLogLine(std::string_view) override {}
};

}  // namespace www
