#include "access/stream/cache_writer.h"

#include "access/core/disk_cache.h"
#include "access/core/request.h"
#include "access/stream/file_writer.h"
#include "platform/kernel/format.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process.h"

namespace www {
namespace {

constexpr unsigned HASH_MULTIPLIERS[] = {31, 37, 41, 43, 47};

std::string hashedName(std::string_view component, unsigned multiplier, unsigned limit) {
    uint64_t hash = 0;
    for (unsigned char c : component) hash = (hash * multiplier + c) % limit;
    std::string digits = std::to_string(hash);
    digits.insert(0, std::to_string(limit).size() - digits.size(), '0');
    return kernel::format("%s-%d", digits, kernel::processId());
}

}  // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): a converter takes the sink as every HTConverter does
StreamPtr HTFCacheWriter(HTRequest&, std::string_view, Atom, Atom, StreamPtr) {
    return HTBlackHole();
}

StreamPtr HTCacheOrPass(HTRequest& request, std::string_view command, Atom input, Atom output, StreamPtr sink) {
    if (!request.cacheItem) return HTFCacheWriter(request, command, input, output, std::move(sink));
    if (request.receiveCachedFile) request.receiveCachedFile(request.cacheItem->fileName);
    return HTBlackHole();
}

StreamPtr HTPassThrough(HTRequest&, std::string_view, Atom, Atom, StreamPtr sink) {
    return sink;
}

std::optional<std::string> HTFWriter_filename(std::string_view directory, std::string_view address,
                                              std::string_view suffix, unsigned limit) {
    std::string folder(directory);
    if (!folder.empty() && !kernel::isSeparator(folder.back())) folder += '/';
    std::string ending =
        suffix.empty() || suffix.starts_with('.') ? std::string(suffix) : kernel::format(".%.3s", suffix);
    std::string_view component = address.substr(address.find_last_of(kernel::PATH_SEPARATORS) + 1);

    for (size_t attempt = 0; attempt < std::size(HASH_MULTIPLIERS); ++attempt) {
        std::string stem = limit ? hashedName(component, HASH_MULTIPLIERS[attempt], limit)
                                 : std::string(component.substr(0, component.find('.')));
        std::string name = folder;
        name.append(stem).append(ending);
        if (!limit && attempt > 0) name += kernel::format(".%d", attempt);
        if (!kernel::fileExists(name)) return name;
    }
    return std::nullopt;
}

}  // namespace www
