// Finding a text in the shown document, ignoring case, from where the last search stopped and round its end.
#pragma once

#include <string_view>

#include "render/model/layout.h"

namespace browser {

// Searches the text of the Layout's lines. A text Comp gives its characters, any other Comp one character 0, and the
// end of the document one more before the search goes on at the top, so that no match spans a picture or the end.
// Each start position is tried once, beginning after the start of the last match, so Find next moves on from a
// match and finds a sole occurrence again. When it is found, findMatch marks its first character and findCursor its
// last; when not, findMatch is cleared. An empty text finds nothing and changes nothing.
bool FindInDocument(render::Layout& layout, std::string_view text);

// The character stream, folded to lower case, walked by the Layout's findCursor.
char FindCharAt(const render::Layout& layout, const render::Comp* comp, int offset);
char FindCurrentChar(render::Layout& layout);
// Moves the cursor on, from the end of the document back to its top.
char FindNextChar(render::Layout& layout);
// The start of the match under test.
void SaveFindMatch(render::Layout& layout);
void ClearFindMatch(render::Layout& layout);
void RestoreFindCursor(render::Layout& layout);

// Main thread. The Find commands: `again` for Find next, which asks for a text only while none is remembered.
void FindCommand(bool again);
// Whether Find next has a text to search for.
bool hasSearchText();

}  // namespace browser
