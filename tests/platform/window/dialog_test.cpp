#include "platform/window/dialog.h"

#include <gmock/gmock.h>

#include "platform/window/system.h"
#include "platform/window/testing.h"

namespace ui {
namespace {

using namespace layout;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

enum : Id { FIELD = 10, NOTES, FIRST, SECOND, MANUAL, CHOICES, TYPES, SIZE, HELP };

const Item FORM = dialog(1, "Form",
                         {
                             entry(FIELD).limit(4),
                             editor(NOTES).limit(5),
                             group("Radios", {radioButton(FIRST, "~1"), radioButton(SECOND, "~2")}),
                             checkBox(MANUAL, "").with(Style::Manual),
                             list(CHOICES),
                             dropDownList(TYPES),
                             spinButton(SIZE),
                             buttons({defaultButton(DID_OK, "~OK"), helpButton(HELP)}),
                         });

class Dialog : public ::testing::Test {
protected:
    ~Dialog() override { form.destroy(); }

    testing::User user;
    std::vector<Notice> notices;
    Window form = openDialog({}, FORM, [this](Window dialog, Message& message) {
        if (message.id == WM_CONTROL) notices.push_back(message.get(WM_CONTROL).notice);
        return defaultProc(dialog, message);
    });
    Entry field{form, FIELD};
};

TEST_F(Dialog, TheProgramsChangesRaiseNoNoticeAndIgnoreLimits) {
    field.setText("long \x82 text");
    form.item(NOTES).setText("one\r\ntwo\xFF");
    Editor(form, NOTES).append("\nthree");
    Button(form, SECOND).check();
    for (List list : {List(form, CHOICES), List(form, TYPES)}) {
        list.setItems({"a", "b", "c"});
        EXPECT_EQ(list.selection(), LIT_NONE);
        list.select(0);
        list.select(1);
        list.insert(0, "&~");
        EXPECT_THAT(list.selections(), ElementsAre(2));
        list.remove(2);
        EXPECT_EQ(list.selection(), LIT_NONE);
        EXPECT_THAT(list.items(), ElementsAre("&~", "a", "c"));
    }
    SpinButton(form, SIZE).setTexts({"Small", "Large"});
    SpinButton(form, SIZE).setValue(1);
    testing::settle();

    EXPECT_EQ(field.text(), "long \x82 text");
    EXPECT_EQ(form.item(NOTES).text(), "one\ntwo\xFF\nthree");
    EXPECT_EQ(form.item(SIZE).text(), "Large");
    EXPECT_THAT(notices, IsEmpty());
}

TEST_F(Dialog, LimitsBindTypingAndPasting) {
    testing::type(field, "ab");
    testing::paste(field, "cdef");
    testing::type(field, "g");
    EXPECT_EQ(field.text(), "abcd");
    EXPECT_THAT(notices, ElementsAre(EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_OVERFLOW, EN_OVERFLOW));

    field.setText("too long");
    testing::press(field, Key::of(VK_DELETE));
    EXPECT_EQ(field.text(), "oo long");

    testing::type(form.item(NOTES), "a\nbcdef");
    EXPECT_EQ(form.item(NOTES).text(), "a\nbcd");
}

TEST_F(Dialog, FiltersSeePastesAndSubclassesSwallowKeys) {
    field.setFilter([](Window, char c) { return c != 'x'; });
    field.subclass([](Window entry, Message& message) {
        return message.id == WM_CHAR && message.get(WM_CHAR).character == 'y' ? 1 : defaultProc(entry, message);
    });
    testing::type(field, "1xy2");
    testing::paste(field, "3x");
    EXPECT_EQ(field.text(), "12");
}

TEST_F(Dialog, RadiosExcludeEachOtherAndManualBoxesOnlyNotify) {
    for (Id id : {FIRST, SECOND, MANUAL}) testing::click(form.item(id));
    EXPECT_FALSE(Button(form, FIRST).isChecked());
    EXPECT_TRUE(Button(form, SECOND).isChecked());
    EXPECT_FALSE(Button(form, MANUAL).isChecked());
    EXPECT_THAT(notices, ElementsAre(BN_CLICKED, BN_CLICKED, BN_CLICKED));
    Button(form, SECOND).check(false);
    EXPECT_FALSE(Button(form, SECOND).isChecked());
}

TEST_F(Dialog, TabFollowsTheTable) {
    testing::settle();
    std::vector<Id> visited;
    for (int step = 0; step < 3; ++step) {
        visited.push_back(focusWindow().id());
        testing::press(focusWindow(), Key::of(VK_TAB));
    }
    EXPECT_THAT(visited, ElementsAre(FIELD, NOTES, FIRST));
}

TEST_F(Dialog, TabLeadsThroughANotebooksPageToTheButtons) {
    const Window host = openDialog(form, dialog(2, "Host", {notebook(CHOICES), button(DID_OK, "OK")}), defaultProc);
    const Notebook book(host, CHOICES);
    book.appendTab("~One");
    book.showPage(embedDialog(book, dialog(3, "", {entry(FIELD), spinButton(SIZE)}), defaultProc));
    host.activate();
    testing::settle();
    std::vector<Id> visited;
    for (int step = 0; step < 5; ++step) {
        visited.push_back(focusWindow().id());
        testing::press(focusWindow(), Key::of(VK_TAB));
    }
    EXPECT_THAT(visited, ElementsAre(CHOICES, FIELD, SIZE, DID_OK, CHOICES));
}

TEST_F(Dialog, AModalOneEndsByEnterOrEscapeAndAsksItsOwnerForHelp) {
    std::vector<Id> helped;
    setHelpHandler(form, [&](const HelpRequest& request) { helped.push_back(request.item); });
    user.dialogs.push_back([](Window dialog) {
        testing::press(dialog.item(FIELD), Key::of(VK_F1));
        testing::click(dialog.item(HELP));
        testing::type(dialog.item(FIELD), "ok\n");
    });
    user.dialogs.push_back([](Window dialog) { testing::press(dialog.item(NOTES), Key::of(VK_ESC)); });
    std::string textAtDestruction;
    const auto procedure = [&](Window dialog, Message& message) {
        if (message.id == WM_DESTROY) textAtDestruction = dialog.item(FIELD).text();
        return defaultProc(dialog, message);
    };
    EXPECT_EQ(runDialog(form, FORM, procedure), DID_OK);
    EXPECT_EQ(textAtDestruction, "ok");
    EXPECT_THAT(helped, ElementsAre(FIELD, 0));
    EXPECT_EQ(runDialog(form, FORM), DID_CANCEL);
}

// Return presses the default button from every control that has no use of its own for it; an editor takes it as a new
// line, a push button that holds the focus is pressed itself, and a list tells its owner only where there is no default
// button.
TEST_F(Dialog, EnterPressesTheDefaultButtonUnlessTheControlWithTheFocusUsesIt) {
    struct Case {
        Id focus;
        Reply result;
    };
    constexpr Case CASES[] = {{FIELD, DID_OK},   {NOTES, DID_CANCEL}, {FIRST, DID_OK}, {MANUAL, DID_OK},
                              {CHOICES, DID_OK}, {TYPES, DID_OK},     {SIZE, DID_OK},  {HELP + 1, HELP + 1}};
    const Item withButtons =
        dialog(3, "Box",
               {editor(NOTES), list(CHOICES), entry(FIELD), radioButton(FIRST, "~1"), checkBox(MANUAL, "~M"),
                dropDownList(TYPES), spinButton(SIZE),
                buttons({defaultButton(DID_OK, "~OK"), button(HELP + 1, "~Other"), button(DID_CANCEL, "Cancel")})});
    for (const Case& test : CASES) {
        user.dialogs.push_back([&](Window dialog) {
            List(dialog, CHOICES).setItems({"a", "b"});
            List(dialog, CHOICES).select(1);
            List(dialog, TYPES).setItems({"a", "b"});
            dialog.item(test.focus).setFocus();
            testing::press(dialog.item(test.focus), Key::of(VK_NEWLINE));
            if (dialog.exists()) testing::press(dialog.item(test.focus), Key::of(VK_ESC));
        });
        EXPECT_EQ(runDialog(form, withButtons), test.result) << "with the focus on " << test.focus;
    }

    std::vector<Notice> heard;
    user.dialogs.push_back([](Window dialog) {
        List(dialog, CHOICES).setItems({"a", "b"});
        List(dialog, CHOICES).select(0);
        testing::press(dialog.item(CHOICES), Key::of(VK_NEWLINE));
        testing::press(dialog.item(CHOICES), Key::of(VK_ESC));
    });
    const auto procedure = [&](Window dialog, Message& message) {
        if (message.id == WM_CONTROL) heard.push_back(message.get(WM_CONTROL).notice);
        return defaultProc(dialog, message);
    };
    EXPECT_EQ(runDialog(form, dialog(4, "List", {list(CHOICES), buttons({button(DID_CANCEL, "Cancel")})}), procedure),
              DID_CANCEL);
    EXPECT_THAT(heard, ::testing::Contains(LN_ENTER));
}

TEST_F(Dialog, ALetterThatNoControlTakesPressesItsButton) {
    const Item box =
        dialog(3, "Box", {entry(FIELD), buttons({defaultButton(DID_OK, "~Yes"), button(DID_CANCEL, "~No")})});
    user.dialogs.push_back([](Window dialog) {
        testing::type(dialog.item(FIELD), "n");
        testing::press(dialog.item(DID_OK), Key::of('n'));
        // Only reached when the letter did nothing.
        if (dialog.exists()) testing::click(dialog.item(DID_OK));
    });
    std::string typed;
    const auto procedure = [&](Window dialog, Message& message) {
        if (message.id == WM_DESTROY) typed = dialog.item(FIELD).text();
        return defaultProc(dialog, message);
    };
    EXPECT_EQ(runDialog(form, box, procedure), DID_CANCEL);
    EXPECT_EQ(typed, "n");
}

TEST_F(Dialog, AReadOnlyFieldTakesLettersAsAnyTextFieldDoes) {
    const Item box = dialog(
        3, "Box",
        {entry(FIELD).with(Style::ReadOnly), buttons({defaultButton(DID_OK, "~Yes"), button(DID_CANCEL, "~No")})});
    user.dialogs.push_back([](Window dialog) {
        dialog.item(FIELD).setFocus();
        testing::press(dialog.item(FIELD), Key::of('n'));
        if (dialog.exists()) testing::click(dialog.item(DID_OK));
    });
    EXPECT_EQ(runDialog(form, box), DID_OK);
}

TEST_F(Dialog, OneCentredOnAnOwnerAtTheEdgeStaysOnTheScreen) {
    const Size screen = systemMetrics().screen;
    form.move({screen.width - form.size().width / 4, 0});
    const Window box = openDialog(
        form, dialog(4, "Box", {label("A line of some length"), buttons({button(DID_OK, "~OK")})}), defaultProc);
    const Rect place = box.rect();
    EXPECT_LE(place.right, screen.width);
    EXPECT_GE(place.bottom, 0);
    box.destroy();
}

TEST(DialogSize, AResizableOneFitsTheScreenByShrinkingWhatGrows) {
    const Item huge = dialog(2, "Huge",
                             {row({list(CHOICES).chars(20), editor(NOTES).chars(400).lines(200).with(Style::Grow)}),
                              buttons({defaultButton(DID_OK, "~OK")})})
                          .with(Style::Resizable);
    const Window window = openDialog({}, huge, defaultProc);
    const Size screen = systemMetrics().screen, size = window.size();
    EXPECT_LE(size.width, screen.width);
    EXPECT_LE(size.height, screen.height);
    EXPECT_GT(window.item(CHOICES).size().width, 0);
    window.destroy();
}

}  // namespace
}  // namespace ui
