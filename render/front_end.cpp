#include "render/front_end.h"

namespace render {
namespace {

FrontEnd* installedFrontEnd = nullptr;

}  // namespace

void setFrontEnd(FrontEnd* frontEnd) {
    installedFrontEnd = frontEnd;
}

FrontEnd& frontEnd() {
    return *installedFrontEnd;
}

}  // namespace render
