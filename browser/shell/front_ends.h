// What the access library and the page builder ask of the program, answered by the loader, the live settings, the
// prompts and the halt button. The Shell owns both and installs them before the first load; any thread calls them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/core/front_end.h"
#include "browser/config/configuration.h"
#include "browser/frame/halt_button.h"
#include "browser/loader/loader.h"
#include "render/front_end.h"

namespace browser {

class PageFrontEnd final : public render::FrontEnd {
public:
    PageFrontEnd(const Configuration& config, Loader& loader, HaltButton& haltButton)
        : config_(config), loader_(loader), haltButton_(haltButton) {}

    render::DisplaySettings displaySettings() override;
    void showDoc(const render::DocPtr& doc) override;
    void makeControl(const render::DocPtr& doc, int rcIndex) override;
    void queueImage(const render::ImageRC& rc) override;
    void loadInlineImage(const render::ImageRC& rc) override;
    void makeCustomAnimation(const std::vector<render::Picture>& frames) override;
    bool queryImages() override;
    void setJpegProgress(int percent) override;

private:
    const Configuration& config_;
    Loader& loader_;
    HaltButton& haltButton_;
};

class AccessFrontEnd final : public www::FrontEnd {
public:
    AccessFrontEnd(const Configuration& config, Loader& loader) : config_(config), loader_(loader) {}

    void PutToken(www::PageToken token, char character) override;
    std::shared_ptr<www::HTStructured> HTML_new(www::HTRequest& request, www::Atom input, www::Atom output,
                                                www::StreamPtr sink) override;
    www::StreamPtr HTML_present(www::HTRequest& request, www::Atom input, www::Atom output,
                                www::StreamPtr sink) override;
    void putPagePicture(www::HTRequest& request) override;
    void pictureSizeKnown(www::HTParentAnchor& picture, www::PictureSize size) override;
    void SetSlotConnecting(www::ProgressKey key) override;
    void SetSlotWaiting(www::ProgressKey key) override;
    void SetSlotLoadLength(www::ProgressKey key, int64_t total) override;
    void AddSlotBytes(www::ProgressKey key, int64_t count) override;
    void SetSlotLoadDone(www::ProgressKey key, int64_t count) override;
    bool ConfirmBox(std::string_view text) override;
    std::optional<std::string> InputDialog(std::string_view prompt, std::string_view reply) override;
    std::optional<www::Credentials> AuthDialog(std::string_view title, const www::Credentials& shown) override;
    std::optional<std::string> FileDialog(std::string_view title, std::string_view name) override;
    std::string sourceEditor() override;
    std::string emailAddress() override;

private:
    const Configuration& config_;
    Loader& loader_;
};

}  // namespace browser
