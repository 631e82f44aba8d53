// What the builder and the viewer need of the program around them, but for the notices of access/core/notices.h. The
// program fills it in once, before the viewer is created and before any load, and keeps it alive until its threads have
// ended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "access/core/installed.h"
#include "render/device/colour_index.h"
#include "render/model/image_rc.h"

namespace render {

// Indices into ColorTable.
struct PageColours {
    int text = COLOR_BLACK;
    int link = COLOR_BLUE;
    int visitedLink = COLOR_DARKPINK;
    int background = COLOR_PALEGRAY;

    bool operator==(const PageColours&) const = default;
};

struct DisplaySettings {
    PageColours colours;
    bool underlineLinks = true;
    bool inlineImages = true;
    bool customAnimations = true;
};

// Any thread may call these.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    virtual DisplaySettings displaySettings() = 0;

    // The builder calls these on the document worker, and each returns when its work is done.
    virtual void showDoc(const DocPtr& doc) = 0;
    virtual void makeControl(const DocPtr& doc, int rcIndex) = 0;
    virtual void queueImage(const ImageRC& rc) = 0;
    virtual void loadInlineImage(const ImageRC& rc) = 0;
    virtual void makeCustomAnimation(const std::vector<Picture>& frames) = 0;
    virtual bool queryImages() = 0;

    // On the thread that decodes the picture.
    virtual void setJpegProgress(int percent) = 0;
};

inline constinit www::Installed<FrontEnd> installedFrontEnd("the builder's and the viewer's front end");

inline void setFrontEnd(FrontEnd* frontEnd) {
    installedFrontEnd.set(frontEnd);
}
inline FrontEnd& frontEnd() {
    return installedFrontEnd.get();
}

}  // namespace render
