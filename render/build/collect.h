// Folds the RCs between the tags of a SELECT or a TEXTAREA into its field. The document worker runs this under the
// Doc's lock when the element ends.
#pragma once

#include "render/model/doc.h"

namespace render {

// Stands for the text of an OPTION that has none.
inline constexpr std::string_view EMPTY_PLACEHOLDER = "  ";
inline constexpr int MULTI_LINE_LIMIT = 32'000;

// The RC at `start` becomes the field; those after it are cleared, but for a FORM end.
void CollectSelect(RCArray& rcs, std::size_t start);
void CollectTextArea(RCArray& rcs, std::size_t start);

}  // namespace render
