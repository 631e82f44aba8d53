#include "platform/notebook/page_library.h"

#include <map>
#include <string>

namespace notebook {
namespace {

std::map<std::string, Resources, std::less<>> published;

}  // namespace

// The first ones stay, since a help instance may still refer to their table.
const Resources* publishResources(std::string_view module, Resources resources) {
    return &published.emplace(module, std::move(resources)).first->second;
}

const Resources* resourcesOf(std::string_view module) {
    const auto found = published.find(module);
    return found == published.end() ? nullptr : &found->second;
}

}  // namespace notebook
