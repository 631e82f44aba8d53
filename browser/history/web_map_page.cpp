#include "browser/history/web_map_page.h"

#include "platform/kernel/code_page.h"
#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace browser {
namespace {

constexpr std::string_view PAGE_TOP = "<HTML>\n<TITLE>%s</TITLE>\n";
constexpr std::string_view MAP_HEADING =
    "<center><font size=7><img align=middle internal=corvanelogo> <b>Web Map</b></font><p>\n";
constexpr std::string_view SNAPSHOT_HEADING =
    "<center><font size=7><img align=middle internal=corvanelogo> <b> Web Map SnapShot</b></font><p>\n";
constexpr std::string_view PAGE_BOTTOM =
    "<font size=3>A personalized pathway through the World Wide Web</font></center><p><hr>\n"
    "%s"
    "\n<HR>\n<center><address>Charted by Corvane Vantrel</address></center>\n</HTML>\n";

// By whether the entry is the current document, then whether it is in the QuickList.
constexpr std::string_view ENTRY_FORMS[2][2] = {
    {
        "<li>\n<img align=middle internal=internal-gopher-menu>\n<a href=\"%s\">\n%s\n</a>\n",
        "<li>\n<img align=middle internal=red_bullet>\n<a href=\"%s\">\n%s\n</a>\n",
    },
    {
        "<li>\n<img align=middle internal=internal-gopher-menu>\n<a name=\"here\" href=\"%s\">\n<b>%s</b>\n</a>\n"
        "<img align=middle internal=left_arrow>\n",
        "<li>\n<img align=middle internal=red_bullet>\n<a name=\"here\" href=\"%s\">\n<b>%s</b>\n</a>\n"
        "<img align=middle internal=left_arrow>\n",
    },
};

struct Marks {
    const WebMapNode* current;
    const QuickList& quickList;
};

std::string ToIsoLatin1(std::string_view text) {
    return kernel::cp850ToLatin1(text);
}

std::string escapedTitle(std::string_view title) {
    std::string text = kernel::replaceAll(ToIsoLatin1(title), "&", "&amp;");
    text = kernel::replaceAll(text, "<", "&lt;");
    return kernel::replaceAll(text, ">", "&gt;");
}

// An address already holds the bytes that go to the server, as the links of pages do (typed ones are converted on
// entry), so only its text is converted.
std::string escapedAddress(std::string_view address) {
    return kernel::replaceAll(std::string(address), "\"", "%22");
}

void WriteWebMapTree(std::string& out, const WebMapNode& start, const Marks& marks) {
    if (start.children.empty()) return;
    out += "<menu>";
    for (const WebMapNode* node : start.children) {
        const std::string_view form = ENTRY_FORMS[node == marks.current][marks.quickList.contains(node->place.anchor)];
        out += kernel::format(form, escapedAddress(node->place.address), escapedTitle(node->place.title));
        WriteWebMapTree(out, *node, marks);
    }
    out += "\n</menu>\n";
}

std::string page(std::string_view title, std::string_view heading, const WebMapNode& root, const Marks& marks) {
    std::string tree;
    WriteWebMapTree(tree, root, marks);
    return kernel::format(PAGE_TOP, title) + std::string(heading) + kernel::format(PAGE_BOTTOM, tree);
}

}  // namespace

std::string webMapPage(const WebMapNode& root, const WebMapNode* current, const QuickList& quickList) {
    return page("Web Map", MAP_HEADING, root, {current, quickList});
}

std::string webMapSnapshot(const WebMapNode& root) {
    return page("Saved WebMap SnapShot", SNAPSHOT_HEADING, root, {nullptr, QuickList()});
}

}  // namespace browser
