// Turns the Tokens of a load into the RCs of a Doc. One Doc is built at a time, on the document worker.
#pragma once

#include <string>

#include "render/build/token.h"
#include "render/model/doc.h"

namespace render {

DocPtr BeginDoc(www::HTAnchor* anchor, std::string address);
void PutToken(const Token& token);
// Ends the page of a halted load with a line that says so.
void MarkInterrupted();
// The builder lets go of the Doc.
DocPtr EndDoc();

// The Doc between BeginDoc and EndDoc. What a Token points at must lie in its storage.
Doc& buildDoc();
// The BASE of the Doc being built, else the address given.
std::string BaseOfBuildDoc(std::string address);
int baseFontSize();

// Puts the picture of a page that shows nothing else.
void putImageToken(www::HTParentAnchor* anchor, std::string address);

}  // namespace render
