// The cost of posting a message with a payload to another thread and dispatching it there.
#include "platform/kernel/sync.h"
#include "platform/kernel/system.h"
#include "platform/window/system.h"

int main() {
    constexpr int POSTS = 1'000'000;
    constexpr ui::MessageType<int> NUMBER{ui::WM_USER};
    const ui::Window window = ui::createObjectWindow("receiver", ui::defaultProc);
    const std::clock_t start = std::clock();
    const kernel::Thread sender([&](std::stop_token) {
        for (int i = 0; i < POSTS; ++i) window.post(NUMBER, i);
        window.post(ui::WM_QUIT);
    });
    ui::runMessageLoop();
    kernel::print("%d ns of CPU a post, both threads together\n",
                  static_cast<int>(1e9 * (std::clock() - start) / CLOCKS_PER_SEC / POSTS));
}
