#include "access/stream/format.h"

#include <utility>

#include "access/core/request.h"
#include "access/core/strings.h"
#include "access/stream/file_writer.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr float NOT_ACCEPTED = -1;
constexpr float UNKNOWN_LANGUAGE = 0.1F;
constexpr float FULL_QUALITY = 1;
constexpr double SECONDS_PER_UNIT_OF_VALUE = 1e10;

bool covers(Atom pattern, Atom actual) {
    return pattern == actual || HTMIMEMatch(pattern, actual);
}

bool needsNoConversion(Atom input, Atom output) {
    return output == WWW_ANY || output == input;
}

// An exact record counts before any template, and among templates the oldest.
template <class Record>
float acceptedQuality(const HTList<Record>& records, Atom Record::*key, Atom wanted, float otherwise) {
    for (const Record& record : records) {
        if (record.*key == wanted) return record.quality;
        if (HTMIMEMatch(record.*key, wanted)) otherwise = record.quality;
    }
    return otherwise;
}

float encodingQuality(const HTList<HTAccept>& encodings, Atom encoding) {
    if (encoding == ENCODING_7BIT || encoding == ENCODING_8BIT || encoding == ENCODING_BINARY) return FULL_QUALITY;
    return acceptedQuality(encodings, &HTAccept::atom, encoding, FULL_QUALITY);
}

}  // namespace

void HTSetPresentation(Presentations& list, std::string_view type, std::string_view command, float quality, float secs,
                       float secsPerByte) {
    HTList_addObject(list,
                     {HTAtom_for(type), WWW_PRESENT, SaveAndExecute, std::string(command), quality, secs, secsPerByte});
}

void HTSetConversion(Presentations& list, std::string_view input, std::string_view output, HTConverter converter,
                     float quality, float secs, float secsPerByte) {
    HTList_addObject(list, {HTAtom_for(input), HTAtom_for(output), converter, {}, quality, secs, secsPerByte});
}

bool HTMIMEMatch(Atom pattern, Atom actual) {
    if (!pattern || !actual) return false;
    if (pattern->name == "*") return true;
    auto wanted = splitMediaType(pattern->name);
    auto given = splitMediaType(actual->name);
    if (!wanted || !given) return false;

    bool anyType = wanted->type.ends_with('*');
    if (wanted->subtype.starts_with('*')) return anyType || HTStrCaseCmp(wanted->type, given->type) == 0;
    return anyType && HTStrCaseCmp(wanted->subtype, given->subtype) == 0;
}

StreamPtr HTStreamStack(Atom input, HTRequest& request) {
    Atom output = request.outputFormat;
    if (needsNoConversion(input, output)) return request.outputStream;

    const HTPresentation* best = nullptr;
    for (const Presentations* list : {&request.conversions, &HTConversions}) {
        for (const HTPresentation& record : *list) {
            bool isBetter = record.quality > (best ? best->quality : NO_CONVERSION);
            if (isBetter && covers(record.input, input) && covers(record.output, output)) best = &record;
        }
    }
    return best ? best->converter(request, best->command, input, output, request.outputStream) : nullptr;
}

float HTConversionValue(const Presentations& list, Atom input, Atom output, float value, int64_t length) {
    if (needsNoConversion(input, output)) return 0;
    for (const Presentations* records : {&list, &std::as_const(HTConversions)}) {
        for (const HTPresentation& record : *records) {
            if (record.input != input || !covers(record.output, output)) continue;
            return value * record.quality - (record.secs + length * record.secsPerByte) / SECONDS_PER_UNIT_OF_VALUE;
        }
    }
    return NO_CONVERSION;
}

void HTAcceptEncoding(HTList<HTAccept>& list, std::string& encoding, float quality) {
    encoding = kernel::toLower(encoding);
    if (!encoding.empty()) HTList_addObject(list, {HTAtom_for(encoding), quality});
}

void HTAcceptLanguage(HTList<HTAccept>& list, std::string_view language, float quality) {
    if (!language.empty()) HTList_addObject(list, {HTAtom_for(language), quality});
}

bool HTRank(HTList<HTVariant>& variants, const Presentations& types, const HTList<HTAccept>& languages,
            const HTList<HTAccept>& encodings) {
    HTList<HTVariant> ranked;
    for (HTVariant& variant : variants) {
        float type = acceptedQuality(types, &HTPresentation::input, variant.type, NOT_ACCEPTED);
        if (type <= 0) continue;
        variant.quality *= type * acceptedQuality(languages, &HTAccept::atom, variant.language, UNKNOWN_LANGUAGE) *
                           encodingQuality(encodings, variant.encoding);
        HTList_addObject(ranked, std::move(variant));
    }
    ranked.sort([](const HTVariant& a, const HTVariant& b) { return a.quality > b.quality; });
    variants = std::move(ranked);
    return !variants.empty();
}

}  // namespace www
