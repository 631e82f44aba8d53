// From a picture file to a bitmap, and from one device to another. Failures go to the debug log. Any thread.
#pragma once

#include <string>

#include "render/device/dev_info.h"
#include "render/model/inline_image.h"
#include "render/model/picture_budget.h"

namespace render {

// On a display of 16 or 256 colours the picture is reduced to the palette that all pictures share. The bitmap holds
// only the rows that the file's data reached, and is taken from the budget: a picture that the budget cannot hold
// fails as a broken file does.
Picture LoadImageBitmap(const std::string& fileName, PictureBudget& budget);

gfx::Bitmap CopyBitmapForDevice(const gfx::Bitmap& bitmap);

// Draws the picture at its size on the screen, with an outline, and with its lower left corner at `corner`.
void PrintBitmap(gfx::PresentationSpace& ps, const gfx::Bitmap& bitmap, gfx::Point corner, const DevInfo& printer);

}  // namespace render
