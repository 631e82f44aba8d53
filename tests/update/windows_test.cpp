// The retriever's window side, on the offscreen display: this thread carries out the requests as the window thread
// does, a worker thread makes them, and a third plays the user where the worker itself waits.
#include <gmock/gmock.h>

#include <atomic>

#include "platform/window/controls.h"
#include "platform/window/frame.h"
#include "platform/window/testing.h"
#include "tests/support/scratch_drive.h"
#include "update/window/resources.h"
#include "update/window/window_thread.h"

namespace update {
namespace {

using namespace ui::testing;
using support::eventually;
using testing::ElementsAre;
using testing::IsEmpty;

const PackageList PACKAGES = {
    {.displayText = "Fix pack [200K]"}, {.displayText = "Notes"}, {.displayText = "Blob [9K]"}};

class Windows : public testing::Test {
protected:
    static void SetUpTestSuite() { start(); }

    // Runs the worker's script while this thread serves its requests, and ends the window side afterwards.
    void run(const std::function<void(WindowRequests&)>& worker) {
        slot.requestDone.reset();
        kernel::Thread thread([&](std::stop_token) {
            slot.requestDone.wait();
            requests.OpenPackageDialog();
            worker(requests);
            slot.mainWindow.post(ui::WM_QUIT);
        });
        RunWindowSide(slot);
        people.clear();
    }

    // The open dialog with this id; any thread.
    static ui::Window dialog(ui::Id id) {
        for (const ui::Window window : ui::topLevelWindows()) {
            if (window.id() == id && window.isVisible()) return window;
        }
        return {};
    }
    static ui::Window item(ui::Id dialogId, ui::Id itemId) { return dialog(dialogId).item(itemId); }

    // The user, once Install is enabled, picks a package (or none) and presses a button. A click lets the toolkit
    // thread dispatch what waits, and that may be the next modal dialog, so the user is let go only after the run.
    void pressWhenInstallable(int package, ui::Id button = IDC_INSTALL) {
        act([=] {
            ASSERT_TRUE(eventually([] { return item(IDD_PACKAGES, IDC_INSTALL).isEnabled(); }));
            if (package >= 0) choose(item(IDD_PACKAGES, IDC_PACKAGE_LIST), package);
            click(item(IDD_PACKAGES, button));
        });
    }
    void act(std::function<void()> what) {
        people.emplace_back([what = std::move(what)](std::stop_token) { what(); });
    }

