#include "browser/shell/front_ends.h"

#include "browser/dialogs/prompts.h"
#include "browser/frame/notices.h"
#include "render/build/builder.h"
#include "render/build/html_stream.h"
#include "render/viewer/viewer.h"

namespace browser {

// ---- The page builder's

render::DisplaySettings PageFrontEnd::displaySettings() {
    const IniSettings settings = config_.settings();
    return {.colours = {settings.textcolor, settings.linkcolor, settings.visitcolor, settings.backcolor},
            .underlineLinks = settings.UnderlineLinks,
            .inlineImages = settings.InlineImages,
            .customAnimations = settings.CustomAnimations};
}

void PageFrontEnd::showDoc(const render::DocPtr& doc) {
    render::hwndViewer().send(render::SHOWDOC, doc);
}

void PageFrontEnd::makeControl(const render::DocPtr& doc, int rcIndex) {
    render::hwndViewer().send(render::MAKECONTROL, {doc, rcIndex});
}

void PageFrontEnd::queueImage(const render::ImageRC& rc) {
    loader_.queueImage(rc);
}

void PageFrontEnd::loadInlineImage(const render::ImageRC& rc) {
    loader_.loadInlineImageHere(rc);
}

void PageFrontEnd::makeCustomAnimation(const std::vector<render::Picture>& frames) {
    std::vector<gfx::Bitmap> bitmaps;
    bitmaps.reserve(frames.size());
    for (const render::Picture& picture : frames) bitmaps.push_back(picture.bitmap);
    haltButton_.MakeCustomAnimation(bitmaps);
}

bool PageFrontEnd::queryImages() {
    return loader_.queryImages();
}

void PageFrontEnd::setJpegProgress(int percent) {
    if (const auto slot = Loader::currentSlot()) loader_.status().SetSlotJpegProgress(*slot, percent);
}

// ---- The access library's

void AccessFrontEnd::PutToken(www::PageToken token, char character) {
    render::PutToken({.code = static_cast<render::TokenCode>(token), .character = character});
}

std::shared_ptr<www::HTStructured> AccessFrontEnd::HTML_new(www::HTRequest& request, www::Atom input, www::Atom output,
                                                            www::StreamPtr sink) {
    return render::HTML_new(request, input, output, std::move(sink));
}

www::StreamPtr AccessFrontEnd::HTML_present(www::HTRequest& request, www::Atom input, www::Atom output,
                                            www::StreamPtr sink) {
    return render::HTML_present(request, input, output, std::move(sink));
}

void AccessFrontEnd::putPagePicture(www::HTRequest& request) {
    loader_.putPagePicture(request);
}

void AccessFrontEnd::pictureSizeKnown(www::HTParentAnchor& picture, www::PictureSize size) {
    loader_.pictureSizeKnown(picture, size);
}

void AccessFrontEnd::SetSlotConnecting(www::ProgressKey key) {
    loader_.status().SetSlotConnecting(Loader::slotOf(key));
}

void AccessFrontEnd::SetSlotWaiting(www::ProgressKey key) {
    loader_.status().SetSlotWaiting(Loader::slotOf(key));
}

void AccessFrontEnd::SetSlotLoadLength(www::ProgressKey key, int64_t total) {
    loader_.status().SetSlotLoadLength(Loader::slotOf(key), total);
}

void AccessFrontEnd::AddSlotBytes(www::ProgressKey key, int64_t count) {
    loader_.status().AddSlotBytes(Loader::slotOf(key), count);
}

void AccessFrontEnd::SetSlotLoadDone(www::ProgressKey key, int64_t count) {
    loader_.status().SetSlotLoadDone(Loader::slotOf(key), count);
}

bool AccessFrontEnd::ConfirmBox(std::string_view text) {
    return browser::ConfirmBox(text);
}

std::optional<std::string> AccessFrontEnd::InputDialog(std::string_view prompt, std::string_view reply) {
    return browser::InputDialog("", prompt, reply);
}

std::optional<www::Credentials> AccessFrontEnd::AuthDialog(std::string_view title, const www::Credentials& shown) {
    const auto login = browser::AuthDialog(title, {shown.user, shown.password});
    if (!login) return std::nullopt;
    return www::Credentials{login->user, login->password};
}

std::optional<std::string> AccessFrontEnd::FileDialog(std::string_view title, std::string_view name) {
    return browser::FileDialog(title, name);
}

std::string AccessFrontEnd::sourceEditor() {
    return config_.viewerTable().sourceEditor();
}

std::string AccessFrontEnd::emailAddress() {
    return config_.get(&IniSettings::Email);
}

}  // namespace browser
