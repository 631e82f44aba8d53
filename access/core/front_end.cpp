#include "access/core/front_end.h"

namespace www {
namespace {

FrontEnd* installed = nullptr;

}  // namespace

void setFrontEnd(FrontEnd* frontEnd) {
    installed = frontEnd;
}

FrontEnd& frontEnd() {
    return *installed;
}

}  // namespace www
