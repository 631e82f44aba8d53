#include "cfgpages/common/pages/library.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "cfgpages/common/files/system_info.h"
#include "cfgpages/common/files/trace.h"
#include "platform/kernel/machine.h"
#include "platform/window/system.h"

namespace cfgpages {
namespace {

// In tenths of a point.
constexpr int LARGE_FONT_SIZE = 110;
constexpr int LARGE_FONT_SIZE_ON_SMALL_SCREEN = 100;
constexpr int SMALL_SCREEN_WIDTH = 640;

// A font's line is a fifth taller than its nominal size.
int nominalPointSize(int lineHeight) {
    constexpr double TENTHS_PER_PEL = 7.5;
    constexpr double LINE_SPACING = 1.2;
    return static_cast<int>(lineHeight * TENTHS_PER_PEL / LINE_SPACING);
}

// The double-byte set that suits the desktop's font, if this is a double-byte system.
std::optional<DialogSet> select_menu() {
    if (!kernel::hasDoubleByteEnvironment()) return std::nullopt;
    const ui::SystemMetrics metrics = ui::systemMetrics();
    const int limit = metrics.screen.width <= SMALL_SCREEN_WIDTH ? LARGE_FONT_SIZE_ON_SMALL_SCREEN : LARGE_FONT_SIZE;
    return nominalPointSize(metrics.characterHeight) > limit ? LARGE_DBCS_SET : SMALL_DBCS_SET;
}

ui::Id idInCurrentSet(const PageRow& row) {
    if (const auto set = select_menu()) {
        library.dbcs_display = true;
        return row.ids[*set];
    }
    if (library.iaa_display) return row.ids[IAA_SET];
    const ui::Id variant = systemInfo.hasHighResolutionDisplay() ? row.highResolutionId : row.otherAdapterId;
    return variant == NO_PAGE || systemInfo.hasStandardAdapter() ? row.ids[DEFAULT_SET] : variant;
}

std::vector<ui::Id> allIds(const PageRow& row) {
    std::vector<ui::Id> ids(row.ids.begin(), row.ids.end());
    ids.insert(ids.end(), {row.highResolutionId, row.otherAdapterId});
    std::erase(ids, NO_PAGE);
    return ids;
}

std::span<const PageRow>::iterator rowOf(std::span<const PageRow> pages, ui::Id id) {
    return std::ranges::find_if(pages, [id](const PageRow& row) { return std::ranges::count(allIds(row), id) != 0; });
}

notebook::Resources resourcesFor(const LibrarySpec& definition) {
    notebook::Resources resources;
    resources.dialog = [pages = definition.pages](ui::Id id) {
        const auto row = rowOf(pages, id);
        return row == pages.end() ? std::nullopt : std::optional(row->layout(id, row->number));
    };
    resources.helpTable.assign(definition.entryDialogHelp.begin(), definition.entryDialogHelp.end());
    for (const PageRow& row : definition.pages) {
        for (const ui::Id id : allIds(row)) resources.helpTable.push_back({id, row.help});
    }
    return resources;
}

void appendHelpFile(char* helpList, const char* libraryName) {
    const std::string addition = kernel::format(" %s.HLP", libraryName);
    if (std::strlen(helpList) + addition.size() < notebook::HELP_LIST_SIZE) std::strcat(helpList, addition.c_str());
}

void openNotebook(const LibrarySpec& definition, char** helpList, bool debugFlag) {
    library = {.definition = &definition,
               .iaa_display = kernel::getEnvironment("VIO_CORVANEIAA").has_value(),
               .Libraries = helpList};
    if (debugFlag) debug = true;
    WindowOwner desktop;
    if (!std::exchange(modelKept, false)) definition.open(desktop);
    library.resHandle = notebook::publishResources(definition.name, resourcesFor(definition));
    appendHelpFile(*library.Libraries, definition.name);
}

}  // namespace

void Library::noteClosing(const notebook::Closing& closing) {
    hwndFrame = closing.frame;
    final = closing.final;
}

void Library::answerClosing(bool returnToNotebook) const {
    *final = returnToNotebook;
    trace("check_start ");
    trace(returnToNotebook ? "final true \n" : "final false \n");
}

void Library::returnAfterCancelledWrite() const {
    trace("Write cancelled: back to the notebook. \n");
    modelKept = true;
    if (final) *final = 1;
}

void Library::pageDestroyed() {
    if (++total_pages == createdPages && definition->afterLastPage) definition->afterLastPage();
}

std::uint32_t nextPage(const LibrarySpec& definition, std::uint32_t previousId, const char** tab,
                       notebook::DialogProc* procedure, char** helpList, bool debugFlag) {
    auto row = definition.pages.begin();
    if (previousId == NO_PAGE) {
        openNotebook(definition, helpList, debugFlag);
    } else {
        row = rowOf(definition.pages, static_cast<ui::Id>(previousId));
        if (row == definition.pages.end()) return previousId;
        ++row;
    }

    const ui::Id id = row == definition.pages.end() ? NO_PAGE : idInCurrentSet(*row);
    *procedure = id == NO_PAGE ? nullptr : row->procedure;
    if (id == NO_PAGE) return NO_PAGE;
    if (row->tab) *tab = row->tab;
    if (row->currentScreen) *row->currentScreen = row->number;
    return static_cast<std::uint32_t>(id);
}

}  // namespace cfgpages
