// What keeping a list costs as it grows: the view lays out what changed, not every item again.
#include <gmock/gmock.h>

#include "platform/kernel/format.h"
#include "platform/window/controls.h"
#include "platform/window/dialog.h"
#include "platform/window/testing.h"

namespace ui {
namespace {

using namespace layout;

enum : Id { FILES = 10 };

constexpr int ITEMS = 300;
constexpr int MANY = 10 * ITEMS;
// What one change may cost in item sizes, however long the list is.
constexpr int SIZES_PER_CHANGE = 3;

std::string name(int n) {
    return kernel::format("dir%03d/file%06d.txt", n % 7, n);
}

class ListCost : public ::testing::Test {
protected:
    ~ListCost() override { form.destroy(); }

    // Each change is shown before the next, as when a worker waits for its name to be listed.
    int sizesAskedFor(const std::function<void(int)>& change, int changes) {
        testing::settle();
        testing::itemSizesAsked(files);
        for (int n = 0; n < changes; ++n) {
            change(n);
            testing::settle();
        }
        return testing::itemSizesAsked(files);
    }

    Window form = openDialog({}, dialog(1, "Files", {list(FILES)}), defaultProc);
    List files{form, FILES};
};

TEST_F(ListCost, EachInsertOrRemovalCostsWhatOneItemCosts) {
    EXPECT_LE(sizesAskedFor([&](int n) { files.append(name(n)); }, ITEMS), SIZES_PER_CHANGE * ITEMS);
    EXPECT_LE(sizesAskedFor([&](int n) { files.insert(n % 2 ? 0 : files.count() / 2, name(n)); }, ITEMS),
              SIZES_PER_CHANGE * ITEMS);
    EXPECT_LE(sizesAskedFor([&](int n) { files.remove(n % 2 ? 0 : files.count() - 1); }, ITEMS),
              SIZES_PER_CHANGE * ITEMS);
    EXPECT_EQ(files.count(), ITEMS);

    std::vector<std::string> many;
    many.reserve(MANY);
    for (int n = 0; n < MANY; ++n) many.push_back(name(n));
    EXPECT_LE(sizesAskedFor([&](int) { files.setItems(many); }, 1), SIZES_PER_CHANGE);
    EXPECT_EQ(files.items(), many);
}

}  // namespace
}  // namespace ui
