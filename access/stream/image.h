// Picture data on its way into a temporary file, for an inline picture or for a page of its own. The size is reported
// to the front end as soon as the header has arrived.
#pragma once

#include "access/stream/format.h"

namespace www {

StreamPtr HTPMImageInline(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);
StreamPtr HTPMImagePage(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink);

// Has the picture types that the browser can read shown as pages.
void HTPMImage_setPresentations(Presentations& list);
// Builds the page that holds the picture at the request's anchor.
void HTPMImage_buildPage(HTRequest& request);

}  // namespace www
