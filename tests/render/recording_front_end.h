// Stands in for the browser: it notes what the builder asks for and gives every field a control.
#pragma once

#include <cstdlib>

#include "access/core/notices.h"
#include "render/front_end.h"

namespace render {

struct RecordingFrontEnd : FrontEnd, www::Notices {
    RecordingFrontEnd() {
        setFrontEnd(this);
        www::setNotices(this);
    }

    DisplaySettings displaySettings() override { return settings; }
    void WarningBox(std::string_view text) override { warnings.emplace_back(text); }
    [[noreturn]] void FatalBox(std::string_view) override { std::abort(); }
    void StatusMessage(std::string_view text) override { status = text; }
    void writeLogLine(std::string_view line) override { logged += line; }
    void showDoc(const DocPtr&) override { ++shown; }
    void makeControl(const DocPtr& doc, int index) override {
        const auto content = doc->lock();
        FormField& field = *content->rcs[index].field();
        field.hasControl = field.kind != FieldKind::Hidden;
    }
    void queueImage(const ImageRC& rc) override { queued.push_back(rc); }
    void loadInlineImage(const ImageRC&) override {}
    void makeCustomAnimation(const std::vector<Picture>&) override {}
    bool queryImages() override { return !queued.empty(); }
    void setJpegProgress(int) override {}

    DisplaySettings settings;
    int shown = 0;
    std::vector<std::string> warnings;
    std::string status;
    std::string logged;
    std::vector<ImageRC> queued;
};

}  // namespace render
