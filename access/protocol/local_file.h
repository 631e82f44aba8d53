// The "file" protocol: local files, and the names between addresses and paths. It runs on the thread of the load.
#pragma once

#include <string>
#include <string_view>

#include "access/core/request.h"
#include "access/sgml/structured.h"

namespace www {

// Refuses a directory, and tries FTP for anything else that is no regular file. Gives a load status.
int HTLoadFile(HTRequest& request);
// Replaces the file once the whole document has come, and then keeps the old one with a ',' before its name.
StreamPtr HTFileSaveStream(HTRequest& request);

std::string HTLocalName(std::string_view address);
// Nothing in the suite calls HTCacheFileName, WWW_nameOfFile, HTFile_writeDirEntry or HTFile_writeDirTitles.
std::string HTCacheFileName(std::string_view address);
std::string WWW_nameOfFile(std::string_view path);

// The browser edits no document in place.
constexpr bool HTEditable(std::string_view) {
    return false;
}

// The pieces of a directory page: one link, and the title with the link to the parent.
void HTFile_writeDirEntry(HTStructured& target, std::string_view directory, std::string_view name);
void HTFile_writeDirTitles(HTStructured& target, const HTAnchor* anchor);

}  // namespace www
