// What the start and end tags of HTML mean to the builder.
#pragma once

#include "access/sgml/structured.h"
#include "render/build/token.h"

namespace render {

// Its payload lies in the storage of the Doc being built. Relative addresses are resolved against that Doc's BASE,
// else against the page's own address.
Token startToken(www::Element element, const www::Attributes& attributes, const std::string& pageAddress);
Token endToken(www::Element element);

}  // namespace render
