// What the builder and the viewer say to the user.
#pragma once

#include <string_view>

namespace render {

inline constexpr std::string_view MSG_UNEXPECTED_TOKEN = "Token is being pushed unexpectedly!";
inline constexpr std::string_view MSG_DOUBLE_END = "Double eof!";
inline constexpr std::string_view MSG_STREAM_ABORTED = "Called vt_HTML_abort - internal Vantrel error.";
inline constexpr std::string_view MSG_WINDOW_FOR_NON_INPUT = "Gak - creating window for non-input RC.";
inline constexpr std::string_view MSG_NO_OBJECT_THREAD = "Failed to start object thread";
inline constexpr std::string_view MSG_NO_DOCUMENT_LOADED = "No document is currently loaded.";
inline constexpr std::string_view MSG_NOTHING_TO_PRINT = "Nothing to print!";
inline constexpr std::string_view MSG_OBJECT_WINDOW_DEAF = "Object window not receiving!";
inline constexpr std::string_view MSG_EMPTY_LINK = "Server Error:\n No document was defined for this hyperlink.";

inline constexpr std::string_view STATUS_STARTING_NETWORK = "Initializing network...";
inline constexpr std::string_view STATUS_CURRENT_URL = "Current URL: ";
inline constexpr std::string_view STATUS_IMAGE_FIELD = "You can submit this form by clicking here.";
inline constexpr char STATUS_LABEL_NOT_FOUND[] = "Label '%s' not found!";

inline constexpr std::string_view TITLE_LOADING = "(loading)";
inline constexpr std::string_view TITLE_UNTITLED = "(untitled)";

inline constexpr std::string_view TEXT_INTERRUPTED = "*Transmission interrupted*";
inline constexpr std::string_view TEXT_SEARCHABLE_INDEX =
    "This document is a searchable index. Enter text below and then hit ENTER to begin search.";
inline constexpr std::string_view TEXT_QUERY = "Query: ";
inline constexpr std::string_view TEXT_SUBMIT = "Submit";
inline constexpr std::string_view TEXT_RESET = "Reset";

}  // namespace render
