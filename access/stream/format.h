// Format negotiation: the lists of conversions, and the choice of the stream that turns one format into another.
// Lists are filled before the loads that read them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "access/core/atom.h"
#include "access/core/stream.h"

namespace www {

struct HTRequest;

// The built-in conversions and the user's mailcap entries.
inline Presentations HTConversions;

// Has an outside viewer present the type.
void HTSetPresentation(Presentations& list, std::string_view type, std::string_view command, float quality,
                       float secs = 0, float secsPerByte = 0);
void HTSetConversion(Presentations& list, std::string_view input, std::string_view output, HTConverter converter,
                     float quality, float secs = 0, float secsPerByte = 0);

// False for a pattern without a '*', even an equal one.
bool HTMIMEMatch(Atom pattern, Atom actual);

// The stream of the best conversion from the input to the request's output format. Among equals the request's own list
// wins, and in a list the newest.
StreamPtr HTStreamStack(Atom input, HTRequest& request);

// Nothing in the suite calls HTConversionValue, HTAcceptEncoding, HTAcceptLanguage or HTRank.
inline constexpr float NO_CONVERSION = -1e30F;
float HTConversionValue(const Presentations& list, Atom input, Atom output, float value, int64_t length);

struct HTAccept {
    Atom atom;
    float quality;
};

// Lower-cases the caller's text.
void HTAcceptEncoding(HTList<HTAccept>& list, std::string& encoding, float quality);
void HTAcceptLanguage(HTList<HTAccept>& list, std::string_view language, float quality);

// One of several files that hold the same document.
struct HTVariant {
    std::string fileName;
    Atom type = nullptr;
    Atom language = nullptr;
    Atom encoding = nullptr;
    float quality = 1;
};

// Drops the variants of a type that is not accepted and puts the best first; true when any is left.
bool HTRank(HTList<HTVariant>& variants, const Presentations& types, const HTList<HTAccept>& languages,
            const HTList<HTAccept>& encodings);

}  // namespace www
