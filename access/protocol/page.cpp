#include "access/protocol/page.h"
#include "access/stream/format.h"

namespace www {

std::shared_ptr<HTStructured> htmlTarget(HTRequest& request) {
    auto target = frontEnd().HTML_new(request, WWW_HTML, request.outputFormat, request.outputStream);
    if (!target) request.failWith(MSG_NOT_IMPLEMENTED);
    return target;
}

StreamPtr saveTarget(HTRequest& request) {
    StreamPtr target = HTStreamStack(WWW_UNKNOWN, request);
    if (!target) request.failWith(MSG_NOT_IMPLEMENTED);
    return target;
}

void startElement(HTStructured& target, Element element) {
    target.start_element(element, {});
}

void putElement(HTStructured& target, Element element, std::string_view text) {
    startElement(target, element);
    target.put_string(text);
    target.end_element(element);
}

void putLink(HTStructured& target, std::string_view address, std::string_view text) {
    HTMLGen_anchor(target, std::nullopt, address);
    target.put_string(text);
    target.end_element(Element::A);
}

}  // namespace www
