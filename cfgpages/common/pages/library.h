// The state of one page library while a notebook is open, and the walk through its pages that the host drives.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <typeindex>
#include <unordered_map>

#include "cfgpages/common/pages/page.h"

namespace cfgpages {

// Every page has one dialog id in each set.
enum DialogSet { DEFAULT_SET, IAA_SET, LARGE_DBCS_SET, SMALL_DBCS_SET, DIALOG_SET_COUNT };

// The id of a page in a set that lacks it, of a variant that a page does not have, and of the page before the first
// and after the last.
inline constexpr ui::Id NO_PAGE = 0;

struct PageRow {
    const char* tab;  // only on the first page of a section
    notebook::DialogProc procedure;
    ui::Item (*layout)(ui::Id id, int number);
    help::Panel help;
    std::array<ui::Id, DIALOG_SET_COUNT> ids;

    // Where a procedure that serves several pages learns which of them is being created.
    int* currentScreen = nullptr;
    int number = 1;

    // In place of the default id when the adapter is not a standard one.
    ui::Id highResolutionId = NO_PAGE;
    ui::Id otherAdapterId = NO_PAGE;
};

struct LibrarySpec {
    const char* name;
    std::span<const PageRow> pages;
    std::span<const help::WindowHelp> entryDialogHelp;
    // Finds the stack and reads the model.
    void (*open)(Owner& desktop);
    // May be null.
    void (*afterLastPage)();
};

struct Library {
    const LibrarySpec* definition = nullptr;
    bool dbcs_display = false;
    bool iaa_display = false;
    const notebook::Resources* resHandle = nullptr;
    char** Libraries = nullptr;

    int createdPages = 0;
    int total_pages = 0;  // destroyed so far
    bool discard = false;

    ui::Window hwndFrame;
    std::uint8_t* final = nullptr;

    std::unordered_map<std::type_index, std::unique_ptr<Page>> pages;

    // Made when it is first needed, so that every notebook starts with fresh flags and working copies.
    template <typename PageType>
    Page& page() {
        std::unique_ptr<Page>& slot = pages[typeid(PageType)];
        if (!slot) slot = std::make_unique<PageType>();
        return *slot;
    }

    void noteClosing(const notebook::Closing& closing);
    // Stores the outcome of a page's closing check for the host.
    void answerClosing(bool returnToNotebook) const;
    // The user cancelled the write: the host opens the notebook again, on the model as it is now.
    void returnAfterCancelledWrite() const;
    void pageDestroyed();
};

inline Library library;

// Set while a model waits for the notebook to open again after a cancelled write; it is not read anew then.
inline bool modelKept = false;

// The body of a library's export; see notebook::PageEntry. An unknown id is returned unchanged.
std::uint32_t nextPage(const LibrarySpec& definition, std::uint32_t previousId, const char** tab,
                       notebook::DialogProc* procedure, char** helpList, bool debugFlag);

}  // namespace cfgpages
