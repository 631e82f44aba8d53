#include "access/sgml/structured.h"

#include "platform/kernel/format.h"

namespace www {

void HTMLGen_anchor(HTStructured& target, OptionalText name, OptionalText address) {
    Attributes attributes;
    if (name) attributes.set(attr::a::NAME, *name);
    if (address) attributes.set(attr::a::HREF, *address);
    target.start_element(Element::A, attributes);
}

void HTMLGen_nextID(HTStructured& target, int number) {
    Attributes attributes;
    attributes.set(attr::nextid::N, kernel::format("z%i", number));
    target.start_element(Element::NEXTID, attributes);
}

void HTMLPutImg(HTStructured& target, OptionalText internalName, OptionalText alternative, OptionalText alignment) {
    Attributes attributes;
    if (internalName) attributes.set(attr::img::INTERNAL, *internalName);
    if (alternative) attributes.set(attr::img::ALT, *alternative);
    if (alignment) attributes.set(attr::img::ALIGN, *alignment);
    target.start_element(Element::IMG, attributes);
}

}  // namespace www
