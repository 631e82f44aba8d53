// What the protocol clients share for writing their pages: the two kinds of target and the small writing steps.
#pragma once

#include <memory>
#include <string_view>

#include "access/core/request.h"
#include "access/sgml/structured.h"

namespace www {

// The HTML stream of the request's output, or none with a message id in the request.
std::shared_ptr<HTStructured> htmlTarget(HTRequest& request);
// The plain stream into which a page is saved, or none with a message id in the request.
StreamPtr saveTarget(HTRequest& request);

void startElement(HTStructured& target, Element element);
// The element with the text in it.
void putElement(HTStructured& target, Element element, std::string_view text);
// A link with the text in it.
void putLink(HTStructured& target, std::string_view address, std::string_view text);

}  // namespace www
