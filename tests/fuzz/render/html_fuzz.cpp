// HTML through the parser, the builder, the layout and the form queries. The input's length picks the view's width.
#include "access/core/anchor.h"
#include "access/sgml/parser.h"
#include "render/build/builder.h"
#include "render/build/html_stream.h"
#include "render/forms/submission.h"
#include "render/layout/formatter.h"
#include "tests/render/fixed_fonts.h"
#include "tests/render/recording_front_end.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace render;
    www::HTAnchor_initTable();
    RecordingFrontEnd browser;
    www::HTRequest request;
    request.anchor = www::HTAnchor_findAddress("http://host/page")->parent;
    BeginDoc(request.anchor, "http://host/page");
    www::SGML_begin(www::HTMLDocType, HTML_new(request, nullptr, www::WWW_PRESENT, nullptr))
        ->write({reinterpret_cast<const char*>(data), size});
    const DocPtr doc = EndDoc();
    for (const ImageRC& image : browser.queued) image.hasAltText() ? image.showAltText() : image.setSize(image.size());

    DevInfo device{.fonts = std::make_unique<FixedFonts>()};
    Layout layout{.view = {static_cast<int>(size % 700), 100}};
    const std::atomic<bool> never = false;
    LayoutCursor cursor{*doc, layout, never, never};
    FormatDoc(cursor, device, [](int) {});
    if (!layout.isWhole) std::abort();

    const auto content = doc->lock();
    for (const FormInfo& form : doc->storage().forms) FormQueryString(fieldsOfForm(content->rcs, &form), {});
    FormQueryString(fieldsOfForm(content->rcs, nullptr), {});
    return 0;
}
