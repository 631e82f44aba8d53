// Printing the shown document: the Printer Setup and Print dialogs on the main thread, and the job itself on the
// object thread, which lays the document out again on paper and prints it page by page.
#pragma once

#include <string>
#include <vector>

#include "render/device/dev_info.h"
#include "render/model/doc.h"

namespace browser {

// The first use looks up the default queue.
void PrinterSetupDialog();
// Opens Printer Setup first when no queue has been chosen yet; OK has the viewer print its document.
void PrintDialog();

// The object thread. True when the job reached the spooler whole; failures have been shown.
bool PrintDocument(const render::DocPtr& doc);

// ---- The steps of a job, for its tests

// The paper, in millimetres, with the edges of its printable area measured from the lower left corner.
struct Paper {
    int width = 0;
    int height = 0;
    int leftClip = 0;
    int bottomClip = 0;
    int rightClip = 0;
    int topClip = 0;
};

struct PageMetrics {
    render::Size page;  // the part of the printable area that is printed on, in twips
    render::Margins margins;
};

// One inch of the paper's left, top and bottom edges and half an inch of its right edge stay empty; the printer's
// unprintable border counts towards these. `printable` is the printable area in twips.
PageMetrics SetPageMetrics(render::Size printable, const Paper& paper);

// Too tall a line of text moves whole to the next page; anything taller is a picture or the like.
bool IsTextLine(const render::Layout& layout, const render::Bande& bande, const render::DevInfo& device);

// The Bandes that page `top` shows, and where the next page starts. Text lines that the page bottom would cut go to
// the next page; taller Bandes are cut and show again there.
struct PageCut {
    std::vector<const render::Bande*> bandes;
    int nextTop = 0;
};
PageCut CutPage(const render::Layout& layout, int top, const render::DevInfo& device);

// How many pages a laid-out height takes.
int pageCount(int height, int pageHeight);

}  // namespace browser
