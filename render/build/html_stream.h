// The structured streams behind the SGML parser: one turns HTML into Tokens for the builder, the other writes it out
// again as text. They run on the thread of the load.
#pragma once

#include "access/core/request.h"
#include "access/sgml/structured.h"

namespace render {

// Null, with a message id in the request, for any output format but www/present and www/source.
std::shared_ptr<www::HTStructured> HTML_new(www::HTRequest& request, www::Atom input, www::Atom output,
                                            www::StreamPtr sink);

// The converter from text/html to www/present. It leaves a copy of the source in the request's local file.
www::StreamPtr HTML_present(www::HTRequest& request, www::Atom input, www::Atom output, www::StreamPtr sink);

}  // namespace render
