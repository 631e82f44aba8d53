// The page of prose that the render benchmarks lay out: numbered sections of headings, paragraphs with a link each,
// and a short list, so that every measure sees the same mix of text, styles and links.
#pragma once

#include <string>

#include "platform/kernel/format.h"

namespace render::bench {

inline std::string section(int number) {
    std::string text = kernel::format("<h2>Section %d</h2>\n", number);
    for (int paragraph = 0; paragraph < 3; ++paragraph) {
        text += "<p>";
        for (int sentence = 0; sentence < 5; ++sentence)
            text += "The ferry leaves the old harbour at nine, weather permitting.\n";
        text += kernel::format("See <a href=\"page%d.html\">the <b>timetable</b></a>.\n", number);
    }
    return text + "<ul><li>Tickets are sold on board<li>Bicycles travel free</ul>\n";
}

}  // namespace render::bench
