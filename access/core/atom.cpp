#include "access/core/atom.h"

#include <array>

#include "access/core/strings.h"
#include "platform/kernel/guarded.h"

namespace www {
namespace {

constexpr size_t CHAIN_COUNT = 101;

// Constant-initialised, because the atoms of the well-known formats are made before main.
constinit kernel::Guarded<std::array<Atom, CHAIN_COUNT>> HTAtomTable;

size_t chainOf(std::string_view text) {
    size_t hash = 0;
    for (unsigned char c : text) hash = (hash * 3 + c) % CHAIN_COUNT;
    return hash;
}

}  // namespace

Atom HTAtom_for(std::string_view text) {
    const auto table = HTAtomTable.lock();
    Atom& head = (*table)[chainOf(text)];
    for (Atom atom = head; atom; atom = atom->next) {
        if (atom->name == text) return atom;
    }
    return head = new HTAtom{head, std::string(text)};
}

bool HTAtom_templateMatch(std::string_view name, std::string_view pattern) {
    auto actual = splitMediaType(name);
    auto wanted = splitMediaType(pattern);
    return actual && wanted && (wanted->type == "*" || wanted->type == actual->type) &&
           (wanted->subtype == "*" || wanted->subtype == actual->subtype);
}

HTList<Atom> HTAtom_templateMatches(std::string_view pattern) {
    HTList<Atom> matches;
    const auto table = HTAtomTable.lock();
    for (Atom head : *table) {
        for (Atom atom = head; atom; atom = atom->next) {
            if (HTAtom_templateMatch(atom->name, pattern)) HTList_addObject(matches, atom);
        }
    }
    return matches;
}

}  // namespace www