    RequestSlot slot;
    WindowRequests requests{slot};
    std::vector<kernel::Thread> people;
};

TEST_F(Windows, PackageDialogShowsTheListStatusAndTargetThenTakesTheChoice) {
    User user;
    user.dialogs = {[](ui::Window) {}};
    std::string status, target;
    std::vector<std::string> shown;
    bool installableEarly = true;
    int choice = -2;
    run([&](WindowRequests& worker) {
        worker.ShowStatus("Receiving the directory...");
        worker.FillPackageList(PACKAGES);
        installableEarly = item(IDD_PACKAGES, IDC_INSTALL).isEnabled();
        status = item(IDD_PACKAGES, IDC_STATUS).text();
        shown = ui::List(item(IDD_PACKAGES, IDC_PACKAGE_LIST)).items();
        act([&] {
            ASSERT_TRUE(eventually([] { return item(IDD_PACKAGES, IDC_INSTALL).isEnabled(); }));
            target = item(IDD_PACKAGES, IDC_TARGET).text();
            choose(item(IDD_PACKAGES, IDC_PACKAGE_LIST), 2);
            click(item(IDD_PACKAGES, IDC_INSTALL));
        });
        choice = worker.WaitForInstall("C:\\TCPIP\\");
    });
    EXPECT_FALSE(installableEarly);
    EXPECT_EQ(status, "Receiving the directory...");
    EXPECT_THAT(shown, ElementsAre("Fix pack [200K]", "Notes", "Blob [9K]"));
    EXPECT_EQ(target, "C:\\TCPIP");
    EXPECT_EQ(choice, 2);
}

TEST_F(Windows, InstallTakesTheHighlightedPackageAndCancelNone) {
    struct Case {
        PackageList list;
        ui::Id button;
        int choice;
    };
    // The first package is highlighted from the start; Install finds none only in an empty list.
    const Case cases[] = {{PACKAGES, IDC_INSTALL, 0}, {{}, IDC_INSTALL, -1}, {PACKAGES, IDC_CANCEL, -1}};
    for (const Case& test : cases) {
        User user;
        user.dialogs = {[](ui::Window) {}};
        int choice = -2;
        run([&](WindowRequests& worker) {
            worker.FillPackageList(test.list);
            pressWhenInstallable(-1, test.button);
            choice = worker.WaitForInstall("C:\\TCPIP");
        });
        EXPECT_EQ(choice, test.choice) << test.button << " in a list of " << test.list.size();
    }
}

TEST_F(Windows, EnterInTheListIsInstall) {
    for (const int package : {-1, 2}) {
        User user;
        user.dialogs = {[](ui::Window) {}};
        int choice = -2;
        run([&](WindowRequests& worker) {
            worker.FillPackageList(PACKAGES);
            act([=] {
                ASSERT_TRUE(eventually([] { return item(IDD_PACKAGES, IDC_INSTALL).isEnabled(); }));
                const ui::Window list = item(IDD_PACKAGES, IDC_PACKAGE_LIST);
                if (package >= 0) choose(list, package);
                press(list, ui::Key::of(ui::VK_NEWLINE));
            });
            choice = worker.WaitForInstall("C:\\TCPIP");
        });
        EXPECT_EQ(choice, package < 0 ? 0 : package);
    }
}

TEST_F(Windows, CancelBeforeTheListArrivesStopsTheWorkersWaits) {
    User user;
    user.dialogs = {[](ui::Window) {}};
    bool stopped = false;
    run([&](WindowRequests& worker) {
        click(item(IDD_PACKAGES, IDC_CANCEL));
        stopped = worker.cancelToken().stop_requested();
        // The run ends with its closing message, which still finds the dialog.
        worker.AskUser(BoxKind::Ok, "Information", "No package was retrieved.");
    });
    EXPECT_TRUE(stopped);
    ASSERT_EQ(user.boxes.size(), 1u);
}

TEST_F(Windows, CancelAfterTheListBeforeTheWaitForInstallIsTheChoice) {
    User user;
    user.dialogs = {[](ui::Window) {}};
    int choice = -2;
    std::atomic<bool> answered = false;
    run([&](WindowRequests& worker) {
        worker.FillPackageList(PACKAGES);
        click(item(IDD_PACKAGES, IDC_CANCEL));
        // Were the cancel lost, only Install would be left to end the wait.
        act([&] {
            if (eventually([&] { return answered || item(IDD_PACKAGES, IDC_INSTALL).isEnabled(); }) && !answered) {
                choose(item(IDD_PACKAGES, IDC_PACKAGE_LIST), 1);
                click(item(IDD_PACKAGES, IDC_INSTALL));
            }
        });
        choice = worker.WaitForInstall("C:\\TCPIP");
        answered = true;
    });
    EXPECT_EQ(choice, -1);
}

TEST_F(Windows, TargetDialogRefusesAnInvalidPathAndHandsBackToThePackageDialog) {
    User user;
    user.dialogs = {
        [](ui::Window) {},
        [](ui::Window target) {
            type(target.item(IDC_TARGET_ENTRY), "ab");
            click(target.item(ui::DID_OK));
            retype(target.item(IDC_TARGET_ENTRY), "C:\\TCPIP");
            click(target.item(ui::DID_OK));
        },
        [](ui::Window target) { press(target.item(IDC_TARGET_ENTRY), ui::Key::of(ui::VK_ESC)); },
    };
    std::optional<std::string> entered, escaped = "unset";
    std::string status;
    std::vector<std::string> shown;
    run([&](WindowRequests& worker) {
        entered = worker.AskTargetDirectory();
        worker.ShowStatus("Receiving the directory...");
        worker.FillPackageList(PACKAGES);
        status = item(IDD_PACKAGES, IDC_STATUS).text();
        shown = ui::List(item(IDD_PACKAGES, IDC_PACKAGE_LIST)).items();
        escaped = worker.AskTargetDirectory();
    });
    EXPECT_EQ(entered, "C:\\TCPIP");
    EXPECT_EQ(escaped, std::nullopt);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "\"ab\" isn't a valid path.  You must enter a valid path.");
    EXPECT_EQ(user.boxes[0].caption, "Error");
    EXPECT_EQ(status, "Receiving the directory...");
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(Windows, ProgressDialogShowsTheTransferAndTakesAConfirmedCancel) {
    User user;
    user.dialogs = {[](ui::Window) {}, [](ui::Window) {}, [](ui::Window) {}};
    struct Seen {
        std::string name, bytes;
        int percent = -1;
        bool sliderEnabled = false;
    };
    Seen half, unknown;
    const auto look = [] {
        return Seen{item(IDD_PROGRESS, IDC_PACKAGE_NAME).text(), item(IDD_PROGRESS, IDC_BYTES_RECEIVED).text(),
                    ui::Slider(item(IDD_PROGRESS, IDC_PROGRESS)).percent(),
                    item(IDD_PROGRESS, IDC_PROGRESS).isEnabled()};
    };
    std::vector<bool> cancelled;
    std::vector<std::string> unpacked;
    std::string unpackStatus;
    run([&](WindowRequests& worker) {
        pressWhenInstallable(0);
        worker.WaitForInstall("C:\\TCPIP");
        worker.OpenProgressDialog("Blob [9K]");
        cancelled.push_back(worker.ReportProgress(5000, 10000));
        half = look();
        cancelled.push_back(worker.ReportProgress(12000, 0));
        unknown = look();
        user.answers = {ui::Answer::No};
        click(item(IDD_PROGRESS, IDC_CANCEL));
        cancelled.push_back(worker.ReportProgress(13000, 0));
        user.answers = {ui::Answer::Yes};
        click(item(IDD_PROGRESS, IDC_CANCEL));
        cancelled.push_back(worker.ReportProgress(14000, 0));

        worker.OpenUnpackDialog("Blob [9K]");
        EXPECT_FALSE(dialog(IDD_PROGRESS));
        worker.ReportUnpackedFile("a.txt");
        worker.ReportUnpackedFile("sub/b.txt");
        // The names need not wait for the list, but the next request finds them there.
        worker.ShowStatus("Unpacking...");
        unpacked = ui::List(item(IDD_UNPACK, IDC_UNPACKED_FILES)).items();
        unpackStatus = item(IDD_UNPACK, IDC_STATUS).text();
    });
    EXPECT_EQ(half.name, "Blob [9K]");
    EXPECT_EQ(half.bytes, "5000 bytes");
    EXPECT_EQ(half.percent, 50);
    EXPECT_TRUE(half.sliderEnabled);
    EXPECT_EQ(unknown.bytes, "12000 bytes");
    EXPECT_FALSE(unknown.sliderEnabled);
    EXPECT_THAT(cancelled, ElementsAre(false, false, false, true));
    ASSERT_EQ(user.boxes.size(), 2u);
    EXPECT_EQ(user.boxes[0].text, "Cancel retrieving this package?");
    EXPECT_EQ(user.boxes[0].caption, "Cancel Installation");
    EXPECT_EQ(user.boxes[0].buttons, ui::Buttons::YesNo);
    EXPECT_THAT(unpacked, ElementsAre("a.txt", "sub/b.txt"));
    EXPECT_EQ(unpackStatus, "Unpacking...");
}

TEST_F(Windows, ClosingTheProgressDialogAlsoClosesItsCancelQuestion) {
    // No scripted user: the question is a real box, which waits for an answer.
    bool cancelled = true;
    bool questionGone = false;
    run([&](WindowRequests& worker) {
        pressWhenInstallable(0);
        worker.WaitForInstall("C:\\TCPIP");
        worker.OpenProgressDialog("Blob");
        act([] { click(item(IDD_PROGRESS, IDC_CANCEL)); });
        ASSERT_TRUE(eventually([] { return ui::topLevelWindows().size() >= 3; }));
        worker.CloseProgressDialog();
        questionGone = eventually([] { return ui::topLevelWindows().size() == 1; });
        cancelled = worker.ReportProgress(1, 2);
    });
    EXPECT_TRUE(questionGone);
    EXPECT_FALSE(cancelled);
}

TEST_F(Windows, ABoxAfterTheChoiceIsNotOwnedByTheEndedPackageDialog) {
    // No scripted user. A box over the package dialog keeps the dialog's loop from unwinding when Install ends it, so
    // the dialog lingers, hidden, while the worker asks for its next box.
    const auto box = [](std::string_view caption) {
        for (const ui::Window window : ui::topLevelWindows()) {
            if (window.text() == caption && window.isVisible()) return window;
        }
        return ui::Window();
    };
    ui::Window packages, owner, frame;
    run([&](WindowRequests& worker) {
        worker.FillPackageList(PACKAGES);
        packages = dialog(IDD_PACKAGES);
        frame = ui::frameOf(slot.mainWindow);
        act([&] { ui::messageBox(packages, {"Over the list", "Above"}); });
        ASSERT_TRUE(eventually([&] { return static_cast<bool>(box("Above")); }));
        // The click may return only once the worker's next box has gone, so another hand answers that box.
        act([&] {
            ASSERT_TRUE(eventually([] { return item(IDD_PACKAGES, IDC_INSTALL).isEnabled(); }));
            click(item(IDD_PACKAGES, IDC_INSTALL));
        });
        act([&] {
            ASSERT_TRUE(eventually([&] { return static_cast<bool>(box("Information")); }));
            owner = box("Information").owner();
            for (const std::string_view caption : {"Information", "Above"})
                press(box(caption), ui::Key::of(ui::VK_ESC));
        });
        worker.WaitForInstall("C:\\TCPIP");
        worker.AskUser(BoxKind::Ok, "Information", "No package was retrieved.");
    });
    EXPECT_NE(owner, packages);
    EXPECT_EQ(owner, frame);
}

TEST_F(Windows, BoxesFallToTheHiddenWindowOnceTheDialogsHaveEnded) {
    User user;
    user.dialogs = {[](ui::Window) {}};
    int answer = -1;
    bool cancelled = true;
    run([&](WindowRequests& worker) {
        pressWhenInstallable(1);
        worker.WaitForInstall("C:\\TCPIP");
        ASSERT_TRUE(eventually([] { return !dialog(IDD_PACKAGES); }));
        user.answers = {ui::Answer::Cancel};
        answer = worker.AskUser(BoxKind::OkCancel, "Warning", "Go on?");
        worker.ShowStatus("Nobody sees this.");
        cancelled = worker.ReportProgress(1, 2);
    });
    EXPECT_EQ(answer, ANSWER_CANCEL);
    EXPECT_FALSE(cancelled);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].caption, "Warning");
}

}  // namespace
}  // namespace update
